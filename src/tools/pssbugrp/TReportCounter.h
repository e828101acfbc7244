#pragma once
// Numbers the reports of a product: "Report Number" under the product's key in
// the user's settings is the number the next report gets (1 when absent); the
// program's diagnostics window shows it.

#include "common/UserPrompt.h"
#include "config/TConfigBase.h"

#include <string>

namespace tavlets::tools {

// Settings errors are not this program's to show: a report without a number
// is still a report.
class TQuietPrompt : public UserPrompt {
public:
    PromptAnswer Ask(const std::string&, const std::string&, PromptButtons buttons,
                     PromptIcon) override {
        return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel
                   ? PromptAnswer::No
                   : PromptAnswer::Cancel;
    }
    std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
    bool CanChooseFiles() const override { return false; }
    std::optional<std::string> EnterText(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
};

// Whether the key is one of our products' keys ("Software\Penwright Software
// Solutions\..."): the reporter writes nowhere else, whatever it is given.
bool IsProductKey(const std::string& key);

// This report's number, the next one kept; 0 (and nothing kept) for a key
// that is not a product's or settings that cannot be written.
int TakeReportNumber(config::ConfigContext context, const std::string& key);

} // namespace tavlets::tools
