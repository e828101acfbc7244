#pragma once
// Which commands of the main window may run, from the state of the view: the
// browse modes of the command line, whether the current file can be written,
// how many files are open, the list's selection and the selected tree node.

namespace tavlets::ui {

struct TViewState {
    bool BrowseMode = false;
    bool BrowseAllMode = false;
    bool FileWritable = false;
    int OpenFiles = 0;
    int SelectedRows = 0;
    int Printers = 0;
    // The selected tree node's state index: a category id, -1 the unassigned
    // node, -2 a file's root; NoNode when nothing is selected.
    static constexpr int NoNode = -100;
    int SelectedNode = NoNode;
};

struct TEnablement {
    bool NewFile = false;
    bool OpenFile = false; // menu item, toolbar button and Reopen
    bool BackupRestore = false;
    bool ImportExport = false;
    bool PrintList = false;
    bool PrinterFont = false;
    bool Hide = false;
    bool CloseFile = false;
    bool Add = false;
    bool Edit = false;
    bool DeleteEnable = false; // Delete Tavlet and Enable/Disable Tavlet
    bool Preferences = false;  // also Restore Program Defaults, Import Program Configuration
    bool NewCategory = false;
    bool RenameDeleteCategory = false;

    static TEnablement Of(const TViewState& s);
};

// The three looks of the list and status bar, checked in this order.
enum class TViewLook { ReadOnly, Browse, Normal };
TViewLook LookOf(const TViewState& s);

} // namespace tavlets::ui
