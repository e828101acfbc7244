#pragma once
// Export of chosen tavlets of the current file into a new tavlet file, with
// their notes, scope lists and window markers (each unassigned there). The
// new file takes the target's place only when written: Cancel during the run
// leaves a file holding the tavlets exported by then, each whole.

#include "TTavletTransferDialog.h"

#include "common/TMemRecArray.h"
#include "store/TTavletFileExport.h"

#include <QPushButton>

#include <string>

namespace tavlets::ui {

class TfrmExport : public TTavletTransferDialog {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "Import_Export.htm#Export";
    explicit TfrmExport(TTransferContext context, QWidget* parent = nullptr);

    // "Export": asks for the target, then writes the selected tavlets to it.
    void ExportSelected();
    // The same into a target already chosen.
    void ExportTo(const std::string& target);

    const store::ExportResult& Result() const { return result_; }

    QPushButton* ExportButton() const { return btnExport_; }
    QPushButton* CloseButton() const { return btnClose_; }

signals:
    // One tavlet more was exported: count so far.
    void Exported(int count);

private:
    void Stepped(int count) override { emit Exported(count); }
    void UpdateButtons() override;
    void SetControlsEnabled(bool enabled);

    std::string file_;
    TMemRecArray rows_;
    store::ExportResult result_;
    QPushButton* btnExport_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};

} // namespace tavlets::ui
