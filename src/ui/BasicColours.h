#pragma once
// The sixteen basic colours the editor's toolbar and the printer font offer,
// and the combo box item that shows one with its swatch.

#include <QColor>
#include <QComboBox>
#include <QString>

#include <span>

namespace tavlets::ui {

struct NamedColour {
    const char* name;
    QColor colour;
};

// Black first, white last.
std::span<const NamedColour> BasicColours();

// An item of box with a swatch of colour beside name; its data is the colour.
void AddColourItem(QComboBox* box, const QString& name, const QColor& colour);

} // namespace tavlets::ui
