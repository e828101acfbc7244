#include "TSpellUnderline.h"

#include "spell/SpellWords.h"
#include "spell/Speller.h"

#include <QTextBlock>
#include <QTextEdit>

#include <string_view>
#include <vector>

namespace tavlets::ui {

namespace {

constexpr int kPauseMs = 300;

// The character position (UTF-16) of every UTF-8 byte offset of text, and of
// its end.
std::vector<int> CharPositions(const QString& text, const QByteArray& utf8) {
    std::vector<int> position(static_cast<std::size_t>(utf8.size()) + 1, 0);
    std::size_t byte = 0;
    for (int i = 0; i < text.size();) {
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const auto length = static_cast<std::size_t>(text.mid(i, units).toUtf8().size());
        for (std::size_t b = 0; b < length; ++b) {
            position[byte + b] = i;
        }
        byte += length;
        i += units;
    }
    position[static_cast<std::size_t>(utf8.size())] = static_cast<int>(text.size());
    return position;
}

} // namespace

TSpellUnderline::TSpellUnderline(QTextEdit& box, std::unique_ptr<spell::Speller> speller)
    : box_(box), speller_(std::move(speller)) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &TSpellUnderline::Refresh);
    connect(box_.document(), &QTextDocument::contentsChanged, &pause_,
            static_cast<void (QTimer::*)()>(&QTimer::start));
    Refresh();
}

TSpellUnderline::~TSpellUnderline() {
    box_.setExtraSelections({});
}

void TSpellUnderline::Refresh() {
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    QList<QTextEdit::ExtraSelection> marks;
    for (QTextBlock block = box_.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QByteArray utf8 = text.toUtf8();
        const std::vector<int> position = CharPositions(text, utf8);
        const std::string_view view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        for (const spell::WordSpan& span : spell::WordsToCheck(view)) {
            if (speller_->Knows(std::string(view.substr(span.offset, span.length)))) {
                continue;
            }
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + position[span.offset]);
            cursor.setPosition(block.position() + position[span.offset + span.length],
                               QTextCursor::KeepAnchor);
            marks.push_back({cursor, wrong});
        }
    }
    box_.setExtraSelections(marks);
}

} // namespace tavlets::ui
