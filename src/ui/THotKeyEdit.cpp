// THotKeyEdit.

#include "THotKeyEdit.h"

#include <QKeyEvent>

namespace tavlets::ui {

namespace {

bool Unmodified(const QKeyEvent& key) {
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

THotKeyEdit::THotKeyEdit(QWidget* parent) : QKeySequenceEdit(parent) {
    setClearButtonEnabled(true);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* event) {
    // A global hot key is one combination: a key pressed while the box still
    // records takes the place of the one before instead of following it.
    switch (event->key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_unknown:
        break;
    default:
        clear();
        break;
    }
    QKeySequenceEdit::keyPressEvent(event);
}

bool THotKeyEdit::event(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return QKeySequenceEdit::event(event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The focus moves on, as from any other box.
        return QWidget::event(event);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (Unmodified(key)) {
            // Left to the dialog: its default button, or Cancel.
            event->ignore();
            return false;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (Unmodified(key)) {
            if (event->type() == QEvent::KeyPress) {
                clear();
            }
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QKeySequenceEdit::event(event);
}

} // namespace tavlets::ui
