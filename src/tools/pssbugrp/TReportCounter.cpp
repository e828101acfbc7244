#include "TReportCounter.h"

#include <algorithm>
#include <cctype>

namespace tavlets::tools {

namespace {

const std::string kMakerKey = "Software\\Penwright Software Solutions\\";

} // namespace

bool IsProductKey(const std::string& key) {
    if (key.size() <= kMakerKey.size() || key.find("..") != std::string::npos) {
        return false;
    }
    for (std::size_t i = 0; i < kMakerKey.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(key[i])) !=
            std::tolower(static_cast<unsigned char>(kMakerKey[i]))) {
            return false;
        }
    }
    return key.back() != '\\';
}

int TakeReportNumber(config::ConfigContext context, const std::string& key) {
    if (!IsProductKey(key)) {
        return 0;
    }
    try {
        // The user's own registry hive, whatever the product's preference
        // location: the diagnostics window reads the number from there.
        config::TConfigBase settings(context);
        if (!settings.OpenPref(config::cfgPerUserRoam, key, true, false)) {
            return 0;
        }
        const std::int32_t number =
            std::max<std::int32_t>(1, settings.GetPrefInteger("", "Report Number", 1));
        settings.SetPrefInteger("", "Report Number", number + 1);
        settings.ClosePref();
        // Kept only when it reached the file: read back afresh.
        config::TConfigBase reread(context);
        if (!reread.OpenPref(config::cfgPerUserRoam, key, false, true)) {
            return 0;
        }
        const std::int32_t kept = reread.GetPrefInteger("", "Report Number", 0);
        reread.ClosePref();
        return kept == number + 1 ? number : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace tavlets::tools
