#pragma once
// The tavlet data files the program has open, in the order they were opened,
// with the dialogs that opening a file may need and the category tree of all
// of them. Every operation takes a file's full path; a path names an open file
// when it equals the file's path ignoring case, and an operation on a path
// that is not open does nothing.

#include "DatabaseSettings.h"
#include "TCategoryTree.h"
#include "TDataFile.h"

#include "common/TImportRec.h"
#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace tavlets::store {

class TDatabase {
public:
    TDatabase(platform::FileSystem& files, UserPrompt& prompt, DatabaseSettings& settings);

    // The file system the data files are read and written through.
    platform::FileSystem& Files() { return fs_; }
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // Opens the file and appends it, or refreshes it when it is open already.
    // The user may choose another file on the way; path then names it. True
    // when a file is open at the end.
    bool OpenTavletFile(std::string& path);
    void OpenTavletFiles(const std::vector<std::string>& paths);
    void CloseTavletFile(const std::string& path);
    void CloseAllTavletFiles();

    // An exclusive bracket around a series of changes, which reach the file
    // as one: UnlockFile writes them all or raises FileIOError (the file then
    // as before the series). After an operation of the series raised, it
    // writes none of them and raises nothing.
    bool LockFile(const std::string& path);
    void UnlockFile(const std::string& path);

    // A new empty file, opened once to check it loads; not added to the list.
    std::unique_ptr<TDataFile> CreateTavletFile(const std::string& path);

    void ListTavlets(const std::string& path, std::int32_t categoryId, TMemRecArray& target);
    int CountTavlets(const std::string& path, std::int32_t categoryId, TMemRecArray& target);
    bool LoadTavlet(const std::string& path, std::int32_t id, TTavletHead& head, std::string& text,
                    std::string& notes);
    std::int32_t SaveTavlet(const std::string& path, std::int32_t id, const std::string& notes,
                            const std::string& text, const TTavletHead& head);
    void UpdateTavletRecord(const std::string& path, std::int32_t id, const TMemRec& row);
    bool LoadScope(const std::string& path, std::int32_t id, TScopeArray& scopes,
                   std::uint8_t& globalScope);
    void SaveScope(const std::string& path, std::int32_t id, const TScopeArray& scopes,
                   std::uint8_t globalScope);
    void SetTavletEnabled(const std::string& path, std::int32_t id, bool enabled);
    bool DeleteTavlet(const std::string& path, std::int32_t id);
    // The suffix column sorts by the letters of the settings, as the list shows them.
    void SortTavlets(const std::string& path, int column, bool ascending);
    static TTavletHead RowToRecord(const TMemRec& row) { return row.ToHead(); }

    // Every tavlet of a file of any version (0 = detect it), appended in file order.
    void ListFileTavlets(const std::string& path, std::vector<TImportRec>& list, int version = 0);

    // The new category's id, or -1 when it could not be written.
    std::int32_t NewCategory(const std::string& path, const std::string& name,
                             std::int32_t parentId);
    bool RenameCategory(const std::string& path, std::int32_t id, const std::string& newName);
    // Refuses, with a message, a parent that is the category itself, one of
    // its subcategories or no category at all.
    bool MoveCategory(const std::string& path, std::int32_t id, std::int32_t newParentId);
    void DeleteCategory(const std::string& path, std::int32_t id);

    void BuildCategoryTree(TCategoryTree& tree);
    void ExpandCategoryNode(TCategoryTree& tree, TCategoryNode& node);
    // Selects the node of a category (-2 the file's root, -1 its unassigned
    // node) of a file, else the first node; returns the selection.
    TCategoryNode* SelectCategoryNode(TCategoryTree& tree, std::int32_t categoryId,
                                      const std::string& path);

    // The open files' paths in order; repairs "Current File".
    void GetOpenFileNames(std::vector<std::string>& list);

    // Asks whether to choose another file; on Yes shows the file dialog and
    // takes the chosen file. True when the answer was Yes.
    bool PromptNewFile(std::string& path, const std::string& message);

    int IndexOfFile(const std::string& path) const;
    int FileCount() const { return static_cast<int>(files_.size()); }
    TDataFile& File(int index) { return *files_[std::size_t(index)]; }
    TDataFile* FindFile(const std::string& path);

private:
    // The question offered for a damaged file, and the repair with its report.
    PromptAnswer AskToRepair(const std::string& why, const std::string& otherwise);
    bool RepairAndTell(const std::string& path);
    bool SamePath(const std::string& a, const std::string& b) const;
    TCategoryNode* FindCategoryNode(TCategoryTree& tree, TCategoryNode& root, TDataFile& file,
                                    std::int32_t categoryId, int depth);

    platform::FileSystem& fs_;
    UserPrompt& prompt_;
    DatabaseSettings& settings_;
    std::vector<std::unique_ptr<TDataFile>> files_;
};

} // namespace tavlets::store
