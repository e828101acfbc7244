#pragma once
// An unbalanced binary search tree from string keys to payloads. Keys compare by
// byte order; equal keys go right. Every operation takes the tree's own lock.

#include "TStack.h"

#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace tavlets {

template <typename T> class TBSTree {
public:
    TBSTree() = default;
    TBSTree(const TBSTree&) = delete;
    TBSTree& operator=(const TBSTree&) = delete;
    ~TBSTree() { Clear(); }

    void Insert(std::string key, T payload) {
        std::lock_guard lock(mutex_);
        Node** link = &root_;
        while (*link) {
            link = key < (*link)->key ? &(*link)->left : &(*link)->right;
        }
        *link = new Node{std::move(key), std::move(payload), nullptr, nullptr};
        ++count_;
    }

    // Removes the first node found with key. A node with two children takes the
    // key and payload of the greatest node of its left subtree, which goes instead.
    bool Remove(std::string_view key) {
        std::lock_guard lock(mutex_);
        Node** link = &root_;
        while (*link && (*link)->key != key) {
            link = key < (*link)->key ? &(*link)->left : &(*link)->right;
        }
        Node* node = *link;
        if (!node) {
            return false;
        }
        if (node->left && node->right) {
            Node** maxLink = &node->left;
            while ((*maxLink)->right) {
                maxLink = &(*maxLink)->right;
            }
            Node* max = *maxLink;
            node->key = std::move(max->key);
            node->payload = std::move(max->payload);
            *maxLink = max->left;
            delete max;
        } else {
            *link = node->left ? node->left : node->right;
            delete node;
        }
        --count_;
        return true;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        TStack<Node*> pending;
        if (root_) {
            pending.Push(root_);
        }
        while (!pending.IsEmpty()) {
            Node* node = pending.Pop();
            if (node->left) {
                pending.Push(node->left);
            }
            if (node->right) {
                pending.Push(node->right);
            }
            delete node;
        }
        root_ = nullptr;
        count_ = 0;
    }

    int Count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }

    // Walks the nodes in key order, calling visit(key, payload) while it returns
    // true. Returns the payload at which visit returned false, or nullptr when
    // the walk went through.
    template <typename Visit> T* ForEach(Visit visit) {
        std::lock_guard lock(mutex_);
        TStack<Node*> path;
        Node* node = root_;
        while (node || !path.IsEmpty()) {
            while (node) {
                path.Push(node);
                node = node->left;
            }
            node = path.Pop();
            if (!visit(std::as_const(node->key), node->payload)) {
                return &node->payload;
            }
            node = node->right;
        }
        return nullptr;
    }

private:
    struct Node {
        std::string key;
        T payload;
        Node* left;
        Node* right;
    };

    mutable std::recursive_mutex mutex_;
    Node* root_ = nullptr;
    int count_ = 0;
};

} // namespace tavlets
