#pragma once
// The registry locations. Reads and writes go to one key of one hive; in the
// per-user mode of plRegistry the same key of the machine hive lies beneath it:
// a value the user does not have is read from the machine key, and a value
// equal to the machine's that the user never had is not written, so later
// changes of the machine default still reach the user. Deletes act on the
// upper key only.

#include "PrefStore.h"
#include "RegHive.h"

namespace tavlets::config {

class RegistryPrefStore : public PrefStore {
public:
    // machine: the layer beneath (nothing for a single layer); machineOpen:
    // whether its key could be opened.
    RegistryPrefStore(RegHive& hive, std::string key, RegHive* machine = nullptr,
                      bool machineOpen = false);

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

private:
    const RegValue* Lookup(const std::string& name) const;
    const RegValue* Typed(const std::string& name, std::uint32_t type) const;
    void Write(const std::string& name, const RegValue& value);

    RegHive& hive_;
    std::string key_;
    RegHive* machine_;
    bool machineOpen_;
    std::string machineKey_;
};

} // namespace tavlets::config
