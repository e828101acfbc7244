// Imports of text files into an open data file: ASCII-delimited, CSV, tagged
// text and AutoCorrect lists; the duplicate policies; errors in the source,
// while reading it and while writing the target.

#include "ImportTestSupport.h"

#include "platform/fake/FailingFileSystem.h"
#include "store/DataFileCheck.h"
#include "store/TTextExport.h"
#include "store/TTextImport.h"

#include <cerrno>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

// These are message parts shared by the expected error prompts below.
const std::string Interrupted = "Importing was interrupted due to a formatting error in the file.";
const std::string PleaseCorrect = "Please correct the file and try again.";

class TextImport : public ImportTest {
protected:
    // Imports source into target_ with db_, prompt_ and defaults_. The policy is dpDuplicate
    // unless a test passes another.
    ImportResult Run(ImportFormat format, const std::string& source, int policy = dpDuplicate,
                     const ImportProgress& progress = {}) {
        return TTextImport(db_, prompt_, defaults_)
            .Import(target_, format, source, policy, progress);
    }
    // Keeps only error prompts, each as caption, colon and text, so a test can compare the whole
    // list of messages.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& a : prompt_.Asked()) {
            if (a.icon == PromptIcon::Error) {
                out.push_back(a.caption + ": " + a.text);
            }
        }
        return out;
    }
};

TEST_F(TextImport, AsciiFormattingErrorKeepsTheLinesBeforeItAndNamesTheLine) {
    const std::string src =
        Source("a.txt", "\"a\",\"one\"\r\n\r\n   \r\n\"b\",\"two\"\r\n\"c\"\r\n\"d\",\"four\"\r\n");
    const ImportResult r = Run(ImportFormat::Ascii, src);
    EXPECT_TRUE(r.failed);
    // The lines before the faulty one stay imported, while d after it is not; failed is still set.
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(NamesAndTexts(Reload(target_)), (NameText{{"a", "one"}, {"b", "two"}}));
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "Tavlets Import ASCII Error: " + Interrupted + "\r\n" +
                            "Line 5: the line ends after the name; the replacement text is "
                            "missing.\r\n" +
                            PleaseCorrect});
}

TEST_F(TextImport, LinesEndAtLineFeedsWithoutCarriageReturnsAndCtrlZEndsTheFile) {
    // A lone CR inside a quoted text is dropped, so "x\ry" gives "xy". A bare LF ends a line, and
    // Ctrl-Z (0x1a) ends the file, so d is never read.
    const std::string src =
        Source("a.txt", "\"a\",\"x\ry\"\n\"b\",\"two\"\r\n\"c\",\"three\"\x1a\"d\",\"four\"\n");
    Run(ImportFormat::Ascii, src);
    EXPECT_EQ(NamesAndTexts(Reload(target_)),
              (NameText{{"a", "xy"}, {"b", "two"}, {"c", "three"}}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TextImport, CsvPlainAndQuotedFieldsGiveTheSameTavlets) {
    // Plain and quoted fields give equal tavlets, and "" inside quotes gives one quote. A third
    // field is dropped, a line with one field gives an empty text, and the empty line is skipped.
    const std::string src = Source("a.csv", "abc,def\r\n\r\n\"abc\",\"def\"\r\n\"q\",\"say "
                                            "\"\"hi\"\"\",third\r\nlonely\r\n");
    const ImportResult r = Run(ImportFormat::Csv, src);
    EXPECT_EQ(r.added, 4);
    EXPECT_EQ(NamesAndTexts(Reload(target_)),
              (NameText{{"abc", "def"}, {"abc", "def"}, {"q", "say \"hi\""}, {"lonely", ""}}));
    EXPECT_TRUE(Errors().empty());
}

// A spreadsheet writes a text of several lines as one quoted field over
// several lines: it is one tavlet with its line breaks, and the records after
// it are read as they are. A quote left open at the end takes the rest.
TEST_F(TextImport, CsvQuotedFieldOverSeveralLinesIsOneTavlet) {
    const std::string src =
        Source("a.csv", "sig,\"Kind regards,\r\nAnn \"\"A\"\" Lee\r\n\r\nTavlets\",x\r\n"
                        "brb,be right back\r\nopen,\"last\r\nline");
    const ImportResult r = Run(ImportFormat::Csv, src);
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(NamesAndTexts(Reload(target_)),
              (NameText{{"sig", "Kind regards,\r\nAnn \"A\" Lee\r\n\r\nTavlets"},
                        {"brb", "be right back"},
                        {"open", "last\r\nline"}}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TextImport, ImportedTavletsTakeTheDefaultsAndTheCurrentCategory) {
    defaults_.Execution = 0;
    defaults_.CaseSensitive = 1;
    defaults_.TextDelay = 5000;
    defaults_.CurrentCategory = 3;
    defaults_.NoRemove = true;
    // The first text begins with {\rtf1 and is stored as rich text. The second name is longer than
    // 32 characters.
    Run(ImportFormat::Csv, Source("a.csv", "n,{\\rtf1 rich}\r\nlong name of more than thirty-two "
                                           "letters,plain\r\n"));
    const auto rows = Reload(target_);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].RichText, 1);
    EXPECT_EQ(rows[1].RichText, 0);
    // Names are cut to 32 characters: "long name of more than thirty-tw" is exactly 32.
    EXPECT_EQ(rows[1].Name.Str(), "long name of more than thirty-tw");
    // Every row takes the defaults: Execution 0 gives UseClipboard 1, CaseSensitive 1 gives
    // CaseMode 1, TextDelay gives KeyDelay, and CurrentCategory gives CategoryId.
    for (const TMemRec& r : rows) {
        EXPECT_EQ(r.Enabled, 1);
        EXPECT_EQ(r.UseClipboard, 1);
        EXPECT_EQ(r.CaseMode, 1);
        EXPECT_EQ(r.KeyDelay, 5000u);
        EXPECT_EQ(r.CategoryId, 3);
        EXPECT_EQ(r.NoRemove, 1);
        EXPECT_EQ(r.UseGlobal, 1);
        EXPECT_TRUE(r.NotesHead.Empty());
    }
}

// ---- Duplicate policies -------------------------------------------------------

struct PolicyCase {
    const char* label;
    int policy;
    std::vector<std::optional<int>> choices; // answers to the duplicate question
    NameText expected;                       // by id
    // These are the counts expected in the ImportResult; cancelled is expected only where a
    // question is answered with nullopt.
    int added, replaced, ignored;
    bool cancelled;
};

// Runs one import for each PolicyCase in the table below.
class DuplicatePolicies : public TextImport, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(DuplicatePolicies, DecideWhatADuplicateBecomes) {
    const PolicyCase& c = GetParam();
    TTavletHead head = Head("abc");
    // The stored abc, with notes and one scope, is what every policy is tested against. It has the
    // lowest id, so it is rows[0].
    const std::int32_t id = db_.SaveTavlet(target_, -1, "old notes", "old", head);
    TScopeArray scopes(1);
    scopes[0].Title.Assign("Editor");
    db_.SaveScope(target_, id, scopes, 0);
    for (const auto& choice : c.choices) {
        // Each scripted choice answers one duplicate question in order, and nullopt gives no
        // choice. AllAnswersUsed then checks that none is left over.
        prompt_.ScriptChoice(choice);
    }

    // The second abc is a duplicate of the first one imported, too.
    const ImportResult r =
        Run(ImportFormat::Csv, Source("d.csv", "ABC,new1\r\nabc,new2\r\nother,x\r\n"), c.policy);
    // The ABC line clashes with the stored abc, and the abc line clashes with whatever the ABC
    // line became.
    EXPECT_EQ(NamesAndTexts(Reload(target_)), c.expected) << c.label;
    EXPECT_EQ(r.added, c.added) << c.label;
    EXPECT_EQ(r.replaced, c.replaced) << c.label;
    EXPECT_EQ(r.ignored, c.ignored) << c.label;
    EXPECT_EQ(r.cancelled, c.cancelled) << c.label;
    EXPECT_TRUE(prompt_.AllAnswersUsed()) << c.label;

    // Replacing keeps the scope and the window marker and removes the notes.
    const auto rows = Reload(target_);
    // Whatever the policy, the first row keeps its one scope and a GlobalScope of 0.
    ASSERT_EQ(rows[0].Scopes.size(), 1u);
    EXPECT_EQ(rows[0].GlobalScope, 0);
    TTavletHead loaded;
    std::string text, notes;
    db_.LoadTavlet(target_, id, loaded, text, notes);
    // The notes are cleared only when a line replaced the tavlet.
    EXPECT_EQ(notes, c.replaced > 0 ? "" : "old notes") << c.label;
}

// With duplicate, all three lines are added, and unknown policy 7 acts the same. With replace, ABC
// replaces abc, then abc replaces it again, giving 2 replaced and 1 added. With prompt 1 then 2,
// ABC replaces abc and the second abc is ignored. With prompt 0 then nullopt, ABC is added beside
// abc, the second question cancels the import, and other is never read.
INSTANTIATE_TEST_SUITE_P(
    Table, DuplicatePolicies,
    ::testing::Values(PolicyCase{"duplicate",
                                 dpDuplicate,
                                 {},
                                 {{"abc", "old"}, {"ABC", "new1"}, {"abc", "new2"}, {"other", "x"}},
                                 3,
                                 0,
                                 0,
                                 false},
                      PolicyCase{"unknown numbers are duplicate",
                                 7,
                                 {},
                                 {{"abc", "old"}, {"ABC", "new1"}, {"abc", "new2"}, {"other", "x"}},
                                 3,
                                 0,
                                 0,
                                 false},
                      PolicyCase{"replace: the second line wins",
                                 dpReplace,
                                 {},
                                 {{"abc", "new2"}, {"other", "x"}},
                                 1,
                                 2,
                                 0,
                                 false},
                      PolicyCase{"prompt: replace, then ignore",
                                 dpPrompt,
                                 {1, 2},
                                 {{"ABC", "new1"}, {"other", "x"}},
                                 1,
                                 1,
                                 1,
                                 false},
                      PolicyCase{"prompt: duplicate, then cancel",
                                 dpPrompt,
                                 {0, std::nullopt},
                                 {{"abc", "old"}, {"ABC", "new1"}},
                                 1,
                                 0,
                                 0,
                                 true}),
    [](const auto& tp) { return std::to_string(tp.index); });

// Choice 2 ignores the line. The question names the incoming "ABC", not the stored "abc".
TEST_F(TextImport, TheDuplicateQuestionNamesTheTavlet) {
    db_.SaveTavlet(target_, -1, "", "old", Head("abc"));
    prompt_.ScriptChoice(2);
    Run(ImportFormat::Csv, Source("d.csv", "ABC,new\r\n"), dpPrompt);
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].caption, "Duplicate Tavlet Found");
    EXPECT_EQ(prompt_.Asked()[0].text, "The tavlet, \"ABC\", conflicts with an existing tavlet.");
}

// ---- Tagged text ----------------------------------------------------------------

struct RoundTripTavlet {
    std::string name;
    std::string text;
    std::uint8_t rich = 0;
    std::string baseWord;
    std::uint16_t mask = 0;
    char custom = 0;
};

// Shorthand for rows of the round-trip table; fields left out are zero or empty.
RoundTripTavlet T(std::string name, std::string text, std::uint8_t rich = 0,
                  std::string baseWord = "", std::uint16_t mask = 0, char custom = 0) {
    return {std::move(name), std::move(text), rich, std::move(baseWord), mask, custom};
}

TEST_F(TextImport, TaggedExportImportsBackEveryNameTextAndSuffixSetting) {
    // The table covers trailing breaks, lone LFs, an empty text, RTF, text lines that look like
    // tags, a name with spaces, and suffix masks from two bits to every bit of 0x0FFF.
    const std::vector<RoundTripTavlet> table = {
        T("plain", "Kind regards"),
        T("trailing break", "Kind regards\r\n"),
        T("two breaks", "line\r\n\r\n"),
        T("lone feed", "a\nb\n"),
        T("empty", ""),
        T("rich", "{\\rtf1\\ansi {\\b bold}\\par\r\n}", 1),
        T("tags inside", "x\r\n<REPLACE>not a tag\r\n<SUFFIX>b:no"),
        T("bits 0 and 11", "receive", 0, "receive", 1 | 2048, '+'),
        T("every bit", "go", 0, "go", 0x0FFF, '#'),
        T("spaced name and ;", "ends with a break\r\n"),
        T("last one breaks", "the file's last text\r\n"),
    };
    const std::string source = OpenNew("source.tvx");
    for (const RoundTripTavlet& t : table) {
        TTavletHead head = Head(t.name);
        head.RichText = t.rich;
        head.BaseWord.Assign(t.baseWord);
        head.SuffixMask = t.mask;
        head.CustomSuffix = static_cast<std::uint8_t>(t.custom);
        for (int form = 0; form < SuffixFormCount; ++form) {
            if (t.mask & (1 << form)) {
                // Each set bit gets a suffix text of base word, dash and form number, for example
                // "receive-11" for bit 11.
                head.SuffixText[form].Assign(t.baseWord + "-" + std::to_string(form));
            }
        }
        db_.SaveTavlet(source, -1, "", t.text, head);
    }
    const std::string exported = PathOf("export.txt");
    // The source file is exported as tagged text, then imported into target_, which must
    // afterwards pass CheckDataFile.
    ASSERT_TRUE(TTextExport(db_, prompt_, SuffixLetters()).ExportItems(source, exported));

    const ImportResult r = Run(ImportFormat::Tagged, exported);
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_TRUE(CheckDataFile(files_, prompt_, target_).problems.empty());
    const auto before = Reload(source);
    const auto after = Reload(target_);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const TMemRec& a = before[i];
        const TMemRec& b = after[i];
        SCOPED_TRACE(a.Name.Str());
        EXPECT_EQ(b.Name.Str(), a.Name.Str());
        EXPECT_EQ(b.Replacement(), a.Replacement());
        EXPECT_EQ(b.RichText, a.RichText);
        EXPECT_EQ(b.SuffixMask, a.SuffixMask);
        EXPECT_EQ(b.BaseWord.Str(), a.BaseWord.Str());
        // The custom suffix comes back only when bit 11 (2048) is in the mask; otherwise the
        // import gives 0.
        EXPECT_EQ(b.CustomSuffix, a.SuffixMask & 2048 ? a.CustomSuffix : 0);
        for (int form = 0; form < SuffixFormCount; ++form) {
            EXPECT_EQ(b.SuffixText[form].Str(), a.SuffixText[form].Str()) << form;
        }
    }
}

TEST_F(TextImport, TaggedFileThatDoesNotBeginWithTheTagIsRefused) {
    // The file begins with a CRLF before the first tag, so the whole file is refused and nothing
    // is imported.
    const std::string src = Source("t.txt", "\r\n<ITEM NAME>a\r\ntext");
    const ImportResult r = Run(ImportFormat::Tagged, src);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(Reload(target_).empty());
    EXPECT_EQ(Errors(), std::vector<std::string>{"Tavlets Import Text Error: The file, \"" + src +
                                                 "\", does not appear to be a properly formatted "
                                                 "file.\r\n" +
                                                 PleaseCorrect});
}

// ---- AutoCorrect lists ------------------------------------------------------------

std::string U16(std::uint16_t v) {
    // Gives two bytes, low byte first: U16(513) gives 0x01 then 0x02.
    return std::string{char(v & 0xFF), char(v >> 8)};
}

// Writes each UTF-16 code unit as two bytes, low byte first.
std::string Utf16(const std::u16string& s) {
    std::string out;
    for (const char16_t c : s) {
        out += U16(c);
    }
    return out;
}

// An entry is a 1, the name's length in code units, the name, a 0, the text's length, and the
// text. With a one-letter name and text it is 12 bytes.
std::string AclEntry(const std::u16string& name, const std::u16string& text) {
    return U16(1) + U16(std::uint16_t(name.size())) + Utf16(name) + U16(0) +
           U16(std::uint16_t(text.size())) + Utf16(text);
}

// Eighteen bytes of 0x07 fill the header. The byte offsets in the fault messages count from the
// start of the file, so the first entry is at byte 18.
const std::string AclHeader(18, '\x07');

struct AclCase {
    const char* label;
    std::string bytes;
    NameText expected;
    std::string fault; // the line of the message that names the fault; empty: no message
};

class AutoCorrect : public TextImport, public ::testing::WithParamInterface<AclCase> {};

// Each case imports the bytes and compares the rows; no entry comes out as rich text. When fault
// is set, the whole error message is compared.
TEST_P(AutoCorrect, ReadsEntriesUntilTheEndMarker) {
    const AclCase& c = GetParam();
    const ImportResult r = Run(ImportFormat::AutoCorrect, Source("a.acl", c.bytes));
    EXPECT_EQ(NamesAndTexts(Reload(target_)), c.expected) << c.label;
    for (const TMemRec& row : Reload(target_)) {
        EXPECT_EQ(row.RichText, 0);
    }
    if (c.fault.empty()) {
        EXPECT_TRUE(Errors().empty()) << c.label;
        EXPECT_FALSE(r.failed);
    } else {
        EXPECT_EQ(Errors(),
                  std::vector<std::string>{"Tavlets Import AutoCorrect Error: " + Interrupted +
                                           "\r\n" + c.fault + "\r\n" + PleaseCorrect})
            << c.label;
    }
}

// In the first case, the last character of the second text has no place in code page 1252 and
// becomes '?', and bytes after the end marker are not read. A 12-byte first entry puts entry 2 at
// byte 30. The cut keeps 12 of that entry's 14 bytes. The limit for names is 512. In the
// empty-name case the leading value is 5, not 1.
INSTANTIATE_TEST_SUITE_P(
    Table, AutoCorrect,
    ::testing::Values(
        AclCase{"two entries, then the end marker and junk",
                AclHeader + AclEntry(u"teh", u"the") +
                    AclEntry(u"cafe", u"caf\u00e9 \u20ac\u4e2d") + U16(0) + U16(0) + "junk",
                {{"teh", "the"}, {"cafe", "caf\xe9 \x80?"}},
                ""},
        AclCase{"the end of the file ends the list",
                AclHeader + AclEntry(u"a", u"b"),
                {{"a", "b"}},
                ""},
        AclCase{"the end marker first", AclHeader + U16(0) + U16(0) + AclEntry(u"a", u"b"), {}, ""},
        AclCase{"cut short in a text",
                AclHeader + AclEntry(u"a", u"b") + AclEntry(u"c", u"dd").substr(0, 12),
                {{"a", "b"}},
                "Entry 2 (byte 30): the entry is cut short."},
        AclCase{"a name over 512",
                AclHeader + U16(1) + U16(513) + std::string(1026, 'x'),
                {},
                "Entry 1 (byte 18): the name is 513 characters long (at most 512)."},
        AclCase{"an empty text",
                AclHeader + AclEntry(u"a", u""),
                {},
                "Entry 1 (byte 18): the replacement text is empty."},
        AclCase{"an empty name",
                AclHeader + U16(5) + U16(0),
                {},
                "Entry 1 (byte 18): the name is empty."},
        AclCase{"shorter than the header",
                std::string(10, '\0'),
                {},
                "Byte 0: the file is shorter than its 18-byte header."}),
    [](const auto& tp) { return std::to_string(tp.index); });

// ---- Failures of the source and of the target ------------------------------------------

// Reads of one file fail from the second block on.
class SourceReadFails : public fake::FailingFileSystem {
public:
    // Wraps FailingFileSystem and changes only the file opened at path_.
    SourceReadFails(platform::FileSystem& inner, std::string path)
        : FailingFileSystem(inner), path_(std::move(path)) {}
    std::unique_ptr<platform::File> Open(const std::string& path, unsigned mode,
                                         platform::FileError& error) override {
        auto file = FailingFileSystem::Open(path, mode, error);
        // Failed opens and every other path are passed through unchanged.
        if (!file || path != path_) {
            return file;
        }
        struct Failing : platform::File {
            std::unique_ptr<platform::File> inner;
            std::size_t ReadAt(std::uint64_t offset, void* b, std::size_t n) override {
                // A read at offset 0 works and any later read throws EIO, so only the first read
                // of the source succeeds.
                if (offset > 0) {
                    throw platform::FileIOError(EIO, "Input/output error");
                }
                return inner->ReadAt(offset, b, n);
            }
            // Writes, size, truncation and sync all go to the inner file.
            void WriteAt(std::uint64_t o, const void* b, std::size_t n) override {
                inner->WriteAt(o, b, n);
            }
            std::uint64_t Size() override { return inner->Size(); }
            void Truncate(std::uint64_t s) override { inner->Truncate(s); }
            void Sync() override { inner->Sync(); }
        };
        auto failing = std::make_unique<Failing>();
        failing->inner = std::move(file);
        return failing;
    }

private:
    std::string path_;
};

// Builds lines of the form "name0,text number 0\r\n"; 5000 of them exceed 64 KiB.
std::string CsvLines(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "name" + std::to_string(i) + ",text number " + std::to_string(i) + "\r\n";
    }
    return out;
}

TEST_F(TextImport, AReadErrorKeepsTheWholeLinesBeforeItAndShowsTheSystemsText) {
    const std::string bytes = CsvLines(5000);
    // The source must be larger than one 64 KiB block, so that the failing read at a later offset
    // is reached.
    ASSERT_GT(bytes.size(), 64u * 1024);
    const std::string src = Source("big.csv", bytes);
    SourceReadFails files(files_, src);
    // A separate database runs over the failing file system. Only the source path fails, so
    // target_ is written normally.
    TDatabase db(files, prompt_, settings_);
    std::string path = target_;
    ASSERT_TRUE(db.OpenTavletFile(path));
    const ImportResult r =
        TTextImport(db, prompt_, defaults_).Import(target_, ImportFormat::Csv, src, 0);
    // Every line that ends inside the first block, none cut by it.
    const std::string firstBlock = bytes.substr(0, 64 * 1024);
    // Each LF inside the first block ends a whole line, and the line cut at the block's end is not
    // imported.
    const long wholeLines = std::count(firstBlock.begin(), firstBlock.end(), '\n');
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.added, wholeLines);
    const auto rows = Reload(target_);
    ASSERT_EQ(long(rows.size()), wholeLines);
    // The last row is the last whole line, numbered wholeLines - 1 because the lines count from 0.
    EXPECT_EQ(rows.back().Replacement(), "text number " + std::to_string(wholeLines - 1));
    // A read error is not a formatting error, so the prompt gives the system's text and no line
    // number.
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Tavlets Import CSV Error: The following error "
                                       "occurred while importing the file:\r\nInput/output "
                                       "error"});
}

TEST_F(TextImport, AMissingSourceIsAnInputOutputError) {
    // The source does not exist, and failing to open it is reported under the same read-error
    // preamble.
    const ImportResult r = Run(ImportFormat::Ascii, PathOf("missing.txt"));
    EXPECT_TRUE(r.failed);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("Tavlets Import ASCII Error: The following error occurred while "
                                "importing the file:\r\n",
                                0),
              0u);
}

TEST_F(TextImport, ABatchThatCannotBeWrittenLosesNoEarlierBatch) {
    fake::FailingFileSystem failing(files_);
    TDatabase db(failing, prompt_, settings_);
    std::string path = target_;
    ASSERT_TRUE(db.OpenTavletFile(path));
    int saved = 0;
    const ImportResult r = TTextImport(db, prompt_, defaults_)
                               .Import(target_, ImportFormat::Csv, Source("a.csv", CsvLines(1200)),
                                       0, [&](const std::string&) {
                                           // Inside the second batch: its writes will fail.
                                           if (++saved == TTextImport::BatchSize + 10) {
                                               failing.FailWriteAt(1, true);
                                           }
                                           return false;
                                       });
    // Writes work again before the file is read back and checked.
    failing.Heal();
    EXPECT_TRUE(r.failed);
    // Only the first batch is counted and kept, and the file passes CheckDataFile.
    EXPECT_EQ(r.added, TTextImport::BatchSize);
    EXPECT_TRUE(CheckDataFile(files_, prompt_, target_).problems.empty());
    const auto rows = Reload(target_);
    ASSERT_EQ(int(rows.size()), TTextImport::BatchSize);
    EXPECT_EQ(rows.back().Name.Str(), "name" + std::to_string(TTextImport::BatchSize - 1));
    ASSERT_EQ(Errors().size(), 1u);
    // The message text is fixed at 500, so this holds only while BatchSize is 500.
    EXPECT_NE(Errors()[0].find("The 500 tavlets imported before it are in the file."),
              std::string::npos)
        << Errors()[0];
}

TEST_F(TextImport, AFileWithDamagedTavletsIsNotImportedInto) {
    // A text chunk shorter than its record says.
    WriteFileBytes(PathOf("damaged.tvx"),
                   File2003({{1, 2, 0, TavletRecord("a", 50)}, {1, 3, 0, "short"}}));
    std::string damaged = PathOf("damaged.tvx");
    prompt_.ScriptAnswer(PromptAnswer::No); // open it as it is, not repaired
    ASSERT_TRUE(db_.OpenTavletFile(damaged));
    ASSERT_FALSE(db_.FindFile(damaged)->LoadProblems().empty());
    // The import fails and adds nothing to a file with load problems, whose one row stays.
    const ImportResult r = TTextImport(db_, prompt_, defaults_)
                               .Import(damaged, ImportFormat::Csv, Source("a.csv", "x,y\r\n"), 0);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(Reload(damaged).size(), 1u);
}

TEST_F(TextImport, OverlongLinesAndItemsAreFormattingErrorsNotMemory) {
    // 17 MiB in one line with no break, over the 16 MB limit.
    const std::string huge(17u << 20, 'x');
    const std::string csv = Source("huge.csv", "a,b\r\n" + huge + "\r\n");
    EXPECT_TRUE(Run(ImportFormat::Csv, csv).failed);
    const std::string tagged =
        Source("huge.txt", "<ITEM NAME>a\r\nb\r\n<ITEM NAME>c\r\n\r\n" + huge);
    EXPECT_TRUE(Run(ImportFormat::Tagged, tagged).failed);
    EXPECT_EQ(NamesAndTexts(Reload(target_)), (NameText{{"a", "b"}, {"a", "b"}}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Tavlets Import CSV Error: " + Interrupted +
                                "\r\nLine 2: the line is longer than 16 MB.\r\n" + PleaseCorrect,
                            "Tavlets Import Text Error: " + Interrupted +
                                "\r\nLine 3: the item is longer than 16 MB.\r\n" + PleaseCorrect}));
}

} // namespace
