#pragma once
// The text import dialog: a file, what to do with duplicates, then the import
// into the current file with its progress. Cancel during the run stops it
// after the tavlet under way; what was imported by then stays, whole.
//
// Modes 0-3 read one format each (ASCII-delimited, tagged text, CSV,
// AutoCorrect); mode 4 takes any file a reader knows and reads it by its
// file type.

#include "BouncingProgress.h"
#include "TTransferContext.h"

#include "store/ImportFormats.h"
#include "store/ImportResult.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <string>

namespace tavlets::ui {

class TfrmASCIIImport : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "Import_Export.htm#Import";
    enum Mode { Ascii = 0, TaggedText = 1, Csv = 2, AutoCorrect = 3, ByFileType = 4 };

    TfrmASCIIImport(TTransferContext context, int mode, QWidget* parent = nullptr);

    int Mode() const { return mode_; }
    // The duplicate policy the radio buttons give.
    int Policy() const;
    // Whether an import ran, and what it did.
    bool Ran() const { return ran_; }
    const store::ImportResult& Result() const { return result_; }
    bool Running() const { return running_; }
    // What an import from another expander's file did, and why entries were
    // left out or changed: shown when it ends.
    std::string Summary() const;

    // The file dialog's title and filter for the mode.
    std::string BrowseTitle() const;
    std::string BrowseFilter() const;
    void Browse();
    // Another expander's library that is a folder (AutoKey's phrases): the
    // folder dialog of the Folder button.
    void BrowseFolder();

    QLineEdit* FileBox() const { return edtFile_; }
    QPushButton* BrowseButton() const { return browse_; }
    // Shown only when the file's type tells the format.
    QPushButton* FolderButton() const { return folder_; }
    QLabel* DuplicatesLabel() const { return lblDuplicates_; }
    QRadioButton* DuplicateButton() const { return rbDuplicate_; }
    QRadioButton* ReplaceButton() const { return rbReplace_; }
    QRadioButton* PromptButton() const { return rbPrompt_; }
    QProgressBar* ProgressBar() const { return progress_; }
    QLabel* CountLabel() const { return lblCount_; }
    QLabel* NameLabel() const { return lblName_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;
    void reject() override;

signals:
    // One tavlet more was imported: count so far.
    void Imported(int count);

private:
    void Run(const std::string& path, store::ImportFormat format);
    bool Progress(const std::string& name);
    std::string ProgressLine() const;

    TTransferContext ctx_;
    int mode_;
    bool ran_ = false;
    bool running_ = false;
    bool stop_ = false;
    int count_ = 0;
    store::ImportResult result_;
    QLineEdit* edtFile_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* folder_ = nullptr;
    QLabel* lblDuplicates_ = nullptr;
    QRadioButton* rbDuplicate_ = nullptr;
    QRadioButton* rbReplace_ = nullptr;
    QRadioButton* rbPrompt_ = nullptr;
    QProgressBar* progress_ = nullptr;
    BouncingProgress bounce_{nullptr};
    QLabel* lblCount_ = nullptr;
    QLabel* lblName_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tavlets::ui
