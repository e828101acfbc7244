#pragma once
// "Create New Category": a name and the place of the new category, chosen in a
// tree of the open files like the main window's. OK is enabled while the
// trimmed name is not empty and a node other than "* Unassigned *" is chosen.

#include "TCategoryTreeView.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class QTimer;

namespace tavlets::store {
class TDatabase;
struct DatabaseSettings;
} // namespace tavlets::store

namespace tavlets::ui {

class TCategoryTreeWidget;

class TfrmNewCat : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "Category";
    static constexpr int ExpandDelayMs = 250;

    TfrmNewCat(store::TDatabase& db, const store::DatabaseSettings& settings,
               QWidget* parent = nullptr);

    // Shows the dialog modally; the choice on OK, nothing on Cancel.
    static std::optional<TNewCategoryChoice> Execute(QWidget* parent, store::TDatabase& db,
                                                     const store::DatabaseSettings& settings);

    // The choice as it stands: the name untrimmed, the chosen node's state
    // index as the parent and the path of its file. Nothing without a node.
    std::optional<TNewCategoryChoice> Choice() const;

    // What the start timer does: expand the whole tree and select the node of
    // ("Current File", "Current Category").
    void ExpandAndSelectCurrent();

    QLineEdit* NameEdit() const { return edtName_; }
    TCategoryTreeWidget* Tree() const { return tree_; }
    QPushButton* OkButton() const { return btnOk_; }
    QPushButton* CancelButton() const { return btnCancel_; }

private:
    void UpdateOk();

    store::TDatabase& db_;
    const store::DatabaseSettings& settings_;
    QLineEdit* edtName_;
    TCategoryTreeWidget* tree_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
    QTimer* timer_;
};

} // namespace tavlets::ui
