#include "WordList.h"

#include <cstdint>

namespace tavlets::spell {

namespace {

bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = std::uint8_t(text[i]);
        const std::size_t extra = c < 0x80             ? 0
                                  : (c & 0xE0) == 0xC0 ? 1
                                  : (c & 0xF0) == 0xE0 ? 2
                                  : (c & 0xF8) == 0xF0 ? 3
                                                       : 4;
        if (extra == 4 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((std::uint8_t(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

std::string TrimWord(const std::string& word) {
    const std::size_t first = word.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = word.find_last_not_of(" \t\r");
    return word.substr(first, last - first + 1);
}

WordListRead ReadWordList(platform::FileSystem& files, const std::string& path) {
    WordListRead result;
    if (!files.Exists(path)) {
        return result;
    }
    platform::FileError error;
    if (const auto file =
            files.Open(path, platform::fm::OpenRead | platform::fm::ShareDenyNone, error);
        file && file->Size() > MaxWordListBytes) {
        result.problem = "The word list \"" + path + "\" is larger than " +
                         std::to_string(MaxWordListBytes >> 20) +
                         " MB, more than a list of words holds: its words are not used.";
        return result;
    }
    std::optional<std::string> text = files.ReadAll(path, error);
    if (!text) {
        result.problem = "The word list \"" + path + "\" could not be read: " + error.message;
        return result;
    }
    if (text->size() >= 3 && text->compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text->erase(0, 3);
    }
    if (text->find('\0') != std::string::npos || !IsUtf8(*text)) {
        result.problem = "The word list \"" + path +
                         "\" is not a text file of words, one a line: its words are not used.";
        return result;
    }
    std::size_t at = 0;
    while (at <= text->size()) {
        const std::size_t end = std::min(text->find('\n', at), text->size());
        std::string word = TrimWord(text->substr(at, end - at));
        if (!word.empty()) {
            result.words.push_back(std::move(word));
        }
        at = end + 1;
    }
    return result;
}

bool KeepUnreadWordList(platform::FileSystem& files, const std::string& path,
                        platform::FileError& error) {
    return files.CopyFile(path, path + ".damaged", false, error);
}

bool WriteWordList(platform::FileSystem& files, const std::string& path,
                   const std::vector<std::string>& words, platform::FileError& error) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (!folder.empty() && !files.IsDirectory(folder) && !files.CreateDirectories(folder, error)) {
        return false;
    }
    std::string text;
    for (const std::string& word : words) {
        text += word + "\n";
    }
    return files.WriteAllAtomic(path, text, error);
}

} // namespace tavlets::spell
