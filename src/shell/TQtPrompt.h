#pragma once
// The core's questions and error boxes as Qt message boxes and file dialogs,
// brought to the front.

#include "common/UserPrompt.h"

#include <QString>

namespace tavlets::shell {

class TQtPrompt : public UserPrompt {
public:
    PromptAnswer Ask(const std::string& caption, const std::string& text, PromptButtons buttons,
                     PromptIcon icon) override;
    std::optional<std::string> ChooseFile(const FileChoice& choice) override;
    std::optional<std::string> EnterText(const std::string& caption, const std::string& label,
                                         const std::string& initial) override;
    // The options as radio buttons under the bold message, with OK and Cancel.
    std::optional<int> Choose(const ChoiceQuestion& question) override;
    // The wait cursor over every window of the program.
    void ShowBusy(bool busy) override;

    // The caption of the last error box shown (it names the operation); the
    // text is not kept, as it may quote what the user wrote.
    const std::string& LastErrorCaption() const { return lastErrorCaption_; }

private:
    std::string lastErrorCaption_;
};

// "Tavlet Files (*.tvx)|*.tvx|All Files (*.*)|*.*" as a Qt file dialog filter.
QString QtFileFilter(const std::string& filter);

} // namespace tavlets::shell
