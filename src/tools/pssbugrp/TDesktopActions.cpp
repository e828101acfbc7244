/*
 * Builds the reporter's desktop actions. Mail goes through xdg-email when it is found on the PATH,
 * else through a mailto: URL. Web pages go through the desktop's opener, and the save name comes
 * from a file dialog. Desktop() fills the callbacks once, and attachFiles tells callers whether
 * openMail can take an attachment.
 */
#include "TDesktopActions.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

namespace tavlets::tools {

QUrl MailtoUrl(const TMailMessage& message) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(message.to);
    QUrlQuery query;
    // toPercentEncoding escapes all but unreserved characters, so an '&' or '=' in the subject or
    // body stays inside its own query value.
    const auto encoded = [](const QString& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    query.addQueryItem(QStringLiteral("subject"), encoded(message.subject));
    query.addQueryItem(QStringLiteral("body"), encoded(message.body));
    url.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

TDesktopActions TDesktopActions::Desktop() {
    TDesktopActions actions;
    const QString xdgEmail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    actions.attachFiles = !xdgEmail.isEmpty();
    // The path found above is captured, so xdg-email is looked up once per Desktop() call, not
    // once per message.
    actions.openMail = [xdgEmail](const TMailMessage& message) {
        if (xdgEmail.isEmpty()) {
            return QDesktopServices::openUrl(MailtoUrl(message));
        }
        // Each piece is an argument of its own: nothing in them is read as an option or
        // by a shell.
        QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                              message.subject, QStringLiteral("--body"), message.body};
        if (!message.attachment.isEmpty()) {
            arguments << QStringLiteral("--attach") << message.attachment;
        }
        // The recipient goes last, after all the options and their values.
        arguments << message.to;
        return QProcess::startDetached(xdgEmail, arguments);
    };
    actions.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    actions.chooseSaveFile = [](const QString& suggested) {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save Report As"), suggested,
                                            QStringLiteral("Text files (*.txt);;All files (*)"));
    };
    return actions;
}

} // namespace tavlets::tools
