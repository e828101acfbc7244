#pragma once
// Import of chosen tavlets from another tavlet file into the current one:
// the file's tavlets are listed, the user selects some and imports them. A
// tavlet whose name the current file holds already is not imported (the user
// is told, and may stop there). Cancel during the run stops it after the
// tavlet under way; the tavlets imported by then stay, whole.

#include "TTavletTransferDialog.h"

#include "common/TImportRec.h"
#include "store/ImportResult.h"

#include <QPushButton>

#include <string>
#include <vector>

namespace tavlets::ui {

class TfrmImport : public TTavletTransferDialog {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "Import_Export.htm#ImportTavlets";
    explicit TfrmImport(TTransferContext context, QWidget* parent = nullptr);

    // "Select File": a file chosen and listed (false when cancelled or refused).
    bool SelectFile();
    // Lists the tavlets of source (false, with a message, when it cannot).
    bool LoadFile(const std::string& source);
    // "Import": the selected rows into the current file, then the closing box.
    void ImportSelected();

    const store::ImportResult& Result() const { return result_; }

    QPushButton* SelectFileButton() const { return btnFile_; }
    QPushButton* ImportButton() const { return btnImport_; }
    QPushButton* CancelButton() const { return btnCancel_; }

signals:
    // One tavlet more was imported: count so far.
    void Imported(int count);

private:
    void Stepped(int count) override { emit Imported(count); }
    void UpdateButtons() override;
    void SetControlsEnabled(bool enabled);

    std::vector<TImportRec> records_;
    store::ImportResult result_;
    QPushButton* btnFile_ = nullptr;
    QPushButton* btnImport_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

} // namespace tavlets::ui
