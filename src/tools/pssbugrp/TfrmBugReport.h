#pragma once
// The bug reporter's window after a program has met an error it could not
// recover from: what happened in plain words, the report itself (shown on
// request), and the ways to pass it on: copy it, save it elsewhere, a new
// e-mail to the maker, or the maker's web page. It sends nothing itself.

#include "ReporterArguments.h"
#include "TDesktopActions.h"
#include "TReporterSettings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavlets::tools {

inline constexpr const char* kMakerName = "Penwright Software Solutions";
inline constexpr const char* kMakerMail = "support@tavlets.com";
inline constexpr const char* kMakerSite = "https://www.tavlets.com/";

class TfrmBugReport : public QDialog {
    Q_OBJECT
public:
    // reportNumber: the report's number among the product's reports; 0 when unknown.
    TfrmBugReport(TReporterArguments arguments, QString settingsFile, TDesktopActions desktop,
                  int reportNumber = 0, QWidget* parent = nullptr);

    // The report as passed on: the sender's name and address when set, then
    // the report file's text.
    QString ReportText() const;
    QString Summary() const;

    void CopyReport();
    // False when the user cancelled or the file could not be written.
    bool SaveReportAs();
    bool MailReport();
    bool OpenWebPage();
    void ToggleDetails();

    QPlainTextEdit* Details() const { return details_; }
    QLineEdit* NameBox() const { return name_; }
    QLineEdit* EmailBox() const { return email_; }
    QLabel* StatusLine() const { return status_; }

private:
    void SaveSender();

    TReporterArguments arguments_;
    QString settingsFile_;
    TDesktopActions desktop_;
    int reportNumber_ = 0;
    QString report_;
    bool reportRead_ = false;
    QLabel* status_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* email_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QPushButton* detailsButton_ = nullptr;
};

} // namespace tavlets::tools
