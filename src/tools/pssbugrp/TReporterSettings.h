#pragma once
// The bug reporter's own settings: the name and e-mail address the user wants
// in the reports sent to the maker. Kept in an INI file of the reporter's own.

#include <QString>

namespace tavlets::tools {

struct TReporterSettings {
    QString name;
    QString email;

    static TReporterSettings Load(const QString& file);
    // False when the file could not be written.
    bool Save(const QString& file) const;
};

// Where the settings are kept for this user.
QString ReporterSettingsFile();

// An empty address, or one that looks like an address (a name, "@", a domain,
// no spaces).
bool PlausibleEmail(const QString& email);

} // namespace tavlets::tools
