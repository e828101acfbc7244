#pragma once
// What the dialogs that move chosen tavlets between tavlet files (import and
// export) share: the list of tavlets, the status line and progress row, Select
// All, and a run that the dialog's Cancel stops after the tavlet under way.
// Each dialog adds its own buttons and its own run.

#include "TTransferContext.h"
#include "TransferProgress.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace tavlets::ui {

class TTavletTransferDialog : public QDialog {
    Q_OBJECT
public:
    ~TTavletTransferDialog() override;

    void SelectAll();

    bool Running() const { return running_; }
    bool Ran() const { return ran_; }

    QTreeWidget* List() const { return list_; }
    QLabel* PanelLabel() const { return transfer_->Status(); }
    QLabel* NameLabel() const { return transfer_->Name(); }
    QLabel* CountLabel() const { return transfer_->Count(); }
    QProgressBar* ProgressBar() const { return transfer_->Bar(); }
    QPushButton* SelectAllButton() const { return btnAll_; }

    // During a run: stops it after the tavlet under way; else closes.
    void reject() override;

protected:
    // The list, then the status line and progress row, in layout_; the
    // buttons under them are the dialog's own.
    TTavletTransferDialog(TTransferContext context, const QString& objectName, const QString& title,
                          const char* helpTopic, QWidget* parent);
    // The Select All button, for the dialog's row of buttons.
    QPushButton* MakeSelectAllButton();

    // Marks a run under way and shows the progress row for total tavlets.
    void BeginRun(const QString& status, int total);
    // Marks the run over; the progress row stays until the dialog hides it.
    void EndRun();
    // One tavlet more, for the store's progress callback: true to stop.
    bool Progress(const std::string& name);

    // Called with the count so far after every tavlet.
    virtual void Stepped(int count) = 0;
    // Called whenever the selection changes.
    virtual void UpdateButtons() {}

    TTransferContext ctx_;
    QVBoxLayout* layout_ = nullptr;
    QTreeWidget* list_ = nullptr;
    std::unique_ptr<TransferProgress> transfer_;
    QPushButton* btnAll_ = nullptr;

private:
    bool running_ = false;
    bool ran_ = false;
    bool stop_ = false;
};

} // namespace tavlets::ui
