#include "ShortcutText.h"

#include <array>
#include <utility>

namespace tavlets::ui {

namespace {

// Key names that the stored form spells otherwise than Qt does.
constexpr std::array<std::pair<const char*, const char*>, 5> kRenamed = {{
    {"Backspace", "BkSp"},
    {"PgDown", "PgDn"},
    {"Return", "Enter"},
    {"Insert", "Ins"},
    {"Delete", "Del"},
}};

// The text after the last "+" that is not the key itself ("Ctrl++").
qsizetype KeyStart(const QString& text) {
    const qsizetype plus = text.lastIndexOf(QLatin1Char('+'), text.size() - 2);
    return plus < 0 ? 0 : plus + 1;
}

} // namespace

QKeySequence SequenceOfShortcutText(const std::string& text) {
    QString qt = QString::fromStdString(text);
    if (qt.isEmpty() || qt.compare(QStringLiteral("None"), Qt::CaseInsensitive) == 0) {
        return {};
    }
    const qsizetype start = KeyStart(qt);
    QString key = qt.mid(start);
    for (const auto& [qtName, ours] : kRenamed) {
        if (key.compare(QLatin1String(ours), Qt::CaseInsensitive) == 0) {
            key = QLatin1String(qtName);
        }
    }
    qt = qt.left(start) + key;
    const QKeySequence sequence = QKeySequence::fromString(qt, QKeySequence::PortableText);
    return sequence.count() > 0 && sequence[0].key() != Qt::Key_unknown ? sequence : QKeySequence();
}

std::string ShortcutTextOf(const QKeySequence& sequence) {
    if (sequence.isEmpty()) {
        return "";
    }
    QString text = QKeySequence(sequence[0]).toString(QKeySequence::PortableText);
    const qsizetype start = KeyStart(text);
    QString key = text.mid(start);
    for (const auto& [qtName, ours] : kRenamed) {
        if (key == QLatin1String(qtName)) {
            key = QLatin1String(ours);
        }
    }
    // The stored form names the modifiers in the order Shift, Ctrl, Alt.
    const Qt::KeyboardModifiers mods = sequence[0].keyboardModifiers();
    std::string out;
    if (mods & Qt::ShiftModifier) {
        out += "Shift+";
    }
    if (mods & Qt::ControlModifier) {
        out += "Ctrl+";
    }
    if (mods & Qt::AltModifier) {
        out += "Alt+";
    }
    return out + key.toStdString();
}

} // namespace tavlets::ui
