#pragma once
// A file in the XDG key-file format, as desktop entries and mimeapps.list are
// written: "[Group]" lines, "Key=Value" lines, "#" comments and blank lines.
// Changing a value keeps every other line (comments, other programs' keys,
// localised keys) as it was. Values are handled in their escaped form on the
// outside: Get unescapes ("\s", "\n", "\t", "\r", "\\") and Set escapes.

#include <optional>
#include <string>
#include <vector>

namespace tavlets::config {

class KeyFile {
public:
    KeyFile() = default;
    // Takes any text: lines that are neither groups, keys nor comments are kept
    // as they are and otherwise ignored.
    explicit KeyFile(const std::string& text);

    std::optional<std::string> Get(const std::string& group, const std::string& key) const;
    // Replaces the key's value, or adds the key at the end of its group (the
    // group at the end of the file when it is missing).
    void Set(const std::string& group, const std::string& key, const std::string& value);
    bool Remove(const std::string& group, const std::string& key);
    bool HasGroup(const std::string& group) const;
    std::string Text() const;

    // The escapes of a string value.
    static std::string Escape(const std::string& value);
    static std::string Unescape(const std::string& value);
    // The items of a ";"-separated list ("a;b;" -> a, b), "\;" kept in an item.
    static std::vector<std::string> SplitList(const std::string& value);
    static std::string JoinList(const std::vector<std::string>& items);

private:
    struct Line {
        std::string text;  // the whole line as read or made
        std::string group; // the group the line lies in ("" before the first)
        std::string key;   // for a key line, else empty
    };
    // The line of the key in the group, or -1.
    int Find(const std::string& group, const std::string& key) const;

    std::vector<Line> lines_;
};

} // namespace tavlets::config
