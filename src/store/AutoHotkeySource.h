#pragma once
// The hotstrings of an AutoHotkey script (v1 or v2): "::btw::by the way",
// with options between the first colons (":*C:btw::..."), defaults from
// "#Hotstring", and a text on the lines after it in a continuation section
// "(" ... ")". Options mean the same as a tavlet's setting where there is
// one (C exact case, C1 no case conforming, B0 keep the typed abbreviation,
// Kn key delay); the rest are noted in the summary. A hotstring that runs
// code is left out and noted; every other line of the script is ignored.
//
// Read line by line: a script of any size takes bounded memory. A line
// that is not UTF-8 is read in the program's code page, as AutoHotkey reads
// a script without a byte order mark.

#include "ImportSource.h"
#include "ImportSummary.h"
#include "PeerText.h"
#include "SourceStream.h"
#include "TextLineReader.h"

#include <string>
#include <vector>

namespace tavlets::store {

class AutoHotkeySource : public ImportSource {
public:
    AutoHotkeySource(platform::FileSystem& files, const std::string& path, ImportSummary& summary);
    bool Next(ImportItem& item) override;

private:
    // The next line in UTF-8; in code, block comments are left out. False at the end.
    bool ReadLine(std::string& line, long long& number, bool code = true);
    void PushBack(std::string line, long long number);
    // The lines of a continuation section after its "(" line, joined as
    // its options say, escapes resolved unless they say otherwise.
    std::string ReadContinuation(const std::string& openLine, long long openNumber,
                                 std::vector<std::string>& notes);

    SourceStream stream_;
    TextLineReader lines_;
    ImportSummary& summary_;
    std::string defaults_; // the options of the last #Hotstring
    std::string context_;  // the condition of the last #If..., if any
    bool inComment_ = false;
    bool pushed_ = false;
    std::string pushedLine_;
    long long pushedNumber_ = 0;
    PeerTextBudget budget_;
};

} // namespace tavlets::store
