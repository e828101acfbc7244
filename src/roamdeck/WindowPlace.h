#pragma once
// A window's place kept in the menu's settings under "Roamdeck_" + the
// window's object name.

#include "config/FormGeometry.h"

class QWidget;

namespace tavlets::roamdeck {

class RoamdeckSettings;

// Puts the window where it was left, or centres it without a usable record.
void RestorePlace(QWidget& window, RoamdeckSettings* settings, config::FormBorder border);
// Notes the window's place (written when the settings are saved).
void SavePlace(QWidget& window, RoamdeckSettings* settings, config::FormBorder border);

} // namespace tavlets::roamdeck
