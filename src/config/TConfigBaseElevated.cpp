// Running prefhelper, the helper for what needs an administrator's rights.

#include "TConfigBase.h"

#include <cerrno>
#include <system_error>

namespace tavlets::config {

namespace {
const char* const kHelperName = "prefhelper";
} // namespace

std::string TConfigBase::HelperPath() const {
    return globals_.ProgramFolder() + kHelperName;
}

int TConfigBase::RunElevated(const std::string& description,
                             const std::vector<std::string>& arguments) {
    const std::string helper = HelperPath();
    if (!elevated_ || !context_.files.Exists(helper)) {
        return ENOENT;
    }
    return elevated_->Run({helper, kProductName, description, arguments});
}

std::string TConfigBase::SystemErrorText(int code) {
    const std::string text = code > 0 ? std::generic_category().message(code) : std::string();
    return text.starts_with("Unknown error") ? std::string() : text;
}

std::string TConfigBase::ErrorStart(int code) {
    const std::string text = SystemErrorText(code);
    return text.empty() ? std::string("An error") : "The error '" + text + "'";
}

} // namespace tavlets::config
