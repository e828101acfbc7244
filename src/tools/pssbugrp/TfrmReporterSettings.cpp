/*
 * Builds the reporter's settings dialog. It says what the reporter does, edits the saved sender
 * name and address, and offers the maker's page. OK runs the overriding accept(), which checks and
 * saves before closing; Cancel closes without saving.
 */
#include "TfrmReporterSettings.h"

#include "ReporterArguments.h"
#include "TReporterSettings.h"
#include "TfrmBugReport.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlets::tools {

TfrmReporterSettings::TfrmReporterSettings(const QString& product, const QString& webSite,
                                           QString settingsFile, TDesktopActions desktop,
                                           QWidget* parent)
    : QDialog(parent), settingsFile_(std::move(settingsFile)),
      webSite_(QString::fromStdString(WebPageOrDefault(webSite.toStdString(), kMakerSite))),
      desktop_(std::move(desktop)) {
    setWindowTitle(product + QStringLiteral(" Bug Reporter"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        QStringLiteral("When %1 meets a problem it cannot recover from, this reporter shows what "
                       "happened and helps you send the report to %2. It never sends anything "
                       "by itself.\n\nThe name and e-mail address below are put into the reports "
                       "you send, so that we can answer you. Both may stay empty.")
            .arg(product, QString::fromUtf8(kMakerName)));
    text->setWordWrap(true);
    layout->addWidget(text);

    const TReporterSettings settings = TReporterSettings::Load(settingsFile_);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(settings.name);
    email_ = new QLineEdit(settings.email);
    form->addRow(QStringLiteral("Your &name:"), name_);
    form->addRow(QStringLiteral("Your e-&mail address:"), email_);
    layout->addLayout(form);
    problem_ = new QLabel;
    problem_->setWordWrap(true);
    layout->addWidget(problem_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* web =
        buttons->addButton(QStringLiteral("&Web Page"), QDialogButtonBox::ActionRole);
    connect(web, &QPushButton::clicked, this, [this] { OpenWebPage(); });
    // accepted is wired to the override rather than QDialog::accept, so the check and save run
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmReporterSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TfrmReporterSettings::accept() {
    // On a bad address the dialog stays open with the reason in problem_, and the whole address is
    // selected for retyping.
    if (!PlausibleEmail(email_->text())) {
        problem_->setText(
            QStringLiteral("The e-mail address does not look like one.\r\nPlease correct."));
        email_->setFocus();
        email_->selectAll();
        return;
    }
    // Both values are stored trimmed, so spaces around the name or address do not reach the file.
    const TReporterSettings settings{name_->text().trimmed(), email_->text().trimmed()};
    if (!settings.Save(settingsFile_)) {
        problem_->setText(
            QStringLiteral("The settings could not be saved to \"%1\".").arg(settingsFile_));
        return;
    }
    // The dialog is closed only after the settings were written.
    QDialog::accept();
}

bool TfrmReporterSettings::OpenWebPage() {
    return desktop_.openUrl && desktop_.openUrl(QUrl(webSite_));
}

} // namespace tavlets::tools
