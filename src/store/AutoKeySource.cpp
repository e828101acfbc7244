#include "AutoKeySource.h"

#include "ImportFormatError.h"
#include "PeerDateFormats.h"
#include "PeerJson.h"

#include "common/TCodePage.h"
#include "common/TTavletHead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace tavlets::store {

using nlohmann::json;

namespace {

bool BoolOf(const json& object, const char* name, bool fallback) {
    const auto it = object.find(name);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The value of attribute name in a macro's text ("date format=%d.%m.%Y"):
// quoted, or up to the end.
std::optional<std::string> Attribute(std::string_view macro, std::string_view name) {
    const std::string key = std::string(name) + "=";
    const std::size_t at = macro.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = macro.substr(at + key.size());
    if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
        const std::size_t close = value.find(value[0], 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(value.substr(1, close - 1));
    }
    return std::string(value);
}

} // namespace

std::string AutoKeyPhraseText(const std::string& phrase, std::vector<std::string>& notes) {
    static const char* const macros[] = {"cursor", "date",   "file",      "script",
                                         "system", "choice", "clipboard", "selection"};
    std::string out;
    std::size_t pos = 0;
    while (pos < phrase.size()) {
        const std::size_t open = phrase.find('<', pos);
        if (open == std::string::npos) {
            out.append(phrase, pos, std::string::npos);
            break;
        }
        out.append(phrase, pos, open - pos);
        pos = open + 1;
        const std::size_t close = phrase.find('>', open + 1);
        const std::string_view inside =
            close == std::string::npos
                ? std::string_view()
                : std::string_view(phrase).substr(open + 1, close - open - 1);
        const std::string_view word = inside.substr(0, inside.find(' '));
        const char* const* known = std::find_if(std::begin(macros), std::end(macros),
                                                [&](const char* m) { return word == m; });
        if (close == std::string::npos || known == std::end(macros)) {
            out += '<';
            continue;
        }
        pos = close + 1;
        std::optional<std::string> ours;
        if (word == "date") {
            if (const auto format = Attribute(inside, "format")) {
                ours = DateCommandFromStrftime(*format);
            }
            if (!ours) {
                AddNoteOnce(notes, "date macro with no exact equivalent kept as text");
            }
        } else {
            AddNoteOnce(notes, "macro <" + std::string(word) + "> kept as text");
        }
        out += ours.value_or("<" + std::string(inside) + ">");
    }
    return out;
}

AutoKeySource::AutoKeySource(platform::FileSystem& files, const std::string& folder,
                             ImportSummary& summary)
    : files_(files), folder_(folder), summary_(summary) {
    while (folder_.size() > 1 && folder_.back() == '/') {
        folder_.pop_back();
    }
    std::size_t seen = 0;
    List("", 0, seen);
    std::sort(phrases_.begin(), phrases_.end(),
              [](const Phrase& a, const Phrase& b) { return a.relative < b.relative; });
}

std::string AutoKeySource::PathOf(const std::string& relative) const {
    return folder_ + "/" + relative;
}

void AutoKeySource::List(const std::string& relative, int depth, std::size_t& seen) {
    platform::FileError error;
    const auto entries = files_.ListFolder(relative.empty() ? folder_ : PathOf(relative), error);
    if (!entries) {
        throw platform::FileIOError(error.code, error.message);
    }
    const std::string prefix = relative.empty() ? "" : relative + "/";
    std::set<std::string> plainFiles;
    for (const platform::FolderEntry& e : *entries) {
        if (e.Type == platform::FolderEntry::Kind::File) {
            plainFiles.insert(e.Name);
        }
    }
    for (const platform::FolderEntry& e : *entries) {
        if (++seen > MaxFiles) {
            throw ImportFormatError("the folder", "it holds more than " + std::to_string(MaxFiles) +
                                                      " files, more than a phrase folder does");
        }
        using Kind = platform::FolderEntry::Kind;
        if (e.Type == Kind::Folder) {
            if (depth + 1 >= MaxDepth) {
                summary_.Skip(prefix + e.Name, "", "folder nested too deeply; not read");
            } else if (!e.Name.starts_with(".")) {
                List(prefix + e.Name, depth + 1, seen);
            }
            continue;
        }
        const bool text = e.Name.ends_with(".txt");
        const bool script = e.Name.ends_with(".py");
        if ((!text && !script) || e.Name.starts_with(".")) {
            continue;
        }
        const std::string stem = e.Name.substr(0, e.Name.size() - (text ? 4 : 3));
        const std::string description = "." + stem + ".json";
        const bool described = plainFiles.count(description) != 0;
        if (e.Type != Kind::File) {
            summary_.Skip(prefix + e.Name, "", "not a plain file (a link?); not read");
        } else if (!described) {
            summary_.Skip(prefix + e.Name, "", "no description " + description + " beside it");
        } else {
            phrases_.push_back({prefix + stem, script});
        }
    }
}

bool AutoKeySource::Next(ImportItem& item) {
    while (pending_.empty()) {
        if (next_ >= phrases_.size()) {
            return false;
        }
        const Phrase& phrase = phrases_[next_++];
        const std::size_t slash = phrase.relative.rfind('/');
        const std::string folderPart =
            slash == std::string::npos ? "" : phrase.relative.substr(0, slash + 1);
        const std::string stem =
            slash == std::string::npos ? phrase.relative : phrase.relative.substr(slash + 1);
        const std::string descriptionName = folderPart + "." + stem + ".json";
        const std::string textName = phrase.relative + (phrase.script ? ".py" : ".txt");
        if (phrase.script) {
            summary_.Skip(textName, "", "a script, not a phrase");
            continue;
        }
        json d;
        try {
            d = ParsePeerJson(ReadPeerFile(files_, PathOf(descriptionName), MaxDescriptionBytes),
                              descriptionName + " ");
        } catch (const ImportFormatError& e) {
            if (e.Where() == "the file") {
                throw ImportFormatError(descriptionName, e.what());
            }
            throw;
        }
        if (!d.is_object()) {
            throw ImportFormatError(descriptionName + " line 1",
                                    "this is not an AutoKey description");
        }
        const auto type = d.find("type");
        if (type != d.end() && type->is_string() && type->get<std::string>() != "phrase") {
            summary_.Skip(textName, "",
                          "a " + type->get<std::string>().substr(0, 16) + ", not a phrase");
            continue;
        }
        std::vector<std::string> abbreviations;
        const auto a = d.find("abbreviation");
        json::const_iterator modes = d.find("modes");
        const bool abbreviationMode =
            modes == d.end() || !modes->is_array() ||
            std::any_of(modes->begin(), modes->end(), [](const json& m) { return m == 1; });
        json abbreviation = a != d.end() && a->is_object() ? *a : json::object();
        if (abbreviationMode) {
            if (const auto list = abbreviation.find("abbreviations");
                list != abbreviation.end() && list->is_array()) {
                for (const json& s : *list) {
                    if (s.is_string()) {
                        abbreviations.push_back(s.get<std::string>());
                    }
                }
            } else if (const auto one = abbreviation.find("abbreviation");
                       one != abbreviation.end() && one->is_string()) {
                abbreviations.push_back(one->get<std::string>());
            } else if (a != d.end() && a->is_string()) {
                abbreviations.push_back(a->get<std::string>());
            }
        }
        if (abbreviations.empty()) {
            summary_.Skip(textName, "", "no abbreviation (a hotkey or menu phrase)");
            continue;
        }

        std::vector<std::string> notes;
        ImportItemSettings settings;
        const bool ignoreCase = BoolOf(abbreviation, "ignoreCase", false);
        const bool matchCase = BoolOf(d, "matchCase", false);
        settings.CaseMode = !ignoreCase ? 2 : matchCase ? 1 : 3;
        if (ignoreCase && matchCase) {
            notes.push_back("match case: the typed case carries over to the first letter only, "
                            "not to a whole word in capitals");
        }
        if (!BoolOf(abbreviation, "backspace", true)) {
            settings.NoRemove = true;
        }
        if (BoolOf(abbreviation, "immediate", false)) {
            notes.push_back("trigger immediately: when a tavlet fires is the global activation "
                            "setting here");
        }
        if (BoolOf(abbreviation, "triggerInside", false)) {
            notes.push_back("trigger inside words: the global Solitary Usage setting decides here");
        }
        if (BoolOf(d, "omitTrigger", false)) {
            notes.push_back("omit the trigger character: the global Retype setting decides here");
        }
        if (BoolOf(d, "prompt", false)) {
            notes.push_back("asking before it expands is not carried over");
        }
        if (const auto filter = d.find("filter"); filter != d.end() && filter->is_object()) {
            const auto regex = filter->find("regex");
            if (regex != filter->end() && regex->is_string() &&
                !regex->get<std::string>().empty()) {
                notes.push_back("window filter not carried over: imported for every window");
            }
        }
        if (const auto mode = d.find("sendMode"); mode != d.end() && mode->is_string()) {
            const std::string m = mode->get<std::string>();
            if (m == "kb") {
                settings.UseClipboard = false;
            } else if (m == "<ctrl>+v" || m == "cb") {
                settings.UseClipboard = true; // pasted with Ctrl+V, as here
            } else {
                notes.push_back("paste mode '" + m.substr(0, 16) + "' not carried over");
            }
        }

        std::string phraseText = ReadPeerFile(files_, PathOf(textName));
        budget_.Spend(phraseText.size(), textName);
        if (!IsUtf8(phraseText)) {
            phraseText = AnsiCodePage().ToUtf8(phraseText);
            notes.push_back("text not in UTF-8: read in the program's code page");
        }
        const std::string text = AutoKeyPhraseText(phraseText, notes);
        const std::string ansiText = PeerTextToAnsi(text, notes);
        for (const std::string& abbr : abbreviations) {
            std::string why;
            const std::optional<std::string> name = PeerAbbreviation(abbr, "abbreviation", why);
            if (!name) {
                summary_.Skip(textName, abbr, why);
                continue;
            }
            budget_.Spend(ansiText.size(), textName);
            ImportItem next;
            next.Head.Name.Assign(*name);
            next.Text = ansiText;
            next.RichByText = false;
            next.Settings = settings;
            next.Line = static_cast<long long>(next_);
            for (const std::string& note : notes) {
                summary_.Change(textName, abbr, note);
            }
            pending_.push_back(std::move(next));
        }
    }
    item = std::move(pending_.front());
    pending_.erase(pending_.begin());
    return true;
}

} // namespace tavlets::store
