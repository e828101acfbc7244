#pragma once
// "Select Window": a window title for a tavlet's scope, picked from the
// visible windows or typed, with its match rule and the on-top flag.

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavlets::platform {
class WindowList;
}

namespace tavlets::ui {

inline constexpr int kScopeTitleMax = 260;

struct TWindowChoice {
    std::string title; // UTF-8
    bool exact = false;
    bool onTop = true;
    bool operator==(const TWindowChoice&) const = default;
};

// The titles as the "Visible" tab lists them: non-empty, sorted ignoring
// case, duplicates kept.
std::vector<std::string> SortedTitles(std::vector<std::string> titles);

class TfrmWindowList : public QDialog {
    Q_OBJECT
public:
    // windows may be null: the tab then stays empty.
    TfrmWindowList(QWidget* parent, platform::WindowList* windows, const TWindowChoice& initial);

    static std::optional<TWindowChoice> Execute(QWidget* parent, platform::WindowList* windows,
                                                const TWindowChoice& initial);

    TWindowChoice Choice() const;
    static constexpr const char* kHelpTopic = "Scope.htm#SelectWindow";

    QListWidget* lstVisible = nullptr;
    QLineEdit* edtTitle = nullptr;
    QComboBox* cmbMatch = nullptr; // "Partial Match", "Exact Match"
    QCheckBox* cbxOnTop = nullptr;
    QPushButton* btnOk = nullptr;
};

} // namespace tavlets::ui
