// tavletctl: the command-line way into Tavlets' tavlet files, settings and engine.

#include "Command.h"
#include "ConfigCommands.h"
#include "ExpandCommand.h"
#include "ImportExportCommands.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace tavletctl {

std::vector<Command> StoreCommands();

// Command tables of the groups; add a group's table here.
std::vector<Command> AllCommands() {
    std::vector<Command> all;
    for (auto group : {ExpandCommands, StoreCommands, ImportExportCommands, ConfigCommands}) {
        for (Command& c : group()) {
            all.push_back(std::move(c));
        }
    }
    return all;
}

} // namespace tavletctl

namespace {

void PrintUsage(std::FILE* out, const std::vector<tavletctl::Command>& commands) {
    std::fputs("Usage: tavletctl COMMAND [ARGUMENTS]\n\nCommands:\n", out);
    for (const auto& c : commands) {
        const std::string head = c.name + (c.usage.empty() ? "" : " " + c.usage);
        std::fprintf(out, "  %-36s %s\n", head.c_str(), c.summary.c_str());
    }
    std::fputs("  --help                               show this text\n", out);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<tavletctl::Command> commands = tavletctl::AllCommands();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(stdout, commands);
        return args.empty() ? 2 : 0;
    }
    for (const auto& c : commands) {
        if (c.name == args[0]) {
            try {
                return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tavletctl: %s\n", e.what());
                return 1;
            }
        }
    }
    std::fprintf(stderr, "tavletctl: unknown command '%s'\n", args[0].c_str());
    PrintUsage(stderr, commands);
    return 2;
}
