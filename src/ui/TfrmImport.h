#pragma once
// Import of chosen tavlets from another tavlet file into the current one:
// the file's tavlets are listed, the user selects some and imports them. A
// tavlet whose name the current file holds already is not imported (the user
// is told, and may stop there). Cancel during the run stops it after the
// tavlet under way; the tavlets imported by then stay, whole.

#include "TTransferContext.h"
#include "TransferProgress.h"

#include "common/TImportRec.h"
#include "store/ImportResult.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace tavlets::ui {

class TfrmImport : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "Import_Export.htm#ImportTavlets";
    explicit TfrmImport(TTransferContext context, QWidget* parent = nullptr);

    // "Select File": a file chosen and listed (false when cancelled or refused).
    bool SelectFile();
    // Lists the tavlets of source (false, with a message, when it cannot).
    bool LoadFile(const std::string& source);
    void SelectAll();
    // "Import": the selected rows into the current file, then the closing box.
    void ImportSelected();

    bool Running() const { return running_; }
    bool Ran() const { return ran_; }
    const store::ImportResult& Result() const { return result_; }

    QTreeWidget* List() const { return list_; }
    QLabel* PanelLabel() const { return transfer_->Status(); }
    QLabel* NameLabel() const { return transfer_->Name(); }
    QLabel* CountLabel() const { return transfer_->Count(); }
    QProgressBar* ProgressBar() const { return transfer_->Bar(); }
    QPushButton* SelectFileButton() const { return btnFile_; }
    QPushButton* SelectAllButton() const { return btnAll_; }
    QPushButton* ImportButton() const { return btnImport_; }
    QPushButton* CancelButton() const { return btnCancel_; }

    void reject() override;

signals:
    // One tavlet more was imported: count so far.
    void Imported(int count);

private:
    void UpdateButtons();
    void SetControlsEnabled(bool enabled);
    bool Progress(const std::string& name);

    TTransferContext ctx_;
    std::vector<TImportRec> records_;
    store::ImportResult result_;
    bool running_ = false;
    bool ran_ = false;
    bool stop_ = false;
    QTreeWidget* list_ = nullptr;
    std::unique_ptr<TransferProgress> transfer_;
    QPushButton* btnFile_ = nullptr;
    QPushButton* btnAll_ = nullptr;
    QPushButton* btnImport_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

} // namespace tavlets::ui
