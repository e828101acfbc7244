#pragma once
// A store test that runs tavletctl in its folder, with settings hives of its
// own (the defaults), so nothing of the user's settings takes part.

#include "StoreTestSupport.h"
#include "TavletctlRun.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace tavlets::testing {

class TavletctlTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ::setenv("TAVLETS_USER_HIVE", PathOf("user.reg").c_str(), 1);
        ::setenv("TAVLETS_MACHINE_HIVE", PathOf("machine.reg").c_str(), 1);
    }
    TavletctlResult Run(const std::vector<std::string>& args) {
        return RunTavletctl(TAVLETCTL_PATH, dir_.string(), args);
    }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

} // namespace tavlets::testing
