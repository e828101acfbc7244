// The program's desktop entry and its place in mimeapps.list.

#include "MimeAssociation.h"

#include "ExecLine.h"

#include <algorithm>

namespace tavlets::config {

namespace {

const std::string kDefaults = "Default Applications";
const std::string kAdded = "Added Associations";
const std::string kRemoved = "Removed Associations";

// Our entry first, then the others the list held.
std::string OursFirst(const std::optional<std::string>& value) {
    std::vector<std::string> items = KeyFile::SplitList(value.value_or(""));
    std::erase(items, kDesktopId);
    items.insert(items.begin(), kDesktopId);
    return KeyFile::JoinList(items);
}

} // namespace

std::string AppEntryText(const std::string& program) {
    const std::string group = "Desktop Entry";
    KeyFile entry;
    entry.Set(group, "Type", "Application");
    entry.Set(group, "Name", "Tavlets");
    entry.Set(group, "GenericName", "Text Expander");
    entry.Set(group, "Comment", "Type an abbreviation, get the whole text");
    entry.Set(group, "Exec", ExecLine({program, "/F", "%f"}));
    entry.Set(group, "Icon", "com.penwright.Tavlets");
    entry.Set(group, "Terminal", "false");
    entry.Set(group, "Categories", "Utility;TextTools;");
    entry.Set(group, "MimeType", kTavletMimeType + ";");
    return entry.Text();
}

std::optional<bool> DefaultIsOurs(const KeyFile& mimeApps) {
    const auto value = mimeApps.Get(kDefaults, kTavletMimeType);
    if (!value) {
        return std::nullopt;
    }
    const std::vector<std::string> items = KeyFile::SplitList(*value);
    return !items.empty() && items.front() == kDesktopId;
}

void AssociateOurs(KeyFile& mimeApps) {
    mimeApps.Set(kDefaults, kTavletMimeType, OursFirst(mimeApps.Get(kDefaults, kTavletMimeType)));
    mimeApps.Set(kAdded, kTavletMimeType, OursFirst(mimeApps.Get(kAdded, kTavletMimeType)));
    if (const auto removed = mimeApps.Get(kRemoved, kTavletMimeType)) {
        std::vector<std::string> items = KeyFile::SplitList(*removed);
        std::erase(items, kDesktopId);
        if (items.empty()) {
            mimeApps.Remove(kRemoved, kTavletMimeType);
        } else {
            mimeApps.Set(kRemoved, kTavletMimeType, KeyFile::JoinList(items));
        }
    }
}

} // namespace tavlets::config
