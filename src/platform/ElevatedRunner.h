#pragma once
// Runs the helper program that does what needs an administrator's rights
// (prefhelper, beside the program) and waits for it to end. The desktop asks
// the administrator's password; the caller only learns how the helper ended.

#include <string>
#include <vector>

namespace tavlets::platform {

struct ElevatedRun {
    std::string program; // the helper's full path
    // The notice shown while the administrator is asked (heading and what is done).
    std::string heading;
    std::string description;
    // The helper's arguments, each one argument (no shell ever reads them).
    std::vector<std::string> arguments;
};

class ElevatedRunner {
public:
    virtual ~ElevatedRunner() = default;
    // How the helper ended: 0 done; otherwise an errno value, the helper's own
    // or the one for a helper that could not be started (ENOENT when it is
    // missing, EACCES when the administrator's password was not given).
    virtual int Run(const ElevatedRun& run) = 0;
};

} // namespace tavlets::platform
