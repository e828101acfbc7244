#pragma once
// "Scope": the windows in which a tavlet works, or all windows.

#include "TScopeList.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tavlets::platform {
class WindowList;
}

namespace tavlets::ui {

struct TScopeResult {
    TScopeArray scopes;
    bool global = false; // "Tavlet runs in all windows"
};

class TfrmScope : public QDialog {
    Q_OBJECT
public:
    TfrmScope(QWidget* parent, platform::WindowList* windows, const TScopeArray& scopes,
              bool global);

    // The new list and flag; nothing on Cancel. The entries stay when the
    // box is ticked.
    static std::optional<TScopeResult> Execute(QWidget* parent, platform::WindowList* windows,
                                               const TScopeArray& scopes, bool global);

    TScopeResult Result() const;
    void AddClicked();
    void ModifyClicked();
    void RemoveClicked();
    static constexpr const char* kHelpTopic = "Scope";

    // The Select Window step; by default the dialog. Tests replace it.
    std::function<std::optional<TWindowChoice>(const TWindowChoice&)> selectWindow;

    QCheckBox* cbxGlobal = nullptr;
    QListWidget* lstScopes = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;

private:
    void Refill(int select);
    void UpdateControls();

    TScopeList list_;
};

} // namespace tavlets::ui
