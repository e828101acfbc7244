#pragma once
// What the bug reporter asks of the desktop: a new message in the user's mail
// program, a web page in the browser, a file name to save under. Nothing is
// ever sent by the reporter itself; the user sends the message, or not.

#include <QString>
#include <QUrl>

#include <functional>

namespace tavlets::tools {

struct TMailMessage {
    QString to;
    QString subject;
    QString body;
    QString attachment; // a file, or empty
};

struct TDesktopActions {
    // True when a mail program took the message (the attachment is then
    // attached); with attachFiles false the mail opener takes no files.
    std::function<bool(const TMailMessage&)> openMail;
    std::function<bool(const QUrl&)> openUrl;
    // The file to save under, or empty when the user cancelled.
    std::function<QString(const QString& suggested)> chooseSaveFile;
    bool attachFiles = false;

    // The desktop's own: xdg-email when it is there (it attaches files),
    // else a mailto: address through the desktop's opener.
    static TDesktopActions Desktop();
};

// A mailto: address with subject and body.
QUrl MailtoUrl(const TMailMessage& message);

} // namespace tavlets::tools
