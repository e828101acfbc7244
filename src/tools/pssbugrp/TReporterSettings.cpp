/*
 * Reads and writes the sender's name and address as Reporter/Name and Reporter/Email in an INI
 * file under the user's generic config folder. It also checks an address loosely before it is
 * kept.
 */
#include "TReporterSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace tavlets::tools {

TReporterSettings TReporterSettings::Load(const QString& file) {
    QSettings settings(file, QSettings::IniFormat);
    return {settings.value(QStringLiteral("Reporter/Name")).toString(),
            settings.value(QStringLiteral("Reporter/Email")).toString()};
}

bool TReporterSettings::Save(const QString& file) const {
    // The folder is made first; a write that still fails shows in status() after sync().
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Reporter/Name"), name.trimmed());
    settings.setValue(QStringLiteral("Reporter/Email"), email.trimmed());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString ReporterSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Penwright Software Solutions/PSSBugRp.ini");
}

bool PlausibleEmail(const QString& email) {
    const QString text = email.trimmed();
    static const QRegularExpression address(
        QStringLiteral(R"(^[^@\s<>"]+@[^@\s<>"]+\.[^@\s<>"]+$)"));
    return text.isEmpty() || address.match(text).hasMatch();
}

} // namespace tavlets::tools
