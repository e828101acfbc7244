#pragma once
// The fixture of the tests that have the real main program type into real
// applications (AppWindow): a private desktop with a window manager, xterm
// and mousepad installed, and the program set to suffix mode with the suffix
// key typed again and keyboard playback. A test with a parameter derives from
// it and from ::testing::WithParamInterface.

#include "TavletDesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tavlets::testing {

class RealAppsTest : public ::testing::Test {
protected:
    // A fixture that adds to it calls it first:
    // ASSERT_NO_FATAL_FAILURE(RealAppsTest::SetUp()).
    void SetUp() override;

    TavletDesktop desk_;
    std::unique_ptr<ChildProcess> wm_;
    const std::string file_ = (desk_.Home() / "mine.tvx").string();
};

} // namespace tavlets::testing
