#include "common/CallTrail.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavlets;

namespace {

class CallTrail : public ::testing::Test {
protected:
    void SetUp() override { TrailLeave(""); }
};

} // namespace

TEST_F(CallTrail, NestedBracketsRestoreTheTrail) {
    {
        TrailBracket a("A");
        EXPECT_EQ(TrailGet(), "A");
        {
            TrailBracket b("B");
            EXPECT_EQ(TrailGet(), "AB");
        }
        EXPECT_EQ(TrailGet(), "A");
    }
    EXPECT_EQ(TrailGet(), "");
}

TEST_F(CallTrail, ACaughtErrorLeavesTheRoutineOnTheTrailUntilItsCallerReturns) {
    {
        TrailBracket a("A");
        {
            TrailBracket b("B");
            try {
                throw std::runtime_error("disk full");
            } catch (const std::exception& e) {
                b.Caught(e.what());
                EXPECT_EQ(TrailGet(), "ABB disk full");
            }
        }
        EXPECT_EQ(TrailGet(), "AB");
    }
    EXPECT_EQ(TrailGet(), "");
}

TEST_F(CallTrail, AnUnhandledErrorHandsOnTheTrailOfWhereItPassed) {
    std::string atHandler;
    try {
        TrailBracket a("A");
        TrailBracket b("B");
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
        atHandler = TakeEscapedTrail();
    }
    EXPECT_EQ(atHandler, "AB");
    EXPECT_EQ(TrailGet(), "");
    EXPECT_EQ(TakeEscapedTrail(), ""); // taken once

    // An error that a routine handled is not reported later; the routine that
    // caught it stays on the trail after it returns.
    {
        TrailBracket a("A");
        try {
            TrailBracket b("B");
            throw std::runtime_error("handled");
        } catch (const std::runtime_error& e) {
            a.Caught(e.what());
        }
    }
    EXPECT_EQ(TakeEscapedTrail(), "A");
}

TEST_F(CallTrail, EnterReturnsThePreviousTextAndLeaveRestoresIt) {
    const std::string saved = TrailEnter("TMainWin.IncomingTVKey");
    EXPECT_EQ(saved, "");
    const std::string inner = TrailEnter("ForceDirectoriesEx(/tmp)");
    EXPECT_EQ(inner, "TMainWin.IncomingTVKey");
    EXPECT_EQ(TrailGet(), "TMainWin.IncomingTVKeyForceDirectoriesEx(/tmp)");
    TrailLeave(inner);
    TrailLeave(saved);
    EXPECT_EQ(TrailGet(), "");
}

TEST_F(CallTrail, RecordTakesTheCallersOwnText) {
    TrailBracket a("ConfigBase.ClosePref_File");
    a.Record("Exception: ConfigBase.ClosePref_File cannot write");
    EXPECT_EQ(TrailGet(),
              "ConfigBase.ClosePref_FileException: ConfigBase.ClosePref_File cannot write");
}
