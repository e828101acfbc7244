#pragma once
// The terminal's answer to the core's questions. Messages go to stderr. A
// question is asked on the terminal when stdin is one; with --yes every
// question is answered Yes, except that no file can be chosen, so a question
// that only leads to a file dialog is not put; otherwise (a script, a pipe) the answer is No, so
// that nothing is converted or created unless asked for. File dialogs and text
// entries read a line from the terminal, and are cancelled without one.

#include "common/UserPrompt.h"

#include <cstdio>

namespace tavletctl {

class ConsolePrompt : public tavlets::UserPrompt {
public:
    enum class Mode { Interactive, AssumeYes, AssumeNo };

    // Interactive when stdin is a terminal, else AssumeNo; AssumeYes with assumeYes.
    explicit ConsolePrompt(bool assumeYes);
    ConsolePrompt(Mode mode, std::FILE* in, std::FILE* out) : mode_(mode), in_(in), out_(out) {}

    tavlets::PromptAnswer Ask(const std::string& caption, const std::string& text,
                              tavlets::PromptButtons buttons, tavlets::PromptIcon icon) override;
    std::optional<std::string> ChooseFile(const tavlets::FileChoice& choice) override;
    // Only a terminal can name a file: --yes cannot.
    bool CanChooseFiles() const override { return mode_ == Mode::Interactive; }
    std::optional<std::string> EnterText(const std::string& caption, const std::string& label,
                                         const std::string& initial) override;
    // The options numbered from 1; --yes takes the preset, no terminal Cancel.
    std::optional<int> Choose(const tavlets::ChoiceQuestion& question) override;

    Mode GetMode() const { return mode_; }

private:
    std::optional<std::string> ReadLine();

    Mode mode_;
    std::FILE* in_;
    std::FILE* out_;
};

} // namespace tavletctl
