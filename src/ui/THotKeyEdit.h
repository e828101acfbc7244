#pragma once
// The box that takes a hot key: one key combination, as the key pressed last
// with its modifiers. Tab and Shift+Tab move on to the next control, Enter and
// Escape go to the dialog (OK and Cancel), and Backspace or Delete empties the
// box (no hot key); none of them is taken as the hot key itself.

#include <QKeySequenceEdit>

namespace tavlets::ui {

class THotKeyEdit : public QKeySequenceEdit {
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tavlets::ui
