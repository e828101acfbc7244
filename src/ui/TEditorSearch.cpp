#include "TEditorSearch.h"

#include "common/UserPrompt.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <vector>

namespace tavlets::ui {

QString UpperSameLength(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        c = c.toUpper();
    }
    return out;
}

void TEditorSearch::Keep(const QString& text, bool matchCase) {
    matchCase_ = matchCase;
    text_ = matchCase ? text : UpperSameLength(text);
}

int TEditorSearch::NextMatch(const QTextEdit& box) const {
    if (text_.isEmpty()) {
        return -1;
    }
    // The raw text has one unit per document position (paragraph breaks are
    // U+2029, objects U+FFFC), unlike toPlainText.
    QString all = box.document()->toRawText();
    const int from = box.textCursor().selectionEnd();
    if (from > all.size()) {
        return -1;
    }
    QString after = all.mid(from);
    if (!matchCase_) {
        after = UpperSameLength(after);
    }
    const auto offset = after.indexOf(text_);
    return offset < 0 ? -1 : from + static_cast<int>(offset);
}

bool TEditorSearch::SetEditorFindText(QTextEdit& box, const QString& text, bool matchCase) {
    Keep(text, matchCase);
    return EditorFindNext(box);
}

bool TEditorSearch::EditorFindNext(QTextEdit& box) {
    const int at = NextMatch(box);
    if (at >= 0) {
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(at);
        cursor.setPosition(at + static_cast<int>(text_.size()), QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        box.ensureCursorVisible();
    } else {
        prompt_.Ask(kTextEndCaption, kTextEndMessage, PromptButtons::Ok, PromptIcon::Information);
    }
    box.setFocus();
    return at >= 0;
}

int TEditorSearch::EditorReplace(QTextEdit& box, const QString& find, const QString& replacement,
                                 bool all, bool matchCase) {
    Keep(find, matchCase);
    // Each search starts right after the previous replacement, so the matches are
    // those of the text as it stands, left to right, none overlapping: find them
    // all in one pass, then replace from the right so earlier positions hold.
    std::vector<int> matches;
    if (const int first = NextMatch(box); first >= 0) {
        matches.push_back(first);
        if (all) {
            QString raw = box.document()->toRawText();
            if (!matchCase_) {
                raw = UpperSameLength(raw);
            }
            for (auto at = raw.indexOf(text_, first + text_.size()); at >= 0;
                 at = raw.indexOf(text_, at + text_.size())) {
                matches.push_back(static_cast<int>(at));
            }
        }
    }
    if (matches.empty()) {
        return 0;
    }
    QTextCursor cursor = box.textCursor();
    cursor.beginEditBlock();
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        cursor.setPosition(*it);
        cursor.setPosition(*it + static_cast<int>(text_.size()), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    // The caret ends after the last replacement, as if each had been made in turn.
    const auto grown = static_cast<int>(replacement.size() - text_.size());
    cursor.setPosition(matches.back() + grown * static_cast<int>(matches.size() - 1) +
                       static_cast<int>(replacement.size()));
    box.setTextCursor(cursor);
    box.ensureCursorVisible();
    return static_cast<int>(matches.size());
}

} // namespace tavlets::ui
