// tavletctl import of other expanders' libraries (fixtures in tests/data/peer,
// written from each program's documentation), then tavletctl expand of what
// came in.

#include "TavletctlTest.h"

#include <cstdlib>

using namespace tavlets;
using namespace tavlets::testing;

namespace {

std::string Fixture(const std::string& name) {
    const char* dir = std::getenv("TAVLETS_TEST_DATA");
    return std::string(dir ? dir : "tests/data") + "/peer/" + name;
}

class TavletctlPeerImport : public TavletctlTest {
protected:
    // What typing text plays, one line per expansion, in suffix mode.
    std::string Expand(const std::string& file, const std::string& text,
                       const std::string& caseRule = "--case=3") {
        const TavletctlResult r = Run({"expand", "--suffix", "--no-delays", caseRule, file, text});
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }
};

TEST_F(TavletctlPeerImport, EspansoMatchFile) {
    const std::string file = PathOf("t.tvx");
    const TavletctlResult r = Run({"import", file, Fixture("espanso.yml"), "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "imported 10 tavlet(s)")) << r.out;
    EXPECT_TRUE(Has(r.out, "skipped 3, changed 3\n")) << r.out;
    for (const char* line : {"skipped 1: regular-expression trigger (line 68 ",
                             "skipped 1: image, not text (line 70 ':cat')",
                             "skipped 1: form, not text (line 72 ':greet')",
                             "changed 1: date variable {{wk}} has no exact equivalent; kept as "
                             "text (line 42 ':week')",
                             "changed 1: variable {{output}} of type 'shell' kept as text (line 49 "
                             "':ip')",
                             "changed 1: propagate_case: "}) {
        EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
    }

    EXPECT_EQ(Expand(file, ":espanso "), "after \":espanso \": erase 9, play: Shift-down H "
                                         "Shift-up I Space T H E R E Shift-down 1 Shift-up "
                                         "End-of-playback Space End-of-playback\n");
    // Both triggers, and the multi-line text with its last line break.
    const std::string sig = Expand(file, ":signature :sig ");
    EXPECT_TRUE(Has(sig, "after \":signature \": erase 11, play: Shift-down K Shift-up I N D "
                         "Space R E G A R D S , Enter Shift-down J Shift-up A N E Enter"))
        << sig;
    EXPECT_TRUE(Has(sig, "after \":signature :sig \": erase 5")) << sig;
    // A date becomes the date, not the variable.
    const std::string date = Expand(file, ":date ");
    EXPECT_TRUE(Has(date, "erase 6, play: ") && Has(date, " / ") && !Has(date, "[")) << date;
    // propagate_case: the typed first capital carries over, whatever the global rule.
    EXPECT_TRUE(Has(Expand(file, "Alh ", "--case=2"), "play: Shift-down A Shift-up L T H O U G H"));
}

TEST_F(TavletctlPeerImport, AutoHotkeyScript) {
    const std::string file = PathOf("t.tvx");
    const TavletctlResult r = Run({"import", file, Fixture("hotstrings.ahk"), "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "imported 13 tavlet(s)")) << r.out;
    EXPECT_TRUE(Has(r.out, "skipped 2, changed 3\n"
                           "skipped 2: runs code, not a text (line 6 ']d', line 17 'run')\n"))
        << r.out;

    EXPECT_EQ(Expand(file, "btw "), "after \"btw \": erase 4, play: B Y Space T H E Space W A Y "
                                    "End-of-playback Space End-of-playback\n");
    // The continuation section, lines joined by line breaks.
    EXPECT_TRUE(Has(Expand(file, "addr "), "play: 1 2 Space Shift-down M Shift-up A I N Space "
                                           "Shift-down S Shift-up T R E E T Enter Shift-down S "
                                           "Shift-up P R I N G F I E L D End-of-playback"));
    // C: exact case, whatever the global rule.
    EXPECT_EQ(Expand(file, "ahk "), "no tavlet fired\n");
    EXPECT_TRUE(Has(Expand(file, "AHK "), "after \"AHK \": erase 4"));
    // B0: the abbreviation stays; {left 5} moves back into the tags.
    EXPECT_TRUE(Has(Expand(file, "<em> "), "erase 0, play: Shift-down , Shift-up / E M "
                                           "Shift-down . Shift-up Left Left Left Left Left"));
    // {Tab}, {Enter} and ^a.
    EXPECT_TRUE(Has(Expand(file, "keys "), "Tab Enter Ctrl-down A Ctrl-up End-of-playback"));
    // A hotstring inside a block comment is not one.
    EXPECT_EQ(Expand(file, "hidden "), "no tavlet fired\n");
}

TEST_F(TavletctlPeerImport, BeeftextComboList) {
    const std::string file = PathOf("t.tvx");
    const TavletctlResult r = Run({"import", file, Fixture("beeftext.json"), "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "imported 5 tavlet(s)")) << r.out;
    EXPECT_TRUE(Has(r.out, "skipped 1, changed 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "changed 1: variable #{clipboard} kept as text (combo 4 ';cb')"))
        << r.out;

    const std::string today = Expand(file, ";today ");
    EXPECT_TRUE(Has(today, "erase 7, play: ") && Has(today, " . ") && !Has(today, "#")) << today;
    // The delay variable is a wait; a disabled combo does not fire.
    EXPECT_TRUE(Has(Expand(file, ";sig "), "A N E wait 250000us End-of-playback"));
    EXPECT_EQ(Expand(file, "off "), "no tavlet fired\n");
}

TEST_F(TavletctlPeerImport, AutoKeyPhraseFolder) {
    const std::string file = PathOf("t.tvx");
    const TavletctlResult r = Run({"import", file, Fixture("autokey/Phrases"), "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "imported 4 tavlet(s)")) << r.out;
    EXPECT_TRUE(Has(r.out, "skipped 3, changed 2\n"
                           "skipped 1: no description .Orphan.json beside it (Orphan.txt)\n"
                           "skipped 1: a script, not a phrase (Mail/hello.py)\n"
                           "skipped 1: no abbreviation (a hotkey or menu phrase) (Menu.txt)\n"))
        << r.out;

    // Both abbreviations of one phrase; ignoreCase lets any case fire.
    const std::string address = Expand(file, "ADR addr ", "--case=2");
    EXPECT_TRUE(Has(address, "after \"ADR \": erase 4, play: 1 2 Space")) << address;
    EXPECT_TRUE(Has(address, "after \"ADR addr \": erase 5, play: 1 2 Space")) << address;
    // Not ignoring case: exact; backspace off: the abbreviation stays.
    EXPECT_EQ(Expand(file, "Tdy "), "no tavlet fired\n");
    const std::string today = Expand(file, "tdy ");
    EXPECT_TRUE(Has(today, "erase 0, play: Shift-down T Shift-up O D A Y") && !Has(today, "%"))
        << today;
}

TEST_F(TavletctlPeerImport, TheFormatIsGivenOrToldByTheName) {
    const std::string file = PathOf("t.tvx");
    WriteFileBytes(PathOf("list.txt"), "::x::y\n");
    TavletctlResult r = Run({"import", file, PathOf("list.txt"), "--format", "ahk", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "imported 1 tavlet(s)")) << r.out;

    WriteFileBytes(PathOf("list.data"), "::x::y\n");
    r = Run({"import", file, PathOf("list.data"), "--yes"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(Has(r.err, "is not known from its name: give --format")) << r.err;
    r = Run({"import", file, PathOf("list.data"), "--format", "yaml", "--yes"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(Has(r.err, "--format is ascii, tagged, csv, acl, tvx, espanso, ahk")) << r.err;

    // A damaged library: the message names the line, the command fails.
    WriteFileBytes(PathOf("bad.json"), "{\"combos\": [\n  {\"keyword\": \"a\",,}\n]}");
    r = Run({"import", file, PathOf("bad.json"), "--yes"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "Line 2: the file is not valid JSON")) << r.err;
}

} // namespace
