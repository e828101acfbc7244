// TMainWin: the import and export commands, printing the list and the
// printer font.

#include "TActivityScope.h"
#include "TListPrinter.h"
#include "TMainWin.h"
#include "TWaitCursor.h"
#include "TfrmASCIIImport.h"
#include "TfrmExport.h"
#include "TfrmImport.h"
#include "TfrmPrinterFont.h"

#include "common/TCatRec.h"
#include "common/TCodePage.h"
#include "config/SettingsCatalogue.h"
#include "store/TTextExport.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tavlets::ui {

namespace {

const char* const kTextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// The dialog's default extension for a name typed without one.
std::string WithExtension(std::string path, const std::string& extension) {
    const std::size_t name = path.find_last_of('/') + 1;
    if (path.find('.', name) == std::string::npos) {
        path += extension;
    }
    return path;
}

// Holds the shared-file refresh while an import or export runs: the run
// lets events through for its Cancel button, and a refresh then would read
// the file in the middle of a change.
class TimerPause {
public:
    explicit TimerPause(QTimer& timer) : timer_(timer), active_(timer.isActive()) { timer_.stop(); }
    ~TimerPause() {
        if (active_) {
            timer_.start();
        }
    }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;

private:
    QTimer& timer_;
    bool active_;
};

} // namespace

void TMainWin::ConnectTransferCommands() {
    const auto on = [this](QAction* action, auto run) {
        connect(action, &QAction::triggered, this, run);
    };
    on(importActions_[0], [this] { ImportText(TfrmASCIIImport::Csv); });
    on(importActions_[1], [this] { ImportText(TfrmASCIIImport::Ascii); });
    on(importActions_[2], [this] { ImportText(TfrmASCIIImport::TaggedText); });
    on(importActions_[3], [this] { ImportTavletFile(); });
    on(importActions_[4], [this] { ImportText(TfrmASCIIImport::AutoCorrect); });
    on(importActions_[5], [this] { ImportText(TfrmASCIIImport::ByFileType); });
    on(exportActions_[0], [this] { ExportText(false); });
    on(exportActions_[1], [this] { ExportTavletFile(); });
    on(exportActions_[2], [this] { ExportText(true); });
    on(Action(MainCommand::PrintList), [this] { PrintList(); });
    on(printPreview_, [this] { PrintPreview(); });
    on(Action(MainCommand::PrinterFont), [this] { ChoosePrinterFont(); });
}

TTransferContext TMainWin::TransferContext() {
    return TTransferContext{ctx_.Database, ctx_.Config, ctx_.Prompt};
}

void TMainWin::ImportText(int mode) {
    const TActivityScope activity(activities_);
    if (closing_ || !Editable()) {
        return;
    }
    const int focused = list_->FocusedRow();
    const std::int32_t focusedId =
        focused >= 0 && focused < viewRecords_.Count() ? viewRecords_.Get(focused).RecordId : -1;
    const TimerPause pause(syncTimer_);
    TfrmASCIIImport dialog(TransferContext(), mode, this);
    dialog.exec();
    if (!dialog.Ran()) {
        return;
    }
    RefreshView(true);
    if (focusedId >= 0) {
        SelectByRecordId(focusedId);
    }
    EnableDisable();
    emit FilesChanged();
}

void TMainWin::ImportTavletFile() {
    const TActivityScope activity(activities_);
    if (closing_ || !Editable()) {
        return;
    }
    const TimerPause pause(syncTimer_);
    TfrmImport dialog(TransferContext(), this);
    dialog.exec();
    RefreshView(true);
    EnableDisable();
    if (dialog.Ran()) {
        emit FilesChanged();
    }
}

void TMainWin::ExportText(bool listing) {
    const TActivityScope activity(activities_);
    if (closing_) {
        return;
    }
    FileChoice choice;
    choice.caption = "Select Filename";
    choice.filter = kTextFilter;
    choice.forSaving = true;
    const std::optional<std::string> chosen = ctx_.Prompt.ChooseFile(choice);
    if (!chosen) {
        return;
    }
    const std::string path = WithExtension(*chosen, ".txt");
    store::TTextExport exporter(ctx_.Database, ctx_.Prompt, ctx_.Config.Suffixes());
    bool done = false;
    {
        const TWaitCursor wait;
        done = listing ? exporter.OutputItems(CurrentFile(), path)
                       : exporter.ExportItems(CurrentFile(), path);
    }
    if (done) {
        ctx_.Prompt.ShowInfo(listing ? "Tavlets Output Tavlet List" : "Tavlets Export Text File",
                             listing ? "Ouput Complete" : "Export Complete");
    }
}

void TMainWin::ExportTavletFile() {
    const TActivityScope activity(activities_);
    if (closing_) {
        return;
    }
    const TimerPause pause(syncTimer_);
    TfrmExport dialog(TransferContext(), this);
    dialog.exec();
}

bool TMainWin::PrintListTo(QPagedPaintDevice& device) {
    TMemRecArray rows;
    ctx_.Database.ListTavlets(CurrentFile(), CatTopLevel, rows);
    TListPrinter printer(rows, CurrentFile(), PrinterFontFrom(ctx_.Config));
    bool printed = false;
    {
        const TWaitCursor wait;
        printed = printer.Print(device);
    }
    if (!printed) {
        ctx_.Prompt.ShowError("Tavlets Print Error",
                              "Tavlets is unable to print at this time.  The following error was "
                              "reported:\r\n" +
                                  printer.Error() +
                                  "\r\nPlease make sure that the printer is connected and ready "
                                  "to print.");
    }
    return printed;
}

void TMainWin::PrintList() {
    const TActivityScope activity(activities_);
    if (closing_) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    PrintListTo(printer);
}

void TMainWin::PrintPreview() {
    const TActivityScope activity(activities_);
    if (closing_) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("dlgPrintPreview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintListTo(*target); });
    preview.exec();
}

void TMainWin::ChoosePrinterFont() {
    const TActivityScope activity(activities_);
    if (closing_) {
        return;
    }
    const PrinterFont current = PrinterFontFrom(ctx_.Config);
    TfrmPrinterFont dialog(current.Font, current.Colour, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    StorePrinterFont(ctx_.Config, dialog.SelectedFont(), dialog.SelectedColour());
    ctx_.Config.SaveSettings(config::grp::Printer);
}

} // namespace tavlets::ui
