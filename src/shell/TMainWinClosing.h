#pragma once
// The main window's part in closing the program.

#include "TClosingParts.h"

#include "ui/TMainWin.h"

namespace tavlets::shell {

class TMainWinClosing : public TClosingParts {
public:
    explicit TMainWinClosing(ui::TMainWin& window) : window_(window) {}

    // From here on the list's handlers return at once.
    void StopTimers() override { window_.SetClosing(true); }
    void SaveFormPos() override { window_.SavePositions(); }
    void SaveToolbars() override { window_.SaveToolbarLayout(); }

private:
    ui::TMainWin& window_;
};

} // namespace tavlets::shell
