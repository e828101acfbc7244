// Fuzzing the readers of the text imports: the same bytes read as an
// ASCII-delimited file, a CSV file, a tagged text file and an AutoCorrect
// list. Every reader must end, with its tavlets or a formatting error, and
// never give a name longer than a tavlet's.

#include "MemoryFileSystem.h"

#include "store/AsciiDelimitedSource.h"
#include "store/AutoCorrectSource.h"
#include "store/CsvSource.h"
#include "store/ImportFormatError.h"
#include "store/TaggedTextSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace tavlets;
using namespace tavlets::store;

void ReadAll(ImportSource& source, std::size_t inputSize) {
    ImportItem item;
    long long last = 0;
    try {
        while (source.Next(item)) {
            // An item never holds more than the input with its line breaks
            // made CR LF, and items come in order.
            if (item.Head.Name.Length > NameLength || item.Text.size() > 2 * inputSize ||
                item.Line < last) {
                std::abort();
            }
            last = item.Line;
        }
    } catch (const ImportFormatError& e) {
        if (e.Describe().empty()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/mem/source.txt";
    fuzzing::MemoryFileSystem files;
    files.files[path] = std::string(reinterpret_cast<const char*>(data), size);

    AsciiDelimitedSource ascii(files, path);
    ReadAll(ascii, size);
    CsvSource csv(files, path);
    ReadAll(csv, size);
    AutoCorrectSource acl(files, path);
    ReadAll(acl, size);
    try {
        TaggedTextSource tagged(files, path, SuffixLetters(size % 2 == 0));
        ReadAll(tagged, size);
    } catch (const NotTaggedTextError&) {
    }
    return 0;
}
