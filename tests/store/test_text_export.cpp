// Export of a file's tavlets as tagged text, as a listing and into a new
// tavlet file.

#include "ImportTestSupport.h"

#include "platform/fake/RecordingFileSystem.h"

#include "store/TTavletFileExport.h"
#include "store/TTextExport.h"

#include <cstdlib>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

// This reads an expected output from the export folder under TAVLETS_TEST_DATA. When that variable
// is unset, it reads under tests/data relative to the working directory.
std::string Golden(const std::string& name) {
    const char* dir = std::getenv("TAVLETS_TEST_DATA");
    return ReadFileBytes(std::string(dir ? dir : "tests/data") + "/export/" + name);
}

class TextExport : public ImportTest {
protected:
    // Each call makes a new exporter over db_ and prompt_, with the suffix letters of
    // SuffixLetters().
    TTextExport Exporter() { return TTextExport(db_, prompt_, SuffixLetters()); }
};

TEST_F(TextExport, TaggedTextAndListingAreByteForByteTheFormats) {
    db_.SaveTavlet(target_, -1, "", "Kind regards\r\nJohn\r\n", Head("sig"));
    TTavletHead suffixed = Head("recieve");
    suffixed.BaseWord.Assign("receive");
    // Bits 2, 9 and 11 are set, and SuffixText is filled at the same three indexes.
    suffixed.SuffixMask = 4 | 512 | 2048;
    suffixed.SuffixText[2].Assign("received");
    suffixed.SuffixText[9].Assign("receives");
    suffixed.SuffixText[11].Assign("receiving");
    suffixed.CustomSuffix = 'x';
    // This tavlet has notes so that the golden files show that notes are left out.
    db_.SaveTavlet(target_, -1, "notes are not exported", "receive", suffixed);
    TTavletHead rich = Head("hello");
    rich.RichText = 1;
    db_.SaveTavlet(target_, -1, "", "{\\rtf1\\ansi {\\b Hello}\\par\r\n}", rich);

    // ExportItems writes the tagged text and OutputItems writes the listing. Both must equal their
    // golden files byte for byte, and no prompt may be shown.
    ASSERT_TRUE(Exporter().ExportItems(target_, PathOf("tagged.txt")));
    ASSERT_TRUE(Exporter().OutputItems(target_, PathOf("list.txt")));
    EXPECT_EQ(ReadFileBytes(PathOf("tagged.txt")), Golden("three-tavlets.txt"));
    EXPECT_EQ(ReadFileBytes(PathOf("list.txt")), Golden("three-tavlets-list.txt"));
    EXPECT_TRUE(prompt_.Asked().empty());
}

TEST_F(TextExport, AnEmptyFileGivesEmptyFilesAndTheListingStopsAtANul) {
    // With no tavlets, both outputs are written as empty files.
    ASSERT_TRUE(Exporter().ExportItems(target_, PathOf("tagged.txt")));
    ASSERT_TRUE(Exporter().OutputItems(target_, PathOf("list.txt")));
    EXPECT_EQ(ReadFileBytes(PathOf("tagged.txt")), "");
    EXPECT_EQ(ReadFileBytes(PathOf("list.txt")), "");

    db_.SaveTavlet(target_, -1, "", std::string("ab\0cd", 5), Head("n"));
    ASSERT_TRUE(Exporter().ExportItems(target_, PathOf("tagged.txt")));
    ASSERT_TRUE(Exporter().OutputItems(target_, PathOf("list.txt")));
    // The tagged text keeps all 5 bytes of the text, NUL included: 11 bytes of tag, 1 of name, 2
    // of CRLF and 5 of text give 19.
    EXPECT_EQ(ReadFileBytes(PathOf("tagged.txt")), std::string("<ITEM NAME>n\r\nab\0cd", 19));
    // The listing ends the text at the NUL, so only "ab" appears.
    EXPECT_EQ(ReadFileBytes(PathOf("list.txt")), "Tavlet: n\r\nReplacement Text: ab\r\n\r\n");
}

TEST_F(TextExport, AFailedWriteIsShownAndLeavesNoFile) {
    // The folder does not exist, so ExportItems returns false and shows exactly one prompt. rfind
    // at position 0 checks that the prompt text begins with the error preamble.
    ASSERT_FALSE(Exporter().ExportItems(target_, PathOf("no/such/folder/tagged.txt")));
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Tavlets ExportItems");
    EXPECT_EQ(prompt_.Asked()[0].text.rfind(
                  "The following error occurred while attempting to export the tavlets:\r\n", 0),
              0u);
}

class TavletFileExport : public ImportTest {};

TEST_F(TavletFileExport, ChosenTavletsLeaveUnassignedWithNotesScopesAndWindowMarkers) {
    // Both a and c are made with 4 as Head's second argument. In the exported file both come out
    // with CategoryId -1.
    const std::int32_t a = db_.SaveTavlet(target_, -1, "notes of a", "text a", Head("a", 4));
    TScopeArray scopes(2);
    scopes[0].Title.Assign("Editor");
    scopes[1].Title.Assign("Mail");
    scopes[1].Flags |= sfExact;
    // Tavlet a gets two scopes, the second one exact. In the export, a has GlobalScope 0, while c,
    // with no scopes, has 1.
    db_.SaveScope(target_, a, scopes, 0);
    db_.SaveTavlet(target_, -1, "", "text b", Head("b"));
    const std::int32_t c = db_.SaveTavlet(target_, -1, "", "text c", Head("c", 4));

    // A file at the target is replaced.
    const std::string out = PathOf("out.tvx");
    WriteFileBytes(out, "an old file");
    // Rows come out in the order of the id list, c before a, and b is left out. The old file at
    // the target is replaced.
    const ExportResult r = TTavletFileExport(db_, prompt_).Export(target_, out, {c, a});
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.exported, 2);

    TDataFile file(files_, prompt_, out, true);
    ASSERT_EQ(file.Status(), dfsReady);
    ASSERT_EQ(file.Rows().Count(), 2);
    const TMemRec& first = file.Rows().Get(0);
    const TMemRec& second = file.Rows().Get(1);
    EXPECT_EQ(first.Name.Str(), "c");
    EXPECT_EQ(first.CategoryId, -1);
    EXPECT_EQ(first.GlobalScope, 1);
    EXPECT_EQ(second.Name.Str(), "a");
    EXPECT_EQ(second.CategoryId, -1);
    EXPECT_EQ(second.Replacement(), "text a");
    EXPECT_EQ(second.GlobalScope, 0);
    ASSERT_EQ(second.Scopes.size(), 2u);
    EXPECT_EQ(second.Scopes[1].Title.Str(), "Mail");
    EXPECT_EQ(second.Scopes[1].Flags, scopes[1].Flags);
    TTavletHead head;
    std::string text, notes;
    // Notes are not in the row, so ReadTavlet is needed to see that they were carried over.
    ASSERT_TRUE(file.ReadTavlet(second.RecordId, head, text, notes));
    EXPECT_EQ(notes, "notes of a");
    // No work file named after the target plus .exporting is left behind.
    EXPECT_FALSE(files_.Exists(out + ".exporting"));
}

TEST_F(TavletFileExport, AnOpenFileIsNotATarget) {
    const std::string other = OpenNew("Other.tvx");
    const std::int32_t a = db_.SaveTavlet(target_, -1, "", "text", Head("a"));
    // OTHER.TVX differs from the open Other.tvx only in case, and it is still refused as an open
    // file. The open file stays empty.
    const ExportResult r =
        TTavletFileExport(db_, prompt_).Export(target_, PathOf("OTHER.TVX"), {a});
    EXPECT_TRUE(r.failed);
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Tavlets Export Error");
    EXPECT_EQ(prompt_.Asked()[0].text, "You cannot export to a file you currently have open");
    EXPECT_EQ(Reload(other).size(), 0u);
}

// An export stopped after any of its file operations, by a kill or a power
// loss: the file at the target is the one that was there, or the whole export
// (a tavlet file that opens with every tavlet; an output list byte for byte).
TEST_F(TavletFileExport, AnExportCutShortAnywhereLeavesTheOldFileOrTheWholeExport) {
    std::vector<std::int32_t> ids;
    for (const char* name : {"a", "b", "c"}) {
        // Each of the three tavlets gets a text of 3000 copies of its name's letter.
        ids.push_back(db_.SaveTavlet(target_, -1, "", std::string(3000, *name), Head(name)));
    }
    const std::string out = PathOf("out.tvx");
    const std::string listing = PathOf("list.txt");
    WriteFileBytes(out, "an old file");
    WriteFileBytes(listing, "an old list");

    // Every file operation of db goes through recording. TrackEveryFile comes after the file is
    // opened, so the recorded states cover the export and the listing.
    fake::RecordingFileSystem recording(files_);
    store::TDatabase db(recording, prompt_, settings_);
    ASSERT_TRUE(db.OpenTavletFile(target_));
    recording.TrackEveryFile();
    ASSERT_FALSE(TTavletFileExport(db, prompt_).Export(target_, out, ids).failed);
    ASSERT_TRUE(TTextExport(db, prompt_, SuffixLetters()).OutputItems(target_, listing));
    const auto exported = NamesAndTexts(Reload(out));
    ASSERT_EQ(exported.size(), 3u);
    const Bytes listed = ReadFileBytes(listing);
    // Each crash state is put on disk in turn, and both targets are checked. Each must hold either
    // its old content or the full result.
    for (const fake::CrashState& crash : recording.EveryCrash()) {
        SCOPED_TRACE(crash.what);
        fake::PutOnDisk(crash.files);
        const Bytes left = ReadFileBytes(out);
        if (left != "an old file") {
            EXPECT_EQ(NamesAndTexts(Reload(out)), exported);
        }
        const Bytes list = ReadFileBytes(listing);
        EXPECT_TRUE(list == "an old list" || list == listed);
        // A complete state must show both new results.
        if (crash.complete) {
            EXPECT_NE(left, "an old file");
            EXPECT_EQ(list, listed);
        }
    }
}

} // namespace
