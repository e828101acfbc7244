/*
 * Runs the Replace Word dialog, which edits a tavlet's replacement word and the texts of its
 * suffix forms. The constructor loads a TReplaceWordForm from the head into a word box and one row
 * per suffix form: a check box, then either fill buttons or the custom suffix box, then a text
 * box. UpdateControls keeps the enabling in step with the word and the ticks. OK goes through
 * TryAccept, which reads the controls back with Form, lets Check refuse with a message and a field
 * to focus, or else writes into the dialog's own copy of the head. Text passes between Qt and the
 * form in the ANSI code page.
 */
#include "TfrmReplace.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "common/TCodePage.h"
#include "common/UserPrompt.h"
#include "config/TConfigManager.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlets::ui {

namespace {

// Qt text goes to UTF-8 and then to the ANSI code page, the encoding the form's fields hold.
std::string Ansi(const QString& text) {
    return AnsiCodePage().FromUtf8(S(text));
}
// The reverse of Ansi: ANSI bytes to UTF-8, then to QString.
QString Wide(const std::string& ansi) {
    return Q(AnsiCodePage().ToUtf8(ansi));
}
// Doubles each '&' so the caption shows it instead of taking it as a mnemonic: "R&D" is displayed
// as "R&D", not as "RD" with D underlined.
QString Escaped(QString caption) {
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Does nothing when the prompt setting is off, suffixes are already in use, or no notice callback
// was given. Otherwise the flag the notice hands back becomes the new "Prompt Suffix Replace" and
// is saved at once.
void WarnSuffixActivation(config::TConfigManager& settings, const NoticeFn& showNotice) {
    if (!settings.Boolean("Prompt Suffix Replace") || settings.Boolean("Use Suffix") ||
        !showNotice) {
        return;
    }
    const bool again = showNotice(
        "You must have the Suffix Activation selected in order to use these keys.\r\n\r\n"
        "The Suffix Activation can be found under Options | Preferences | General.",
        "Warning", true);
    settings.SetBoolean("Prompt Suffix Replace", again);
    settings.SaveSetting("Prompt Suffix Replace");
}

// Empty is Acceptable so the box can be cleared. Any other text must convert to exactly one ANSI
// byte that CustomSuffixAllowed accepts for these letters. Anything else is Invalid and the edit
// refuses the keystroke; two characters are one example.
QValidator::State CustomSuffixValidator::validate(QString& input, int& /*pos*/) const {
    if (input.isEmpty()) {
        return Acceptable;
    }
    const std::string ansi = Ansi(input);
    return ansi.size() == 1 && CustomSuffixAllowed(ansi[0], letters_) ? Acceptable : Invalid;
}

TfrmReplace::TfrmReplace(QWidget* parent, UserPrompt& prompt, const TTavletHead& head,
                         const SuffixLetters& letters)
    : QDialog(parent), prompt_(prompt), head_(head), letters_(letters) {
    InstallHelpKey(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Replace Word"));
    const TReplaceWordForm form = TReplaceWordForm::FromHead(head);
    const std::string name = head.Name.Str();

    edtWord = new QLineEdit(Wide(form.word), this);
    edtWord->setMaxLength(static_cast<int>(kSuffixTextMax));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Word to Replace:"), this));
    top->addWidget(edtWord, 1);

    auto* rows = new QGridLayout;
    for (int f = 0; f < SuffixFormCount; ++f) {
        // The custom row has the caption "Custom" and gets the one-character suffix box where the
        // other rows have fill buttons.
        const bool custom = f == SuffixLetters::CustomForm;
        cbxForm[f] = new QCheckBox(custom ? QStringLiteral("Custom")
                                          : Escaped(Wide(SuffixCaption(name, f, letters))),
                                   this);
        cbxForm[f]->setChecked(form.ticked[f]);
        edtText[f] = new QLineEdit(Wide(form.texts[f]), this);
        edtText[f]->setMaxLength(static_cast<int>(kSuffixTextMax));
        rows->addWidget(cbxForm[f], f, 0);
        auto* buttons = new QHBoxLayout;
        if (custom) {
            edtCustomSuffix = new QLineEdit(Wide(form.customSuffix), this);
            edtCustomSuffix->setMaxLength(1);
            edtCustomSuffix->setMaximumWidth(30);
            // The validator's parent is the edit box, so Qt deletes it along with the box.
            edtCustomSuffix->setValidator(new CustomSuffixValidator(edtCustomSuffix, letters));
            buttons->addWidget(new QLabel(QStringLiteral("Suffix:"), this));
            buttons->addWidget(edtCustomSuffix);
            buttons->addWidget(new QLabel(QStringLiteral("Text:"), this));
        } else {
            for (const TSuffixButton& b : SuffixButtons(f)) {
                auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
                // Without this, a fill button that has focus would become the default button that
                // Enter presses.
                button->setAutoDefault(false);
                // f and b are captured by value, so each button fills its own row with its own
                // suffix rule after the loop has moved on.
                connect(button, &QPushButton::clicked, this, [this, f, b] { Fill(f, b); });
                btnFill[f].push_back(button);
                buttons->addWidget(button);
            }
        }
        buttons->addStretch(1);
        rows->addLayout(buttons, f, 1);
        rows->addWidget(edtText[f], f, 2);
        connect(cbxForm[f], &QCheckBox::toggled, this, &TfrmReplace::UpdateControls);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(rows);
    layout->addWidget(OkCancelButtons(this));
    connect(edtWord, &QLineEdit::textChanged, this, &TfrmReplace::UpdateControls);
    // Runs once so the enabled states match the loaded form before the dialog is shown.
    UpdateControls();
}

void TfrmReplace::UpdateControls() {
    // A blank or whitespace-only word disables every form check box. The text boxes follow only
    // their own tick, so a row that is ticked stays editable.
    const bool word = !edtWord->text().trimmed().isEmpty();
    for (int f = 0; f < SuffixFormCount; ++f) {
        cbxForm[f]->setEnabled(word);
        const bool on = cbxForm[f]->isChecked();
        edtText[f]->setEnabled(on);
        // Only the standard forms have fill buttons; btnFill holds kStandardForms lists.
        if (f < kStandardForms) {
            for (QPushButton* b : btnFill[f]) {
                b->setEnabled(on);
            }
        }
    }
    edtCustomSuffix->setEnabled(cbxForm[SuffixLetters::CustomForm]->isChecked());
}

// Replaces the row's text with SuffixFill applied to the current word (ANSI) and this button's
// rule.
void TfrmReplace::Fill(int form, const TSuffixButton& button) {
    edtText[form]->setText(Wide(SuffixFill(Ansi(edtWord->text()), button)));
}

TReplaceWordForm TfrmReplace::Form() const {
    TReplaceWordForm f;
    f.word = Ansi(edtWord->text());
    for (int i = 0; i < SuffixFormCount; ++i) {
        f.texts[i] = Ansi(edtText[i]->text());
        f.ticked[i] = cbxForm[i]->isChecked();
    }
    f.customSuffix = Ansi(edtCustomSuffix->text());
    return f;
}

// On failure, the field Check names chooses the focus: the word box, the custom suffix box, or
// otherwise that index into edtText. head_ stays untouched. On success the form is written into
// head_, and the checked value, converted from ANSI to UTF-8, becomes word_.
bool TfrmReplace::TryAccept() {
    const TReplaceWordForm form = Form();
    const auto check = form.Check();
    if (!check.Ok()) {
        QWidget* focus = check.field == kWordBox           ? edtWord
                         : check.field == kCustomSuffixBox ? edtCustomSuffix
                                                           : edtText[check.field];
        ShowRefusal(prompt_, ProgramName() + " ReplaceWord Error",
                    check.message + "\r\nPlease correct.", focus);
        return false;
    }
    form.ToHead(head_);
    word_ = AnsiCodePage().ToUtf8(*check.value);
    return true;
}

// A refused form returns false here, so the dialog stays open for correction.
void TfrmReplace::accept() {
    if (TryAccept()) {
        QDialog::accept();
    }
}

// With null settings, the default suffix letters are used and no notice is shown. The notice comes
// after the dialog is built but before exec. The caller's head is replaced only on Accepted.
std::optional<std::string> TfrmReplace::Execute(QWidget* parent, UserPrompt& prompt,
                                                TTavletHead& head, config::TConfigManager* settings,
                                                const NoticeFn& showNotice) {
    const SuffixLetters letters = settings ? settings->Suffixes() : SuffixLetters();
    TfrmReplace dialog(parent, prompt, head, letters);
    if (settings != nullptr) {
        WarnSuffixActivation(*settings, showNotice);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    head = dialog.Head();
    return dialog.Word();
}

} // namespace tavlets::ui
