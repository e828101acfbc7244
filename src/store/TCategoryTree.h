#pragma once
// The category tree of the open files as plain data: the main window draws it.
// Each node has a caption, a state index (a category id, or -1 unassigned,
// -2 a file's root, -3 a placeholder that only gives its parent an expander)
// and data (the index of its file in the list of open files).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavlets::store {

inline constexpr int CategoryImage = 7;
inline constexpr int CategorySelectedImage = 8;

struct TCategoryNode {
    std::string Caption;
    std::int32_t StateIndex = 0;
    int Data = 0;
    int ImageIndex = -1;
    int SelectedIndex = -1;
    TCategoryNode* Parent = nullptr;
    std::vector<std::unique_ptr<TCategoryNode>> Children;

    TCategoryNode& AddChild(std::string caption, std::int32_t stateIndex, int data,
                            int image = CategoryImage, int selectedImage = CategorySelectedImage);
    void DeleteChildren() { Children.clear(); }
    // The child with this state index, or nullptr.
    TCategoryNode* ChildWithState(std::int32_t stateIndex) const;
    // The tree's order: the unassigned node after all its siblings, the
    // others by caption ignoring case.
    void SortChildren();
};

struct TCategoryTree {
    std::vector<std::unique_ptr<TCategoryNode>> Roots;
    TCategoryNode* Selected = nullptr;

    void Clear() {
        Selected = nullptr;
        Roots.clear();
    }
    TCategoryNode& AddRoot(std::string caption, std::int32_t stateIndex, int data);
    TCategoryNode* FirstNode() const { return Roots.empty() ? nullptr : Roots.front().get(); }
};

} // namespace tavlets::store
