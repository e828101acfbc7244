#pragma once
// The wait cursor for as long as a scope runs: a long file operation shows it
// and gives the arrow back however it ends.

#include <QGuiApplication>

namespace tavlets::ui {

class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace tavlets::ui
