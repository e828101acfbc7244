// The main window's tavlet list and the commands on its rows.

#include "TActivityScope.h"
#include "TMainWin.h"
#include "TTavletDragData.h"
#include "TWaitCursor.h"
#include "TavletRowText.h"
#include "TfrmFindReplace.h"

#include "common/TCodePage.h"
#include "config/SettingsCatalogue.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalBlocker>

namespace tavlets::ui {

namespace {

const char* const kDeleteErrorCaption = "Tavlets TMainWin.DeleteSelected";
const char* const kEnableErrorCaption = "Tavlets TMainWin.ToggleEnabled";

} // namespace

void TMainWin::RefreshView(bool rebuildTree) {
    if (closing_) {
        return;
    }
    if (rebuildTree) {
        // Rebuilt quietly; a remembered node that is gone gives the first one,
        // and the settings follow it.
        const QSignalBlocker quiet(tree_);
        tree_->Refill();
        SetCurrent(ctx_.DatabaseSettings.CurrentFile, ctx_.DatabaseSettings.CurrentCategory);
    }
    LoadTavletList();
}

void TMainWin::LoadTavletList() {
    TWaitCursor wait;
    const std::string current = CurrentFile();
    const config::TConfigManager& c = ctx_.Config;
    const int method = c.Integer("Sort Method");
    const bool ascend = c.Boolean("Sort Ascend");
    // Rows unchanged since they were sorted the same way keep their order:
    // sorting again would only cost time (and move equal rows about).
    const store::TDataFile* file = ctx_.Database.FindFile(current);
    const SortedState now{file, file != nullptr ? file->Rows().Generation() : 0, method, ascend};
    if (file == nullptr || !(now == sorted_)) {
        ctx_.Database.SortTavlets(current, method, ascend);
        sorted_ = {file, file != nullptr ? file->Rows().Generation() : 0, method, ascend};
    }
    ctx_.Database.ListTavlets(current, CurrentCategory(), viewRecords_);
    model_->Reset();
}

void TMainWin::SelectByRecordId(std::int32_t id) {
    list_->clearSelection();
    int row = viewRecords_.IndexOfId(id);
    if (row < 0) {
        row = 0;
    }
    if (row >= viewRecords_.Count()) {
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    // The row and the two below it are to be seen.
    const int shown = row < viewRecords_.Count() - 2 ? row + 2 : row;
    list_->scrollTo(model_->index(shown, 0));
    list_->scrollTo(index);
}

void TMainWin::CategoryNodeSelected(int fileIndex, std::int32_t stateIndex) {
    if (fileIndex >= 0 && fileIndex < ctx_.Database.FileCount()) {
        const std::string file = ctx_.Database.File(fileIndex).FileName();
        if (!AnsiCodePage().SameText(file, CurrentFile()) || stateIndex != CurrentCategory()) {
            SetCurrent(file, stateIndex);
            RefreshView(false);
            ctx_.Config.SaveSettings(config::grp::Miscellaneous);
        }
    }
    EnableDisable();
}

void TMainWin::SetCurrent(const std::string& file, std::int32_t category) {
    ctx_.Config.SetText("Current File", file);
    ctx_.Config.SetInteger("Current Category", category);
    ctx_.DatabaseSettings.CurrentFile = file;
    ctx_.DatabaseSettings.CurrentCategory = category;
}

void TMainWin::AddTavlet() {
    const TActivityScope activity(activities_);
    if (closing_ || !Editable() || !openNew_) {
        return;
    }
    const std::string current = CurrentFile();
    std::int32_t category = CurrentCategory();
    if (category == CatTopLevel) {
        category = -1; // added while a whole file is shown: unassigned
    }
    if (ctx_.Network != nullptr && ctx_.Network->CheckNetworkLock(current)) {
        return;
    }
    const int rowsBefore = viewRecords_.Count();
    openNew_(category);
    RefreshView(false);
    if (ctx_.Network != nullptr) {
        ctx_.Network->EndNetworkEdit(current, viewRecords_.Count() != rowsBefore);
    }
    emit FilesChanged();
}

void TMainWin::EditTavlet() {
    const TActivityScope activity(activities_);
    if (closing_ || !fileWritable_ || ctx_.BrowseMode || ctx_.BrowseAllMode) {
        return;
    }
    const int row = list_->FocusedRow();
    if (row < 0 || row >= viewRecords_.Count()) {
        AddTavlet();
        return;
    }
    if (!openTavlet_) {
        return;
    }
    // The row is turned into its tavlet before the lock check may ask: the
    // list can be rebuilt while a question is open.
    const std::int32_t id = viewRecords_.Get(row).RecordId;
    const std::string current = CurrentFile();
    if (ctx_.Network != nullptr && ctx_.Network->CheckNetworkLock(current)) {
        return;
    }
    platform::FileSystem& files = ctx_.Config.GetGlobals().Files();
    const auto stampBefore = files.ModTime(current);
    openTavlet_(id);
    RefreshView(false);
    SelectByRecordId(id);
    if (ctx_.Network != nullptr) {
        ctx_.Network->EndNetworkEdit(current, files.ModTime(current) != stampBefore);
    }
    emit FilesChanged();
}

void TMainWin::RereadFile(const std::string& path) {
    // After a write failed part way only the file itself says what it holds.
    std::string reread = path;
    ctx_.Database.OpenTavletFile(reread);
}

std::vector<TMainWin::RowTavlet> TMainWin::SelectedTavlets() const {
    std::vector<RowTavlet> out;
    for (int row : list_->SelectedRows()) {
        if (row >= 0 && row < viewRecords_.Count()) {
            const TMemRec& rec = viewRecords_.Get(row);
            out.push_back({rec.RecordId, rec.Enabled != 0});
        }
    }
    return out;
}

void TMainWin::DeleteSelected(bool fromMenu) {
    const TActivityScope activity(activities_);
    if (closing_ || !fileWritable_) {
        return;
    }
    // Rows become tavlet ids before the question: while it is open the list
    // may be rebuilt (a file handed over by a second start, the periodic
    // refresh), and the same rows then stand for other tavlets.
    const std::vector<RowTavlet> selected = SelectedTavlets();
    if (selected.empty()) {
        return;
    }
    const int focused = list_->FocusedRow();
    std::int32_t remembered =
        focused > 0 && focused < viewRecords_.Count() ? viewRecords_.Get(focused).RecordId : -1;
    const std::string current = CurrentFile();
    if (fromMenu && ctx_.Network != nullptr && ctx_.Network->CheckNetworkLock(current)) {
        return;
    }
    const std::string question = std::string("Are you sure you want to delete the selected item") +
                                 (selected.size() > 1 ? "s" : "") + "?";
    if (ctx_.Prompt.Ask("Confirm Delete", question, PromptButtons::YesNo, PromptIcon::Question) !=
        PromptAnswer::Yes) {
        return;
    }
    std::string failure;
    const bool locked = ctx_.Database.LockFile(current);
    if (locked) {
        try {
            for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
                if (!ctx_.Database.DeleteTavlet(current, it->Id)) {
                    break;
                }
                --remembered;
            }
            ctx_.Database.UnlockFile(current); // writes the deletions, or raises
        } catch (const platform::FileIOError& e) {
            failure = e.what(); // none of the deletions is written
            ctx_.Database.UnlockFile(current);
        }
    }
    if (!failure.empty()) {
        RereadFile(current);
    }
    // The list is rebuilt from the file, so no row stands for a deleted tavlet.
    RefreshView(false);
    SelectByRecordId(remembered < 0 ? 0 : remembered);
    if (fromMenu && ctx_.Network != nullptr) {
        ctx_.Network->EndNetworkEdit(current, true);
    }
    emit FilesChanged();
    if (!failure.empty()) {
        ctx_.Prompt.ShowError(kDeleteErrorCaption, "The tavlets could not all be deleted due to "
                                                   "the following error:\r\n" +
                                                       failure);
    }
}

void TMainWin::ToggleEnabled() {
    const TActivityScope activity(activities_);
    if (closing_ || !fileWritable_) {
        return;
    }
    // Taken before the lock check may ask, as in DeleteSelected.
    const std::vector<RowTavlet> selected = SelectedTavlets();
    if (selected.empty()) {
        return;
    }
    const int focused = list_->FocusedRow();
    const std::int32_t focusedId =
        focused >= 0 && focused < viewRecords_.Count() ? viewRecords_.Get(focused).RecordId : -1;
    const std::string current = CurrentFile();
    if (ctx_.Network != nullptr && ctx_.Network->CheckNetworkLock(current)) {
        return;
    }
    std::string failure;
    if (ctx_.Database.LockFile(current)) {
        try {
            for (const RowTavlet& t : selected) {
                // Each tavlet is toggled by itself: a mixed selection stays mixed.
                ctx_.Database.SetTavletEnabled(current, t.Id, !t.Enabled);
            }
            ctx_.Database.UnlockFile(current); // writes them all, or raises
        } catch (const platform::FileIOError& e) {
            failure = e.what(); // none of them is written
            ctx_.Database.UnlockFile(current);
        }
    }
    if (!failure.empty()) {
        RereadFile(current);
    }
    RefreshView(true);
    // The same tavlets stay selected, the focused one current.
    if (focusedId >= 0) {
        SelectByRecordId(focusedId);
    }
    QItemSelection selection;
    for (const RowTavlet& t : selected) {
        const int row = viewRecords_.IndexOfId(t.Id);
        if (row >= 0) {
            selection.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
        }
    }
    list_->selectionModel()->select(selection, QItemSelectionModel::Select);
    UpdateEnableCaption();
    if (ctx_.Network != nullptr) {
        ctx_.Network->EndNetworkEdit(current, true);
    }
    emit FilesChanged();
    if (!failure.empty()) {
        ctx_.Prompt.ShowError(kEnableErrorCaption, "The tavlets could not all be enabled or "
                                                   "disabled due to the following error:\r\n" +
                                                       failure);
    }
}

void TMainWin::SortByColumn(int column) {
    if (closing_) {
        return;
    }
    config::TConfigManager& c = ctx_.Config;
    const int method = SortMethodOfColumn(column);
    if (method == c.Integer("Sort Method")) {
        c.SetBoolean("Sort Ascend", !c.Boolean("Sort Ascend"));
    } else {
        c.SetInteger("Sort Method", method);
        c.SetBoolean("Sort Ascend", true);
    }
    LoadTavletList();
    c.SaveSettings(config::grp::Miscellaneous);
    emit FilesChanged(); // the table order decides which tavlet fires first
}

void TMainWin::ShowFind() {
    const TActivityScope activity(activities_);
    TfrmFindReplace::Execute(this, TFindMode::Main, ctx_.Config,
                             [this](const QString& text, bool matchCase) {
                                 SetFindText(text.toStdString(), matchCase);
                             });
}

void TMainWin::SetFindText(const std::string& text, bool matchCase) {
    listFind_.SetFindText(AnsiCodePage().FromUtf8(text), matchCase);
    FindNext();
}

bool TMainWin::FindNext() {
    Action(MainCommand::FindNext)->setEnabled(true);
    const int focused = list_->FocusedRow();
    list_->clearSelection();
    const std::optional<int> row = listFind_.FindNext(focused, viewRecords_.Count(), [this](int i) {
        const TMemRec& rec = viewRecords_.Get(i);
        return TListRowText{rec.Name.View(), rec.Replacement()};
    });
    if (row) {
        SelectByRecordId(viewRecords_.Get(*row).RecordId);
        return true;
    }
    ctx_.Prompt.Ask(kListEndCaption, kListEndMessage, PromptButtons::Ok, PromptIcon::Information);
    return false;
}

QMimeData* TMainWin::MakeDragData() const {
    TTavletDragData drag;
    drag.FileName = CurrentFile();
    for (int row : list_->SelectedRows()) {
        drag.TavletIds.push_back(viewRecords_.Get(row).RecordId);
    }
    return drag.ToMimeData().release();
}

} // namespace tavlets::ui
