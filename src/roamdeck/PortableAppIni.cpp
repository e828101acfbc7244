#include "PortableAppIni.h"

#include "FileStart.h"

#include "common/TCodePage.h"
#include "common/Utf8.h"
#include "config/IniFile.h"
#include "config/TextEncoding.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace tavlets::roamdeck {

namespace {

const std::string kInfo = "ProgramInfo";
const std::string kPrefs = "Preferences";

// The INI reader over text held in memory: this file is read with a limit
// and written without a lock file beside it (a drive is one user's).
class IniText : public config::IniFile {
public:
    IniText() : IniFile(platform::RealFileSystem(), {}) {}
    void Take(std::string_view utf8, std::vector<std::string>& problems) { Parse(utf8, problems); }
    std::string Text() const { return Serialize(); }
};

bool ValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!NextUtf8(text, pos)) {
            return false;
        }
    }
    return true;
}

// The file's encoding: one of the text encodings, or the ANSI code page.
struct FileText {
    std::string utf8;
    config::TextEncoding encoding = config::TextEncoding::Utf8;
    bool ansi = false;
};

FileText Decode(std::string_view bytes) {
    config::DecodedText decoded = config::DecodeText(bytes);
    FileText text{std::move(decoded.utf8), decoded.encoding, false};
    const bool utf8Family = text.encoding == config::TextEncoding::Utf8 ||
                            text.encoding == config::TextEncoding::Utf8WithMark;
    if (utf8Family && !ValidUtf8(text.utf8)) {
        text.utf8 = AnsiCodePage().ToUtf8(text.utf8);
        text.ansi = true;
    }
    return text;
}

std::string Encode(const FileText& original, const std::string& utf8) {
    if (original.ansi) {
        const std::string ansi = AnsiCodePage().FromUtf8(utf8);
        if (AnsiCodePage().ToUtf8(ansi) == utf8) {
            return ansi;
        }
        return utf8; // a character the code page lacks: the whole file as UTF-8
    }
    return config::EncodeText(utf8, original.encoding);
}

// At most limit bytes of the file; more is noted in truncated.
std::optional<std::string> ReadStart(const std::string& path, std::size_t limit, bool& truncated) {
    std::optional<std::string> read = ReadFileStart(path, limit + 1);
    if (!read) {
        return std::nullopt;
    }
    std::string& bytes = *read;
    truncated = bytes.size() > limit;
    if (truncated) {
        // Whole lines only: a line cut short would give a wrong value.
        const std::size_t lastBreak = bytes.rfind('\n', limit - 1);
        bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    }
    return read;
}

std::string ReadValue(const IniText& ini, const std::string& section, const std::string& name) {
    return ini.Read(section, name).value_or(std::string());
}

} // namespace

bool IsYes(std::string_view value) {
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "yes" || lower == "true";
}

PortableAppRead ReadPortableApp(const std::string& path) {
    PortableAppRead result;
    std::error_code error;
    result.exists = std::filesystem::is_regular_file(path, error);
    if (!result.exists) {
        return result;
    }
    const std::optional<std::string> bytes = ReadStart(path, kMaxIniBytes, result.truncated);
    if (!bytes) {
        return result;
    }
    result.readable = true;
    IniText ini;
    ini.Take(Decode(*bytes).utf8, result.problems);
    result.info.exe = ReadValue(ini, kInfo, "Exe");
    result.info.name = ReadValue(ini, kInfo, "Name");
    result.info.description = ReadValue(ini, kInfo, "Description");
    result.info.autoRun = IsYes(ReadValue(ini, kPrefs, "AutoRun"));
    return result;
}

void WritePortableApp(const std::string& path, const PortableAppInfo& info) {
    const std::string where = "\"" + path + "\"";
    std::error_code error;
    std::string bytes;
    if (std::filesystem::exists(path, error)) {
        if (!std::filesystem::is_regular_file(path, error)) {
            throw std::runtime_error(where + " is not a file.");
        }
        bool truncated = false;
        const std::optional<std::string> read = ReadStart(path, kMaxIniBytes, truncated);
        if (!read) {
            throw std::runtime_error("Cannot read " + where + ".");
        }
        if (truncated) {
            throw std::runtime_error(where + " is larger than " +
                                     std::to_string(kMaxIniBytes / 1024) +
                                     " KB and is left as it is.");
        }
        bytes = *read;
    }
    const FileText text = Decode(bytes);
    IniText ini;
    std::vector<std::string> problems;
    ini.Take(text.utf8, problems);
    try {
        ini.Write(kInfo, "Exe", info.exe);
        ini.Write(kInfo, "Name", info.name);
        ini.Write(kInfo, "Description", info.description);
        ini.Write(kPrefs, "AutoRun", info.autoRun ? "Yes" : "No");
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(e.what());
    }
    platform::FileSystem& fs = platform::RealFileSystem();
    platform::FileError fileError;
    if (!problems.empty() &&
        !fs.WriteAllAtomic(path + ".damaged", bytes, fileError, platform::Readers::Usual)) {
        throw std::runtime_error("Cannot keep a copy of the damaged file " + where + ": " +
                                 fileError.message);
    }
    if (!fs.WriteAllAtomic(path, Encode(text, ini.Text()), fileError, platform::Readers::Usual)) {
        throw std::runtime_error("Cannot write " + where + ": " + fileError.message);
    }
}

} // namespace tavlets::roamdeck
