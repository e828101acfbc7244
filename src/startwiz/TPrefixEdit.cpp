#include "TPrefixEdit.h"

#include "common/TCodePage.h"

#include <QKeyEvent>

namespace tavlets::startwiz {

TPrefixEdit::TPrefixEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("edtPrefix"));
    // The box is drawn on the button face while prefix keys are not chosen.
    QPalette colours = palette();
    colours.setColor(QPalette::Disabled, QPalette::Base, colours.color(QPalette::Button));
    setPalette(colours);
}

bool TPrefixEdit::Refuses(const QString& typed) const {
    const QList<uint> characters = typed.toUcs4();
    if (characters.size() != 1) {
        return false;
    }
    if (characters.front() == U' ') {
        return true;
    }
    const std::optional<unsigned char> byte = AnsiCodePage().FromUnicode(characters.front());
    return byte && refused_.test(*byte);
}

void TPrefixEdit::keyPressEvent(QKeyEvent* event) {
    if (Refuses(event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tavlets::startwiz
