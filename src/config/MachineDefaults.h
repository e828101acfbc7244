#pragma once
// The defaults for all users: the user's settings of a fixed list of groups,
// copied into the machine-wide hive that lies beneath every user's own
// values. The program copies them itself when the user may write that hive,
// and through prefhelper otherwise; both use the functions here.

#include "RegHive.h"

#include <optional>
#include <string>
#include <vector>

namespace tavlets::config {

// The groups, in order, each followed by a comma (the argument of prefhelper's
// "/PrefsDefault:").
inline const std::string kDefaultGroupList =
    "Activation,AdvOptions,Appearance,Backup,Delays,Dialogs,Dictionary,Dont Ask,File Paths,"
    "Files,Fonts,General,Miscellaneous,Network,Printer,Startup,";

// The group names of a comma-terminated list. Nothing when the list is empty,
// does not end with a comma, or names a group that is not one of
// kDefaultGroupList (any case; a name is given as listed there) or names one
// twice.
std::optional<std::vector<std::string>> ParseDefaultGroups(const std::string& list);

// Copies each group's key of the user's hive (values and sub-keys) over the
// same key of the machine hive. A value the user does not have keeps the
// machine's, as it is what the user sees; the open-file list ("Files") is
// one whole, so the user's list replaces the machine's. Returns the number of
// values copied.
int CopyGroupsToMachine(const RegHive& user, RegHive& machine,
                        const std::vector<std::string>& groups);

} // namespace tavlets::config
