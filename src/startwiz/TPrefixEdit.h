#pragma once
// The box for the prefix keys: a typed space, and a typed separator character
// ("Invalid Chars" of the settings), are not taken.

#include <QLineEdit>

#include <bitset>

namespace tavlets::startwiz {

class TPrefixEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TPrefixEdit(QWidget* parent = nullptr);

    // The separator characters, as bytes of the ANSI code page.
    void SetRefused(const std::bitset<256>& separators) { refused_ = separators; }
    // Whether typing this text is refused.
    bool Refuses(const QString& typed) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::bitset<256> refused_;
};

} // namespace tavlets::startwiz
