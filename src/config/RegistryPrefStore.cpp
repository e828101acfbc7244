#include "RegistryPrefStore.h"

#include <cstring>
#include <stdexcept>

namespace tavlets::config {

RegistryPrefStore::RegistryPrefStore(RegHive& hive, std::string key, RegHive* machine,
                                     bool machineOpen)
    : hive_(hive), key_(std::move(key)), machine_(machine), machineOpen_(machineOpen),
      machineKey_(key_) {}

void RegistryPrefStore::Close(bool replaceDamaged) {
    hive_.Flush(replaceDamaged ? SyncedFile::IfDamaged::Replace : SyncedFile::IfDamaged::Keep);
}

const RegValue* RegistryPrefStore::Lookup(const std::string& name) const {
    if (const RegValue* v = hive_.Find(key_, name)) {
        return v;
    }
    if (machine_ != nullptr && machineOpen_) {
        return machine_->Find(machineKey_, name);
    }
    return nullptr;
}

const RegValue* RegistryPrefStore::Typed(const std::string& name, std::uint32_t type) const {
    const RegValue* v = Lookup(name);
    if (v != nullptr && v->type != type) {
        throw std::runtime_error("Invalid data type for '" + name + "'");
    }
    return v;
}

void RegistryPrefStore::Write(const std::string& name, const RegValue& value) {
    if (machine_ != nullptr && hive_.Find(key_, name) == nullptr && machineOpen_) {
        const RegValue* m = machine_->Find(machineKey_, name);
        if (m != nullptr && *m == value) {
            return; // the machine default, which the user never changed
        }
    }
    hive_.SetValue(key_, name, value);
}

std::optional<std::int32_t> RegistryPrefStore::ReadInteger(const std::string&,
                                                           const std::string& name) {
    const RegValue* v = Typed(name, REG_DWORD);
    return v ? std::optional<std::int32_t>(v->AsDword()) : std::nullopt;
}

void RegistryPrefStore::WriteInteger(const std::string&, const std::string& name,
                                     std::int32_t value) {
    Write(name, RegValue::Dword(value));
}

std::optional<std::string> RegistryPrefStore::ReadString(const std::string&,
                                                         const std::string& name) {
    const RegValue* v = Typed(name, REG_SZ);
    return v ? std::optional<std::string>(v->data) : std::nullopt;
}

void RegistryPrefStore::WriteString(const std::string&, const std::string& name,
                                    const std::string& text) {
    Write(name, RegValue::String(text));
}

std::optional<bool> RegistryPrefStore::ReadBoolean(const std::string&, const std::string& name) {
    const RegValue* v = Typed(name, REG_DWORD);
    return v ? std::optional<bool>(v->AsDword() != 0) : std::nullopt;
}

void RegistryPrefStore::WriteBoolean(const std::string&, const std::string& name, bool value) {
    Write(name, RegValue::Dword(value ? 1 : 0));
}

int RegistryPrefStore::ReadBinary(const std::string&, const std::string& name, int bufferSize,
                                  void* buffer) {
    const RegValue* v = Lookup(name);
    if (v == nullptr) {
        return -1;
    }
    if (v->type == REG_SZ || v->type == REG_DWORD) {
        throw std::runtime_error("Invalid data type for '" + name + "'");
    }
    if (v->data.size() > std::size_t(std::max(bufferSize, 0))) {
        throw std::runtime_error("The value '" + name + "' (" + std::to_string(v->data.size()) +
                                 " bytes) does not fit the buffer of " +
                                 std::to_string(bufferSize) + " bytes");
    }
    if (!v->data.empty()) {
        std::memcpy(buffer, v->data.data(), v->data.size());
    }
    return static_cast<int>(v->data.size());
}

void RegistryPrefStore::WriteBinary(const std::string&, const std::string& name, int length,
                                    const void* buffer) {
    Write(name, RegValue::Binary(std::string(static_cast<const char*>(buffer),
                                             std::size_t(std::max(length, 0)))));
}

void RegistryPrefStore::ValueNames(const std::string&, const std::string& subGroup,
                                   std::vector<std::string>& names) {
    // The sub-key stays the open key: the reads that follow address its values.
    key_ += "\\" + subGroup;
    machineKey_ += "\\" + subGroup;
    names = hive_.ValueNames(key_);
    if (names.empty() && machine_ != nullptr) {
        names = machine_->ValueNames(machineKey_);
    }
}

bool RegistryPrefStore::DeleteValue(const std::string&, const std::string& name) {
    return hive_.DeleteValue(key_, name);
}

bool RegistryPrefStore::DeleteKey(const std::string& subGroup) {
    return hive_.DeleteKey(key_ + "\\" + subGroup);
}

} // namespace tavlets::config
