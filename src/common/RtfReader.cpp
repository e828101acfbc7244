#include "RtfReader.h"

#include "RtfLexer.h"
#include "TCodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace tavlets {

namespace {

// Destinations whose text is not part of the document's visible text, even
// without the \* mark.
constexpr std::array kHiddenDestinations = {
    std::string_view("aftncn"),
    std::string_view("aftnsep"),
    std::string_view("aftnsepc"),
    std::string_view("annotation"),
    std::string_view("atnauthor"),
    std::string_view("atnid"),
    std::string_view("author"),
    std::string_view("bkmkend"),
    std::string_view("bkmkstart"),
    std::string_view("buptim"),
    std::string_view("category"),
    std::string_view("colortbl"),
    std::string_view("colorschememapping"),
    std::string_view("comment"),
    std::string_view("company"),
    std::string_view("creatim"),
    std::string_view("datastore"),
    std::string_view("doccomm"),
    std::string_view("docvar"),
    std::string_view("fchars"),
    std::string_view("filetbl"),
    std::string_view("fldinst"),
    std::string_view("fonttbl"),
    std::string_view("footer"),
    std::string_view("footerf"),
    std::string_view("footerl"),
    std::string_view("footerr"),
    std::string_view("footnote"),
    std::string_view("ftncn"),
    std::string_view("ftnsep"),
    std::string_view("ftnsepc"),
    std::string_view("generator"),
    std::string_view("header"),
    std::string_view("headerf"),
    std::string_view("headerl"),
    std::string_view("headerr"),
    std::string_view("hlinkbase"),
    std::string_view("info"),
    std::string_view("keywords"),
    std::string_view("latentstyles"),
    std::string_view("lchars"),
    std::string_view("listoverridetable"),
    std::string_view("listpicture"),
    std::string_view("listtable"),
    std::string_view("listtext"),
    std::string_view("manager"),
    std::string_view("mmathPr"),
    std::string_view("nonshppict"),
    std::string_view("object"),
    std::string_view("objdata"),
    std::string_view("operator"),
    std::string_view("pgdsctbl"),
    std::string_view("pict"),
    std::string_view("pn"),
    std::string_view("pntext"),
    std::string_view("pntxta"),
    std::string_view("pntxtb"),
    std::string_view("printim"),
    std::string_view("private"),
    std::string_view("revtbl"),
    std::string_view("revtim"),
    std::string_view("rsidtbl"),
    std::string_view("shp"),
    std::string_view("shpinst"),
    std::string_view("stylesheet"),
    std::string_view("subject"),
    std::string_view("tc"),
    std::string_view("template"),
    std::string_view("themedata"),
    std::string_view("title"),
    std::string_view("txe"),
    std::string_view("userprops"),
    std::string_view("wgrffmtfilter"),
    std::string_view("xe"),
    std::string_view("xmlnstbl"),
};

// Control words that stand for characters, as Unicode code points.
struct SymbolWord {
    std::string_view name;
    char32_t code;
};
constexpr std::array kSymbolWords = {
    SymbolWord{"bullet", 0x2022},    SymbolWord{"emdash", 0x2014}, SymbolWord{"endash", 0x2013},
    SymbolWord{"emspace", 0x20},     SymbolWord{"enspace", 0x20},  SymbolWord{"qmspace", 0x20},
    SymbolWord{"lquote", 0x2018},    SymbolWord{"rquote", 0x2019}, SymbolWord{"ldblquote", 0x201C},
    SymbolWord{"rdblquote", 0x201D}, SymbolWord{"tab", '\t'},      SymbolWord{"cell", '\t'},
    SymbolWord{"nestcell", '\t'},
};

std::optional<char32_t> SymbolOf(std::string_view name) {
    for (const SymbolWord& word : kSymbolWords) {
        if (word.name == name) {
            return word.code;
        }
    }
    return std::nullopt;
}

bool IsLineBreakWord(std::string_view name) {
    return name == "par" || name == "line" || name == "sect" || name == "page" || name == "row" ||
           name == "nestrow";
}

} // namespace

// Walks an RTF source once and fills the reader's text and units.
class RtfParser {
public:
    explicit RtfParser(RtfReader& reader) : r_(reader), s_(reader.source_) {}

    void Run() {
        pos_ = 0;
        // The document starts with its opening brace.
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '{') {
                OpenGroup();
            } else if (c == '}') {
                if (!CloseGroup()) {
                    return; // the document's own group is closed: the rest is ignored
                }
            } else if (c == '\\') {
                Control();
            } else if (c == '\r' || c == '\n' || c == '\0') {
                ++pos_;
            } else {
                const std::size_t begin = pos_++;
                Visible(begin, pos_, std::string(1, c));
            }
        }
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Group {
        bool hidden = false;
        std::int64_t uc = 1;
        bool atStart = true; // no control word read yet in this group
        bool star = false;   // \* seen at the start
    };

    void OpenGroup() {
        stack_.push_back(cur_);
        cur_.atStart = true;
        cur_.star = false;
        ++pos_;
        EndFallback();
    }

    bool CloseGroup() {
        ++pos_;
        EndFallback();
        if (stack_.size() <= 1) {
            return false;
        }
        cur_ = stack_.back();
        stack_.pop_back();
        return true;
    }

    void Control() {
        const std::size_t begin = pos_;
        if (pos_ + 1 >= s_.size()) {
            pos_ = s_.size();
            return;
        }
        const char d = s_[pos_ + 1];
        if (IsRtfLetter(d)) {
            Word(begin);
            return;
        }
        pos_ += 2;
        switch (d) {
        case '\'':
            if (const std::optional<unsigned char> byte = ReadRtfHexByte(s_, pos_)) {
                Visible(begin, pos_, std::string(1, static_cast<char>(*byte)));
            } else {
                Invisible();
            }
            break;
        case '*':
            if (cur_.atStart) {
                cur_.star = true;
            }
            Invisible();
            break;
        case '\\':
        case '{':
        case '}':
            Visible(begin, pos_, std::string(1, d));
            break;
        case '~':
            Visible(begin, pos_, Ansi(0xA0));
            break;
        case '_':
            Visible(begin, pos_, "-");
            break;
        case '\r':
        case '\n':
            Visible(begin, pos_, "\r\n");
            break;
        default: // \- optional hyphen, \: index entry, \| formula, unknown symbols
            Invisible();
            break;
        }
    }

    void Word(std::size_t begin) {
        const RtfWord word = ReadRtfWord(s_, begin);
        const std::string& name = word.name;
        const bool hasParam = word.hasParam;
        const std::int64_t param = word.param;
        pos_ = word.end;
        if (!word.spaceAfter) {
            r_.bareWordEnds_.push_back(pos_);
        }

        if (name == "bin") {
            // Binary data follows the word's delimiter; it is never text.
            pos_ = RtfBinaryEnd(s_, word);
            Invisible();
            return;
        }
        if (fallbackLeft_ > 0) {
            // A skipped fallback character; the word takes no effect.
            Invisible();
            return;
        }
        if (cur_.atStart) {
            cur_.atStart = false;
            if (cur_.star || IsHiddenDestination(name)) {
                cur_.hidden = true;
            }
        }
        const std::size_t end = pos_;
        if (name == "uc") {
            cur_.uc = std::clamp<std::int64_t>(param, 0, kRtfMaxFallback);
        } else if (name == "u" && hasParam) {
            Unicode(begin, RtfUnicodeUnit(param));
        } else if (IsLineBreakWord(name)) {
            Visible(begin, end, "\r\n");
        } else if (const std::optional<char32_t> symbol = SymbolOf(name)) {
            Visible(begin, end, Ansi(*symbol));
        }
    }

    void Unicode(std::size_t begin, std::int64_t code) {
        const std::size_t end = pos_;
        const bool low = code >= 0xDC00 && code <= 0xDFFF;
        if (low && highSurrogateUnit_ != kNone && !cur_.hidden &&
            r_.units_[highSurrogateUnit_].SrcEnd == begin) {
            // The second half of a character outside the basic plane: one '?'
            // for both halves.
            r_.units_[highSurrogateUnit_].SrcEnd = end;
            fallbackUnit_ = highSurrogateUnit_;
            highSurrogateUnit_ = kNone;
        } else {
            const bool high = code >= 0xD800 && code <= 0xDBFF;
            const bool surrogate = high || low;
            Visible(begin, end, surrogate ? "?" : Ansi(static_cast<char32_t>(code)));
            fallbackUnit_ = cur_.hidden ? kNone : r_.units_.size() - 1;
            highSurrogateUnit_ = high ? fallbackUnit_ : kNone;
        }
        fallbackLeft_ = cur_.uc;
    }

    // A visible character at source [begin, end), unless the group is hidden or
    // the bytes are the fallback of a \u.
    void Visible(std::size_t begin, std::size_t end, std::string text) {
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            ExtendFallback(end);
            return;
        }
        highSurrogateUnit_ = kNone;
        cur_.atStart = false;
        if (cur_.hidden) {
            return;
        }
        r_.units_.push_back({begin, end, r_.text_.size()});
        r_.text_ += text;
    }

    // Tokens without text still count as fallback characters.
    void Invisible() {
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            ExtendFallback(pos_);
        }
    }

    void ExtendFallback(std::size_t end) {
        if (fallbackUnit_ != kNone) {
            r_.units_[fallbackUnit_].SrcEnd = end;
        }
        if (fallbackLeft_ == 0) {
            fallbackUnit_ = kNone;
        }
    }

    void EndFallback() {
        fallbackLeft_ = 0;
        fallbackUnit_ = kNone;
        highSurrogateUnit_ = kNone;
    }

    static std::string Ansi(char32_t code) {
        const std::optional<unsigned char> c = AnsiCodePage().FromUnicode(code);
        return std::string(1, c ? static_cast<char>(*c) : '?');
    }

    RtfReader& r_;
    const std::string& s_;
    std::size_t pos_ = 0;
    Group cur_;
    std::vector<Group> stack_;
    std::int64_t fallbackLeft_ = 0;
    std::size_t fallbackUnit_ = kNone;
    std::size_t highSurrogateUnit_ = kNone;
};

RtfReader::RtfReader(std::string source) : source_(std::move(source)) {
    isRtf_ = source_.starts_with("{\\rtf");
    if (isRtf_) {
        RtfParser(*this).Run();
        return;
    }
    text_ = source_;
    units_.reserve(source_.size());
    for (std::size_t i = 0; i < source_.size(); ++i) {
        units_.push_back({i, i + 1, i});
    }
}

std::size_t RtfReader::UnitOfText(std::size_t textIndex) const {
    // The last unit that begins at or before textIndex.
    const auto it = std::upper_bound(
        units_.begin(), units_.end(), textIndex,
        [](std::size_t index, const Unit& unit) { return index < unit.TextBegin; });
    return static_cast<std::size_t>(it - units_.begin()) - 1;
}

RtfReader::Span RtfReader::SourceOf(std::size_t textIndex) const {
    if (textIndex >= text_.size()) {
        return {};
    }
    const Unit& unit = units_[UnitOfText(textIndex)];
    return {unit.SrcBegin, unit.SrcEnd};
}

bool RtfReader::EndsBareWord(std::size_t srcPos) const {
    return std::binary_search(bareWordEnds_.begin(), bareWordEnds_.end(), srcPos);
}

std::string RtfReader::Encode(std::string_view text) const {
    if (!isRtf_) {
        return std::string(text);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out += "\\par ";
        } else if (c < 0x20 || c >= 0x80) {
            out += "\\'";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string RtfReader::Splice(std::span<const TTextEdit> edits) const {
    if (!isRtf_) {
        return ApplyTextEdits(source_, edits);
    }
    std::string out;
    out.reserve(source_.size());
    std::size_t copied = 0;       // source bytes written so far
    std::size_t nextFreeUnit = 0; // units before this one belong to earlier edits
    for (const TTextEdit& edit : edits) {
        if (edit.Pos > text_.size() || edit.Len > text_.size() - edit.Pos) {
            continue;
        }
        std::size_t first = 0;
        std::size_t last = 0; // one past the last covered unit
        std::size_t insertAt = 0;
        if (edit.Len == 0) {
            first = last = edit.Pos < text_.size() ? UnitOfText(edit.Pos) : units_.size();
            if (first < units_.size()) {
                insertAt = units_[first].SrcBegin;
            } else {
                insertAt = units_.empty() ? source_.size() : units_.back().SrcEnd;
            }
        } else {
            first = UnitOfText(edit.Pos);
            last = UnitOfText(edit.Pos + edit.Len - 1) + 1;
            insertAt = units_[first].SrcBegin;
        }
        if (first < nextFreeUnit || insertAt < copied) {
            continue;
        }
        out.append(source_, copied, insertAt - copied);
        // A control word without a delimiter before the written text or before a
        // removed character gets one, so that nothing joins it.
        if (EndsBareWord(insertAt)) {
            out += ' ';
        }
        out += Encode(edit.Text);
        copied = insertAt;
        for (std::size_t u = first; u < last; ++u) {
            const Unit& unit = units_[u];
            out.append(source_, copied, unit.SrcBegin - copied);
            if (u != first && EndsBareWord(unit.SrcBegin)) {
                out += ' ';
            }
            copied = unit.SrcEnd;
        }
        nextFreeUnit = std::max(last, first + (edit.Len == 0 ? 0 : 1));
    }
    out.append(source_, copied);
    return out;
}

std::string RtfPlainText(std::string_view rtf) {
    return RtfReader(std::string(rtf)).Text();
}

std::string RtfReplaceAll(std::string_view rtf, std::string_view find, std::string_view replacement,
                          bool ignoreCase) {
    const RtfReader reader{std::string(rtf)};
    const std::vector<TTextEdit> edits =
        ReplaceAllEdits(reader.Text(), find, replacement, ignoreCase);
    if (edits.empty()) {
        return std::string(rtf);
    }
    return reader.Splice(edits);
}

bool IsHiddenDestination(std::string_view name) {
    return std::find(kHiddenDestinations.begin(), kHiddenDestinations.end(), name) !=
           kHiddenDestinations.end();
}

} // namespace tavlets
