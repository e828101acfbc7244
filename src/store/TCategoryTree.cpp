/*
 * Builds the category tree that the main window draws: AddRoot and AddChild create nodes owned by
 * their parent's vector, with each child pointing back to its parent and roots pointing to none.
 * SortChildren orders one level, putting the unassigned node after its siblings and the rest by
 * caption compared in upper case through the ANSI code page.
 */
#include "TCategoryTree.h"

#include "common/TCatRec.h"
#include "common/TCodePage.h"

#include <algorithm>

namespace tavlets::store {

TCategoryNode& TCategoryNode::AddChild(std::string caption, std::int32_t stateIndex, int data,
                                       int image, int selectedImage) {
    auto node = std::make_unique<TCategoryNode>();
    node->Caption = std::move(caption);
    node->StateIndex = stateIndex;
    node->Data = data;
    node->ImageIndex = image;
    node->SelectedIndex = selectedImage;
    node->Parent = this;
    // The node lives on the heap, so the reference returned below stays valid when later pushes
    // reallocate Children.
    Children.push_back(std::move(node));
    return *Children.back();
}

TCategoryNode* TCategoryNode::ChildWithState(std::int32_t stateIndex) const {
    for (const auto& child : Children) {
        if (child->StateIndex == stateIndex) {
            return child.get();
        }
    }
    return nullptr;
}

void TCategoryNode::SortChildren() {
    const TCodePage& cp = AnsiCodePage();
    std::stable_sort(Children.begin(), Children.end(), [&](const auto& a, const auto& b) {
        const bool aLast = a->StateIndex == CatUnassigned;
        const bool bLast = b->StateIndex == CatUnassigned;
        if (aLast != bLast) {
            // Exactly one side is unassigned here: a comes first only when b is that one.
            return bLast;
        }
        return cp.UpperCase(a->Caption) < cp.UpperCase(b->Caption);
    });
}

TCategoryNode& TCategoryTree::AddRoot(std::string caption, std::int32_t stateIndex, int data) {
    auto node = std::make_unique<TCategoryNode>();
    node->Caption = std::move(caption);
    node->StateIndex = stateIndex;
    node->Data = data;
    node->ImageIndex = CategoryImage;
    node->SelectedIndex = CategorySelectedImage;
    Roots.push_back(std::move(node));
    return *Roots.back();
}

} // namespace tavlets::store
