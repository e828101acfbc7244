#include "common/SuffixLetters.h"
#include "common/TCatRec.h"
#include "common/TMemRec.h"
#include "common/TScopeRec.h"
#include "common/TTavletHead.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

using namespace tavlets;

namespace {

template <typename T> void PutLE(std::array<unsigned char, 396>& buf, std::size_t at, T value) {
    for (std::size_t k = 0; k < sizeof(T); ++k) {
        buf[at + k] =
            static_cast<unsigned char>((static_cast<std::uint64_t>(value) >> (8 * k)) & 0xFF);
    }
}

// A fixed record laid out by hand from the documented offsets.
std::array<unsigned char, 396> HandMadeHead() {
    std::array<unsigned char, 396> buf{};
    buf[0] = 3;
    std::memcpy(&buf[1], "sig", 3);
    buf[33] = 1;                                    // Enabled
    PutLE<std::uint32_t>(buf, 34, 0x01020304);      // ReplLen
    buf[38] = 1;                                    // UseClipboard
    PutLE<std::uint16_t>(buf, 39, 2);               // CaseMode
    PutLE<std::uint16_t>(buf, 41, 0xBEEF);          // OldKeyDelay
    buf[43] = 1;                                    // UseGlobal
    buf[44] = 1;                                    // NoRemove
    PutLE<std::uint16_t>(buf, 45, 0x0A05);          // SuffixMask
    std::memcpy(&buf[47], "receive", 7);            // BaseWord
    buf[73] = 'x';                                  // CustomSuffix
    std::memcpy(&buf[74], "received", 8);           // SuffixText[0]
    std::memcpy(&buf[74 + 11 * 26], "receivex", 8); // SuffixText[11]
    buf[386] = 1;                                   // NoLower
    PutLE<std::int32_t>(buf, 387, -1);              // CategoryId
    PutLE<std::uint32_t>(buf, 391, 250000);         // KeyDelay
    buf[395] = 1;                                   // RichText
    return buf;
}

} // namespace

TEST(TTavletHead, ReadsEveryFieldFromItsDocumentedOffset) {
    const auto buf = HandMadeHead();
    TTavletHead head;
    std::memcpy(&head, buf.data(), sizeof head);

    EXPECT_EQ(head.Name.Str(), "sig");
    EXPECT_EQ(head.Enabled, 1);
    EXPECT_EQ(std::uint32_t(head.ReplLen), 0x01020304u);
    EXPECT_EQ(head.UseClipboard, 1);
    EXPECT_EQ(int(head.CaseMode), 2);
    EXPECT_EQ(static_cast<std::uint16_t>(head.OldKeyDelay), 0xBEEF);
    EXPECT_EQ(head.UseGlobal, 1);
    EXPECT_EQ(head.NoRemove, 1);
    EXPECT_EQ(int(head.SuffixMask), 0x0A05);
    EXPECT_EQ(head.BaseWord.Str(), "receive");
    EXPECT_EQ(head.CustomSuffix, 'x');
    EXPECT_EQ(head.SuffixText[0].Str(), "received");
    EXPECT_EQ(head.SuffixText[11].Str(), "receivex");
    EXPECT_EQ(head.NoLower, 1);
    EXPECT_EQ(int(head.CategoryId), -1);
    EXPECT_EQ(std::uint32_t(head.KeyDelay), 250000u);
    EXPECT_EQ(head.RichText, 1);
}

TEST(TTavletHead, WritesTheSameBytesItRead) {
    const auto buf = HandMadeHead();
    TTavletHead head;
    head.Name.Assign("sig");
    head.Enabled = 1;
    head.ReplLen = 0x01020304;
    head.UseClipboard = 1;
    head.CaseMode = 2;
    head.OldKeyDelay = static_cast<std::int16_t>(0xBEEF);
    head.UseGlobal = 1;
    head.NoRemove = 1;
    head.SuffixMask = 0x0A05;
    head.BaseWord.Assign("receive");
    head.CustomSuffix = 'x';
    head.SuffixText[0].Assign("received");
    head.SuffixText[11].Assign("receivex");
    head.NoLower = 1;
    head.CategoryId = -1;
    head.KeyDelay = 250000;
    head.RichText = 1;
    EXPECT_EQ(std::memcmp(&head, buf.data(), buf.size()), 0);
}

TEST(TTavletHead, OldKeyDelayMovesOnlyWhenKeyDelayIsZero) {
    struct Case {
        std::int16_t oldDelay;
        std::uint32_t keyDelay;
        std::int16_t wantOld;
        std::uint32_t wantKey;
    };
    const Case cases[] = {
        {500, 0, 0, 500},
        {500, 7, 500, 7},
        {0, 0, 0, 0},
        {-1, 0, 0, 0xFFFF}, // zero-extended, not sign-extended
    };
    for (const Case& c : cases) {
        TTavletHead head;
        head.OldKeyDelay = c.oldDelay;
        head.KeyDelay = c.keyDelay;
        head.MoveOldKeyDelay();
        EXPECT_EQ(int(head.OldKeyDelay), c.wantOld) << c.oldDelay << "/" << c.keyDelay;
        EXPECT_EQ(std::uint32_t(head.KeyDelay), c.wantKey) << c.oldDelay << "/" << c.keyDelay;
    }
}

TEST(TCatRec, LayoutMatchesTheCategoryChunk) {
    unsigned char buf[34] = {};
    buf[0] = 4;
    std::memcpy(buf + 1, "Work", 4);
    buf[26] = 7;    // ID 7
    buf[30] = 0xFE; // ParentID -2
    buf[31] = buf[32] = buf[33] = 0xFF;
    TCatRec rec;
    std::memcpy(&rec, buf, sizeof rec);
    EXPECT_EQ(rec.Name.Str(), "Work");
    EXPECT_EQ(int(rec.ID), 7);
    EXPECT_EQ(int(rec.ParentID), CatTopLevel);
}

TEST(TScopeRec, FlagsFollowTheTitle) {
    unsigned char buf[264] = {};
    std::memcpy(buf, "Notepad", 7);
    buf[260] = sfStored | sfOnTop | sfExact;
    TScopeRec rec;
    std::memcpy(&rec, buf, sizeof rec);
    EXPECT_EQ(rec.Title.Str(), "Notepad");
    EXPECT_EQ(std::uint32_t(rec.Flags), 7u);
}

TEST(FixedStrings, CutToTheirCapacityAndNeverReadPastIt) {
    ShortString<32> name;
    const std::string exact(32, 'a');
    name.Assign(exact);
    EXPECT_EQ(name.Str(), exact);
    name.Assign(exact + "bcd");
    EXPECT_EQ(name.Str(), exact);

    name.Length = 200; // damaged length byte
    EXPECT_EQ(name.View().size(), 32u);

    CharArray<26> word;
    word.Assign(std::string(40, 'w'));
    EXPECT_EQ(word.Str(), std::string(25, 'w'));
    std::memset(word.Chars.data(), 'z', 26); // no terminator at all
    EXPECT_EQ(word.View().size(), 26u);
}

TEST(TMemRec, BuildsFromHeadAndText) {
    TTavletHead head;
    head.Name.Assign(std::string(32, 'n'));
    head.Enabled = 1;
    head.ReplLen = 5;
    head.CaseMode = 3;
    head.KeyDelay = 1000;
    head.SuffixMask = 0x0801;
    head.BaseWord.Assign("go");
    head.CustomSuffix = 'q';
    head.SuffixText[11].Assign("goq");
    head.NoLower = 1;
    head.CategoryId = 4;
    head.RichText = 0;

    TMemRec rec;
    rec.RecordId = 9;
    rec.AssignHead(head, "hello");
    EXPECT_EQ(rec.Name.Str(), std::string(32, 'n'));
    EXPECT_EQ(rec.Replacement(), "hello");
    EXPECT_EQ(rec.ReplText[5], '\0');
    EXPECT_EQ(rec.CaseMode, 3);
    EXPECT_EQ(rec.KeyDelay, 1000u);
    EXPECT_EQ(rec.SuffixText[11].Str(), "goq");
    EXPECT_EQ(rec.CategoryId, 4);
    EXPECT_EQ(rec.RecordId, 9); // kept

    const TTavletHead back = rec.ToHead();
    EXPECT_EQ(std::memcmp(&back, &head, sizeof head), 0);
}

TEST(TMemRec, EmptyReplacementIsJustTheTerminator) {
    TTavletHead head;
    head.ReplLen = 0;
    TMemRec rec;
    rec.AssignHead(head, "");
    ASSERT_TRUE(rec.ReplText);
    EXPECT_EQ(rec.ReplText[0], '\0');
    EXPECT_EQ(rec.Replacement(), "");
}

TEST(TMemRec, ShortTextIsZeroPaddedToReplLen) {
    TTavletHead head;
    head.ReplLen = 4;
    TMemRec rec;
    rec.AssignHead(head, "ab");
    EXPECT_EQ(rec.Replacement(), std::string("ab\0\0", 4));
}

TEST(TMemRec, CopiesShareTheTextAndFreeItWithTheLast) {
    std::weak_ptr<const char[]> watch;
    {
        TMemRec a;
        a.SetReplacement("shared");
        watch = a.ReplText;
        TMemRec b = a;
        EXPECT_EQ(b.ReplText.get(), a.ReplText.get());
        a = TMemRec{};
        EXPECT_FALSE(watch.expired());
        EXPECT_EQ(b.Replacement(), "shared");
    }
    EXPECT_TRUE(watch.expired());
}

TEST(SuffixLetters, TableAndTheJSwitch) {
    const SuffixLetters plain(false);
    const std::string expected = "bcdfgilmrsv";
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(plain.Letter(i), expected[std::size_t(i)]) << i;
        EXPECT_EQ(SuffixLetters::Mask(i), 1 << i);
    }
    EXPECT_EQ(plain.Letter(SuffixLetters::CustomForm, 'z'), 'z');
    EXPECT_FALSE(plain.UseJSuffix());

    const SuffixLetters withJ(true);
    EXPECT_EQ(withJ.Letter(5), 'j');
    EXPECT_EQ(SuffixLetters::Mask(5), 32);
    EXPECT_EQ(withJ.Letter(4), 'g');
    EXPECT_TRUE(withJ.UseJSuffix());
    EXPECT_THROW(withJ.Letter(12), std::out_of_range);
}
