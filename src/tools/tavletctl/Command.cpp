#include "Command.h"

#include <cstdio>

namespace tavletctl {

Command Guarded(Command c) {
    auto run = c.run;
    const std::string name = c.name;
    const std::string usage = c.usage;
    c.run = [run, name, usage](const std::vector<std::string>& args) {
        for (const std::string& a : args) {
            if (a == "--help" || a == "-h") {
                std::printf("Usage: tavletctl %s %s\n", name.c_str(), usage.c_str());
                return 0;
            }
        }
        try {
            return run(args);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "tavletctl %s: %s\nUsage: tavletctl %s %s\n", name.c_str(),
                         e.what(), name.c_str(), usage.c_str());
            return 2;
        }
    };
    return c;
}

} // namespace tavletctl
