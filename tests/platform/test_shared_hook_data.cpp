#include "platform/HookMessages.h"
#include "platform/TSharedHookData.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlets::platform;

namespace {

// The library on the other side reads the record as bytes: each field must sit
// at its offset, little-endian.
TEST(SharedHookData, FieldsLandAtTheirByteOffsets) {
    TSharedHookData data;
    data.hMain = 0x04030201;
    data.hKey = 0x08070605;
    data.hMsg = 0x0C0B0A09;
    data.LastDead = 0x0D;
    data.Suspended = 0x0E;
    data.InUse = 0x0F;
    data.ProcessKey = 0x10;
    data.HotKey = 0x14131211;
    data.LastWindowHandle = 0x18171615;
    data.WaitForKey = 0x19;

    unsigned char bytes[sizeof data];
    std::memcpy(bytes, &data, sizeof data);
    for (unsigned i = 0; i < sizeof bytes; ++i) {
        EXPECT_EQ(bytes[i], i + 1) << "byte " << i;
    }
}

TEST(SharedHookData, StartsWithKeysProcessedAndNothingRunning) {
    const TSharedHookData data;
    EXPECT_EQ(data.InUse, 0);
    EXPECT_EQ(data.Suspended, 0);
    EXPECT_EQ(data.WaitForKey, 0);
    EXPECT_EQ(data.ProcessKey, 1);
}

TEST(SharedHookData, FlagsReadBackThroughAtomicAccess) {
    TSharedHookData data;
    StoreFlag(data.InUse, 1);
    EXPECT_EQ(LoadFlag(data.InUse), 1);
    EXPECT_EQ(data.InUse, 1);
}

TEST(HookMessages, Numbers) {
    EXPECT_EQ(UM_CMDLINECHAR, 1025u);
    EXPECT_EQ(UM_HOOKCHAR, 1026u);
    EXPECT_EQ(UM_HOOKACTIVATE, 1027u);
    EXPECT_EQ(UM_TRAYRESTORE, 1226u);
    EXPECT_EQ(UM_HOOKWAITKEY, 1227u);
    EXPECT_EQ(UM_HOOKABORT, 1228u);
    EXPECT_EQ(UM_RELOAD, 1536u);
}

} // namespace
