#pragma once
// The formats tavlets are imported from, and the one place that gives the
// reader of a source in each: the text formats of the file menu's imports and
// the libraries of other text expanders people move from.

#include "ImportSource.h"
#include "ImportSummary.h"

#include "common/SuffixLetters.h"
#include "platform/FileSystem.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavlets::store {

enum class ImportFormat {
    Ascii,
    Tagged,
    Csv,
    AutoCorrect,
    Espanso,    // an espanso match file (YAML)
    AutoHotkey, // an AutoHotkey script's hotstrings
    Beeftext,   // a Beeftext combo list (JSON)
    AutoKey,    // an AutoKey folder of phrases
};

// tavletctl's name of a format: "ascii", "tagged", "csv", "acl", "espanso",
// "ahk", "beeftext", "autokey"; and the format of a name.
std::string_view ImportFormatName(ImportFormat format);
std::optional<ImportFormat> ImportFormatNamed(std::string_view name);

// Whether the format is another expander's library (its reader notes in the
// summary what it left out or changed).
bool IsPeerFormat(ImportFormat format);

// The format a source is in where its kind tells without doubt: a folder is
// an AutoKey folder; ".yml" and ".yaml" espanso, ".ahk" AutoHotkey, ".json"
// Beeftext, ".csv" CSV, ".acl" AutoCorrect, and ".txt" tagged text when it
// begins with "<ITEM NAME>", ASCII-delimited otherwise (also when it cannot
// be read, so that its reader tells why). Nothing for any other name.
std::optional<ImportFormat> GuessImportFormat(platform::FileSystem& files, const std::string& path);

// The reader of the source at path in format. The tagged text reader takes
// the suffix letters; the peer readers write into summary what they leave out
// or change. Raises platform::FileIOError when the source cannot be opened,
// NotTaggedTextError, and ImportFormatError when a peer's file cannot be
// parsed at all (nothing is read from it then).
std::unique_ptr<ImportSource> OpenImportSource(platform::FileSystem& files, const std::string& path,
                                               ImportFormat format, const SuffixLetters& suffixes,
                                               ImportSummary& summary);

} // namespace tavlets::store
