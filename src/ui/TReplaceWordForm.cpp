#include "TReplaceWordForm.h"

#include "common/TCodePage.h"

namespace tavlets::ui {

namespace {

using B = TSuffixButton;

const std::array<std::vector<TSuffixButton>, kStandardForms> kButtons = {{
    {{"able", B::Append, "able"},
     {"<-iable", B::DropLast, "iable"},
     {"<-able", B::DropLast, "able"}},
    {{"ance", B::Append, "ance"}, {"<-iance", B::DropLast, "iance"}},
    {{"d", B::Append, "d"},
     {"ed", B::Append, "ed"},
     {"+ed", B::DoubleLast, "ed"},
     {"<-ied", B::DropLast, "ied"}},
    {{"ful", B::Append, "ful"}},
    {{"ing", B::Append, "ing"}, {"+ing", B::DoubleLast, "ing"}, {"<-ing", B::DropLast, "ing"}},
    {{"ion", B::Append, "ion"}, {"<-ion", B::DropLast, "ion"}},
    {{"ly", B::Append, "ly"}},
    {{"ment", B::Append, "ment"}},
    {{"r", B::Append, "r"}, {"er", B::Append, "er"}, {"or", B::Append, "or"}},
    {{"s", B::Append, "s"}, {"es", B::Append, "es"}, {"<-ies", B::DropLast, "ies"}},
    {{"ive", B::Append, "ive"}, {"<-ive", B::DropLast, "ive"}},
}};

bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

} // namespace

const std::vector<TSuffixButton>& SuffixButtons(int form) {
    return kButtons.at(form);
}

std::string SuffixFill(const std::string& word, const TSuffixButton& button) {
    std::string out;
    switch (button.kind) {
    case TSuffixButton::Append:
        out = word + button.ending;
        break;
    case TSuffixButton::DoubleLast:
        out = word + (word.empty() ? std::string() : word.substr(word.size() - 1)) + button.ending;
        break;
    case TSuffixButton::DropLast:
        out = (word.empty() ? word : word.substr(0, word.size() - 1)) + button.ending;
        break;
    }
    out.resize(std::min(out.size(), kSuffixTextMax));
    return out;
}

bool CustomSuffixAllowed(char c, const SuffixLetters& letters) {
    const unsigned char lower = AnsiCodePage().Lower(static_cast<unsigned char>(c));
    for (int form = 0; form < kStandardForms; ++form) {
        if (static_cast<unsigned char>(letters.Letter(form)) == lower) {
            return false;
        }
    }
    return c != '\0';
}

std::string SuffixCaption(const std::string& tavletName, int form, const SuffixLetters& letters) {
    return tavletName + letters.Letter(form);
}

TReplaceWordForm TReplaceWordForm::FromHead(const TTavletHead& head) {
    TReplaceWordForm f;
    f.word = head.BaseWord.Str();
    for (int form = 0; form < SuffixFormCount; ++form) {
        f.texts[form] = head.SuffixText[form].Str();
        f.ticked[form] = (head.SuffixMask & SuffixLetters::Mask(form)) != 0;
    }
    if (head.CustomSuffix != 0) {
        f.customSuffix = std::string(1, static_cast<char>(head.CustomSuffix));
    }
    return f;
}

TDialogCheck<std::string> TReplaceWordForm::Check() const {
    using Check = TDialogCheck<std::string>;
    if (Blank(word)) {
        return Check::Refuse("You must specify a word to replace.", kWordBox);
    }
    for (int form = 0; form < kStandardForms; ++form) {
        if (ticked[form] && Blank(texts[form])) {
            return Check::Refuse("You must specify a replacement.", form);
        }
    }
    if (ticked[SuffixLetters::CustomForm]) {
        if (Blank(customSuffix)) {
            return Check::Refuse("You must specify a custom suffix.", kCustomSuffixBox);
        }
        if (Blank(texts[SuffixLetters::CustomForm])) {
            return Check::Refuse("You must specify a replacement.", SuffixLetters::CustomForm);
        }
    }
    return Check::Accept(word);
}

void TReplaceWordForm::ToHead(TTavletHead& head) const {
    head.BaseWord.Assign(word.substr(0, kSuffixTextMax));
    std::uint16_t mask = 0;
    for (int form = 0; form < SuffixFormCount; ++form) {
        head.SuffixText[form].Assign(texts[form].substr(0, kSuffixTextMax));
        if (ticked[form]) {
            mask |= SuffixLetters::Mask(form);
        }
    }
    head.SuffixMask = mask;
    if (!customSuffix.empty()) {
        head.CustomSuffix = static_cast<std::uint8_t>(customSuffix[0]);
    }
}

} // namespace tavlets::ui
