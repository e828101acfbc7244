#include "common/TextEdit.h"

#include <gtest/gtest.h>

using namespace tavlets;

TEST(TextEdit, ApplyCarriesOutSortedEditsAndSkipsBadOnes) {
    const std::vector<TTextEdit> edits = {
        {0, 1, "A"}, {2, 2, ""}, {3, 1, "overlaps"}, {6, 0, "+"}, {7, 1, "past end"},
    };
    EXPECT_EQ(ApplyTextEdits("abcdef", edits), "Abef+");
    EXPECT_EQ(ApplyTextEdits("abc", {}), "abc");
}

TEST(TextEdit, ReplaceAllFindsEveryOccurrenceWithoutRescanning) {
    EXPECT_EQ(ReplaceAllEdits("aaa", "aa", "x", false), (std::vector<TTextEdit>{{0, 2, "x"}}));
    EXPECT_EQ(ApplyTextEdits("abab", ReplaceAllEdits("abab", "ab", "abab", false)), "abababab");
    EXPECT_TRUE(ReplaceAllEdits("abc", "", "x", false).empty());
    EXPECT_TRUE(ReplaceAllEdits("abc", "B", "x", false).empty());
    EXPECT_EQ(ApplyTextEdits("Receive RECEIVE",
                             ReplaceAllEdits("Receive RECEIVE", "receive", "received", true)),
              "received received");
}
