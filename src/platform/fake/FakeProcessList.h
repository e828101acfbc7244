#pragma once
// A ProcessList for tests: the processes the test sets.

#include "platform/ProcessList.h"

namespace tavlets::fake {

class FakeProcessList : public platform::ProcessList {
public:
    std::vector<platform::ProcessInfo> processes;

    std::vector<platform::ProcessInfo> Snapshot() override {
        ++snapshots;
        return processes;
    }
    int snapshots = 0;
};

} // namespace tavlets::fake
