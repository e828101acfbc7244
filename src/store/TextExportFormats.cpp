#include "TextExportFormats.h"

namespace tavlets::store {

namespace {

constexpr const char* Crlf = "\r\n";

char LetterOf(const TMemRec& row, int form, const SuffixLetters& letters) {
    return letters.Letter(form, static_cast<char>(row.CustomSuffix));
}

} // namespace

std::string TaggedText(const TMemRecArray& rows, const SuffixLetters& letters) {
    std::string out;
    for (int i = 0; i < rows.Count(); ++i) {
        const TMemRec& row = rows.Get(i);
        if (i > 0) {
            out += Crlf;
        }
        out += "<ITEM NAME>";
        out += row.Name.View();
        out += Crlf;
        if (row.SuffixMask != 0) {
            out += "<REPLACE>";
            out += row.BaseWord.View();
            out += Crlf;
            for (int form = 0; form < SuffixFormCount; ++form) {
                if (row.SuffixMask & SuffixLetters::Mask(form)) {
                    out += "<SUFFIX>";
                    out += LetterOf(row, form, letters);
                    out += ':';
                    out += row.SuffixText[form].View();
                    out += Crlf;
                }
            }
        }
        out += row.Replacement();
    }
    return out;
}

std::string TavletListing(const TMemRecArray& rows, const SuffixLetters& letters) {
    std::string out;
    for (int i = 0; i < rows.Count(); ++i) {
        const TMemRec& row = rows.Get(i);
        out += "Tavlet: ";
        out += row.Name.View();
        out += Crlf;
        for (int form = 0; form < SuffixFormCount; ++form) {
            if (row.SuffixMask & SuffixLetters::Mask(form)) {
                out += "Suffix ";
                out += LetterOf(row, form, letters);
                out += ": Replace ";
                out += row.BaseWord.View();
                out += " with ";
                out += row.SuffixText[form].View();
                out += Crlf;
            }
        }
        const std::string_view text = row.Replacement();
        out += "Replacement Text: ";
        out += text.substr(0, text.find('\0'));
        out += Crlf;
        out += Crlf;
    }
    return out;
}

} // namespace tavlets::store
