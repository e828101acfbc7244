#include "TPrefsFont.h"

namespace tavlets::ui {

TPrefsFont TPrefsFont::Load(const config::TConfigManager& config, const std::string& prefix) {
    TPrefsFont font;
    font.Name = config.Text(prefix);
    font.Colour = config.Integer(prefix + " Color");
    font.Size = config.Integer(prefix + " Size");
    font.Bold = config.Boolean(prefix + " Bold");
    font.Underline = config.Boolean(prefix + " Underline");
    font.Italic = config.Boolean(prefix + " Italic");
    font.Strikeout = config.Boolean(prefix + " Strikeout");
    return font;
}

void TPrefsFont::Store(config::TConfigManager& config, const std::string& prefix) const {
    config.SetText(prefix, Name);
    config.SetInteger(prefix + " Color", Colour);
    config.SetInteger(prefix + " Size", Size);
    config.SetBoolean(prefix + " Bold", Bold);
    config.SetBoolean(prefix + " Underline", Underline);
    config.SetBoolean(prefix + " Italic", Italic);
    config.SetBoolean(prefix + " Strikeout", Strikeout);
}

QFont TPrefsFont::ToQFont() const {
    QFont font(QString::fromStdString(Name));
    if (Size > 0) {
        font.setPointSize(Size);
    }
    font.setBold(Bold);
    font.setUnderline(Underline);
    font.setItalic(Italic);
    font.setStrikeOut(Strikeout);
    return font;
}

void TPrefsFont::TakeFrom(const QFont& font) {
    Name = font.family().toStdString();
    if (font.pointSize() > 0) {
        Size = font.pointSize();
    }
    Bold = font.bold();
    Underline = font.underline();
    Italic = font.italic();
    Strikeout = font.strikeOut();
}

std::string TPrefsFont::Describe() const {
    std::string text = Name + ", " + std::to_string(Size) + " pt";
    for (const auto& [on, word] :
         {std::pair{Bold, "Bold"}, std::pair{Italic, "Italic"}, std::pair{Underline, "Underline"},
          std::pair{Strikeout, "Strikeout"}}) {
        if (on) {
            text += std::string(", ") + word;
        }
    }
    return text;
}

} // namespace tavlets::ui
