#pragma once
// The parts of an AutoHotkey hotstring as they map here: its option letters,
// and its replacement text with escape sequences, keys in braces and
// modifier symbols made into our commands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlets::store {

struct AhkOptions {
    int CaseRule = 0;         // 0 C0 (the default), 1 C (exact case), 2 C1 (no case conforming)
    bool NoBackspace = false; // B0: the abbreviation is not erased
    std::optional<int> KeyDelayMs;     // Kn
    bool Raw = false;                  // R or T: the text is sent as it is
    bool Execute = false;              // X: the text is a command to run
    bool NoEndChar = false;            // *
    bool InsideWords = false;          // ?
    bool OmitEndChar = false;          // O
    std::vector<std::string> Unmapped; // letters with no setting of a tavlet here: "Z", "SI", "P1"

    // Applies option letters ("*C", "B0 K10"); letters it does not know go to unknown.
    void Apply(std::string_view letters, std::vector<std::string>& unknown);
    // What the options in force leave out, one line each, for the summary.
    std::vector<std::string> NotCarriedOver() const;
};

// Escape sequences (`n `t `; and the like) resolved, as the script's parser does.
std::string AhkEscapes(std::string_view text);

// A replacement text after its escapes, as our text: {Enter} a line break,
// {Tab} <TAB>, ^ + ! before a key <CONTROL> <SHIFT> <ALT>, {{} and the like
// the character itself. What has no equivalent stays as it is written and is
// noted. With raw the text is taken as it is.
std::string AhkSendText(std::string_view text, bool raw, std::vector<std::string>& notes);

} // namespace tavlets::store
