#pragma once
// How the core asks the user something or tells of an error. The core never
// shows a window: the Qt layer answers with a real dialog, the tests with a
// scripted answer and tavletctl on the terminal. Texts are UTF-8; callers
// convert ANSI texts (tavlet names, replacement text) at this edge.

#include <optional>
#include <string>
#include <vector>

namespace tavlets {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct FileChoice {
    std::string caption;
    std::string filter; // e.g. "Tavlet Files (*.tvx)|*.tvx"
    std::string initialFolder;
    std::string defaultName;
    bool forSaving = false;
    bool folder = false; // a folder is chosen, not a file (the filter does not apply)
};

// A question answered by picking one of several options (radio buttons with
// OK and Cancel), such as what to do with a duplicate tavlet.
struct ChoiceQuestion {
    std::string caption;
    std::string message; // shown in bold
    std::string text;    // the line under it
    std::vector<std::string> options;
    int preset = 0; // the option checked when the question is shown
};

class UserPrompt {
public:
    virtual ~UserPrompt() = default;

    // A modal message box: caption, text, buttons and icon.
    virtual PromptAnswer Ask(const std::string& caption, const std::string& text,
                             PromptButtons buttons, PromptIcon icon) = 0;

    // A file dialog; nothing when the user cancels.
    virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
    // Whether ChooseFile can ever give a file. A prompt that has no way to
    // ask for one (a script's answers) says no, so that a question whose Yes
    // only leads to a file dialog is not asked again and again.
    virtual bool CanChooseFiles() const { return true; }

    // A one-line text entry; nothing when the user cancels.
    virtual std::optional<std::string>
    EnterText(const std::string& caption, const std::string& label, const std::string& initial) = 0;

    // The index of the option chosen, or nothing for Cancel. A prompt that
    // cannot show the options answers as OK would: with the preset option.
    virtual std::optional<int> Choose(const ChoiceQuestion& question) { return question.preset; }

    // The program waits for something outside it (a file another program
    // holds): a window shows the wait cursor until it is called with false.
    virtual void ShowBusy(bool busy) { (void)busy; }

    void ShowError(const std::string& caption, const std::string& text) {
        Ask(caption, text, PromptButtons::Ok, PromptIcon::Error);
    }
    void ShowInfo(const std::string& caption, const std::string& text) {
        Ask(caption, text, PromptButtons::Ok, PromptIcon::Information);
    }
    bool AskYesNo(const std::string& caption, const std::string& text) {
        return Ask(caption, text, PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes;
    }
};

} // namespace tavlets
