// Writes the fuzzing corpus: one small file of each version, from the same
// byte-layout fixtures as the tests. Usage: make_fuzz_corpus FOLDER

#include "DataFileFixtures.h"

#include <cstdio>
#include <string>

using namespace tavlets::testing;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_fuzz_corpus FOLDER\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    OldTavlet rich = Old("addr", "12 Long Road");
    rich.suffixMask = 0x801;
    rich.baseWord = "go";
    rich.customSuffix = 'x';
    rich.suffixText0 = "went";
    const std::vector<OldTavlet> two = {rich, Old("e", "")};
    WriteFileBytes(dir + "/v1000.tvx", OldFile(1000, two));
    WriteFileBytes(dir + "/v2001.tvx", OldFile(2001, two));
    WriteFileBytes(dir + "/v2002.tvx", OldFile(2002, two));
    WriteFileBytes(dir + "/v2003-empty.tvx", File2003({}));
    WriteFileBytes(dir + "/v2003-sample.tvx", Sample2003());
    Bytes freed = Sample2003();
    freed[freed.size() - 22 * 3] = 0; // one free extent
    WriteFileBytes(dir + "/v2003-free.tvx", freed);
    return 0;
}
