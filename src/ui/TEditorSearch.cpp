#include "TEditorSearch.h"

#include "common/UserPrompt.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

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
    int count = 0;
    QTextCursor edit = box.textCursor();
    edit.beginEditBlock();
    for (;;) {
        const int at = NextMatch(box);
        if (at < 0) {
            break;
        }
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(at);
        cursor.setPosition(at + static_cast<int>(text_.size()), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
        cursor.clearSelection();
        box.setTextCursor(cursor);
        ++count;
        if (!all) {
            break;
        }
    }
    edit.endEditBlock();
    if (count > 0) {
        box.ensureCursorVisible();
    }
    return count;
}

} // namespace tavlets::ui
