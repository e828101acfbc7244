// Imports from other expanders' libraries: how their options and texts map
// to a tavlet's, and what damaged, truncated, huge and hostile files do.

#include "ImportTestSupport.h"

#include "store/ImportFormats.h"
#include "store/PeerText.h"
#include "store/TTextImport.h"

#include <filesystem>
#include <map>

using namespace tavlets;
using namespace tavlets::store;
using namespace tavlets::testing;

namespace {

class PeerImport : public ImportTest {
protected:
    ImportResult Run(ImportFormat format, const std::string& source, int policy = dpDuplicate) {
        return TTextImport(db_, prompt_, defaults_).Import(target_, format, source, policy);
    }
    // The one tavlet, named "a", that an AutoHotkey script of one hotstring
    // gives, imported into a new target file.
    TMemRec OneHotstring(const std::string& script, ImportResult& r) {
        std::filesystem::remove(target_);
        db_.CloseTavletFile(target_);
        target_ = OpenNew("target.tvx");
        r = Run(ImportFormat::AutoHotkey, Source("s.ahk", script));
        EXPECT_FALSE(r.failed) << r.error;
        const std::vector<TMemRec> rows = Reload(target_);
        EXPECT_EQ(rows.size(), 1u) << script;
        const TMemRec t = rows.empty() ? TMemRec() : rows.front();
        EXPECT_EQ(t.Name.Str(), "a");
        return t;
    }
    std::string LastError() const {
        for (auto it = prompt_.Asked().rbegin(); it != prompt_.Asked().rend(); ++it) {
            if (it->icon == PromptIcon::Error) {
                return it->caption + ": " + it->text;
            }
        }
        return {};
    }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(PeerImport, HotstringOptionsBecomeTheTavletsOwnSettingsOrAreNoted) {
    defaults_.CaseSensitive = 3;
    defaults_.TextDelay = 300;
    struct Case {
        const char* script;
        int useGlobal, caseMode, noRemove;
        unsigned keyDelay;
        const char* note; // "" when nothing is noted
    } cases[] = {
        {"::a::x", 1, 3, 0, 300, ""},
        {":C:a::x", 0, 2, 0, 300, ""},
        {":C1:a::x", 0, 3, 0, 300, ""},
        {":C0:a::x", 1, 3, 0, 300, ""},
        {":B0:a::x", 0, 3, 1, 300, ""},
        {":K20:a::x", 1, 3, 0, 20000, ""},
        {":K99999999:a::x", 1, 3, 0, 4294967000u, ""},
        {":*:a::x", 1, 3, 0, 300, "'*' (no ending character)"},
        {":*0?:a::x", 1, 3, 0, 300, "'?' (inside words)"},
        {":O:a::x", 1, 3, 0, 300, "'O' (omit the ending character)"},
        {":ZSI:a::x", 1, 3, 0, 300, "option 'SI' has no setting"},
        {":Q:a::x", 1, 3, 0, 300, "option 'Q' not understood"},
        {"#Hotstring C B0\n::a::x", 0, 2, 1, 300, ""},
        {"#Hotstring C\n:C0:a::x", 1, 3, 0, 300, ""},
        {"#IfWinActive ahk_exe notepad.exe\n::a::x", 1, 3, 0, 300, "imported for every window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ImportResult r;
        const TMemRec t = OneHotstring(c.script, r);
        EXPECT_EQ(t.UseGlobal, c.useGlobal);
        EXPECT_EQ(t.CaseMode, c.caseMode);
        EXPECT_EQ(t.NoRemove, c.noRemove);
        EXPECT_EQ(t.KeyDelay, c.keyDelay);
        const std::string notes = r.summary.Describe();
        if (*c.note) {
            EXPECT_TRUE(Has(notes, c.note)) << notes;
            EXPECT_EQ(r.summary.Changed(), 1);
        } else {
            EXPECT_EQ(notes, "");
        }
    }
}

TEST_F(PeerImport, HotstringTextsBecomeOurTextsAndCommands) {
    struct Case {
        std::string script;
        std::string text;
        const char* note;
    } cases[] = {
        {"::a::x{Enter}y", "x\r\ny", ""},
        {"::a::x`ny`r`nz", "x\r\ny\r\nz", ""},
        {"::a::{Tab}{Left 2}{Del}", "<TAB><ARROW LEFT><ARROW LEFT><DELETE>", ""},
        {"::a::^c+{Tab}!f", "<CONTROL>c<SHIFT><TAB><ALT>f", ""},
        {"::a::{{}x{}}{!}{+}", "{x}!+", ""},
        {"::a::x `; y  ; a comment", "x ; y", ""},
        {"::a::{Raw}{Tab}^c", "{Tab}^c", ""},
        {":R:a::{Tab}^c", "{Tab}^c", ""},
        {":T:a::{Tab}`tz", "{Tab}\tz", ""},
        {"::a::^{Enter}", "<CONTROL>\r\n", "a modifier before a key that does not let it go"},
        {"::a::x{F13}", "x{F13}", "key {F13} has no equivalent"},
        {"::a::{Left 500}", "{Left 500}", "key {Left 500} has no equivalent"},
        {"::a::#r", "#r", "the Windows key"},
        {"::a::caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", ""}, // UTF-8 into Windows-1252
        {"::a::caf\xE9", "caf\xE9", ""},                       // a line in the code page already
        {"::a::\xE4\xB8\xAD", "?", "characters the code page lacks"},
        {"::a::\n(\n  one\n  two  \n)", "  one\r\n  two", ""},
        {"::a::\n(LTrim Join`s\n  one\n  two\n)", "one two", ""},
        {"::a::\n(Comments\none ; no\n; gone\ntwo\n)", "one\r\ntwo", ""},
        {"\xEF\xBB\xBF/*\n::b::not read\n*/\n::a::x", "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ImportResult r;
        const TMemRec t = OneHotstring(c.script, r);
        EXPECT_EQ(std::string(t.Replacement()), c.text);
        EXPECT_EQ(t.RichText, 0);
        const std::string notes = r.summary.Describe();
        EXPECT_TRUE(*c.note ? Has(notes, c.note) : notes.empty()) << notes;
    }
}

TEST_F(PeerImport, HotstringsThatRunCodeAreLeftOutAndTheScriptAroundThemIgnored) {
    const ImportResult r =
        Run(ImportFormat::AutoHotkey, Source("s.ahk", "#Requires AutoHotkey v2.0\n"
                                                      "^j::Send \"hotkey\"\n"
                                                      "::one::\n"
                                                      "::two::\n"
                                                      "MsgBox \"code\"\n"
                                                      "return\n"
                                                      ":X:three::Run \"notepad\"\n"
                                                      "::four::{\n"
                                                      "}\n"
                                                      "label:\n"
                                                      "::ok::fine\n"));
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_EQ(NamesAndTexts(Reload(target_)), (NameText{{"ok", "fine"}}));
    EXPECT_EQ(r.summary.Skipped(), 4);
    EXPECT_EQ(r.summary.Describe(), "skipped 4: runs code, not a text (line 3 'one', line 4 "
                                    "'two', line 7 'three', line 8 'four')\n");
}

TEST_F(PeerImport, EspansoMatchesWithVariablesAndTriggersThatCannotBeNames) {
    const std::string src =
        Source("m.yml", "matches:\n"
                        "  - triggers: [\":a\", \":b\"]\n"
                        "    replace: \"one {{undefined}} $|$\"\n"
                        "  - trigger: \":d\"\n"
                        "    replace: \"{{when}}\"\n"
                        "    vars:\n"
                        "      - name: when\n"
                        "        type: date\n"
                        "        params: {format: \"%d\", locale: \"de-DE\"}\n"
                        "  - trigger: \"this trigger is longer than 32 chars\"\n"
                        "    replace: x\n"
                        "  - trigger: \"\xE4\xB8\xAD\"\n"
                        "    replace: x\n"
                        "  - trigger: \":u\"\n"
                        "    replace: \"\xE2\x82\xAC \xE4\xB8\xAD\"\n"
                        "    label: a label\n"
                        "    unknown_key: 1\n"
                        "  - just a string\n"
                        "  - trigger: \":e\"\n"
                        "    replace: \"<{{name}}>\"\n"
                        "    vars: [{name: name, type: echo, params: {echo: Jane}}]\n");
    const ImportResult r = Run(ImportFormat::Espanso, src);
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_EQ(NamesAndTexts(Reload(target_)), (NameText{{":a", "one {{undefined}} $|$"},
                                                        {":b", "one {{undefined}} $|$"},
                                                        {":d", "{{when}}"},
                                                        {":u", "\x80 ?"},
                                                        {":e", "<Jane>"}}));
    EXPECT_EQ(r.summary.Skipped(), 3);
    EXPECT_EQ(r.summary.Changed(), 4);
    EXPECT_EQ(r.summary.Describe(),
              "skipped 1: trigger longer than 32 characters (line 10 'this trigger is longer "
              "than 32 chars')\n"
              "skipped 1: trigger empty, with a control character or a character the code "
              "page lacks (line 12 '\xE4\xB8\xAD')\n"
              "skipped 1: entry that is not a match (line 18)\n"
              "changed 2: variable {{undefined}} is not defined; kept as text (line 2 ':a', "
              "line 2 ':b')\n"
              "changed 2: cursor position $|$ kept as text (line 2 ':a', line 2 ':b')\n"
              "changed 1: date variable {{when}} has no exact equivalent; kept as text (line 4 "
              "':d')\n"
              "changed 1: option 'unknown_key' not carried over (line 14 ':u')\n"
              "changed 1: characters the code page lacks became '?' (line 14 ':u')\n");
}

TEST_F(PeerImport, BeeftextCaseRulesAndDisabledCombos) {
    const std::string src = Source("c.json", R"({"combos": [
            {"keyword": "a", "snippet": "1", "caseSensitivity": "caseSensitive"},
            {"keyword": "b", "snippet": "2", "caseSensitivity": "caseInsensitive"},
            {"keyword": "c", "snippet": "3", "enabled": false},
            {"comboText": "d", "substitutionText": "old names"},
            {"keyword": "e"},
            7
        ]})");
    const ImportResult r = Run(ImportFormat::Beeftext, src);
    EXPECT_FALSE(r.failed) << r.error;
    const std::vector<TMemRec> rows = Reload(target_);
    ASSERT_EQ(NamesAndTexts(rows),
              (NameText{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "old names"}}));
    EXPECT_EQ(rows[0].UseGlobal, 0);
    EXPECT_EQ(rows[0].CaseMode, 2);
    EXPECT_EQ(rows[1].CaseMode, 3);
    EXPECT_EQ(rows[2].Enabled, 0);
    EXPECT_EQ(rows[3].UseGlobal, 1);
    EXPECT_EQ(r.summary.Describe(), "skipped 1: no snippet text (combo 5 'e')\n"
                                    "skipped 1: entry that is not a combo (combo 6)\n");
}

// Groups become categories by name, below the category the import goes into:
// one of that name already there is used, a missing one is made once.
TEST_F(PeerImport, BeeftextGroupsBecomeCategories) {
    const std::int32_t work = db_.NewCategory(target_, "Work", CatTopLevel);
    const std::int32_t mail = db_.NewCategory(target_, "Mail", work);
    ASSERT_GE(mail, 0);
    const std::string src = Source("c.json", R"({"groups": [
            {"uuid": "{g1}", "name": "mail"},
            {"uuid": "{g2}", "name": "Signatures"},
            {"uuid": "{g3}", "name": "Signatures"},
            {"uuid": "{g4}", "name": "A group with a name far too long\nfor a category"},
            {"uuid": "{g5}"},
            "not a group"
        ],
        "combos": [
            {"keyword": "a", "snippet": "1", "group": "{g1}"},
            {"keyword": "b", "snippet": "2", "group": "{g2}"},
            {"keyword": "c", "snippet": "3", "group": "{g3}"},
            {"keyword": "d", "snippet": "4", "group": "{g4}"},
            {"keyword": "e", "snippet": "5", "group": "{g5}"},
            {"keyword": "f", "snippet": "6", "group": "{no such group}"},
            {"keyword": "g", "snippet": "7"}
        ]})");
    defaults_.CurrentCategory = work;
    const ImportResult r = Run(ImportFormat::Beeftext, src);
    EXPECT_FALSE(r.failed) << r.error;
    std::map<std::string, TCatRec> byName;
    for (const TCatRec& c : db_.FindFile(target_)->GetCategories()) {
        byName[c.Name.Str()] = c;
    }
    ASSERT_EQ(byName.size(), 4u); // Work, Mail, Signatures and the long one
    const TCatRec signatures = byName["Signatures"];
    const TCatRec cut = byName["A group with a name far t"];
    EXPECT_EQ(signatures.ParentID, work);
    EXPECT_EQ(cut.ParentID, work);
    const std::vector<TMemRec> rows = Reload(target_);
    ASSERT_EQ(rows.size(), 7u);
    const std::int32_t expected[] = {mail, signatures.ID, signatures.ID, cut.ID, work, work, work};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].CategoryId, expected[i]) << rows[i].Name.Str();
    }
    EXPECT_TRUE(Has(r.summary.Describe(), "group name cut to 25 characters"))
        << r.summary.Describe();

    // With all categories shown, a group becomes a category at the top.
    db_.CloseTavletFile(target_);
    std::filesystem::remove(target_);
    target_ = OpenNew("target.tvx");
    defaults_.CurrentCategory = CatTopLevel;
    ASSERT_FALSE(Run(ImportFormat::Beeftext, src).failed);
    const TCatArray top = db_.FindFile(target_)->GetCategories();
    ASSERT_EQ(top.size(), 3u);
    for (const TCatRec& c : top) {
        EXPECT_EQ(c.ParentID, CatTopLevel);
    }
    EXPECT_EQ(Reload(target_)[0].CategoryId, top[0].ID);
    EXPECT_EQ(Reload(target_)[6].CategoryId, CatUnassigned);
}

// Bad input of every kind: a clear message naming the place, and only whole
// tavlets from before the error in the file.
// The name check every reader uses: what a peer's abbreviation becomes, or
// why it cannot be a tavlet's name.
TEST(PeerAbbreviationTest, NamesThatFitAndThoseThatCannotBeTyped) {
    const std::string thirtyTwo(32, 'x');
    const struct {
        const char* what;
        std::string utf8;
        std::optional<std::string> name;
        std::string why;
    } cases[] = {
        {"plain", "sig", "sig", ""},
        {"a question mark of its own is kept", "why?", "why?", ""},
        {"a letter of the code page", "caf\xC3\xA9", "caf\xE9", ""},
        {"as long as a name may be", thirtyTwo, thirtyTwo, ""},
        {"one character too long", thirtyTwo + "y", std::nullopt,
         "keyword longer than 32 characters"},
        {"empty", "", std::nullopt,
         "keyword empty, with a control character or a character the code page lacks"},
        {"a line break", "a\nb", std::nullopt,
         "keyword empty, with a control character or a character the code page lacks"},
        {"a tab", "a\tb", std::nullopt,
         "keyword empty, with a control character or a character the code page lacks"},
        {"a character the code page lacks", "\xE4\xB8\xAD", std::nullopt,
         "keyword empty, with a control character or a character the code page lacks"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(PeerAbbreviation(c.utf8, "keyword", why), c.name) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
}

std::string Repeated(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += part;
    }
    return out;
}

TEST_F(PeerImport, DamagedTruncatedHugeAndHostileFiles) {
    // An alias of a 1 MB text used by 100 matches: 100 MB of text from a small file.
    std::string textBomb = "big: &s \"" + std::string(1 << 20, 'x') + "\"\nmatches:\n";
    for (int i = 0; i < 100; ++i) {
        textBomb += "  - {trigger: t" + std::to_string(i) + ", replace: *s}\n";
    }
    // The billion laughs: each list nine of the one before.
    std::string laughs = "a: &a [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
    for (char c = 'b'; c <= 'j'; ++c) {
        laughs += std::string(1, c) + ": &" + c + " [";
        for (int i = 0; i < 9; ++i) {
            laughs += std::string(i ? ", " : "") + "*" + char(c - 1);
        }
        laughs += "]\n";
    }
    std::string triggersBomb = "t: &t [";
    for (int i = 0; i < 3000; ++i) {
        triggersBomb += std::string(i ? "," : "") + "x" + std::to_string(i);
    }
    triggersBomb += "]\nm: &m {triggers: *t, replace: y}\nmatches: [";
    for (int i = 0; i < 3000; ++i) {
        triggersBomb += std::string(i ? "," : "") + "*m";
    }
    triggersBomb += "]\n";

    struct Case {
        const char* what;
        ImportFormat format;
        std::string name;
        std::string bytes;
        std::size_t imported;
        const char* error; // "" when it imports without one
    } cases[] = {
        {"truncated YAML", ImportFormat::Espanso, "a.yml",
         "matches:\n  - trigger: a\n    replace: b\n  - trigger: c\n    replace: \"d", 0,
         "Line 5: "},
        {"YAML that is not a match file", ImportFormat::Espanso, "a.yml", "- just\n- a list\n", 0,
         "Line 1: this is not an espanso match file"},
        {"matches not a list", ImportFormat::Espanso, "a.yml", "\nmatches: 3\n", 0,
         "Line 2: 'matches:' is not a list"},
        {"YAML not in UTF-8", ImportFormat::Espanso, "a.yml",
         "matches:\n  - trigger: a\n    replace: caf\xE9\n", 0,
         "Line 3: the file is not UTF-8 text"},
        {"deeply nested YAML", ImportFormat::Espanso, "a.yml",
         "matches: " + std::string(100000, '['), 0, "Line 1: "},
        {"deeply nested YAML blocks", ImportFormat::Espanso, "a.yml",
         "matches:\n" + Repeated("- ", 3000) + "x\n", 0, "Line 2: "},
        {"text alias bomb", ImportFormat::Espanso, "a.yml", textBomb, 32,
         "the texts of the file come to more than 32 MB"},
        {"billion laughs", ImportFormat::Espanso, "a.yml", laughs + "matches: *j\n", 0, ""},
        {"triggers alias bomb", ImportFormat::Espanso, "a.yml", triggersBomb, 3000 * 3000,
         "refers to its own parts more often"},
        {"countless tiny YAML values", ImportFormat::Espanso, "a.yml",
         "matches: [" + Repeated("a,", 300000) + "a]\n", 0,
         "Line 1: the file has more than 200000 entries and values"},
        {"huge YAML", ImportFormat::Espanso, "a.yml",
         "matches:\n#" + std::string(17 << 20, 'x') + "\n", 0, "The file: it is larger than 16 MB"},
        {"truncated JSON", ImportFormat::Beeftext, "a.json",
         "{\"combos\": [\n{\"keyword\": \"a\", \"snippet\": \"b\"},\n{\"keyword\": \"c\", \"snip",
         0, "Line 3: the file is not valid JSON"},
        {"deeply nested JSON", ImportFormat::Beeftext, "a.json",
         "{\"combos\": [\n" + std::string(100000, '['), 0,
         "Line 2: the data is nested more than 32 levels deep"},
        {"countless tiny JSON values", ImportFormat::Beeftext, "a.json",
         "{\"combos\": [\n" + Repeated("{},", 300000) + "{}]}", 0,
         "Line 2: the file has more than 500000 values"},
        {"JSON not in UTF-8", ImportFormat::Beeftext, "a.json",
         "{\"combos\": [\n{\"keyword\": \"\xFF\", \"snippet\": \"b\"}]}", 0,
         "Line 2: the file is not UTF-8 text"},
        {"JSON number out of range", ImportFormat::Beeftext, "a.json",
         "{\"combos\": [], \"n\": 1e999999}", 0,
         "The file: it holds data that cannot be read: number overflow"},
        {"JSON that is not a combo list", ImportFormat::Beeftext, "a.json", "{\"combos\": 1}", 0,
         "Line 1: this is not a Beeftext combo list"},
        {"unclosed continuation section", ImportFormat::AutoHotkey, "a.ahk",
         "::a::one\n::b::two\n::c::\n(\nthree\n", 2,
         "Line 4: the continuation section that begins after this line is not closed"},
        {"huge line", ImportFormat::AutoHotkey, "a.ahk",
         "::a::one\n::b::" + std::string(17 << 20, 'x') + "\n", 1, "Line 2: "},
        {"binary noise as a script", ImportFormat::AutoHotkey, "a.ahk",
         std::string("\0\xFF::\x01::\x02\n:\n::\n:::\n", 17), 0, ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(target_);
        db_.CloseTavletFile(target_);
        target_ = OpenNew("target.tvx");
        const ImportResult r = Run(c.format, Source(c.name, c.bytes));
        if (c.what == std::string("triggers alias bomb")) {
            // Stopped by the bound on work, which follows the file's size:
            // whatever came before is whole.
            EXPECT_TRUE(r.failed);
            EXPECT_LT(Reload(target_).size(), 20000 + c.bytes.size());
            EXPECT_EQ(int(Reload(target_).size()), r.added);
        } else {
            EXPECT_EQ(Reload(target_).size(), c.imported);
            EXPECT_EQ(r.failed, *c.error != '\0');
        }
        if (*c.error) {
            EXPECT_TRUE(Has(LastError(), c.error)) << LastError();
            EXPECT_TRUE(Has(LastError(), "Importing was interrupted due to a formatting error"))
                << LastError();
        }
    }
}

TEST_F(PeerImport, AutoKeyFolderStopsAtADamagedDescriptionKeepingThePhrasesBefore) {
    const std::filesystem::path folder = PathOf("phrases");
    std::filesystem::create_directories(folder / "sub");
    WriteFileBytes((folder / "a.txt").string(), "first");
    WriteFileBytes((folder / ".a.json").string(),
                   R"({"type": "phrase", "modes": [1], "abbreviation": {"abbreviations": ["a"]}})");
    WriteFileBytes((folder / "b.txt").string(), "second");
    WriteFileBytes((folder / ".b.json").string(), "{\"type\": \"phrase\",\n \"modes\": [1,");
    WriteFileBytes((folder / "sub" / "c.txt").string(), "third");
    WriteFileBytes((folder / "sub" / ".c.json").string(),
                   R"({"modes": [1], "abbreviation": {"abbreviations": ["c"]}})");
    std::filesystem::create_directory_symlink(folder, folder / "loop");

    const ImportResult r = Run(ImportFormat::AutoKey, folder.string());
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(NamesAndTexts(Reload(target_)), (NameText{{"a", "first"}}));
    EXPECT_TRUE(Has(LastError(), ".b.json line 2: the file is not valid JSON")) << LastError();

    WriteFileBytes(
        (folder / ".b.json").string(),
        R"({"abbreviation": {"abbreviation": "b", "ignoreCase": true, "backspace": false},
                       "sendMode": "<ctrl>+v"})");
    db_.CloseTavletFile(target_);
    std::filesystem::remove(target_);
    target_ = OpenNew("target.tvx");
    const ImportResult again = Run(ImportFormat::AutoKey, folder.string());
    EXPECT_FALSE(again.failed) << again.error;
    EXPECT_EQ(NamesAndTexts(Reload(target_)),
              (NameText{{"a", "first"}, {"b", "second"}, {"c", "third"}}));
    EXPECT_EQ(again.summary.Describe(), "");
    // Case: exact unless ignored; the typed abbreviation kept; pasted.
    const std::vector<TMemRec> rows = Reload(target_);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].UseGlobal, 0);
    EXPECT_EQ(rows[0].CaseMode, 2);
    EXPECT_EQ(rows[1].CaseMode, 3);
    EXPECT_EQ(rows[1].NoRemove, 1);
    EXPECT_EQ(rows[1].UseClipboard, 1);
    EXPECT_EQ(rows[0].UseClipboard, 0);

    const ImportResult missing = Run(ImportFormat::AutoKey, PathOf("no such folder"));
    EXPECT_TRUE(missing.failed);
    EXPECT_TRUE(Has(LastError(), "No such file or directory")) << LastError();
}

TEST_F(PeerImport, TheFormatOfASourceFollowsItsNameOrKind) {
    std::filesystem::create_directories(PathOf("folder"));
    WriteFileBytes(PathOf("tagged.txt"), "<ITEM NAME>a\r\nb");
    WriteFileBytes(PathOf("plain.TXT"), "\"a\",\"b\"");
    const std::pair<std::string, std::optional<ImportFormat>> cases[] = {
        {"folder", ImportFormat::AutoKey},
        {"base.yml", ImportFormat::Espanso},
        {"match/base.YAML", ImportFormat::Espanso},
        {"script.ahk", ImportFormat::AutoHotkey},
        {"comboList.json", ImportFormat::Beeftext},
        {"list.csv", ImportFormat::Csv},
        {"list.acl", ImportFormat::AutoCorrect},
        {"tagged.txt", ImportFormat::Tagged},
        {"plain.TXT", ImportFormat::Ascii},
        {"missing.txt", ImportFormat::Ascii}, // so that the read error is told
        {"other.doc", std::nullopt},
        {"no-extension", std::nullopt},
        {"dotted.folder/name", std::nullopt},
    };
    for (const auto& [name, format] : cases) {
        EXPECT_EQ(GuessImportFormat(files_, PathOf(name)), format) << name;
    }
    for (const char* name :
         {"ascii", "tagged", "csv", "acl", "espanso", "ahk", "beeftext", "autokey"}) {
        const std::optional<ImportFormat> format = ImportFormatNamed(name);
        ASSERT_TRUE(format) << name;
        EXPECT_EQ(ImportFormatName(*format), name);
    }
    EXPECT_EQ(ImportFormatNamed("yaml"), std::nullopt);
}

} // namespace
