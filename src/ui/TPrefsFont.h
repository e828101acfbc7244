#pragma once
// A font as the settings keep it: name, colour, size and four styles under
// one prefix ("Explorer Font", "Script Font").

#include "config/TConfigManager.h"

#include <QFont>

#include <cstdint>
#include <string>

namespace tavlets::ui {

struct TPrefsFont {
    std::string Name = "Tahoma";
    std::int32_t Colour = std::int32_t(0xFF000008u); // window text
    std::int32_t Size = 8;
    bool Bold = false;
    bool Underline = false;
    bool Italic = false;
    bool Strikeout = false;

    // The seven values under the prefix.
    static TPrefsFont Load(const config::TConfigManager& config, const std::string& prefix);
    void Store(config::TConfigManager& config, const std::string& prefix) const;

    QFont ToQFont() const;
    // The font dialog's answer: everything but the colour, which stays.
    void TakeFrom(const QFont& font);
    // "Tahoma, 8 pt, Bold"
    std::string Describe() const;

    bool operator==(const TPrefsFont&) const = default;
};

} // namespace tavlets::ui
