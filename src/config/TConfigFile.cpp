/*
 * Exports the program's preference keys to an XML file and imports such a file back into the
 * preference store. Export first saves the settings, then writes the file in steps: head, opening
 * elements, one scope element per registry root and key, closing elements and foot. Each step
 * appends to a side file ending in ".exporting", which PutInPlace syncs and renames over the
 * target at the end. Import reads the file whole, parses it with libxml2 without network access,
 * and refuses a document type that has declarations. It turns the document into a plan of keys and
 * values before anything is written, then writes the plan under held writes and reloads the
 * settings.
 */
#include "TConfigFile.h"

#include "RegHive.h"
#include "RegText.h"
#include "SettingsCatalogue.h"
#include "common/HexText.h"
#include "common/TCodePage.h"
#include "platform/ReadSmallFile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavlets::config {

namespace {

const std::string kQuickStartBase = "Software\\Penwright Software Solutions\\Quick Start Guide";
const std::string kQuickStartKey = kQuickStartBase + "\\Tavlets 3";
const std::string kDocumentName = "Tavlets_Preferences";
// Import refuses a file above this size before reading it. The refusal message shows the limit in
// whole megabytes, the byte count shifted right by 20.
constexpr std::uint64_t kMaxConfigFileBytes = platform::MaxSmallFileBytes;

// Replaces each occurrence from left to right. Resuming after the inserted text keeps it from
// being searched again, so replacing "_" with " " or "a" with "aa" ends.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

// Returns the last backslash-separated part: "A\B\C" gives "C", and a key with no backslash is
// returned whole.
std::string LastPart(const std::string& key) {
    const std::size_t slash = key.rfind('\\');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// One value to write, as read from the file.
struct PlannedValue {
    // type is the element's type attribute, empty when the attribute is absent. text is already
    // unescaped and in the ANSI code page.
    std::string name;
    std::string type;
    std::string text;
};

// One bracket of the preference store: a key and the values written in it.
struct PlannedKey {
    TCfgDataScope scope;
    // keyPath is the key opened in the store, and group names the values' group within it. Values
    // taken straight from a scope element get base + "\" and an empty group.
    std::string keyPath;
    std::string group;
    std::vector<PlannedValue> values;
};

// Carries the reason an import is refused; ImportConfig shows what() to the user.
struct ImportRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct NotOurs {
    // The root or document type name of a file that is not this program's preferences document.
    std::string name;
};

// Reads the parsed document into the list of writes.
class ImportReader {
public:
    // latin1 selects which decoding Bytes uses, and is set from the encoding the file declares.
    explicit ImportReader(bool latin1) : latin1_(latin1) {}

    // libxml2 hands all text over as UTF-8; this turns it into the single-byte text the store
    // holds. A null pointer gives an empty string.
    std::string Bytes(const xmlChar* utf8) const {
        const std::string text = utf8 ? reinterpret_cast<const char*>(utf8) : "";
        if (!latin1_) {
            return AnsiCodePage().FromUtf8(text);
        }
        // The file's bytes are ANSI characters declared ISO-8859-1: every code
        // point below 256 is the byte as it stood.
        std::string bytes;
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            std::uint32_t cp = c;
            int length = 1;
            if (c >= 0xF0) {
                length = 4;
            } else if (c >= 0xE0) {
                length = 3;
            } else if (c >= 0xC0) {
                length = 2;
                // Two-byte sequences hold U+0080 to U+07FF. For "é", bytes C3 A9, cp is ((0xC3 &
                // 0x1F) << 6) | (0xA9 & 0x3F) = 0xC0 | 0x29 = 0xE9.
                cp = ((c & 0x1Fu) << 6) | (i + 1 < text.size() ? text[i + 1] & 0x3F : 0);
            }
            // Three- and four-byte sequences, and two-byte ones above 255, cannot be one Latin-1
            // byte and become a single '?'. The index then skips the whole sequence.
            bytes += length <= 2 && cp < 256 ? char(cp) : '?';
            i += std::size_t(length);
        }
        return bytes;
    }

    static std::string Name(const xmlNode* node) {
        return reinterpret_cast<const char*>(node->name);
    }
    static bool HasElementChild(const xmlNode* node) {
        for (const xmlNode* c = node->children; c; c = c->next) {
            if (c->type == XML_ELEMENT_NODE) {
                return true;
            }
        }
        return false;
    }
    static bool HasTextChild(const xmlNode* node) {
        for (const xmlNode* c = node->children; c; c = c->next) {
            if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
                return true;
            }
        }
        return false;
    }
    // A value element holding text (and nothing else).
    static bool IsTextElement(const xmlNode* node) {
        return !HasElementChild(node) && HasTextChild(node);
    }

    PlannedValue Value(const xmlNode* node) const {
        PlannedValue v;
        // Element names arrive escaped as EscapeName wrote them, so "Last_Dir" becomes the value
        // name "Last Dir".
        v.name = TConfigFile::UnescapeName(Bytes(node->name));
        xmlChar* type = xmlGetProp(node, BAD_CAST "type");
        v.type = type ? reinterpret_cast<const char*>(type) : "";
        // The copy returned by xmlGetProp is the caller's to free, once its text has been taken
        // into v.type.
        xmlFree(type);
        // An element with child elements or without text keeps an empty text.
        if (IsTextElement(node)) {
            // Only the element's own text: entity references are never expanded.
            std::string text;
            for (const xmlNode* c = node->children; c; c = c->next) {
                if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
                    text += reinterpret_cast<const char*>(c->content);
                }
            }
            // Adjacent text and CDATA pieces are joined before decoding, so a value the parser
            // split into several nodes is read whole.
            v.text = TConfigFile::UnescapeValue(Bytes(BAD_CAST text.c_str()));
        }
        return v;
    }

    void Scope(const xmlNode* scopeNode, const std::string& base, std::vector<PlannedKey>& plan) {
        const std::string scopeName = Name(scopeNode);
        // Any scope name other than these two, including PerUserRoam as the export writes it,
        // lands in the roaming user scope.
        const TCfgDataScope scope = scopeName == "PerUserNonRoam" ? cfgPerUserNonRoam
                                    : scopeName == "PerMachine"   ? cfgPerMachine
                                                                  : cfgPerUserRoam;
        for (const xmlNode* child = scopeNode->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE) {
                continue;
            }
            if (IsTextElement(child)) {
                // A value straight under the scope goes into the base key itself with no group, as
                // the export writes the root values of kRootKey.
                plan.push_back({scope, base + "\\", "", {Value(child)}});
                continue;
            }
            if (!child->children) {
                continue; // an empty element: nothing to import
            }
            const std::string name = TConfigFile::UnescapeName(Bytes(child->name));
            const std::string upper = AnsiCodePage().UpperCase(name);
            // Schedules and LRC match only in this exact spelling, while $TEMP and $UNKNOWN match
            // anywhere in the name in any case. As a result, the $Temp branch and keys that
            // KeyName files under $Unknown are never imported.
            if (name == "Schedules" || name == "LRC" || upper.find("$TEMP") != std::string::npos ||
                upper.find("$UNKNOWN") != std::string::npos) {
                continue;
            }
            PlannedKey key{scope, "", KeyName(name), {}};
            // key.group may itself hold a backslash, as in "$Unknown\Name", which makes keyPath
            // two levels deep.
            key.keyPath = base + "\\" + key.group;
            for (const xmlNode* v = child->children; v; v = v->next) {
                // Elements nested one level further (sub-keys of sub-keys) are not imported.
                if (v->type == XML_ELEMENT_NODE && IsTextElement(v)) {
                    key.values.push_back(Value(v));
                }
            }
            plan.push_back(std::move(key));
        }
    }

    static std::string KeyName(const std::string& name) {
        // The wrapper the export puts around the quick start guide's values comes back as "Tavlets
        // 3" (from "Tavlets_3"). That gives keyPath kQuickStartBase + "\Tavlets 3", the key it was
        // exported from.
        if (name == "Tavlets 3") {
            return name;
        }
        // A name matching a catalogue group in any letter case is written under the group's own
        // spelling. Names no group matches are filed under "$Unknown\".
        for (const GroupDef& group : Groups()) {
            if (AnsiCodePage().SameText(name, group.name)) {
                return group.name;
            }
        }
        return "$Unknown\\" + name;
    }

private:
    bool latin1_;
};

struct DocFree {
    // These deleters let unique_ptr free the document and the parser context on every exit,
    // including the throws in ReadPlan.
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// libxml2's messages end with a line break. Trimming it keeps the "(line n)" suffix on the same
// line.
std::string Trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    return text;
}

// The whole file as a list of writes. Raises ImportRefused with the reason,
// or returns NotOurs for a file of another product.
std::vector<PlannedKey> ReadPlan(const std::string& bytes, const std::string& fileName,
                                 std::optional<NotOurs>& notOurs) {
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) {
        throw ImportRefused("Out of memory");
    }
    // No network, no external entities, no messages on the terminal.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
        context.get(), bytes.data(), int(bytes.size()), fileName.c_str(), nullptr, options));
    if (!doc) {
        const xmlError* error = xmlCtxtGetLastError(context.get());
        std::string message =
            error && error->message ? Trimmed(error->message) : std::string("The file is not XML.");
        if (error && error->line > 0) {
            message += " (line " + std::to_string(error->line) + ")";
        }
        throw ImportRefused(message);
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) {
        throw ImportRefused("The file has no root element.");
    }
    // The export always writes a DOCTYPE naming the root, so a file without one is refused
    // outright.
    if (!doc->intSubset || !doc->intSubset->name) {
        throw ImportRefused("The file has no document type declaration.");
    }
    if (doc->intSubset->children) {
        // Our files never declare entities or elements; a declaration could make a
        // few bytes of file expand into gigabytes of settings.
        throw ImportRefused("The file's document type declaration has declarations of its own.");
    }
    const std::string rootName = ImportReader::Name(root);
    const std::string typeName = reinterpret_cast<const char*>(doc->intSubset->name);
    // Both the root element and the document type must carry the document name. When the root is
    // right but the DOCTYPE differs, the DOCTYPE's name is the one reported.
    if (rootName != kDocumentName || typeName != kDocumentName) {
        notOurs = NotOurs{rootName != kDocumentName ? rootName : typeName};
        return {};
    }
    const char* encoding = doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "";
    // The encoding comes from the XML declaration. The export declares ISO-8859-1, so files it
    // writes take the byte-for-byte path in Bytes.
    ImportReader reader(AnsiCodePage().SameText(encoding, "ISO-8859-1") ||
                        AnsiCodePage().SameText(encoding, "latin1"));

    std::vector<PlannedKey> plan;
    for (const xmlNode* block = root->children; block; block = block->next) {
        if (block->type != XML_ELEMENT_NODE) {
            continue;
        }
        const std::string name = ImportReader::Name(block);
        std::string base;
        // Block names match in any letter case. Top-level elements with other names are skipped
        // without error.
        if (AnsiCodePage().SameText(name, "tavlets")) {
            base = kRootKey;
        } else if (AnsiCodePage().SameText(name, "quick_start_guide")) {
            base = kQuickStartBase;
        } else {
            continue;
        }
        // The quick start guide may come in several blocks, one per registry root as the export
        // writes it, and each adds its keys to the plan.
        for (const xmlNode* scope = block->children; scope; scope = scope->next) {
            if (scope->type == XML_ELEMENT_NODE) {
                reader.Scope(scope, base, plan);
            }
        }
    }
    return plan;
}

// from_chars rejects a leading '+', so it is skipped first. Text that is empty, only a sign, has
// trailing characters or overflows int32 gives 0. So "42" gives 42 and "+7" gives 7, while "12px"
// and "3000000000" give 0.
std::int32_t DecimalOrZero(const std::string& text) {
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last ? value : 0;
}

// The bytes of a binary value's text; nothing when it does not decode.
std::optional<std::string> DecodeBinary(const std::string& text) {
    // The export writes each byte as two hex digits and a space ("0A FF "), so spaces are removed
    // before decoding. Data longer than kBinaryBufferSize is dropped rather than cut.
    std::string compact = text;
    std::erase(compact, ' ');
    std::optional<std::string> bytes = BytesOfHex(compact);
    if (!bytes || bytes->size() > std::size_t(TConfigFile::kBinaryBufferSize)) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

TConfigFile::TConfigFile(TConfigManager& config, platform::FileSystem& files, UserPrompt& prompt,
                         std::string programVersion, std::string systemVersion)
    : config_(config), files_(files), prompt_(prompt), programVersion_(std::move(programVersion)),
      systemVersion_(std::move(systemVersion)) {}

// Turns a name into an element name: "[", "]" and "$" become _0x5B_, _0x5D_ and _0x24_, and spaces
// become underscores. So "$Temp Paths" gives "_0x24_Temp_Paths".
std::string TConfigFile::EscapeName(const std::string& name) {
    std::string s = ReplaceAll(name, "[", "_0x5B_");
    s = ReplaceAll(s, "]", "_0x5D_");
    s = ReplaceAll(s, "$", "_0x24_");
    return ReplaceAll(s, " ", "_");
}

// The codes are turned back before underscores become spaces, since each code contains underscores
// of its own. So "_0x24_Temp_Paths" gives "$Temp Paths".
std::string TConfigFile::UnescapeName(const std::string& name) {
    std::string s = ReplaceAll(name, "_0x5B_", "[");
    s = ReplaceAll(s, "_0x5D_", "]");
    s = ReplaceAll(s, "_0x24_", "$");
    return ReplaceAll(s, "_", " ");
}

std::string TConfigFile::EscapeValue(const std::string& text) {
    std::string s = ReplaceAll(text, "\"", "&#34;");
    s = ReplaceAll(s, "'", "&pos;");
    s = ReplaceAll(s, "&", "&amp;");
    s = ReplaceAll(s, "<", "$lt;");
    s = ReplaceAll(s, ">", "$gt;");
    return ReplaceAll(s, "$", "&#36;");
}

// This also turns back the bracket codes of EscapeName, so a value holding "_0x5B_" reads as "[".
std::string TConfigFile::UnescapeValue(const std::string& text) {
    std::string s = ReplaceAll(text, "_0x5B_", "[");
    s = ReplaceAll(s, "_0x5D_", "]");
    s = ReplaceAll(s, "&#34;", "\"");
    s = ReplaceAll(s, "&pos;", "'");
    s = ReplaceAll(s, "&amp;", "&");
    s = ReplaceAll(s, "$lt;", "<");
    s = ReplaceAll(s, "$gt;", ">");
    return ReplaceAll(s, "&#36;", "$");
}

// Reads os-release text line by line and returns the first non-empty VERSION_ID with its quotes
// removed, so VERSION_ID="22.04" gives 22.04. No text, or no such line, gives "0".
std::string TConfigFile::SystemVersionText(const std::optional<std::string>& osRelease) {
    if (osRelease) {
        std::size_t start = 0;
        while (start < osRelease->size()) {
            std::size_t end = osRelease->find('\n', start);
            if (end == std::string::npos) {
                end = osRelease->size();
            }
            const std::string line = osRelease->substr(start, end - start);
            if (line.starts_with("VERSION_ID=")) {
                // 11 is the length of "VERSION_ID=".
                std::string value = line.substr(11);
                std::erase(value, '"');
                if (!value.empty()) {
                    return value;
                }
            }
            start = end + 1;
        }
    }
    return "0";
}

std::string TConfigFile::Indent(int level) {
    // Gives two spaces per level for levels 1 to 98, so level 3 gives six spaces. Zero, negative
    // and larger levels give none.
    return level >= 1 && level <= 98 ? std::string(std::size_t(level) * 2, ' ') : std::string();
}

std::string TConfigFile::Dequoted(const std::string& fileName) {
    // A name in double quotes loses them; a doubled quote inside stands for one, and anything
    // after the closing quote is dropped. So the text "a""b" x gives a"b. A name not starting with
    // a quote is returned as it is, and an unclosed quote runs to the end.
    if (fileName.empty() || fileName.front() != '"') {
        return fileName;
    }
    std::string result;
    for (std::size_t i = 1; i < fileName.size(); ++i) {
        if (fileName[i] == '"') {
            if (i + 1 < fileName.size() && fileName[i + 1] == '"') {
                result += '"';
                ++i;
                continue;
            }
            break;
        }
        result += fileName[i];
    }
    return result;
}

std::string TConfigFile::Unfinished(const std::string& fileName) {
    // Every export step writes to this side file, and only PutInPlace gives it the target name.
    return fileName + ".exporting";
}

void TConfigFile::Append(const std::string& fileName, const std::string& text, bool create) {
    platform::FileError error;
    const std::string path = Unfinished(fileName);
    std::unique_ptr<platform::File> file;
    // create starts a fresh side file; otherwise the step opens the one the head made and fails if
    // there is none.
    if (create) {
        // One left by an export cut short goes (a link, not what it points
        // to); the new one is the user's alone, as the settings it holds.
        platform::FileError ignored;
        files_.Remove(path, ignored);
        file = files_.CreateNew(path, error, platform::Readers::OwnerOnly);
    } else {
        file = files_.Open(path, platform::fm::OpenWrite, error);
    }
    if (!file) {
        throw platform::FileIOError(error.code, error.message);
    }
    // Writing at the current size appends, so the steps add to the file in the order they are
    // called.
    file->WriteAt(file->Size(), text.data(), text.size());
}

// Syncs the file, renames it, then syncs the folder, so the contents reach the disk before the
// name changes and the folder entry follows.
void TConfigFile::PutInPlace(const std::string& fileName) {
    platform::FileError error;
    const std::string path = Unfinished(fileName);
    {
        const std::unique_ptr<platform::File> file =
            files_.Open(path, platform::fm::OpenWrite, error);
        if (!file) {
            throw platform::FileIOError(error.code, error.message);
        }
        // The file is closed at the end of this block, before the rename.
        file->Sync();
    }
    if (!files_.Rename(path, fileName, error)) {
        throw platform::FileIOError(error.code, error.message);
    }
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    // An empty parent means the current folder. EINVAL and ENOTSUP are passed over, as some file
    // systems do not sync folders.
    if (!files_.SyncFolder(folder.empty() ? "." : folder, error) && error.code != EINVAL &&
        error.code != ENOTSUP) {
        throw platform::FileIOError(error.code, error.message);
    }
}

void TConfigFile::ExportRegistryHead(const std::string& productName, const std::string& fileName) {
    // ReadPlan later accepts the file only if this name, used for both the DOCTYPE and the root
    // element, equals kDocumentName.
    const std::string name = EscapeName(productName) + "_Preferences";
    Append(fileName,
           "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
           "<!DOCTYPE " +
               name + ">\r\n<" + name + " version=\"" + programVersion_ +
               "\">\r\n<!-- Windows version " + systemVersion_ + " -->\r\n",
           true);
}

void TConfigFile::ExportRegistryElement(const std::string& line, int level,
                                        const std::string& fileName) {
    // Each line is one Append, so each reopens the side file.
    Append(fileName, Indent(level) + line + "\r\n", false);
}

void TConfigFile::WriteKey(const RegHive& hive, const std::string& key, int level,
                           std::string& out) {
    // Values are written in the order ValueNames gives. Each becomes one element named by
    // EscapeName, with a type attribute the import reads back.
    for (const std::string& name : hive.ValueNames(key)) {
        const RegValue* value = hive.Find(key, name);
        if (!value || name.empty()) {
            continue; // a key's default value is not exported
        }
        std::string type;
        std::string text;
        switch (value->type) {
        case REG_SZ:
            type = "string";
            text = EscapeValue(value->data);
            break;
        case REG_EXPAND_SZ:
            type = "string";
            // Expandable strings are held as UTF-16 and are converted to ANSI before escaping;
            // both string kinds are written with type string.
            text = EscapeValue(regtext::Utf16ToAnsi(value->data));
            break;
        case REG_DWORD:
            type = "integer";
            // Integers are written in decimal, for DecimalOrZero to read back.
            text = std::to_string(value->AsDword());
            break;
        case REG_BINARY: {
            type = "binary";
            static const char kHex[] = "0123456789ABCDEF";
            // Each byte gives two upper-case hex digits and a space, so bytes 0A FF give "0A FF ".
            // DecodeBinary removes the spaces on import.
            for (unsigned char b : value->data) {
                text += kHex[b >> 4];
                text += kHex[b & 15];
                text += ' ';
            }
            break;
        }
        default:
            // Values of any other type are left out of the file.
            continue;
        }
        const std::string element = EscapeName(name);
        out += Indent(level) + "<" + element + " type=\"" + type + "\">" + text + "</" + element +
               ">\r\n";
    }
}

void TConfigFile::ExportRegistry(RegRoot root, const std::string& keyPath, int level,
                                 const std::string& fileName, bool wrapRootValues) {
    // Only the current user and the machine are exported. The current user's values are written as
    // PerUserRoam, so a file written here never fills the non-roaming scope on import.
    const std::string scope = root == RegRoot::LocalMachine ? "PerMachine" : "PerUserRoam";
    std::string out = Indent(level) + "<" + scope + ">\r\n";
    const RegHive& hive = config_.ReadHive(root);
    if (hive.KeyExists(keyPath)) {
        // With wrapRootValues, the key's own values sit in an element named after its last part,
        // which the import turns back into a group. Without it they go straight under the scope
        // and import with an empty group.
        if (wrapRootValues) {
            const std::string wrapper = EscapeName(LastPart(keyPath));
            out += Indent(level + 1) + "<" + wrapper + ">\r\n";
            WriteKey(hive, keyPath, level + 2, out);
            out += Indent(level + 1) + "</" + wrapper + ">\r\n";
        } else {
            WriteKey(hive, keyPath, level + 1, out);
        }
        // Sub-keys one level deeper, each holding its values and its own sub-keys.
        const std::function<void(const std::string&, int)> subKeys = [&](const std::string& key,
                                                                         int depth) {
            for (const std::string& sub : hive.SubKeyNames(key)) {
                const std::string path = key + "\\" + sub;
                const std::string element = EscapeName(sub);
                out += Indent(depth) + "<" + element + ">\r\n";
                WriteKey(hive, path, depth + 1, out);
                subKeys(path, depth + 1);
                out += Indent(depth) + "</" + element + ">\r\n";
            }
        };
        subKeys(keyPath, level + 1);
    }
    out += Indent(level) + "</" + scope + ">\r\n";
    // The whole scope is built in memory and appended once, so an exception while building it
    // writes nothing of it.
    Append(fileName, out, false);
}

void TConfigFile::ExportRegistryFoot(const std::string& productName, const std::string& fileName) {
    Append(fileName, "</" + EscapeName(productName) + "_Preferences>\r\n", false);
}

// Turns an exception from one step into an error prompt naming the step, and into false for the
// caller.
bool TConfigFile::RunStep(const std::string& step, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        prompt_.Ask(kProductName,
                    "Could not complete the export due to the following error:\r\n" +
                        std::string(e.what()) + "\r\n" + step,
                    PromptButtons::Ok, PromptIcon::Error);
        return false;
    }
}

bool TConfigFile::ExportConfig(const std::string& fileName) {
    // Saves the in-memory settings first, so the hives read below hold the current values.
    config_.SaveSettings(0);
    const std::string& product = kProductName;
    const auto element = [&](const std::string& line, int level) {
        return RunStep("ExportRegistryElement(" + line + ", " + fileName + ")",
                       [&] { ExportRegistryElement(line, level, fileName); });
    };
    const auto tree = [&](RegRoot root, const std::string& key, bool wrap) {
        return RunStep("ExportRegistry(" + key + ", " + fileName + ")",
                       [&] { ExportRegistry(root, key, 2, fileName, wrap); });
    };
    // Each step reopens the file and reports its own failure; the others still
    // run, so a failure leaves a partial file and says so.
    bool ok = RunStep("ExportRegistryHead(" + product + ", " + fileName + ")",
                      [&] { ExportRegistryHead(product, fileName); });
    ok &= element("<" + EscapeName(product) + ">", 1);
    ok &= tree(RegRoot::CurrentUser, kRootKey, false);
    ok &= tree(RegRoot::LocalMachine, kRootKey, false);
    ok &= element("</" + EscapeName(product) + ">", 1);
    // The quick start guide gets one block per registry root, each wrapped in its own
    // Quick_Start_Guide element, and ReadPlan reads both.
    ok &= element("<Quick_Start_Guide>", 1);
    ok &= tree(RegRoot::CurrentUser, kQuickStartKey, true);
    ok &= element("</Quick_Start_Guide>", 1);
    ok &= element("<Quick_Start_Guide>", 1);
    ok &= tree(RegRoot::LocalMachine, kQuickStartKey, true);
    ok &= element("</Quick_Start_Guide>", 1);
    ok &= RunStep("ExportRegistryFoot(" + product + ", " + fileName + ")",
                  [&] { ExportRegistryFoot(product, fileName); });
    // What the steps wrote takes the file's name only now: an export cut
    // short leaves an earlier file of that name as it was.
    if (files_.Exists(Unfinished(fileName))) {
        // Without a side file, as when the head could not create it, nothing is renamed and the
        // earlier file stays.
        ok &= RunStep("ExportConfig(" + fileName + ")", [&] { PutInPlace(fileName); });
    }
    return ok;
}

bool TConfigFile::ImportConfig(const std::string& fileNameText) {
    // Accepts a file name in double quotes as well as a bare one.
    const std::string fileName = Dequoted(fileNameText);
    std::vector<PlannedKey> plan;
    try {
        platform::FileError error;
        // A configuration file holds a few kilobytes: one far larger is not
        // taken into memory at all.
        if (const auto file =
                files_.Open(fileName, platform::fm::OpenRead | platform::fm::ShareDenyNone, error);
            file && file->Size() > kMaxConfigFileBytes) {
            throw ImportRefused("The file is larger than " +
                                std::to_string(kMaxConfigFileBytes >> 20) +
                                " MB, more than a configuration file holds.");
        }
        // If Open failed, the size check did not run; ReadAll then reports the error, which
        // becomes the reason for refusing.
        const std::optional<std::string> bytes = files_.ReadAll(fileName, error);
        if (!bytes) {
            throw ImportRefused(error.message);
        }
        std::optional<NotOurs> notOurs;
        plan = ReadPlan(*bytes, fileName, notOurs);
        if (notOurs) {
            std::string name = notOurs->name;
            // Strips the suffix and turns underscores into spaces, so a root of
            // "Other_Tool_Preferences" is reported as "Other Tool".
            if (const std::size_t at = name.find("_Preferences"); at != std::string::npos) {
                name.erase(at, std::string("_Preferences").size());
            }
            prompt_.Ask(kProductName,
                        "This configuration file belongs to " + ReplaceAll(name, "_", " ") +
                            "\r\nand is not compatible with " + kProductName + ".",
                        PromptButtons::Ok, PromptIcon::Error);
            return false;
        }
    } catch (const std::exception& e) {
        // Every refusal, parse error and file error ends here, before anything is written.
        prompt_.Ask(kProductName,
                    "Could not import the program configuration due to the following error:\r\n" +
                        std::string(e.what()) + "\r\n\r\nFilename: " + fileName,
                    PromptButtons::Ok, PromptIcon::Error);
        return false;
    }

    // The file is ours and readable: write it, as the user's own change of
    // settings. Errors of single values are reported by the preference
    // storage and the import goes on.
    const TConfigBase::UserChange change(config_);
    // Each settings file takes the whole import in one write, or none of it.
    std::optional<TConfigBase::HeldWrites> held(std::in_place, config_);
    // A key whose store cannot be opened is skipped, and the rest still import.
    for (const PlannedKey& key : plan) {
        if (!config_.OpenPref(key.scope, key.keyPath, true, false)) {
            continue;
        }
        for (const PlannedValue& v : key.values) {
            // Values with an empty or unknown type match no branch and are skipped, as is a binary
            // value that does not decode.
            if (v.type == "integer") {
                config_.SetPrefInteger(key.group, v.name, DecimalOrZero(v.text));
            } else if (v.type == "boolean") {
                config_.SetPrefBooleanProc(key.group, v.name, DecimalOrZero(v.text) != 0);
            } else if (v.type == "binary") {
                if (const std::optional<std::string> bytes = DecodeBinary(v.text)) {
                    config_.SetPrefBinaryProc(key.group, v.name, int(bytes->size()), bytes->data());
                }
            } else if (v.type == "string") {
                config_.SetPrefString(key.group, v.name, v.text);
            }
        }
        config_.ClosePref();
    }
    // Releasing the held writes before LoadSettings lets the reload see the written values.
    held.reset();
    config_.LoadSettings(0);
    return true;
}

} // namespace tavlets::config
