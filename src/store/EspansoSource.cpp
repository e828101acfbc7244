#include "EspansoSource.h"

#include "ImportFormatError.h"
#include "PeerDateFormats.h"
#include "PeerText.h"

#include "common/TTavletHead.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace tavlets::store {

namespace {

// Nodes looked at in all, beyond one per byte of the file: an alias may
// stand for a large part of the file wherever it is used, so the work (and
// the number of tavlets) is bounded by the file's size, not only its memory.
constexpr long long kExtraVisits = 20'000;

// Entries and values of the file: its tree takes some hundred bytes each.
constexpr long long kMaxNodes = 200'000;

// Counts the nodes of the first document without building them, so that a
// file of countless tiny values is refused before its tree takes the memory.
class NodeCounter : public YAML::EventHandler {
public:
    struct TooMany {
        int line;
    };

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t) override { Count(mark); }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override { Count(mark); }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                  const std::string&) override {
        Count(mark);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        Count(mark);
    }
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        Count(mark);
    }
    void OnMapEnd() override {}

private:
    void Count(const YAML::Mark& mark) {
        if (++nodes_ > kMaxNodes) {
            throw TooMany{mark.line};
        }
    }
    long long nodes_ = 0;
};

std::string LineOf(const YAML::Node& node, const std::string& fallback) {
    const YAML::Mark mark = node.Mark();
    return mark.line >= 0 ? "line " + std::to_string(mark.line + 1) : fallback;
}

bool IsTrue(const YAML::Node& node) {
    return node && node.IsScalar() && (node.Scalar() == "true" || node.Scalar() == "True");
}

std::string Trim(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        return {};
    }
    const std::size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// A whole number of seconds written as a YAML scalar.
std::optional<long long> WholeNumber(const YAML::Node& node) {
    if (!node || !node.IsScalar() || node.Scalar().empty()) {
        return std::nullopt;
    }
    const std::string& text = node.Scalar();
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

// The keys of a match that are read, or knowingly left alone.
const std::set<std::string>& KnownKeys() {
    static const std::set<std::string> keys = {
        "trigger",   "triggers",   "replace", "vars",         "propagate_case", "word",
        "left_word", "right_word", "label",   "search_terms", "force_mode",     "uppercase_style",
        "regex",     "markdown",   "html",    "image_path",   "form",           "form_fields"};
    return keys;
}

} // namespace

struct EspansoSource::Parsed {
    YAML::Node root;
    YAML::Node matches;
    std::size_t next = 0;
    std::map<std::string, YAML::Node> globalVars;
    PeerTextBudget budget;
    long long visits = 0;
    long long maxVisits = kExtraVisits;

    void Visit(long long n, const std::string& where) {
        visits += n;
        if (visits > maxVisits) {
            throw ImportFormatError(where, "the file refers to its own parts more often than a "
                                           "match file can (an alias used over and over?)");
        }
    }
};

EspansoSource::EspansoSource(platform::FileSystem& files, const std::string& path,
                             ImportSummary& summary)
    : parsed_(std::make_unique<Parsed>()), summary_(summary) {
    const std::string text = ReadPeerFile(files, path);
    const std::size_t bad = FirstBadUtf8(text);
    if (bad != std::string::npos) {
        throw ImportFormatError("line " + std::to_string(LineOfOffset(text, bad)),
                                "the file is not UTF-8 text");
    }
    Parsed& p = *parsed_;
    p.maxVisits = kExtraVisits + static_cast<long long>(text.size());
    try {
        std::istringstream in(text);
        YAML::Parser parser(in);
        NodeCounter counter;
        parser.HandleNextDocument(counter);
        p.root = YAML::Load(text);
    } catch (const NodeCounter::TooMany& e) {
        throw ImportFormatError("line " + std::to_string(e.line + 1),
                                "the file has more than " + std::to_string(kMaxNodes) +
                                    " entries and values, more than a match file holds");
    } catch (const YAML::Exception& e) {
        throw ImportFormatError(e.mark.line >= 0 ? "line " + std::to_string(e.mark.line + 1)
                                                 : "the file",
                                e.msg.empty() ? "the file is not valid YAML" : e.msg);
    }
    if (!p.root.IsMap()) {
        throw ImportFormatError(LineOf(p.root, "line 1"),
                                "this is not an espanso match file: it has no 'matches:' list");
    }
    try {
        const YAML::Node imports = p.root["imports"];
        if (imports && imports.IsSequence()) {
            for (const YAML::Node& i : imports) {
                p.Visit(1, LineOf(i, "the file"));
                summary_.Skip(LineOf(i, "line 1"), i.IsScalar() ? i.Scalar() : "",
                              "file named under 'imports:' not read (import it on its own)");
            }
        }
        const YAML::Node vars = p.root["global_vars"];
        if (vars && vars.IsSequence()) {
            for (const YAML::Node& v : vars) {
                p.Visit(1, LineOf(v, "the file"));
                if (v.IsMap() && v["name"] && v["name"].IsScalar()) {
                    p.globalVars[v["name"].Scalar()] = v;
                }
            }
        }
        p.matches = p.root["matches"];
        if (!p.matches && !imports && !vars) {
            throw ImportFormatError(LineOf(p.root, "line 1"),
                                    "this is not an espanso match file: it has no 'matches:' list");
        }
        if (p.matches && !p.matches.IsNull() && !p.matches.IsSequence()) {
            throw ImportFormatError(LineOf(p.matches, "line 1"), "'matches:' is not a list");
        }
    } catch (const YAML::Exception& e) {
        throw ImportFormatError(LineOf(p.root, "line 1"), e.msg);
    }
}

EspansoSource::~EspansoSource() = default;

bool EspansoSource::Next(ImportItem& item) {
    Parsed& p = *parsed_;
    while (pending_.empty()) {
        if (!p.matches || !p.matches.IsSequence() || p.next >= p.matches.size()) {
            return false;
        }
        const YAML::Node m = p.matches[p.next++];
        const std::string where = LineOf(m, "entry " + std::to_string(p.next));
        p.Visit(1, where);
        try {
            if (!m.IsMap()) {
                summary_.Skip(where, "", "entry that is not a match");
                continue;
            }
            // The triggers.
            std::vector<std::string> triggers;
            if (const YAML::Node t = m["trigger"]; t && t.IsScalar()) {
                triggers.push_back(t.Scalar());
            }
            if (const YAML::Node ts = m["triggers"]; ts && ts.IsSequence()) {
                for (const YAML::Node& t : ts) {
                    p.Visit(1, where);
                    if (t.IsScalar()) {
                        triggers.push_back(t.Scalar());
                    }
                }
            }
            const YAML::Node replace = m["replace"];
            if (m["regex"]) {
                summary_.Skip(where, m["regex"].IsScalar() ? m["regex"].Scalar() : "",
                              "regular-expression trigger");
                continue;
            }
            if (triggers.empty()) {
                summary_.Skip(where, "", "no trigger");
                continue;
            }
            if (!replace || !replace.IsScalar()) {
                const char* why = m["image_path"]              ? "image, not text"
                                  : m["form"]                  ? "form, not text"
                                  : m["markdown"] || m["html"] ? "Markdown or HTML text"
                                                               : "no 'replace:' text";
                for (const std::string& t : triggers) {
                    summary_.Skip(where, t, why);
                }
                continue;
            }

            // The variables this match may use.
            std::map<std::string, YAML::Node> vars;
            if (const YAML::Node local = m["vars"]; local && local.IsSequence()) {
                for (const YAML::Node& v : local) {
                    p.Visit(1, where);
                    if (v.IsMap() && v["name"] && v["name"].IsScalar()) {
                        vars[v["name"].Scalar()] = v;
                    }
                }
            }
            std::vector<std::string> changes;
            const std::string& source = replace.Scalar();
            std::string text;
            std::size_t pos = 0;
            while (pos < source.size()) {
                const std::size_t open = source.find("{{", pos);
                const std::size_t close =
                    open == std::string::npos ? open : source.find("}}", open + 2);
                if (close == std::string::npos) {
                    text.append(source, pos, std::string::npos);
                    break;
                }
                text.append(source, pos, open - pos);
                const std::string field = source.substr(open, close + 2 - open);
                const std::string name =
                    Trim(std::string_view(source).substr(open + 2, close - open - 2));
                pos = close + 2;
                const YAML::Node* found = nullptr;
                if (const auto local = vars.find(name); local != vars.end()) {
                    found = &local->second;
                } else if (const auto global = p.globalVars.find(name);
                           global != p.globalVars.end()) {
                    found = &global->second;
                }
                if (!found) {
                    changes.push_back("variable " + field + " is not defined; kept as text");
                    text += field;
                    continue;
                }
                const YAML::Node& var = *found;
                const YAML::Node type = var["type"];
                const std::string typeName = type && type.IsScalar() ? type.Scalar() : "";
                std::optional<std::string> command;
                if (typeName == "date") {
                    const YAML::Node params = var["params"];
                    const YAML::Node format =
                        params && params.IsMap() ? params["format"] : YAML::Node();
                    const YAML::Node offset =
                        params && params.IsMap() ? params["offset"] : YAML::Node();
                    const YAML::Node locale =
                        params && params.IsMap() ? params["locale"] : YAML::Node();
                    const std::optional<long long> seconds =
                        offset ? WholeNumber(offset) : std::optional<long long>(0);
                    if (format && format.IsScalar() && seconds && !locale) {
                        command = DateCommandFromStrftime(format.Scalar(), *seconds);
                    }
                    if (!command) {
                        changes.push_back("date variable " + field +
                                          " has no exact equivalent; kept as text");
                    }
                } else if (typeName == "echo") {
                    // A fixed text: the text itself.
                    const YAML::Node params = var["params"];
                    const YAML::Node echo =
                        params && params.IsMap() ? params["echo"] : YAML::Node();
                    if (echo && echo.IsScalar()) {
                        p.budget.Spend(echo.Scalar().size(), where);
                        command = echo.Scalar();
                    } else {
                        changes.push_back("variable " + field + " has no text; kept as text");
                    }
                } else {
                    changes.push_back("variable " + field + " of type '" + typeName +
                                      "' kept as text");
                }
                text += command.value_or(field);
            }
            if (text.find("$|$") != std::string::npos) {
                changes.push_back("cursor position $|$ kept as text");
            }

            ImportItemSettings settings;
            if (IsTrue(m["propagate_case"])) {
                settings.CaseMode = 1;
                changes.push_back("propagate_case: the typed case carries over to the first "
                                  "letter only, not to a whole word in capitals");
            }
            if (IsTrue(m["word"]) || IsTrue(m["left_word"]) || IsTrue(m["right_word"])) {
                changes.push_back("word: expanding only whole words is the global Solitary "
                                  "Usage setting here");
            }
            if (const YAML::Node mode = m["force_mode"]; mode && mode.IsScalar()) {
                if (mode.Scalar() == "clipboard") {
                    settings.UseClipboard = true;
                } else if (mode.Scalar() == "keys") {
                    settings.UseClipboard = false;
                }
            }
            for (const auto& kv : m) {
                p.Visit(1, where);
                if (kv.first.IsScalar() && !KnownKeys().count(kv.first.Scalar())) {
                    changes.push_back("option '" + kv.first.Scalar() + "' not carried over");
                }
            }

            const std::string ansiText = PeerTextToAnsi(text, changes);
            for (const std::string& trigger : triggers) {
                p.Visit(1, where);
                std::string refused;
                const std::optional<std::string> name =
                    PeerAbbreviation(trigger, "trigger", refused);
                if (!name) {
                    summary_.Skip(where, trigger, refused);
                    continue;
                }
                p.budget.Spend(ansiText.size(), where);
                ImportItem next;
                next.Head.Name.Assign(*name);
                next.Text = ansiText;
                next.RichByText = false;
                next.Settings = settings;
                next.Line = m.Mark().line + 1;
                for (const std::string& why : changes) {
                    summary_.Change(where, trigger, why);
                }
                pending_.push_back(std::move(next));
            }
        } catch (const YAML::Exception& e) {
            throw ImportFormatError(where, e.msg);
        }
    }
    item = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

} // namespace tavlets::store
