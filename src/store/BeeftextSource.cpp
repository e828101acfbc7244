#include "BeeftextSource.h"

#include "ImportFormatError.h"
#include "PeerDateFormats.h"
#include "PeerJson.h"

#include "common/TCatRec.h"
#include "common/TTavletHead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace tavlets::store {

using nlohmann::json;

namespace {

// The string member of the first of names the object has; "" for none.
std::string StringOf(const json& object, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const auto it = object.find(name);
        if (it != object.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return {};
}

// A group's name as a category's: one line in the ANSI code page, cut to
// the length a category name has.
std::string CategoryName(const std::string& group, std::vector<std::string>& notes) {
    std::string name = PeerTextToAnsi(group, notes);
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    if (name.size() > CategoryNameLength) {
        AddNoteOnce(notes, "group name cut to " + std::to_string(CategoryNameLength) +
                               " characters as a category's");
        name.resize(CategoryNameLength);
    }
    return name;
}

} // namespace

std::string BeeftextSnippetText(const std::string& snippet, std::vector<std::string>& notes) {
    std::string out;
    std::size_t pos = 0;
    while (pos < snippet.size()) {
        const std::size_t open = snippet.find("#{", pos);
        const std::size_t close = open == std::string::npos ? open : snippet.find('}', open + 2);
        if (close == std::string::npos) {
            out.append(snippet, pos, std::string::npos);
            break;
        }
        out.append(snippet, pos, open - pos);
        pos = close + 1;
        const std::string whole = snippet.substr(open, close + 1 - open);
        const std::string inside = snippet.substr(open + 2, close - open - 2);
        const std::size_t colon = inside.find(':');
        const std::string name = inside.substr(0, colon);
        const std::string argument = colon == std::string::npos ? "" : inside.substr(colon + 1);
        std::optional<std::string> ours;
        if (name == "dateTime" && colon != std::string::npos) {
            ours = DateCommandFromQtFormat(argument);
        } else if (name == "delay" && !argument.empty() && argument.size() <= 9 &&
                   std::all_of(argument.begin(), argument.end(),
                               [](unsigned char c) { return c >= '0' && c <= '9'; })) {
            ours = "<IMSD:" + argument + ">";
        }
        if (!ours) {
            AddNoteOnce(notes, name == "dateTime"
                                   ? "date variable with no exact equivalent kept as text"
                                   : "variable #{" + name.substr(0, 24) + "} kept as text");
        }
        out += ours.value_or(whole);
    }
    return out;
}

struct BeeftextSource::Parsed {
    json root;
    const json* combos = nullptr;
    std::map<std::string, std::string> groups; // names by uuid
    std::size_t next = 0;
    PeerTextBudget budget;
};

BeeftextSource::BeeftextSource(platform::FileSystem& files, const std::string& path,
                               ImportSummary& summary)
    : parsed_(std::make_unique<Parsed>()), summary_(summary) {
    Parsed& p = *parsed_;
    p.root = ParsePeerJson(ReadPeerFile(files, path));
    if (p.root.is_array()) {
        p.combos = &p.root; // the oldest lists are the combos alone
    } else if (p.root.is_object() && p.root.contains("combos") && p.root["combos"].is_array()) {
        p.combos = &p.root["combos"];
    } else {
        throw ImportFormatError("line 1", "this is not a Beeftext combo list: it has no "
                                          "\"combos\" list");
    }
    // Each combo names its group by uuid; a group becomes a category.
    if (p.root.is_object() && p.root.contains("groups") && p.root["groups"].is_array()) {
        for (const json& group : p.root["groups"]) {
            if (group.is_object()) {
                const std::string uuid = StringOf(group, {"uuid"});
                const std::string name = StringOf(group, {"name"});
                if (!uuid.empty() && !name.empty()) {
                    p.groups.emplace(uuid, name);
                }
            }
        }
    }
}

BeeftextSource::~BeeftextSource() = default;

bool BeeftextSource::Next(ImportItem& item) {
    Parsed& p = *parsed_;
    while (p.next < p.combos->size()) {
        const json& combo = (*p.combos)[p.next++];
        const std::string where = "combo " + std::to_string(p.next);
        if (!combo.is_object()) {
            summary_.Skip(where, "", "entry that is not a combo");
            continue;
        }
        const std::string keyword = StringOf(combo, {"keyword", "comboText"});
        const auto snippetIt = combo.find("snippet") != combo.end()
                                   ? combo.find("snippet")
                                   : combo.find("substitutionText");
        if (snippetIt == combo.end() || !snippetIt->is_string()) {
            summary_.Skip(where, keyword, "no snippet text");
            continue;
        }
        std::vector<std::string> notes;
        const std::string snippet = snippetIt->get<std::string>();
        p.budget.Spend(snippet.size(), where);
        const std::string text = BeeftextSnippetText(snippet, notes);

        ImportItemSettings settings;
        const std::string caseRule = StringOf(combo, {"caseSensitivity"});
        std::string lowerRule = caseRule;
        std::transform(lowerRule.begin(), lowerRule.end(), lowerRule.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (lowerRule.find("insensitive") != std::string::npos) {
            settings.CaseMode = 3;
        } else if (lowerRule.find("sensitive") != std::string::npos) {
            settings.CaseMode = 2;
        } else if (!lowerRule.empty() && lowerRule != "default") {
            AddNoteOnce(notes, "case sensitivity '" + caseRule.substr(0, 24) + "' not understood");
        }
        const std::string matching = StringOf(combo, {"matchingMode"});
        const auto loose = combo.find("useLooseMatching");
        if (matching == "loose" ||
            (loose != combo.end() && loose->is_boolean() && loose->get<bool>())) {
            AddNoteOnce(notes, "loose matching (inside words): the global Solitary Usage setting "
                               "decides here");
        }
        if (const auto enabled = combo.find("enabled");
            enabled != combo.end() && enabled->is_boolean() && !enabled->get<bool>()) {
            settings.Disabled = true;
        }

        std::string why;
        const std::optional<std::string> name = PeerAbbreviation(keyword, "keyword", why);
        if (!name) {
            summary_.Skip(where, keyword, why);
            continue;
        }
        item = ImportItem();
        item.Text = PeerTextToAnsi(text, notes);
        item.Head.Name.Assign(*name);
        item.RichByText = false;
        item.Settings = settings;
        item.Line = static_cast<long long>(p.next);
        if (const auto group = p.groups.find(StringOf(combo, {"group"})); group != p.groups.end()) {
            item.Category = CategoryName(group->second, notes);
        }
        for (const std::string& note : notes) {
            summary_.Change(where, keyword, note);
        }
        return true;
    }
    return false;
}

} // namespace tavlets::store
