#pragma once
// Passes everything to the terminal and counts the error boxes, so that a
// failed read or write of the settings ends the command with a failure.

#include "common/UserPrompt.h"

namespace tavletctl {

class CountingPrompt : public tavlets::UserPrompt {
public:
    explicit CountingPrompt(tavlets::UserPrompt& inner) : inner_(inner) {}
    tavlets::PromptAnswer Ask(const std::string& caption, const std::string& text,
                              tavlets::PromptButtons buttons, tavlets::PromptIcon icon) override {
        if (icon == tavlets::PromptIcon::Error) {
            ++errors;
        }
        return inner_.Ask(caption, text, buttons, icon);
    }
    std::optional<std::string> ChooseFile(const tavlets::FileChoice& choice) override {
        return inner_.ChooseFile(choice);
    }
    bool CanChooseFiles() const override { return inner_.CanChooseFiles(); }
    std::optional<std::string> EnterText(const std::string& caption, const std::string& label,
                                         const std::string& initial) override {
        return inner_.EnterText(caption, label, initial);
    }
    std::optional<int> Choose(const tavlets::ChoiceQuestion& question) override {
        return inner_.Choose(question);
    }
    int errors = 0;

private:
    tavlets::UserPrompt& inner_;
};

} // namespace tavletctl
