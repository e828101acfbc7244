#pragma once
// The INI locations. The group argument names the section ("Tavlets" when it
// is empty). Sub-groups (value listing, deleting a sub-key) are the sections
// named by the open key below the root key and the sub-group, so that
// "$Temp" + "Windows" is section "$Temp\Windows" as its key path says; a
// deleted sub-group takes its own sub-sections with it.

#include "IniFile.h"
#include "PrefStore.h"

namespace tavlets::config {

class IniPrefStore : public PrefStore {
public:
    // openKey: the key path the store was opened with.
    IniPrefStore(IniFile& file, const std::string& openKey);

    void Close(bool replaceDamaged) override;
    std::optional<std::int32_t> ReadInteger(const std::string& group,
                                            const std::string& name) override;
    void WriteInteger(const std::string& group, const std::string& name,
                      std::int32_t value) override;
    std::optional<std::string> ReadString(const std::string& group,
                                          const std::string& name) override;
    void WriteString(const std::string& group, const std::string& name,
                     const std::string& text) override;
    std::optional<bool> ReadBoolean(const std::string& group, const std::string& name) override;
    void WriteBoolean(const std::string& group, const std::string& name, bool value) override;
    int ReadBinary(const std::string& group, const std::string& name, int bufferSize,
                   void* buffer) override;
    void WriteBinary(const std::string& group, const std::string& name, int length,
                     const void* buffer) override;
    void ValueNames(const std::string& group, const std::string& subGroup,
                    std::vector<std::string>& names) override;
    bool DeleteValue(const std::string& group, const std::string& name) override;
    bool DeleteKey(const std::string& subGroup) override;

    // "12", "-3", "$1F", "0x1F"; nothing for anything else or out of range.
    static std::optional<std::int32_t> ParseInteger(const std::string& text);

private:
    static std::string Section(const std::string& group);
    std::string SubSection(const std::string& subGroup) const;

    IniFile& file_;
    std::string relativeKey_; // the open key below the root key; may be empty
};

} // namespace tavlets::config
