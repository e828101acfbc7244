#pragma once
// "Insert Symbol": the characters 128 to 255 of the ANSI code page in a grid
// of 16 columns by 8 rows, column by column. Hands back one character, or an
// Alt-key command made in "Alt-Key Sequence".

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QTableWidget;
class QPushButton;

namespace tavlets {
class UserPrompt;
}

namespace tavlets::ui {

inline constexpr int kSymbolColumns = 16;
inline constexpr int kSymbolRows = 8;

// The code shown in column (0..15), row (0..7).
constexpr int SymbolCode(int column, int row) {
    return 128 + 8 * column + row;
}
// The character of a code of the ANSI code page, UTF-8.
std::string SymbolText(int code);
// What "&Alt-Key Sequence" proposes for a code: "0" + its decimal digits.
std::string AltKeyPreset(int code);

class TfrmSymbols : public QDialog {
    Q_OBJECT
public:
    TfrmSymbols(QWidget* parent, UserPrompt& prompt, bool hexEntry);

    // One character (UTF-8) or "<ALTKEYP:" keys ">"; nothing on Cancel or
    // when no cell was chosen.
    static std::optional<std::string> Execute(QWidget* parent, UserPrompt& prompt, bool hexEntry);

    // The code of the chosen cell; nothing before a click.
    std::optional<int> SelectedCode() const { return code_; }
    void SelectCell(int column, int row);
    // "&Alt-Key Sequence": runs the Alt-key step; with its OK the dialog
    // closes with OK.
    void AltKeyClicked();
    const std::string& Result() const { return result_; }
    static constexpr const char* kHelpTopic = "Symbols";

    // The Alt-key step; by default the Alt-Key Sequence dialog. Tests
    // replace it.
    std::function<std::optional<std::string>(const std::string& preset)> runAltKey;

    QTableWidget* grid = nullptr;
    QPushButton* btnAltKey = nullptr;

private:
    std::optional<int> code_;
    std::string result_;
};

} // namespace tavlets::ui
