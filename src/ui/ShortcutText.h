#pragma once
// Hot keys as the settings store them ("Alt+`", "Ctrl+Shift+PgDn") and as a
// Qt key box holds them.

#include <QKeySequence>

#include <string>

namespace tavlets::ui {

// An empty sequence for "", "None" or a text Qt cannot read.
QKeySequence SequenceOfShortcutText(const std::string& text);
// The first key of the sequence in the stored form; "" for none.
std::string ShortcutTextOf(const QKeySequence& sequence);

} // namespace tavlets::ui
