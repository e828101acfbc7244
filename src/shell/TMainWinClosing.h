#pragma once
// The main window's part in closing the program.

#include "TClosingParts.h"

#include "ui/TMainWin.h"
#include "ui/TfrmEditor.h"

namespace tavlets::shell {

class TMainWinClosing : public TClosingParts {
public:
    explicit TMainWinClosing(ui::TMainWin& window) : window_(window) {}

    // The open editor (a child of the main window) runs its own close: with
    // unsaved changes it asks whether to save them. Yes closes only when the
    // save succeeds; Cancel keeps it open unless the session is ending.
    bool EditorMayClose(bool sessionEnding) override {
        for (ui::TfrmEditor* editor : window_.findChildren<ui::TfrmEditor*>()) {
            if (!editor->isVisible()) {
                continue;
            }
            editor->SetSessionEnding(sessionEnding);
            const bool closed = editor->close();
            editor->SetSessionEnding(false);
            if (!closed) {
                return false;
            }
        }
        return true;
    }
    // From here on the list's handlers return at once.
    void StopTimers() override { window_.SetClosing(true); }
    void SaveFormPos() override { window_.SavePositions(); }
    void SaveToolbars() override { window_.SaveToolbarLayout(); }

private:
    ui::TMainWin& window_;
};

} // namespace tavlets::shell
