/*
 * Builds the problem-report dialog and the actions behind its buttons. The constructor reads the
 * report file once into report_ (reportRead_ marks success) and loads the saved sender. Summary()
 * turns the report's key lines into plain words. ReportText() puts the sender's name and address
 * before the report, and copy, save and mail all pass that text on. Mail, web page and save-name
 * choice go through the TDesktopActions given to it, so the dialog starts no program and shows no
 * file dialog itself.
 */
#include "TfrmBugReport.h"

#include "ErrorReportSummary.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace tavlets::tools {

namespace {

// A report is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 kMaxReport = 1 << 20;
// What a mailto: address can carry in its body.
constexpr int kMaxPastedReport = 16000;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TfrmBugReport::TfrmBugReport(TReporterArguments arguments, QString settingsFile,
                             TDesktopActions desktop, int reportNumber, QWidget* parent)
    : QDialog(parent), arguments_(std::move(arguments)), settingsFile_(std::move(settingsFile)),
      desktop_(std::move(desktop)), reportNumber_(reportNumber) {
    QFile file(Q(arguments_.reportFile));
    // A pipe at the report's name would keep the open waiting for a writer.
    if (QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly)) {
        // At most kMaxReport bytes are read, so a longer file is cut there; the bytes are taken as
        // UTF-8.
        report_ = QString::fromUtf8(file.read(kMaxReport));
        // For a missing or unreadable file this stays false. The copy, save and mail buttons are
        // then disabled, and Summary() only says the report could not be read.
        reportRead_ = true;
    }
    const QString product = Q(arguments_.product);
    setWindowTitle(product + QStringLiteral(" Problem Report"));

    auto* layout = new QVBoxLayout(this);
    // The product name is HTML-escaped because the label's <b> makes Qt show it as rich text.
    auto* headline = new QLabel(
        QStringLiteral("<b>%1 had a problem and closed.</b>").arg(product.toHtmlEscaped()));
    layout->addWidget(headline);
    // Summary() reads report_, reportRead_, arguments_ and reportNumber_, so it must come after
    // the file is read above.
    auto* summary = new QLabel(Summary());
    summary->setObjectName(QStringLiteral("lblSummary"));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary);

    auto* sender = new QFormLayout;
    // The fields start from the saved settings; edits are written back only when mailing, through
    // SaveSender.
    const TReporterSettings settings = TReporterSettings::Load(settingsFile_);
    name_ = new QLineEdit(settings.name);
    email_ = new QLineEdit(settings.email);
    sender->addRow(QStringLiteral("Your &name:"), name_);
    sender->addRow(QStringLiteral("Your e-&mail address:"), email_);
    layout->addLayout(sender);

    detailsButton_ = new QPushButton(QStringLiteral("Show &Report"));
    // Checkable so that the button's state can mirror whether the report is shown; ToggleDetails
    // keeps the two in step.
    detailsButton_->setCheckable(true);
    connect(detailsButton_, &QPushButton::clicked, this, &TfrmBugReport::ToggleDetails);
    layout->addWidget(detailsButton_, 0, Qt::AlignLeft);
    // Filled once from report_ and read-only, so it always shows the file as read, without the
    // sender lines.
    details_ = new QPlainTextEdit(report_);
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);
    details_->setVisible(false);
    layout->addWidget(details_);

    status_ = new QLabel;
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox;
    QPushButton* copy =
        buttons->addButton(QStringLiteral("&Copy Report"), QDialogButtonBox::ActionRole);
    copy->setEnabled(reportRead_);
    connect(copy, &QPushButton::clicked, this, &TfrmBugReport::CopyReport);
    QPushButton* save =
        buttons->addButton(QStringLiteral("Sa&ve Report As..."), QDialogButtonBox::ActionRole);
    save->setEnabled(reportRead_);
    connect(save, &QPushButton::clicked, this, [this] { SaveReportAs(); });
    QPushButton* mail =
        buttons->addButton(QStringLiteral("&E-mail Report..."), QDialogButtonBox::ActionRole);
    mail->setEnabled(reportRead_);
    connect(mail, &QPushButton::clicked, this, [this] { MailReport(); });
    QPushButton* web =
        buttons->addButton(QStringLiteral("&Web Page"), QDialogButtonBox::ActionRole);
    // Unlike copy, save and mail, the web page button stays enabled even when the report could not
    // be read.
    connect(web, &QPushButton::clicked, this, [this] { OpenWebPage(); });
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString TfrmBugReport::Summary() const {
    const QString product = Q(arguments_.product);
    QString text;
    // With no report, only its path is given: no number, no trail and no advice on sending.
    if (!reportRead_) {
        return QStringLiteral("Its problem report could not be read from \"%1\".")
            .arg(Q(arguments_.reportFile));
    }
    const TErrorReportSummary summary = SummariseErrorReport(report_.toStdString());
    // For example, message "Disk full" with class "EInOutError" gives "What happened: Disk full
    // (EInOutError)."; with neither it gives "What happened: an unexpected error.".
    text = QStringLiteral("What happened: ") +
           (summary.message.empty() ? QStringLiteral("an unexpected error") : Q(summary.message));
    if (!summary.className.empty()) {
        text += QStringLiteral(" (") + Q(summary.className) + QStringLiteral(")");
    }
    text += QStringLiteral(".");
    // 0 means the number is unknown, so the line is left out.
    if (reportNumber_ > 0) {
        text += QStringLiteral("\nThis is report number %1.").arg(reportNumber_);
    }
    if (!arguments_.trail.empty()) {
        text += QStringLiteral("\nIt was busy with: ") + Q(arguments_.trail) + QStringLiteral(".");
    }
    // The three-argument arg() fills %1, %2 and %3 in one pass, so a '%' inside the path or
    // product name is not taken as a placeholder.
    text += QStringLiteral(
                "\n\nA report of the problem was written to \"%1\". It tells where in %2 the "
                "problem happened and describes this computer; it holds nothing you typed, none "
                "of your tavlets and nothing from the clipboard.\n\nNothing has been sent. If you "
                "send the report to %3, it helps them fix the problem: open an e-mail with it, "
                "or copy or save it and pass it on your own way.")
                .arg(Q(arguments_.reportFile), product, QString::fromUtf8(kMakerName));
    return text;
}

QString TfrmBugReport::ReportText() const {
    QString text;
    // Header lines end in \r\n like the report's own. A blank line follows only when there is a
    // header, so with both fields empty the result is report_ unchanged.
    if (!name_->text().trimmed().isEmpty()) {
        text += QStringLiteral("Name: ") + name_->text().trimmed() + QStringLiteral("\r\n");
    }
    if (!email_->text().trimmed().isEmpty()) {
        text += QStringLiteral("E-mail: ") + email_->text().trimmed() + QStringLiteral("\r\n");
    }
    if (!text.isEmpty()) {
        text += QStringLiteral("\r\n");
    }
    return text + report_;
}

void TfrmBugReport::ToggleDetails() {
    // Visibility, not the button's checked state, decides the new state, so a direct call and a
    // click behave the same way; the checked state is then set to match.
    const bool show = !details_->isVisible();
    details_->setVisible(show);
    detailsButton_->setChecked(show);
    detailsButton_->setText(show ? QStringLiteral("Hide &Report") : QStringLiteral("Show &Report"));
    adjustSize();
}

void TfrmBugReport::CopyReport() {
    QApplication::clipboard()->setText(ReportText());
    status_->setText(QStringLiteral("The report is on the clipboard."));
}

bool TfrmBugReport::SaveReportAs() {
    // The suggestion is only the report file's name, without its folder. With no chooser, or when
    // the user cancels, nothing is written.
    const QString chosen =
        desktop_.chooseSaveFile
            ? desktop_.chooseSaveFile(QFileInfo(Q(arguments_.reportFile)).fileName())
            : QString();
    if (chosen.isEmpty()) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the chosen one only at commit(), so a
    // failed write leaves an existing file as it was.
    QSaveFile file(chosen);
    const QByteArray bytes = ReportText().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        status_->setText(QStringLiteral("The report could not be saved to \"%1\": %2")
                             .arg(chosen, file.errorString()));
        return false;
    }
    status_->setText(QStringLiteral("The report was saved to \"%1\".").arg(chosen));
    return true;
}

void TfrmBugReport::SaveSender() {
    // Compared with what is stored, so the file is rewritten only when the trimmed name or address
    // has changed.
    const TReporterSettings settings{name_->text().trimmed(), email_->text().trimmed()};
    const TReporterSettings stored = TReporterSettings::Load(settingsFile_);
    if (settings.name != stored.name || settings.email != stored.email) {
        settings.Save(settingsFile_);
    }
}

bool TfrmBugReport::MailReport() {
    // The address is checked before anything is saved or opened, so a bad address is neither
    // stored nor put into a message.
    if (!PlausibleEmail(email_->text())) {
        status_->setText(QStringLiteral("The e-mail address does not look like one.\r\n"
                                        "Please correct."));
        email_->setFocus();
        return false;
    }
    SaveSender();
    const TErrorReportSummary summary = SummariseErrorReport(report_.toStdString());
    TMailMessage message;
    message.to = QString::fromUtf8(kMakerMail);
    // For example, product "Tavlet", number 7 and class "EAccessViolation" give the subject
    // "Tavlet problem report 7: EAccessViolation".
    message.subject = Q(arguments_.product) + QStringLiteral(" problem report");
    if (reportNumber_ > 0) {
        message.subject += QStringLiteral(" ") + QString::number(reportNumber_);
    }
    if (!summary.className.empty()) {
        message.subject += QStringLiteral(": ") + Q(summary.className);
    }
    const QString intro = QStringLiteral("Describe here what you were doing when the problem "
                                         "happened (optional):\r\n\r\n\r\n");
    if (desktop_.attachFiles) {
        message.body = intro + QStringLiteral("The report is attached.\r\n");
        message.attachment = Q(arguments_.reportFile);
        // ReportText() ends with report_, so dropping report_.size() characters leaves just the
        // Name/E-mail lines and their blank line, or nothing.
        const QString sender = ReportText().left(ReportText().size() - report_.size());
        message.body += sender;
    } else {
        // The report is pasted into the body, cut at kMaxPastedReport characters of ReportText();
        // the intro sits outside that cut.
        message.body = intro + ReportText().left(kMaxPastedReport);
    }
    // A missing mail opener counts the same as one that failed.
    const bool opened = desktop_.openMail && desktop_.openMail(message);
    status_->setText(opened ? QStringLiteral("A new message is open in your mail program. Send it "
                                             "from there when you are ready.")
                            : QStringLiteral("No mail program could be opened. Copy or save the "
                                             "report and send it to %1.")
                                  .arg(QString::fromUtf8(kMakerMail)));
    return opened;
}

bool TfrmBugReport::OpenWebPage() {
    // This always opens the built-in site; the web site argument is used only by the settings
    // dialog.
    return desktop_.openUrl && desktop_.openUrl(QUrl(QString::fromUtf8(kMakerSite)));
}

} // namespace tavlets::tools
