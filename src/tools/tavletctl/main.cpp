// tavletctl: the command-line way into Tavlets' tavlet files.

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage = "Usage: tavletctl COMMAND [ARGUMENTS]\n"
                               "\n"
                               "Commands:\n"
                               "  --help        show this text\n";

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, stdout);
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "tavletctl: unknown command '%s'\n%s", argv[1], kUsage);
    return 2;
}
