#include "SettingColour.h"

namespace tavlets::ui {

QColor SettingColour(std::int32_t stored, const QPalette& palette) {
    const auto value = static_cast<std::uint32_t>(stored);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        switch (value & 0xFFu) {
        case 5: // window
            return palette.color(QPalette::Active, QPalette::Base);
        case 8: // window text
            return palette.color(QPalette::Active, QPalette::Text);
        case 13: // highlight
            return palette.color(QPalette::Active, QPalette::Highlight);
        case 15: // button face
            return palette.color(QPalette::Active, QPalette::Button);
        case 19: // inactive caption text
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        default:
            return palette.color(QPalette::Active, QPalette::WindowText);
        }
    }
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

} // namespace tavlets::ui
