// Bytes as hexadecimal text and back, as the settings files store binary values.

#include "common/HexDigit.h"
#include "common/HexText.h"

#include <gtest/gtest.h>

using namespace tavlets;

TEST(HexText, BytesRoundTripAndDamagedTextIsRefused) {
    const std::string all = [] {
        std::string bytes;
        for (int b = 0; b < 256; ++b) {
            bytes += static_cast<char>(b);
        }
        return bytes;
    }();
    EXPECT_EQ(HexText(std::string("\x00\x7f\x80\xff", 4)), "007F80FF");
    EXPECT_EQ(BytesOfHex(HexText(all)), all);
    EXPECT_EQ(BytesOfHex("a0Ff"), std::string("\xA0\xFF"));
    EXPECT_EQ(BytesOfHex(""), std::string());

    for (const char* damaged : {"A", "ABC", "0G", "G0", " 0", "+1", "-1", "0x"}) {
        EXPECT_EQ(BytesOfHex(damaged), std::nullopt) << damaged;
    }
    EXPECT_EQ(HexDigit('f'), 15);
    EXPECT_EQ(HexDigit('F'), 15);
    EXPECT_EQ(HexDigit('9'), 9);
    EXPECT_EQ(HexDigit('g'), -1);
    EXPECT_EQ(HexDigit('/'), -1);
}
