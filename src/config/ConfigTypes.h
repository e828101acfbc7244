#pragma once
// Where preferences live and which data scope an access names.

#include <cstdint>
#include <string>

namespace tavlets::config {

// The preference location, chosen once at start from "PrefLocation.ini".
enum TPrefLocation : std::uint8_t {
    plRegistry = 0,     // per-user values over machine-wide values
    plFile = 1,         // three "Tavlets.ini", one per scope
    plOnUSB = 2,        // one "Tavlets.ini" beside the program
    plUserRegistry = 3, // per-user registry only
};

enum TCfgDataScope : std::uint8_t {
    cfgPerUserRoam = 0,
    cfgPerUserNonRoam = 1,
    cfgPerMachine = 2,
};

// The root of every key path.
inline const std::string kRootKey = "Software\\Penwright Software Solutions\\Tavlets 3";
inline const std::string kProductName = "Tavlets";
// The program's four-part file version.
inline const std::string kProgramFileVersion = "3.0.0.0";
// The folder below the special folders (and the documents folder) that holds our files.
inline const std::string kCompanyFolder = "Penwright Software/Tavlets 3/";

// "Registry", "File", "On USB"; "User Registry" for plUserRegistry.
std::string LocationDisplayName(TPrefLocation location);
// "cfgPerUserRoam", ...; empty for a value out of range.
std::string ScopeName(int scope);

} // namespace tavlets::config
