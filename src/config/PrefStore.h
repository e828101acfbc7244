#pragma once
// The operations of an open preference store. TConfigBase binds one for the
// preference location at OpenPref and drops it at ClosePref. Failures raise
// exceptions whose message TConfigBase shows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlets::config {

class PrefStore {
public:
    virtual ~PrefStore() = default;

    // Writes what changed and releases the store. A damaged file is replaced
    // only when replaceDamaged is set (the user changed a setting); otherwise it
    // is left as it is and the changes stay in memory.
    virtual void Close(bool replaceDamaged) = 0;

    // Nothing when the value is missing (or, in an INI file, not a number).
    virtual std::optional<std::int32_t> ReadInteger(const std::string& group,
                                                    const std::string& name) = 0;
    virtual void WriteInteger(const std::string& group, const std::string& name,
                              std::int32_t value) = 0;
    virtual std::optional<std::string> ReadString(const std::string& group,
                                                  const std::string& name) = 0;
    virtual void WriteString(const std::string& group, const std::string& name,
                             const std::string& text) = 0;
    virtual std::optional<bool> ReadBoolean(const std::string& group, const std::string& name) = 0;
    virtual void WriteBoolean(const std::string& group, const std::string& name, bool value) = 0;
    // Bytes copied; -1 (registry) or 0 (INI) when the value is missing.
    virtual int ReadBinary(const std::string& group, const std::string& name, int bufferSize,
                           void* buffer) = 0;
    virtual void WriteBinary(const std::string& group, const std::string& name, int length,
                             const void* buffer) = 0;
    virtual void ValueNames(const std::string& group, const std::string& subGroup,
                            std::vector<std::string>& names) = 0;
    virtual bool DeleteValue(const std::string& group, const std::string& name) = 0;
    virtual bool DeleteKey(const std::string& subGroup) = 0;
};

} // namespace tavlets::config
