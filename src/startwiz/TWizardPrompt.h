#pragma once
// The wizard's questions and the settings' error boxes, as Qt message boxes.

#include "common/UserPrompt.h"

namespace tavlets::startwiz {

class TWizardPrompt : public UserPrompt {
public:
    PromptAnswer Ask(const std::string& caption, const std::string& text, PromptButtons buttons,
                     PromptIcon icon) override;
    // The wizard never asks for a file or a text.
    std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
    bool CanChooseFiles() const override { return false; }
    std::optional<std::string> EnterText(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
};

} // namespace tavlets::startwiz
