#include "TfrmProgPrefs.h"

#include "PortableAppIni.h"
#include "RoamdeckHelp.h"
#include "RoamdeckSettings.h"
#include "WindowPlace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <stdexcept>

namespace tavlets::roamdeck {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TfrmProgPrefs::TfrmProgPrefs(TProgramsRec& program, RoamdeckSettings* settings,
                             std::string programFolder, QWidget* parent)
    : QDialog(parent), program_(program), settings_(settings),
      programFolder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("frmProgPrefs"));
    setWindowTitle(QStringLiteral("Program Launch Preferences"));
    lblHeading = new QLabel(this);
    QFont bold = lblHeading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblHeading->setFont(bold);
    edtExe = new QLineEdit(this);
    edtName = new QLineEdit(this);
    edtDescription = new QLineEdit(this);
    edtDescription->setMinimumWidth(320);
    chkAutoRun = new QCheckBox(QStringLiteral("Automatically Run when Roamdeck starts"), this);
    lblIniPath = new QLabel(Q(program_.IniPath()), this);
    lblIniPath->setEnabled(false);
    lblIniPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnApply = new QPushButton(QStringLiteral("&Apply"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Exe:"), edtExe);
    form->addRow(QStringLiteral("Name:"), edtName);
    form->addRow(QStringLiteral("Description:"), edtDescription);
    form->addRow(QString(), chkAutoRun);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(lblHeading);
    column->addLayout(form);
    column->addLayout(buttons);
    column->addWidget(lblIniPath);

    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (SetPreferences()) {
            accept();
        }
    });
    connect(btnApply, &QPushButton::clicked, this, [this] { SetPreferences(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this,
            [this] { ShowRoamdeckHelp(this, programFolder_, "Program_Launch_Preferences"); });

    GetPreferences();
}

void TfrmProgPrefs::ShowHeading() {
    lblHeading->setText(Q(program_.name) + QStringLiteral(" Launch Preferences"));
}

void TfrmProgPrefs::GetPreferences() {
    ShowHeading();
    const PortableAppRead read = ReadPortableApp(program_.IniPath());
    if (!read.exists || !read.readable) {
        return;
    }
    edtExe->setText(Q(read.info.exe));
    edtName->setText(Q(read.info.name));
    edtDescription->setText(Q(read.info.description));
    chkAutoRun->setChecked(read.info.autoRun);
}

bool TfrmProgPrefs::SetPreferences() {
    PortableAppInfo info;
    info.exe = edtExe->text().toStdString();
    info.name = edtName->text().toStdString();
    info.description = edtDescription->text().toStdString();
    info.autoRun = chkAutoRun->isChecked();
    try {
        WritePortableApp(program_.IniPath(), info);
    } catch (const std::exception& e) {
        QMessageBox::warning(
            this, windowTitle(),
            Q(program_.name) + QStringLiteral(": the preferences were not saved.\n") + Q(e.what()));
        return false;
    }
    program_.name = info.name;
    program_.description = info.description;
    program_.autoRun = info.autoRun;
    ShowHeading();
    emit Applied();
    return true;
}

void TfrmProgPrefs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        RestorePlace(*this, settings_, config::FormBorder::Dialog);
    }
}

void TfrmProgPrefs::done(int result) {
    SavePlace(*this, settings_, config::FormBorder::Dialog);
    QDialog::done(result);
}

} // namespace tavlets::roamdeck
