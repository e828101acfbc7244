/*
 * Maps preference locations and data scopes to display and identifier names; values outside the
 * enums give an empty string.
 */
#include "ConfigTypes.h"

namespace tavlets::config {

std::string LocationDisplayName(TPrefLocation location) {
    switch (location) {
    case plRegistry:
        return "Registry";
    case plFile:
        return "File";
    case plOnUSB:
        return "On USB";
    case plUserRegistry:
        return "User Registry";
    }
    // Reached only for a location that matches no case, since that switch has no default.
    return {};
}

std::string ScopeName(int scope) {
    switch (scope) {
    case cfgPerUserRoam:
        return "cfgPerUserRoam";
    case cfgPerUserNonRoam:
        return "cfgPerUserNonRoam";
    case cfgPerMachine:
        return "cfgPerMachine";
    default:
        return {};
    }
}

} // namespace tavlets::config
