#pragma once

#include "TLinkedList.h"

namespace tavlets {

// A stack on TLinkedList: Push at the head, Pop from it (V{}, that is 0, when empty).
template <typename V = std::int32_t> class TStack : public TLinkedList<V> {
public:
    void Push(V value) { this->PushFront(value); }
    V Pop() { return this->PopFront(); }
};

} // namespace tavlets
