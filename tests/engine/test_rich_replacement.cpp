// A rich-text tavlet typed with a Replace-Word form: the word is replaced in
// the visible text only, the document's formatting stays.

#include "EngineFixture.h"

#include "common/RtfReader.h"

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::test;

TEST(RichReplaceWord, OnlyVisibleWordsAreReplaced) {
    // The word also spells a font name and part of a control word.
    const std::string rtf = R"({\rtf1{\fonttbl{\f0 Par Sans;}}\f0 I \b par\b0  it, PAR.\par})";
    TMemRec rec = WithForm(Tavlet("pr", rtf), "par", 2, "parred");
    rec.RichText = 1;
    EngineRig rig;
    rig.settings.UseSuffix = true;
    rig.Add(rec);
    rig.Open();
    rig.Type("prd ");
    EXPECT_EQ(rig.Played(),
              R"({\rtf1{\fonttbl{\f0 Par Sans;}}\f0 I \b parred\b0  it, parred.\par})");
    EXPECT_EQ(RtfPlainText(rig.Played()), "I parred it, parred.\r\n");
}
