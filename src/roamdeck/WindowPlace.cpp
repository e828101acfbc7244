#include "WindowPlace.h"

#include "QtFormWindow.h"
#include "RoamdeckSettings.h"

#include <QWidget>

namespace tavlets::roamdeck {

namespace {

std::string ValueName(const QWidget& window) {
    return "Roamdeck_" + window.objectName().toStdString();
}

} // namespace

void RestorePlace(QWidget& window, RoamdeckSettings* settings, config::FormBorder border) {
    ui::QtFormWindow form(window, border);
    const ui::QtScreenLayout screen;
    const auto rec = settings ? settings->Placement(ValueName(window)) : std::nullopt;
    if (rec) {
        config::placement::Restore(form, screen, *rec);
    } else {
        config::placement::Fallback(form, screen, 1);
    }
}

void SavePlace(QWidget& window, RoamdeckSettings* settings, config::FormBorder border) {
    if (settings == nullptr) {
        return;
    }
    ui::QtFormWindow form(window, border);
    const ui::QtScreenLayout screen;
    settings->SetPlacement(ValueName(window), config::placement::Capture(form, screen));
}

} // namespace tavlets::roamdeck
