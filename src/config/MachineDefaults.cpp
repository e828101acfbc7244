#include "MachineDefaults.h"

#include "ConfigTypes.h"
#include "common/TCodePage.h"

#include <algorithm>

namespace tavlets::config {

namespace {

// "a,b" -> {"a", "b"}; "a," -> {"a", ""}; "" -> {}.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> names;
    if (list.empty()) {
        return names;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        names.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) {
            return names;
        }
        start = comma + 1;
    }
}

std::string Lower(const std::string& text) {
    return AnsiCodePage().LowerCase(text);
}

int CopyKey(const RegHive& user, RegHive& machine, const std::string& key) {
    int copied = 0;
    for (const std::string& name : user.ValueNames(key)) {
        if (const RegValue* value = user.Find(key, name)) {
            machine.SetValue(key, name, *value);
            ++copied;
        }
    }
    for (const std::string& sub : user.SubKeyNames(key)) {
        copied += CopyKey(user, machine, key + "\\" + sub);
    }
    return copied;
}

} // namespace

std::optional<std::vector<std::string>> ParseDefaultGroups(const std::string& list) {
    if (list.empty() || list.back() != ',') {
        return std::nullopt;
    }
    const std::vector<std::string> known =
        Split(kDefaultGroupList.substr(0, kDefaultGroupList.size() - 1));
    std::vector<std::string> groups;
    for (const std::string& name : Split(list.substr(0, list.size() - 1))) {
        const auto found = std::find_if(known.begin(), known.end(), [&](const std::string& k) {
            return Lower(k) == Lower(name);
        });
        if (found == known.end() ||
            std::find(groups.begin(), groups.end(), *found) != groups.end()) {
            return std::nullopt;
        }
        groups.push_back(*found);
    }
    if (groups.empty()) {
        return std::nullopt;
    }
    return groups;
}

int CopyGroupsToMachine(const RegHive& user, RegHive& machine,
                        const std::vector<std::string>& groups) {
    int copied = 0;
    for (const std::string& group : groups) {
        const std::string key = kRootKey + "\\" + group;
        if (!user.KeyExists(key)) {
            continue;
        }
        if (Lower(group) == "files" && !user.ValueNames(key).empty()) {
            machine.DeleteKey(key);
        }
        machine.CreateKey(key);
        copied += CopyKey(user, machine, key);
    }
    return copied;
}

} // namespace tavlets::config
