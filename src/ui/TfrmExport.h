#pragma once
// Export of chosen tavlets of the current file into a new tavlet file, with
// their notes, scope lists and window markers (each unassigned there). The
// new file takes the target's place only when written: Cancel during the run
// leaves a file holding the tavlets exported by then, each whole.

#include "TTransferContext.h"
#include "TransferProgress.h"

#include "common/TMemRecArray.h"
#include "store/TTavletFileExport.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <string>

namespace tavlets::ui {

class TfrmExport : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "Import_Export.htm#Export";
    explicit TfrmExport(TTransferContext context, QWidget* parent = nullptr);

    void SelectAll();
    // "Export": asks for the target, then writes the selected tavlets to it.
    void ExportSelected();
    // The same into a target already chosen.
    void ExportTo(const std::string& target);

    bool Running() const { return running_; }
    bool Ran() const { return ran_; }
    const store::ExportResult& Result() const { return result_; }

    QTreeWidget* List() const { return list_; }
    QLabel* PanelLabel() const { return transfer_->Status(); }
    QLabel* NameLabel() const { return transfer_->Name(); }
    QLabel* CountLabel() const { return transfer_->Count(); }
    QProgressBar* ProgressBar() const { return transfer_->Bar(); }
    QPushButton* SelectAllButton() const { return btnAll_; }
    QPushButton* ExportButton() const { return btnExport_; }
    QPushButton* CloseButton() const { return btnClose_; }

    void reject() override;

signals:
    // One tavlet more was exported: count so far.
    void Exported(int count);

private:
    void UpdateButtons();
    void SetControlsEnabled(bool enabled);
    bool Progress(const std::string& name);

    TTransferContext ctx_;
    std::string file_;
    TMemRecArray rows_;
    store::ExportResult result_;
    bool running_ = false;
    bool ran_ = false;
    bool stop_ = false;
    QTreeWidget* list_ = nullptr;
    std::unique_ptr<TransferProgress> transfer_;
    QPushButton* btnAll_ = nullptr;
    QPushButton* btnExport_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};

} // namespace tavlets::ui
