#pragma once
// A singly linked list of small values with head, tail and count.

#include <cstdint>

namespace tavlets {

template <typename V = std::int32_t> class TLinkedList {
public:
    TLinkedList() = default;
    TLinkedList(const TLinkedList&) = delete;
    TLinkedList& operator=(const TLinkedList&) = delete;
    virtual ~TLinkedList() { Clear(); }

    bool IsEmpty() const { return head_ == nullptr; }
    int Count() const { return count_; }

    // Appends at the tail.
    void Append(V value) {
        Node* node = new Node{value, nullptr};
        if (tail_) {
            tail_->next = node;
        } else {
            head_ = node;
        }
        tail_ = node;
        ++count_;
    }

    // Removes the first node holding value; false when there is none.
    bool Remove(V value) {
        Node* prev = nullptr;
        for (Node* node = head_; node; prev = node, node = node->next) {
            if (node->value == value) {
                (prev ? prev->next : head_) = node->next;
                if (tail_ == node) {
                    tail_ = prev;
                }
                delete node;
                --count_;
                return true;
            }
        }
        return false;
    }

    void Clear() {
        while (head_) {
            Node* next = head_->next;
            delete head_;
            head_ = next;
        }
        tail_ = nullptr;
        count_ = 0;
    }

    // Values from head to tail.
    template <typename F> void ForEach(F visit) const {
        for (const Node* node = head_; node; node = node->next) {
            visit(node->value);
        }
    }

protected:
    struct Node {
        V value;
        Node* next;
    };

    void PushFront(V value) {
        head_ = new Node{value, head_};
        if (!tail_) {
            tail_ = head_;
        }
        ++count_;
    }

    // Head value, or V{} when the list is empty.
    V PopFront() {
        if (!head_) {
            return V{};
        }
        Node* node = head_;
        V value = node->value;
        head_ = node->next;
        if (!head_) {
            tail_ = nullptr;
        }
        delete node;
        --count_;
        return value;
    }

private:
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
};

} // namespace tavlets
