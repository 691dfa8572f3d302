// util::SLList: a singly linked list of pointers whose 8-byte-class nodes come
// from an allocator (the visibility system's node allocator).
//
//   util::SLList<pvs::IDisplayable*> members(&util::GetNodeAllocator());
//   if (!members.Append(d)) ...          // no node: not appended
//   members.RemoveAll(d);                // every node holding d goes back
//
// Main thread only.
#pragma once

#include "base/IAllocator.h"

namespace util {

template <class T>
struct SLNode {
    T item;
    SLNode* next;
};

template <class T>
class SLList {
public:
    explicit SLList(IAllocator* allocator) : allocator_(allocator) {
        // Primes the allocator's free list.
        FreeWith(AllocateWith(sizeof(SLNode<T>), allocator_), sizeof(SLNode<T>), allocator_);
    }
    ~SLList() { Clear(); }
    SLList(const SLList&) = delete;
    SLList& operator=(const SLList&) = delete;

    SLNode<T>* Head() const { return head_; }
    int Count() const { return count_; }

    bool Append(T item) {
        auto* node = static_cast<SLNode<T>*>(AllocateWith(sizeof(SLNode<T>), allocator_));
        if (node == nullptr) return false;
        node->item = item;
        node->next = nullptr;
        if (tail_ != nullptr) tail_->next = node;
        else head_ = node;
        tail_ = node;
        ++count_;
        return true;
    }

    bool RemoveAll(T item) {
        bool any = false;
        SLNode<T>* previous = nullptr;
        for (SLNode<T>* n = head_; n != nullptr;) {
            SLNode<T>* next = n->next;
            if (n->item == item) {
                if (previous != nullptr) previous->next = next;
                else head_ = next;
                if (tail_ == n) tail_ = previous;
                n->next = nullptr;
                --count_;
                FreeWith(n, sizeof(SLNode<T>), allocator_);
                any = true;
            } else {
                previous = n;
            }
            n = next;
        }
        return any;
    }

    // Every node back to the allocator.
    void Clear() {
        for (SLNode<T>* n = head_; n != nullptr;) {
            SLNode<T>* next = n->next;
            FreeWith(n, sizeof(SLNode<T>), allocator_);
            n = next;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
    }
    // Forgets the nodes without handing them back (their blocks are gone).
    void Forget() {
        head_ = tail_ = nullptr;
        count_ = 0;
    }

private:
    IAllocator* allocator_;
    SLNode<T>* head_ = nullptr;
    SLNode<T>* tail_ = nullptr;
    int count_ = 0;
};

}  // namespace util
