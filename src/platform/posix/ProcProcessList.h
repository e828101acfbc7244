#pragma once
// The process list from /proc: each numbered folder's "exe" link and
// "cmdline". Processes of other users, and those gone while being read, are
// left out.

#include "platform/ProcessList.h"

namespace tavlets::platform {

class ProcProcessList : public ProcessList {
public:
    explicit ProcProcessList(std::string procFolder = "/proc");
    std::vector<ProcessInfo> Snapshot() override;

private:
    std::string proc_;
};

} // namespace tavlets::platform
