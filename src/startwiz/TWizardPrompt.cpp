#include "TWizardPrompt.h"

#include "shell/PromptMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace tavlets::startwiz {

PromptAnswer TWizardPrompt::Ask(const std::string& caption, const std::string& text,
                                PromptButtons buttons, PromptIcon icon) {
    // Over the wizard's window, which is in front already.
    QMessageBox box(QApplication::activeWindow());
    return shell::AskInMessageBox(box, caption, text, buttons, icon);
}

} // namespace tavlets::startwiz
