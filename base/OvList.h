// OvList: a first-in first-out list of values with its own fixed stock of
// N nodes. Nodes move between a used list and a free list, so the list never
// allocates: a full list refuses the value.
//
//   OvList<Event*, 64> queue;
//   if (!queue.PushBack(event)) drop(event);
//   Event* e; while (queue.PopFront(&e)) handle(e);
//
// Main thread only.
#pragma once

#include <cstdint>

template <class T, int N>
class OvList {
public:
    OvList() { Clear(); }
    OvList(const OvList&) = delete;
    OvList& operator=(const OvList&) = delete;

    // Every node back to the free list; the values are forgotten.
    void Clear() {
        used_.next = used_.previous = &used_;
        free_.next = free_.previous = &free_;
        for (Node& n : nodes_) Link(&free_, &n);
        count_ = 0;
    }

    bool PushBack(const T& value) {
        if (free_.next == &free_) return false;
        Node* n = free_.next;
        Unlink(n);
        n->value = value;
        Link(&used_, n);
        ++count_;
        return true;
    }

    bool PopFront(T* out) {
        if (used_.next == &used_) return false;
        Node* n = used_.next;
        Unlink(n);
        *out = n->value;
        Link(&free_, n);
        --count_;
        return true;
    }

    // The value at the front (null when empty), left in the list.
    const T* Front() const { return used_.next == &used_ ? nullptr : &used_.next->value; }
    int Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    bool IsFull() const { return count_ == N; }
    static constexpr int Capacity() { return N; }

private:
    struct Node {
        Node* next = nullptr;
        Node* previous = nullptr;
        T value{};
    };

    // Appends `n` before the sentinel `head` (at the list's end).
    static void Link(Node* head, Node* n) {
        n->next = head;
        n->previous = head->previous;
        head->previous->next = n;
        head->previous = n;
    }
    static void Unlink(Node* n) {
        n->previous->next = n->next;
        n->next->previous = n->previous;
        n->next = n->previous = nullptr;
    }

    Node nodes_[N];
    Node used_;
    Node free_;
    int count_ = 0;
};
