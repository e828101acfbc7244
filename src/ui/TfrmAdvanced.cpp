#include "TfrmAdvanced.h"

#include "DialogSupport.h"
#include "THelp.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmAdvanced::TfrmAdvanced(QWidget* parent, const TAdvancedValues& values,
                           const TGlobalTavletSettings& global)
    : QDialog(parent) {
    InstallHelpKey(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Advanced Settings"));
    lblNote = new QLabel(QStringLiteral("Note, these settings are controlled from the main "
                                        "Preferences window.  If they are disabled, then you "
                                        "need to adjust the settings in the Preferences window."),
                         this);
    lblNote->setWordWrap(true);
    rbClipboard = new QRadioButton(QStringLiteral("Playback using &Clipboard"), this);
    rbKeyboard = new QRadioButton(QStringLiteral("Playback using &Keyboard"), this);
    (values.useClipboard ? rbClipboard : rbKeyboard)->setChecked(true);
    lblDelay = new QLabel(QStringLiteral("Keyboard Text Delay:"), this);
    edtDelay = new QLineEdit(QString::number(values.keyDelay), this);
    edtDelay->setValidator(new DigitsValidator(edtDelay));
    lblMicroseconds = new QLabel(QStringLiteral("microseconds"), this);

    const bool playback = global.execution == 2;
    rbClipboard->setEnabled(playback);
    rbKeyboard->setEnabled(playback);
    const bool delay = global.textMethod == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{lblDelay, edtDelay, lblMicroseconds}) {
        w->setEnabled(delay);
    }

    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(lblDelay);
    delayRow->addWidget(edtDelay);
    delayRow->addWidget(lblMicroseconds);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addWidget(rbClipboard);
    layout->addWidget(rbKeyboard);
    layout->addLayout(delayRow);
    layout->addWidget(OkCancelButtons(this));
}

TAdvancedValues TfrmAdvanced::Values() const {
    return TAdvancedValues{rbClipboard->isChecked(), LeadingNumber(S(edtDelay->text()))};
}

std::optional<TAdvancedValues> TfrmAdvanced::Execute(QWidget* parent, const TAdvancedValues& values,
                                                     const TGlobalTavletSettings& global) {
    TfrmAdvanced dialog(parent, values, global);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Values();
}

} // namespace tavlets::ui
