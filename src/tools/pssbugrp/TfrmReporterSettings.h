#pragma once
// The bug reporter's settings window, opened from a program's "Configure Bug
// Reporter...": the name and e-mail address put into the reports the user
// sends, and the maker's web page.

#include "TDesktopActions.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace tavlets::tools {

class TfrmReporterSettings : public QDialog {
    Q_OBJECT
public:
    TfrmReporterSettings(const QString& product, const QString& webSite, QString settingsFile,
                         TDesktopActions desktop, QWidget* parent = nullptr);

    // OK: an address that does not look like one keeps the window open with
    // the box focused; otherwise the settings are saved and the window closes.
    void accept() override;
    bool OpenWebPage();

    QLineEdit* NameBox() const { return name_; }
    QLineEdit* EmailBox() const { return email_; }
    QLabel* Problem() const { return problem_; }
    const QString& WebSite() const { return webSite_; }

private:
    QString settingsFile_;
    QString webSite_;
    TDesktopActions desktop_;
    QLineEdit* name_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace tavlets::tools
