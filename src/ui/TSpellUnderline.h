#pragma once
// Underlines the words of a text box that the speller does not know, shortly
// after the user stops typing. The command language's tags are passed over,
// as in the Spell Check command. The underlines are drawn over the box (extra
// selections): the text, its formatting and its undo steps are left alone, so
// they never make a tavlet modified.

#include <QObject>
#include <QTimer>

#include <memory>

class QTextEdit;

namespace tavlets::spell {
class Speller;
}

namespace tavlets::ui {

class TSpellUnderline : public QObject {
public:
    // The box must outlive the underlines; they are taken away with them.
    TSpellUnderline(QTextEdit& box, std::unique_ptr<spell::Speller> speller);
    ~TSpellUnderline() override;

    // Redraws the underlines now (the box redraws them by itself a moment
    // after each change).
    void Refresh();

private:
    QTextEdit& box_;
    std::unique_ptr<spell::Speller> speller_;
    QTimer pause_;
};

} // namespace tavlets::ui
