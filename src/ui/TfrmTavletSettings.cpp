/*
 * Runs the Tavlet Settings dialog, which chooses between the global settings and custom case and
 * keystroke options for one tavlet. The case and Other groups are enabled only for the custom
 * choice. The advanced values, clipboard use and key delay, live in advanced_ and change only
 * through runAdvanced. Options collects the controls and advanced_. The head-based Execute turns
 * the head into shown options and runs the dialog on them. It writes back only a result that
 * differs from what was shown.
 */
#include "TfrmTavletSettings.h"

#include "DialogSupport.h"
#include "THelp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmTavletSettings::TfrmTavletSettings(QWidget* parent, const TTavletOptions& shown,
                                       const TGlobalTavletSettings& global)
    : QDialog(parent), advanced_{shown.useClipboard, shown.keyDelay} {
    InstallHelpKey(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Tavlet Settings"));
    // global is captured by value, so the Advanced step does not depend on the caller's object
    // still existing.
    runAdvanced = [this, global](const TAdvancedValues& values) {
        return TfrmAdvanced::Execute(this, values, global);
    };

    rbGlobal = new QRadioButton(QStringLiteral("Use &Global Settings"), this);
    rbCustom = new QRadioButton(QStringLiteral("&Customize Macro Settings"), this);
    (shown.useGlobal ? rbGlobal : rbCustom)->setChecked(true);

    grpCase = new QGroupBox(QStringLiteral("Case Sensitivity"), this);
    rbCaseFirst = new QRadioButton(
        QStringLiteral("&Match Uppercase First Char Between Tavlet && Text"), grpCase);
    cbxNoLower = new QCheckBox(QStringLiteral("Do not lowercase the first letter"), grpCase);
    rbCaseExact =
        new QRadioButton(QStringLiteral("&Require Exact Upper/Lowercase Match on Tavlet"), grpCase);
    // In the line below, caseMode 1 ticks the first-character option, 2 ticks exact match, and any
    // other value ticks None. Options maps None back to 3, so a shown mode of 0 comes back as 3.
    rbCaseNone = new QRadioButton(QStringLiteral("&None"), grpCase);
    (shown.caseMode == 1   ? rbCaseFirst
     : shown.caseMode == 2 ? rbCaseExact
                           : rbCaseNone)
        ->setChecked(true);
    cbxNoLower->setChecked(shown.noLower);
    auto* caseLayout = new QVBoxLayout(grpCase);
    caseLayout->addWidget(rbCaseFirst);
    auto* noLowerRow = new QHBoxLayout;
    // Indented under the first-character option, the only mode in which it applies.
    noLowerRow->addSpacing(20);
    noLowerRow->addWidget(cbxNoLower);
    caseLayout->addLayout(noLowerRow);
    caseLayout->addWidget(rbCaseExact);
    caseLayout->addWidget(rbCaseNone);

    grpOther = new QGroupBox(QStringLiteral("Other"), this);
    cbxNoRemove = new QCheckBox(QStringLiteral("&Do Not Remove Keystrokes Typed"), grpOther);
    cbxNoRemove->setChecked(shown.noRemove);
    auto* otherLayout = new QVBoxLayout(grpOther);
    otherLayout->addWidget(cbxNoRemove);

    btnAdvanced = new QPushButton(QStringLiteral("&Advanced"), this);
    btnAdvanced->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdvanced);
    buttons->addStretch(1);
    buttons->addWidget(OkCancelButtons(this));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rbGlobal);
    layout->addWidget(rbCustom);
    layout->addWidget(grpCase);
    layout->addWidget(grpOther);
    layout->addLayout(buttons);

    // Each toggle of any radio button reruns UpdateControls.
    for (QRadioButton* b : {rbGlobal, rbCustom, rbCaseFirst, rbCaseExact, rbCaseNone}) {
        connect(b, &QRadioButton::toggled, this, &TfrmTavletSettings::UpdateControls);
    }
    connect(btnAdvanced, &QPushButton::clicked, this, &TfrmTavletSettings::AdvancedClicked);
    UpdateControls();
}

void TfrmTavletSettings::UpdateControls() {
    const bool custom = rbCustom->isChecked();
    // The group boxes carry the two labels.
    grpCase->setEnabled(custom);
    grpOther->setEnabled(custom);
    // This box needs both the custom choice and the first-character mode. It keeps its tick while
    // disabled, and Options reads that tick regardless.
    cbxNoLower->setEnabled(custom && rbCaseFirst->isChecked());
}

void TfrmTavletSettings::AdvancedClicked() {
    // Cancelling the Advanced step keeps the earlier values.
    if (const auto values = runAdvanced(advanced_)) {
        advanced_ = *values;
    }
}

TTavletOptions TfrmTavletSettings::Options() const {
    TTavletOptions o;
    o.useGlobal = rbGlobal->isChecked();
    o.caseMode = rbCaseFirst->isChecked() ? 1 : rbCaseExact->isChecked() ? 2 : 3;
    o.noRemove = cbxNoRemove->isChecked();
    o.noLower = cbxNoLower->isChecked();
    o.useClipboard = advanced_.useClipboard;
    o.keyDelay = advanced_.keyDelay;
    return o;
}

std::optional<TTavletOptions> TfrmTavletSettings::Execute(QWidget* parent,
                                                          const TTavletOptions& shown,
                                                          const TGlobalTavletSettings& global) {
    TfrmTavletSettings dialog(parent, shown, global);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Options();
}

// Returns true only when the options were written and HeadChanged finds a difference. It returns
// false on Cancel or when nothing was changed.
bool TfrmTavletSettings::Execute(QWidget* parent, TTavletHead& head,
                                 const TGlobalTavletSettings& global) {
    const TTavletOptions shown = TTavletOptions::Shown(head, global);
    const auto options = Execute(parent, shown, global);
    // OK on what was shown leaves the head alone: the dialog shows some
    // values other than the stored ones (a case mode outside 1..3 as none,
    // the global values while the tavlet follows them), and writing those
    // back would mark the tavlet changed when the user changed nothing.
    if (!options || *options == shown) {
        return false;
    }
    // This copy is kept so that HeadChanged can compare the head before and after ToHead.
    const TTavletHead before = head;
    options->ToHead(head);
    return HeadChanged(before, head);
}

} // namespace tavlets::ui
