#pragma once
// A UserPrompt that answers from a ScriptedPrompt but first runs an action,
// as events that arrive while a modal box is open would (a file handed over
// by a second start, the periodic refresh).

#include "common/UserPrompt.h"
#include "platform/fake/ScriptedPrompt.h"

#include <functional>
#include <optional>
#include <string>

namespace tavlets::testing {

class ActingPrompt : public UserPrompt {
public:
    explicit ActingPrompt(fake::ScriptedPrompt& script) : script_(script) {}

    // Runs once, at the next question.
    std::function<void()> DuringNextQuestion;

    PromptAnswer Ask(const std::string& caption, const std::string& text, PromptButtons buttons,
                     PromptIcon icon) override {
        RunAction();
        return script_.Ask(caption, text, buttons, icon);
    }
    std::optional<std::string> ChooseFile(const FileChoice& choice) override {
        RunAction();
        return script_.ChooseFile(choice);
    }
    std::optional<std::string> EnterText(const std::string& caption, const std::string& label,
                                         const std::string& initial) override {
        RunAction();
        return script_.EnterText(caption, label, initial);
    }

private:
    void RunAction() {
        if (DuringNextQuestion) {
            const std::function<void()> action = std::move(DuringNextQuestion);
            DuringNextQuestion = nullptr;
            action();
        }
    }
    fake::ScriptedPrompt& script_;
};

} // namespace tavlets::testing
