#include "ImportFormats.h"

#include "AsciiDelimitedSource.h"
#include "AutoCorrectSource.h"
#include "AutoHotkeySource.h"
#include "AutoKeySource.h"
#include "BeeftextSource.h"
#include "CsvSource.h"
#include "EspansoSource.h"
#include "SourceStream.h"
#include "TaggedTextSource.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tavlets::store {

namespace {

constexpr std::array<std::pair<ImportFormat, std::string_view>, 8> kNames = {{
    {ImportFormat::Ascii, "ascii"},
    {ImportFormat::Tagged, "tagged"},
    {ImportFormat::Csv, "csv"},
    {ImportFormat::AutoCorrect, "acl"},
    {ImportFormat::Espanso, "espanso"},
    {ImportFormat::AutoHotkey, "ahk"},
    {ImportFormat::Beeftext, "beeftext"},
    {ImportFormat::AutoKey, "autokey"},
}};

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

} // namespace

std::string_view ImportFormatName(ImportFormat format) {
    for (const auto& [f, name] : kNames) {
        if (f == format) {
            return name;
        }
    }
    return {};
}

std::optional<ImportFormat> ImportFormatNamed(std::string_view name) {
    for (const auto& [f, n] : kNames) {
        if (n == name) {
            return f;
        }
    }
    return std::nullopt;
}

bool IsPeerFormat(ImportFormat format) {
    return format == ImportFormat::Espanso || format == ImportFormat::AutoHotkey ||
           format == ImportFormat::Beeftext || format == ImportFormat::AutoKey;
}

std::optional<ImportFormat> GuessImportFormat(platform::FileSystem& files,
                                              const std::string& path) {
    if (files.IsDirectory(path)) {
        return ImportFormat::AutoKey;
    }
    const std::string extension = LowerExtension(path);
    if (extension == "yml" || extension == "yaml") {
        return ImportFormat::Espanso;
    }
    if (extension == "ahk") {
        return ImportFormat::AutoHotkey;
    }
    if (extension == "json") {
        return ImportFormat::Beeftext;
    }
    if (extension == "csv") {
        return ImportFormat::Csv;
    }
    if (extension == "acl") {
        return ImportFormat::AutoCorrect;
    }
    if (extension == "txt") {
        try {
            SourceStream stream(files, path);
            std::string head;
            stream.Read(head, 11);
            return head == "<ITEM NAME>" ? ImportFormat::Tagged : ImportFormat::Ascii;
        } catch (const platform::FileIOError&) {
            // Text all the same: its reader then says why it cannot be read.
            return ImportFormat::Ascii;
        }
    }
    return std::nullopt;
}

std::unique_ptr<ImportSource> OpenImportSource(platform::FileSystem& files, const std::string& path,
                                               ImportFormat format, const SuffixLetters& suffixes,
                                               ImportSummary& summary) {
    switch (format) {
    case ImportFormat::Ascii:
        return std::make_unique<AsciiDelimitedSource>(files, path);
    case ImportFormat::Tagged:
        return std::make_unique<TaggedTextSource>(files, path, suffixes);
    case ImportFormat::Csv:
        return std::make_unique<CsvSource>(files, path);
    case ImportFormat::AutoCorrect:
        return std::make_unique<AutoCorrectSource>(files, path);
    case ImportFormat::Espanso:
        return std::make_unique<EspansoSource>(files, path, summary);
    case ImportFormat::AutoHotkey:
        return std::make_unique<AutoHotkeySource>(files, path, summary);
    case ImportFormat::Beeftext:
        return std::make_unique<BeeftextSource>(files, path, summary);
    case ImportFormat::AutoKey:
        return std::make_unique<AutoKeySource>(files, path, summary);
    }
    return nullptr;
}

} // namespace tavlets::store
