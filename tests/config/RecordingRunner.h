#pragma once
// An ElevatedRunner for tests: records each run instead of asking for a
// password, and answers with result (after calling onRun, which can do what
// the helper would have done).

#include "platform/ElevatedRunner.h"

#include <functional>
#include <vector>

namespace tavlets::testing {

class RecordingRunner : public platform::ElevatedRunner {
public:
    int result = 0;
    std::function<void(const platform::ElevatedRun&)> onRun;
    std::vector<platform::ElevatedRun> runs;

    int Run(const platform::ElevatedRun& run) override {
        runs.push_back(run);
        if (onRun) {
            onRun(run);
        }
        return result;
    }
};

} // namespace tavlets::testing
