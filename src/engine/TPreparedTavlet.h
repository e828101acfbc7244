#pragma once
// A matched tavlet made ready for playback: the text to play and how.

#include <cstdint>
#include <string>

namespace tavlets::engine {

struct TPreparedTavlet {
    std::string CurReplacement; // the text to play back (RTF when CurRich)
    bool CurRich = false;
    bool UseClipboard = false;  // the record's own choice ("Execution" 2)
    std::uint32_t KeyDelay = 0; // the record's own keystroke delay ("Text Method" 2)
    bool CaseAdjust = false;    // the first letter was forced to a case ...
    bool CaseUpper = false;     // ... upper case, else lower case
    int File = -1;              // where the tavlet lives: file and row
    int Index = -1;
};

} // namespace tavlets::engine
