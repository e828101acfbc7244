#include "TDefaultsTool.h"

#include "config/SettingsCatalogue.h"
#include "config/TConfigManager.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tavlets::tools {

namespace {

const char* const kQuestion =
    "Restore all of Tavlets' settings to their defaults?\r\n\r\nYour tavlet files, the list of "
    "open files and the window positions stay as they are.";
const char* const kDone = "Tavlets' settings have been restored to their defaults.";
const char* const kFailed = "Tavlets' settings could not be saved, so they have not all been "
                            "restored to their defaults.\r\n\r\n";

// The groups that hold the user's choices. The window positions, the file
// lists, the search history and the use counter are records, not choices.
constexpr std::array kRestoredGroups = {
    config::grp::Activation, config::grp::Appearance,    config::grp::Backup,
    config::grp::Delays,     config::grp::Dialogs,       config::grp::Dictionary,
    config::grp::FilePaths,  config::grp::Fonts,         config::grp::General,
    config::grp::Network,    config::grp::Miscellaneous, config::grp::Printer,
    config::grp::Startup};

// Which file and category are shown, and whether the quick start guide was
// already shown, go with the files and the user's history.
constexpr std::array kKept = {"Current File", "Current Category", "Quick Start Guide"};

// Takes the error boxes of the settings layer quietly, keeping the first, so
// that a store that cannot be written gives one message instead of one per
// setting. Anything else goes to the user.
class QuietErrors : public UserPrompt {
public:
    explicit QuietErrors(UserPrompt& user) : user_(user) {}

    PromptAnswer Ask(const std::string& caption, const std::string& text, PromptButtons buttons,
                     PromptIcon icon) override {
        if (icon != PromptIcon::Error) {
            return user_.Ask(caption, text, buttons, icon);
        }
        if (first_.empty()) {
            first_ = text;
        }
        ++count_;
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    std::optional<std::string> ChooseFile(const FileChoice& choice) override {
        return user_.ChooseFile(choice);
    }
    bool CanChooseFiles() const override { return user_.CanChooseFiles(); }
    std::optional<std::string> EnterText(const std::string& caption, const std::string& label,
                                         const std::string& initial) override {
        return user_.EnterText(caption, label, initial);
    }

    int Count() const { return count_; }
    const std::string& First() const { return first_; }

private:
    UserPrompt& user_;
    std::string first_;
    int count_ = 0;
};

} // namespace

TDefaultsTool::TDefaultsTool(config::ConfigContext context, ReloadSender sendReload)
    : context_(std::move(context)), sendReload_(std::move(sendReload)) {}

std::vector<std::string> TDefaultsTool::RestoredSettings() {
    constexpr unsigned kNotStored = config::sf::ReadOnly | config::sf::DefaultOnly |
                                    config::sf::WithMru | config::sf::FirstTime |
                                    config::sf::OldWindowsOnly;
    std::vector<std::string> names;
    for (const config::SettingDef& def : config::Settings()) {
        const bool restored = std::find(kRestoredGroups.begin(), kRestoredGroups.end(),
                                        def.group) != kRestoredGroups.end() &&
                              (def.flags & kNotStored) == 0 &&
                              std::find_if(kKept.begin(), kKept.end(), [&](const char* kept) {
                                  return std::string(kept) == def.name;
                              }) == kKept.end();
        if (restored) {
            names.emplace_back(def.name);
        }
    }
    return names;
}

std::optional<std::uint32_t> TDefaultsTool::WindowIdArgument(const std::vector<std::string>& args) {
    if (args.empty() || args.front().empty() || args.front().size() > 10) {
        return std::nullopt;
    }
    std::uint64_t id = 0;
    for (char c : args.front()) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        id = id * 10 + std::uint64_t(c - '0');
    }
    if (id == 0 || id > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return std::uint32_t(id);
}

bool TDefaultsTool::RestoreSettings(std::string& error) {
    QuietErrors quiet(context_.prompt);
    // A settings object that was never loaded holds the catalogue defaults;
    // writing its values one by one leaves every other stored value alone.
    config::TConfigManager defaults(
        config::ConfigContext{context_.files, context_.folders, context_.system, quiet,
                              context_.programPath, context_.userHive, context_.machineHive});
    defaults.ReadPrefLocation();
    for (const std::string& name : RestoredSettings()) {
        defaults.SaveSetting(name);
    }
    if (quiet.Count() > 0) {
        error = quiet.First();
        return false;
    }
    return true;
}

int TDefaultsTool::Run(const std::vector<std::string>& args) {
    UserPrompt& prompt = context_.prompt;
    if (!prompt.AskYesNo(Caption, kQuestion)) {
        return 0;
    }
    std::string error;
    if (!RestoreSettings(error)) {
        prompt.ShowError(Caption, kFailed + error);
        return 1;
    }
    // Without a usable window id nobody is told: the defaults are read at the
    // program's next start (a program that runs keeps the settings it holds,
    // and saves them when it closes).
    if (const std::optional<std::uint32_t> window = WindowIdArgument(args); window && sendReload_) {
        sendReload_(*window, 1);
    }
    prompt.ShowInfo(Caption, kDone);
    return 0;
}

} // namespace tavlets::tools
