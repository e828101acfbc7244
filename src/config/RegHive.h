#pragma once
// One registry root (the per-user or the machine-wide one) kept as a text
// hive file in the format the Windows registry editor exports:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Penwright Software Solutions\Tavlets 3\General]
//   "Prefix"="//"
//   "Use Suffix"=dword:00000000
//   "Pos"=hex:01,02,ff
//
// Key and value names compare without regard to case; a doubled or trailing
// backslash in a key path is the same key. Strings are held in the ANSI code
// page and written as UTF-8; strings with control characters are written as
// hex(1) (UTF-16LE), as the registry editor does. Value types other than
// REG_SZ, REG_DWORD and REG_BINARY are kept as read. A file saved by the
// registry editor (UTF-16 with a byte-order mark) is read, and written back
// in UTF-16 with its mark and CR LF line ends.

#include "SyncedFile.h"
#include "TextEncoding.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavlets::config {

enum RegType : std::uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2, // kept as read (UTF-16LE)
    REG_BINARY = 3,
    REG_DWORD = 4
};

struct RegValue {
    std::uint32_t type = REG_NONE;
    std::string data; // REG_SZ: the text; REG_DWORD: 4 bytes little-endian; else raw bytes

    static RegValue Dword(std::int32_t value);
    static RegValue String(std::string text);
    static RegValue Binary(std::string bytes);
    std::int32_t AsDword() const; // only for REG_DWORD
    bool operator==(const RegValue&) const = default;
};

class RegHive : public SyncedFile {
public:
    // rootName: "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE", the first part of every key line.
    // readers: the user's hive is read by the user alone, the machine's by all.
    RegHive(platform::FileSystem& fs, std::string path, std::string rootName,
            platform::Readers readers = platform::Readers::Usual);

    const std::string& RootName() const { return rootName_; }

    bool KeyExists(const std::string& key) const;
    void CreateKey(const std::string& key); // with all missing parents
    // Removes the key with its values and sub-keys; false when it did not exist.
    bool DeleteKey(const std::string& key);

    const RegValue* Find(const std::string& key, const std::string& name) const;
    void SetValue(const std::string& key, const std::string& name, const RegValue& value);
    bool DeleteValue(const std::string& key, const std::string& name);
    // In the order the values were created (or read from the file).
    std::vector<std::string> ValueNames(const std::string& key) const;
    std::vector<std::string> SubKeyNames(const std::string& key) const;

    // "A\\B\" -> "A\B".
    static std::string NormalizeKey(const std::string& key);

protected:
    void Parse(std::string_view bytes, std::vector<std::string>& problems) override;
    std::string Serialize() const override;

private:
    struct NamedValue {
        std::string name;
        RegValue value;
    };
    struct Key {
        std::string path; // as first written
        std::vector<NamedValue> values;
    };
    static std::string Fold(const std::string& text);
    Key& Ensure(const std::string& normalizedKey);
    void DoDeleteKey(const std::string& normalizedKey);

    std::string rootName_;
    TextEncoding encoding_ = TextEncoding::Utf8; // of the file as last read
    std::map<std::string, Key> keys_;            // by folded normalized path; "" is the root
};

} // namespace tavlets::config
