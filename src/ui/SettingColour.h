#pragma once
// Colours as the settings store them: $00BBGGRR, or $FF000000 + a system
// colour index that the current palette answers.

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace tavlets::ui {

QColor SettingColour(std::int32_t stored, const QPalette& palette);

} // namespace tavlets::ui
