#pragma once
// A UserPrompt for tests: answers from a script and records what was asked.
// A question (anything but a plain OK box) with no scripted answer left raises
// std::logic_error, so a test notices a prompt it did not expect.

#include "common/UserPrompt.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tavlets::fake {

struct PromptRecord {
    std::string caption;
    std::string text;
    PromptButtons buttons;
    PromptIcon icon;
};

class ScriptedPrompt : public UserPrompt {
public:
    void ScriptAnswer(PromptAnswer answer) { answers_.push_back(answer); }
    // Nothing scripts a cancelled dialog.
    void ScriptFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
    void ScriptText(std::optional<std::string> text) { texts_.push_back(std::move(text)); }
    // Nothing scripts Cancel.
    void ScriptChoice(std::optional<int> option) { choices_.push_back(option); }

    PromptAnswer Ask(const std::string& caption, const std::string& text, PromptButtons buttons,
                     PromptIcon icon) override;
    std::optional<std::string> ChooseFile(const FileChoice& choice) override;
    std::optional<std::string> EnterText(const std::string& caption, const std::string& label,
                                         const std::string& initial) override;
    // Recorded in Asked() with the caption and the message.
    std::optional<int> Choose(const ChoiceQuestion& question) override;

    const std::vector<PromptRecord>& Asked() const { return asked_; }
    const std::vector<FileChoice>& FileDialogs() const { return fileDialogs_; }
    bool AllAnswersUsed() const {
        return answers_.empty() && files_.empty() && texts_.empty() && choices_.empty();
    }

private:
    std::deque<PromptAnswer> answers_;
    std::deque<std::optional<std::string>> files_;
    std::deque<std::optional<std::string>> texts_;
    std::deque<std::optional<int>> choices_;
    std::vector<PromptRecord> asked_;
    std::vector<FileChoice> fileDialogs_;
};

} // namespace tavlets::fake
