#include "TEnablement.h"

namespace tavlets::ui {

TEnablement TEnablement::Of(const TViewState& s) {
    const bool noBrowse = !s.BrowseMode && !s.BrowseAllMode;
    const bool editable = s.FileWritable && noBrowse;
    TEnablement e;
    e.NewFile = noBrowse;
    e.OpenFile = !s.BrowseAllMode;
    e.BackupRestore = s.FileWritable && !s.BrowseAllMode;
    e.ImportExport = editable;
    e.PrintList = !s.BrowseAllMode && s.Printers > 0;
    e.PrinterFont = !s.BrowseAllMode;
    e.Hide = !s.BrowseAllMode;
    e.CloseFile = !s.BrowseAllMode && s.OpenFiles >= 2;
    e.Add = editable;
    e.Edit = editable && s.SelectedRows == 1;
    e.DeleteEnable = editable && s.SelectedRows >= 1;
    e.Preferences = !s.BrowseAllMode;
    e.NewCategory = editable && s.SelectedNode != TViewState::NoNode && s.SelectedNode != -1;
    e.RenameDeleteCategory = editable && s.SelectedNode >= 0;
    return e;
}

TViewLook LookOf(const TViewState& s) {
    if (!s.FileWritable) {
        return TViewLook::ReadOnly;
    }
    if (s.BrowseMode || s.BrowseAllMode) {
        return TViewLook::Browse;
    }
    return TViewLook::Normal;
}

} // namespace tavlets::ui
