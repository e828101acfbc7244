#pragma once
// What closing the program asks of the main window's parts. The main window
// plugs in its own; the defaults do nothing, so the program closes in order
// before those parts exist.

namespace tavlets::shell {

class TClosingParts {
public:
    virtual ~TClosingParts() = default;

    // An open tavlet editor may refuse (it asks to save first). While the
    // desktop session ends, Cancel on its question still lets it close.
    virtual bool EditorMayClose(bool sessionEnding) {
        (void)sessionEnding;
        return true;
    }
    // The main window's own timers.
    virtual void StopTimers() {}
    // Window position, column widths and category panel width.
    virtual void SaveFormPos() {}
    // The toolbar layout.
    virtual void SaveToolbars() {}
    // The table behind the tavlet list.
    virtual void FreeList() {}
};

} // namespace tavlets::shell
