#include "platform/x11/HookClientMessage.h"
#include "platform/x11/InjectedKeyRing.h"

#include <gtest/gtest.h>
#include <memory>

using namespace tavlets::platform::x11;

namespace {

TEST(InjectedKeyRing, MatchesInjectedKeysInOrderAndLeavesTheUsersKeys) {
    auto ring = std::make_unique<InjectedKeyRing>();
    ring->Push({38, true, false, 1000});
    ring->Push({38, false, false, 1000});
    ring->Push({200, true, true, 1000});
    bool end = true;
    EXPECT_FALSE(ring->MatchAndPop(9, true, 1001, &end)); // the user's Escape
    EXPECT_TRUE(ring->MatchAndPop(38, true, 1001, &end));
    EXPECT_FALSE(end);
    EXPECT_FALSE(ring->MatchAndPop(38, true, 1001, &end)); // out of order: the user's
    EXPECT_TRUE(ring->MatchAndPop(38, false, 1001, &end));
    EXPECT_TRUE(ring->MatchAndPop(200, true, 1002, &end));
    EXPECT_TRUE(end);
    EXPECT_TRUE(ring->Empty());
}

TEST(InjectedKeyRing, DropsEntriesThatNeverArrived) {
    auto ring = std::make_unique<InjectedKeyRing>();
    ring->Push({50, true, false, 1000});
    ring->Push({51, true, false, 1500});
    // Still fresh: the lost one blocks the match for a while ...
    EXPECT_FALSE(ring->MatchAndPop(51, true, 1100, nullptr));
    // ... then it is stale and the key behind it matches.
    EXPECT_TRUE(ring->MatchAndPop(51, true, 1000 + InjectedKeyRing::StaleMs, nullptr));
    EXPECT_TRUE(ring->Empty());
}

TEST(InjectedKeyRing, AStaleEntryNeverTakesTheUsersKey) {
    // What a long playback leaves when the server drops one of its keys: the
    // rest arrive, never match the lost one at the front, and stay behind.
    auto ring = std::make_unique<InjectedKeyRing>();
    const std::uint8_t text[] = {38, 57, 40, 38, 57, 40, 38};
    for (std::uint8_t key : text) {
        ring->Push({key, true, false, 1000});
    }
    const std::uint32_t later = 1000 + InjectedKeyRing::StaleMs;
    // The user types the same keys later: each is the user's, none is taken
    // for a leftover of the playback.
    for (std::uint8_t key : {std::uint8_t(57), std::uint8_t(38), std::uint8_t(40)}) {
        bool end = true;
        EXPECT_FALSE(ring->MatchAndPop(key, true, later, &end)) << int(key);
        EXPECT_FALSE(end);
    }
    EXPECT_TRUE(ring->Empty());
}

TEST(InjectedKeyRing, TheEndKeyTakesTheKeysTheServerLeftOutBeforeIt) {
    auto ring = std::make_unique<InjectedKeyRing>();
    ring->Push({38, true, false, 1000}); // never reported
    ring->Push({57, true, false, 1000}); // reported, but taken for the user's
    ring->Push({200, true, true, 1000});
    ring->Push({40, true, false, 1001}); // the next run
    ring->Push({201, true, true, 1001});
    EXPECT_FALSE(ring->MatchAndPop(57, true, 1001, nullptr));
    bool end = false;
    EXPECT_FALSE(ring->MatchAndPop(200, true, 1001, &end));
    EXPECT_TRUE(ring->DropThroughEnd());
    // The next run matches from its first key on.
    EXPECT_TRUE(ring->MatchAndPop(40, true, 1002, &end));
    EXPECT_FALSE(end);
    // Without an end key on the ring nothing goes.
    EXPECT_FALSE(ring->MatchAndPop(38, true, 1002, nullptr));
    EXPECT_TRUE(ring->MatchAndPop(201, true, 1002, &end));
    EXPECT_TRUE(end);
    ring->Push({38, true, false, 1003});
    EXPECT_FALSE(ring->DropThroughEnd());
    EXPECT_EQ(ring->Pending(), 1u);
}

TEST(InjectedKeyRing, ReportsAPlaybackEndKeyThatNeverArrived) {
    constexpr std::uint32_t Stale = 1000 + InjectedKeyRing::StaleMs;
    // Found by the listener's own check while the playback is on ...
    auto ring = std::make_unique<InjectedKeyRing>();
    ring->Push({60, true, false, 1000});
    ring->Push({200, true, true, 1000});
    EXPECT_FALSE(ring->DropStale(1100));
    EXPECT_EQ(ring->Pending(), 2u);
    EXPECT_TRUE(ring->DropStale(Stale));
    EXPECT_TRUE(ring->Empty());
    // ... or by the user's next key, which stays the user's.
    ring->Push({200, true, true, 1000});
    bool end = false;
    EXPECT_FALSE(ring->MatchAndPop(38, true, Stale, &end));
    EXPECT_TRUE(end);
    EXPECT_TRUE(ring->Empty());
    // A fresh end key behind a lost key still waits for its own arrival.
    ring->Push({60, true, false, 1000});
    ring->Push({200, true, true, Stale});
    EXPECT_FALSE(ring->DropStale(Stale));
    EXPECT_EQ(ring->Pending(), 1u);
    EXPECT_TRUE(ring->MatchAndPop(200, true, Stale + 1, &end));
    EXPECT_TRUE(end);
}

TEST(InjectedKeyRing, KnowsAnEndKeyTheServerHasTaken) {
    auto ring = std::make_unique<InjectedKeyRing>();
    ring->Push({38, true, false, 1000});
    ring->Push({200, true, true, 1000});
    const std::uint32_t before = ring->Taken();
    EXPECT_FALSE(ring->EndTakenBy(before)); // not taken yet
    ring->MarkTaken();
    ring->Push({40, true, true, 1001}); // the next run's, not taken
    const std::uint32_t taken = ring->Taken();
    EXPECT_TRUE(ring->EndTakenBy(taken));
    EXPECT_TRUE(ring->MatchAndPop(38, true, 1001, nullptr));
    EXPECT_TRUE(ring->MatchAndPop(200, true, 1001, nullptr));
    EXPECT_FALSE(ring->EndTakenBy(taken)); // it arrived
    EXPECT_EQ(ring->Pending(), 1u);
}

TEST(InjectedKeyRing, RefusesWhenFull) {
    auto ring = std::make_unique<InjectedKeyRing>();
    for (std::uint32_t i = 0; i < InjectedKeyRing::Capacity; ++i) {
        ASSERT_TRUE(ring->Push({10, true, false, 0}));
    }
    EXPECT_FALSE(ring->Push({11, true, false, 0}));
    ring->Clear();
    EXPECT_TRUE(ring->Empty());
    EXPECT_TRUE(ring->Push({11, true, false, 0}));
}

TEST(HookClientMessage, RoundTripsAndRejectsOtherEvents) {
    long data[5];
    EncodeHookMessage({1026, 233, 1}, data);
    EXPECT_EQ(DecodeHookMessage(77, 77, 32, data), (HookMessage{1026, 233, 1}));
    EXPECT_FALSE(DecodeHookMessage(78, 77, 32, data)); // another message type
    EXPECT_FALSE(DecodeHookMessage(77, 77, 8, data));  // another format
    EXPECT_FALSE(DecodeHookMessage(0, 0, 32, data));   // atom not interned
}

} // namespace
