#pragma once
// Find and replace in the editor's replacement box. Positions are those of
// the box's document: every character, paragraph break and embedded object
// counts one, so the text searched and the selection made always agree, in
// plain and in rich text. The search starts after the current selection and
// never wraps to the start.

#include <QString>

class QTextEdit;

namespace tavlets {
class UserPrompt;
}

namespace tavlets::ui {

inline constexpr const char* kTextEndMessage = "Reached end of text";
inline constexpr const char* kTextEndCaption = "Search";

class TEditorSearch {
public:
    explicit TEditorSearch(UserPrompt& prompt) : prompt_(prompt) {}

    // The find callback: keeps the text and its case flag, then EditorFindNext.
    bool SetEditorFindText(QTextEdit& box, const QString& text, bool matchCase);

    // Selects the next occurrence of the kept text after the selection and
    // scrolls to it; at the end "Reached end of text" is shown and the
    // selection stays. The box gets the focus either way. False when nothing
    // was found. An empty find text finds nothing.
    bool EditorFindNext(QTextEdit& box);

    // The replace callback: replaces the next occurrence after the selection
    // (every following one with all) and leaves the caret after the last
    // inserted text. Nothing is shown when nothing is found. Returns the
    // number of replacements.
    int EditorReplace(QTextEdit& box, const QString& find, const QString& replacement, bool all,
                      bool matchCase);

    // Find Again works once a text was kept.
    bool HasFindText() const { return !text_.isEmpty(); }
    const QString& FindText() const { return text_; }
    bool MatchCase() const { return matchCase_; }

private:
    void Keep(const QString& text, bool matchCase);
    // Document position of the next match after the selection, or -1.
    int NextMatch(const QTextEdit& box) const;

    UserPrompt& prompt_;
    QString text_; // upper-cased when case is ignored
    bool matchCase_ = false;
};

// Upper case one UTF-16 unit at a time, so that lengths and positions stay
// as they are ("ß" stays one character).
QString UpperSameLength(const QString& text);

} // namespace tavlets::ui
