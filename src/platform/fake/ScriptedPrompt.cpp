#include "ScriptedPrompt.h"

#include <stdexcept>

namespace tavlets::fake {

PromptAnswer ScriptedPrompt::Ask(const std::string& caption, const std::string& text,
                                 PromptButtons buttons, PromptIcon icon) {
    asked_.push_back({caption, text, buttons, icon});
    if (answers_.empty()) {
        if (buttons == PromptButtons::Ok) {
            return PromptAnswer::Ok;
        }
        throw std::logic_error("unexpected question: " + caption + ": " + text);
    }
    const PromptAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompt::ChooseFile(const FileChoice& choice) {
    fileDialogs_.push_back(choice);
    if (files_.empty()) {
        throw std::logic_error("unexpected file dialog: " + choice.caption);
    }
    auto path = files_.front();
    files_.pop_front();
    return path;
}

std::optional<std::string> ScriptedPrompt::EnterText(const std::string& caption,
                                                     const std::string& label,
                                                     const std::string& /*initial*/) {
    asked_.push_back({caption, label, PromptButtons::OkCancel, PromptIcon::None});
    if (texts_.empty()) {
        throw std::logic_error("unexpected text entry: " + caption);
    }
    auto text = texts_.front();
    texts_.pop_front();
    return text;
}

std::optional<int> ScriptedPrompt::Choose(const ChoiceQuestion& question) {
    asked_.push_back(
        {question.caption, question.message, PromptButtons::OkCancel, PromptIcon::Question});
    if (choices_.empty()) {
        throw std::logic_error("unexpected choice: " + question.caption + ": " + question.message);
    }
    const std::optional<int> option = choices_.front();
    choices_.pop_front();
    return option;
}

} // namespace tavlets::fake
