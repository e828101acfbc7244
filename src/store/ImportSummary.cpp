#include "ImportSummary.h"

#include <algorithm>

namespace tavlets::store {

namespace {

// An entry as the summary lists it; a long name is cut.
std::string EntryText(const std::string& where, std::string_view name) {
    constexpr std::size_t kMaxName = 40;
    std::string text = where;
    if (!name.empty()) {
        text += " '";
        text += name.substr(0, kMaxName);
        text += name.size() > kMaxName ? "...'" : "'";
    }
    return text;
}

} // namespace

void ImportSummary::Skip(const std::string& where, std::string_view name, const std::string& why) {
    ++skipped_;
    Add(Kind::Skipped, where, name, why);
}

void ImportSummary::Change(const std::string& where, std::string_view name,
                           const std::string& why) {
    std::string key = where + '\0' + std::string(name);
    if (key != lastChanged_) {
        ++changed_;
        lastChanged_ = std::move(key);
    }
    Add(Kind::Changed, where, name, why);
}

void ImportSummary::Add(Kind kind, const std::string& where, std::string_view name,
                        const std::string& why) {
    auto it = std::find_if(reasons_.begin(), reasons_.end(),
                           [&](const Reason& r) { return r.kind == kind && r.text == why; });
    if (it == reasons_.end()) {
        if (reasons_.size() < MaxReasons) {
            reasons_.push_back({kind, why, 0, {}});
            it = reasons_.end() - 1;
        } else {
            const std::string other = "other reasons";
            it = std::find_if(reasons_.begin(), reasons_.end(),
                              [&](const Reason& r) { return r.kind == kind && r.text == other; });
            if (it == reasons_.end()) {
                reasons_.push_back({kind, other, 0, {}});
                it = reasons_.end() - 1;
            }
        }
    }
    ++it->count;
    if (it->entries.size() < MaxEntriesShown) {
        it->entries.push_back(EntryText(where, name));
    }
}

std::string ImportSummary::Describe() const {
    std::string out;
    for (Kind kind : {Kind::Skipped, Kind::Changed}) {
        for (const Reason& r : reasons_) {
            if (r.kind != kind) {
                continue;
            }
            out += kind == Kind::Skipped ? "skipped " : "changed ";
            out += std::to_string(r.count) + ": " + r.text + " (";
            for (std::size_t i = 0; i < r.entries.size(); ++i) {
                out += (i ? ", " : "") + r.entries[i];
            }
            if (r.count > static_cast<long long>(r.entries.size())) {
                out += ", ...";
            }
            out += ")\n";
        }
    }
    return out;
}

} // namespace tavlets::store
