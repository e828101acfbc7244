// TDatabase: categories and the category tree.

#include "TDatabase.h"

#include "common/TCodePage.h"

#include <algorithm>
#include <optional>

namespace tavlets::store {

namespace {

const TCatRec* FindCategory(const TCatArray& cats, std::int32_t id) {
    for (const TCatRec& c : cats) {
        if (c.ID == id) {
            return &c;
        }
    }
    return nullptr;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why cat may not move under newParentId, or nothing when it may.
std::optional<std::string> RefuseMove(const TCatArray& cats, const TCatRec& cat,
                                      std::int32_t newParentId) {
    if (newParentId == CatTopLevel) {
        return std::nullopt;
    }
    const std::string name = AnsiCodePage().ToUtf8(cat.Name.View());
    if (!FindCategory(cats, newParentId)) {
        return "The category, \"" + name +
               "\", cannot be moved: the category to move it into does not exist.";
    }
    // Walk up from the new parent; meeting the category itself means the move
    // would make it its own ancestor. The walk is bounded, so a chain that is
    // circular already cannot hold it up.
    std::int32_t ancestor = newParentId;
    for (std::size_t steps = 0; steps <= cats.size() && ancestor != CatTopLevel; ++steps) {
        if (ancestor == cat.ID) {
            return "The category, \"" + name +
                   "\", cannot be moved into itself or into one of its own subcategories.";
        }
        const TCatRec* up = FindCategory(cats, ancestor);
        if (!up) {
            break;
        }
        ancestor = up->ParentID;
    }
    return std::nullopt;
}

} // namespace

std::int32_t TDatabase::NewCategory(const std::string& path, const std::string& name,
                                    std::int32_t parentId) {
    TDataFile* file = FindFile(path);
    if (!file) {
        return -1;
    }
    // The id is chosen inside the exclusive open, which first reloads what
    // another program wrote: two programs never give out the same id.
    if (!file->OpenDataFile(dfm::Exclusive)) {
        file->CloseDataFile();
        return -1;
    }
    std::int32_t id = 0;
    bool written = false;
    try {
        const TCatArray cats = file->GetCategories();
        while (FindCategory(cats, id)) {
            ++id;
        }
        TCatRec rec;
        rec.Name.Assign(name);
        rec.ID = id;
        rec.ParentID = parentId;
        written = file->WriteChunk(ckCategory, id, sizeof rec, &rec);
    } catch (...) {
        file->CloseDataFile();
        throw;
    }
    file->CloseDataFile();
    if (!written) {
        return -1;
    }
    file->LoadDirectory();
    return id;
}

// Rename and move read the category inside the exclusive open, which first
// reloads what another program wrote: its change of the same category (a
// rename, a move, a delete) is built on, not overwritten with stale fields.
bool TDatabase::RenameCategory(const std::string& path, std::int32_t id,
                               const std::string& newName) {
    TDataFile* file = FindFile(path);
    if (!file) {
        return false;
    }
    bool written = false;
    {
        TDataFile::Bracket bracket(*file, dfm::Exclusive);
        if (!bracket.Ready()) {
            return false;
        }
        const TCatArray cats = file->GetCategories();
        const TCatRec* found = FindCategory(cats, id);
        if (!found) {
            return false;
        }
        TCatRec rec = *found;
        rec.Name.Assign(newName);
        written = file->WriteChunk(ckCategory, id, sizeof rec, &rec);
    }
    file->LoadDirectory();
    return written;
}

bool TDatabase::MoveCategory(const std::string& path, std::int32_t id, std::int32_t newParentId) {
    TDataFile* file = FindFile(path);
    if (!file) {
        return false;
    }
    bool written = false;
    std::optional<std::string> refusal;
    {
        TDataFile::Bracket bracket(*file, dfm::Exclusive);
        if (!bracket.Ready()) {
            return false;
        }
        const TCatArray cats = file->GetCategories();
        const TCatRec* found = FindCategory(cats, id);
        if (!found || found->ParentID == newParentId) {
            return false;
        }
        refusal = RefuseMove(cats, *found, newParentId);
        if (!refusal) {
            TCatRec rec = *found;
            rec.ParentID = newParentId;
            written = file->WriteChunk(ckCategory, id, sizeof rec, &rec);
        }
    }
    // The message waits until the file is no longer held.
    if (refusal) {
        prompt_.ShowError("Tavlets dBase.MoveCategory", *refusal);
        return false;
    }
    file->LoadDirectory();
    return written;
}

void TDatabase::DeleteCategory(const std::string& path, std::int32_t id) {
    if (TDataFile* file = FindFile(path)) {
        file->FreeChunk(ckCategory, id);
        file->RemoveCategory(id);
    }
}

// ---- The tree -----------------------------------------------------------------

void TDatabase::BuildCategoryTree(TCategoryTree& tree) {
    tree.Clear();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const int data = static_cast<int>(i);
        TCategoryNode& root = tree.AddRoot(
            "All Categories (" + BaseName(files_[i]->FileName()) + ")", CatTopLevel, data);
        root.AddChild("* Unassigned *", CatUnassigned, data);
    }
}

void TDatabase::ExpandCategoryNode(TCategoryTree& tree, TCategoryNode& node) {
    if (node.Data < 0 || node.Data >= FileCount()) {
        return;
    }
    TDataFile& file = *files_[std::size_t(node.Data)];
    if (tree.Selected && tree.Selected->Parent == &node) {
        tree.Selected = nullptr; // its node goes with the children
    }
    node.DeleteChildren();
    if (node.StateIndex == CatTopLevel) {
        node.AddChild("* Unassigned *", CatUnassigned, node.Data);
    }
    const TCatArray cats = file.GetCategories();
    for (const TCatRec& cat : cats) {
        if (cat.ParentID != node.StateIndex || cat.ID == node.StateIndex) {
            continue;
        }
        TCategoryNode& child = node.AddChild(cat.Name.Str(), cat.ID, node.Data);
        const bool hasChildren = std::any_of(cats.begin(), cats.end(), [&](const TCatRec& c) {
            return c.ParentID == cat.ID && c.ID != cat.ID;
        });
        if (hasChildren) {
            child.AddChild("", CatPlaceholder, node.Data, -1, -1);
        }
    }
    node.SortChildren();
}

TCategoryNode* TDatabase::FindCategoryNode(TCategoryTree& tree, TCategoryNode& root,
                                           TDataFile& file, std::int32_t categoryId, int depth) {
    if (categoryId == CatTopLevel) {
        return &root;
    }
    std::int32_t parentId = CatTopLevel;
    if (categoryId != CatUnassigned) {
        const TCatArray cats = file.GetCategories();
        const TCatRec* cat = FindCategory(cats, categoryId);
        // A circular parent chain ends the search instead of recursing forever.
        if (!cat || depth > static_cast<int>(cats.size())) {
            return nullptr;
        }
        parentId = cat->ParentID;
    }
    TCategoryNode* parent = FindCategoryNode(tree, root, file, parentId, depth + 1);
    if (!parent) {
        return nullptr;
    }
    ExpandCategoryNode(tree, *parent);
    return parent->ChildWithState(categoryId);
}

TCategoryNode* TDatabase::SelectCategoryNode(TCategoryTree& tree, std::int32_t categoryId,
                                             const std::string& path) {
    TCategoryNode* found = nullptr;
    const int index = path.empty() ? -1 : IndexOfFile(path);
    if (index >= 0) {
        for (const auto& root : tree.Roots) {
            if (root->Data == index) {
                found = FindCategoryNode(tree, *root, *files_[std::size_t(index)], categoryId, 0);
                break;
            }
        }
    }
    tree.Selected = found ? found : tree.FirstNode();
    return tree.Selected;
}

} // namespace tavlets::store
