// Intrusive doubly linked list with a sentinel head and a count.
//
//   struct Pool { KtlList<Pool>::Node link{this}; ... };
//   KtlList<Pool> pools;
//   pools.InsertTail(&pool.link, &pool);
//   for (KtlList<Pool>::Iterator it(pools); it.Get() != nullptr; it.Next()) it.Get()->Dump();
//   pools.Remove(&pool.link);
//
// A node records its owning list, its neighbours and the listed object; the
// sentinel's object is null, so iteration stops there. Removal clears the
// node's object, so re-insertion names it again. A node that is still
// listed unlinks itself when destroyed, and a destroyed list detaches its
// nodes. Inserting a node that is already listed, or removing one from a list
// it is not in, is refused (false). Main thread only.
#pragma once

#include <cstdint>

template <class T>
class KtlList {
public:
    struct Node {
        KtlList* list = nullptr;
        Node* next = nullptr;
        Node* previous = nullptr;
        T* object = nullptr;

        Node() = default;
        explicit Node(T* owner) : object(owner) {}
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        ~Node() {
            if (list != nullptr) list->Remove(this);
        }
        bool IsListed() const { return list != nullptr; }
    };

    class Iterator {
    public:
        explicit Iterator(const KtlList& list) : node_(list.head_.next) {}
        void Begin(const KtlList& list) { node_ = list.head_.next; }
        T* Get() const { return node_->object; }
        Node* GetNode() const { return node_; }
        void Next() { node_ = node_->next; }

    private:
        Node* node_;
    };

    KtlList() {
        head_.list = this;
        head_.next = &head_;
        head_.previous = &head_;
    }
    KtlList(const KtlList&) = delete;
    KtlList& operator=(const KtlList&) = delete;
    ~KtlList() {
        Node* n = head_.next;
        while (n != &head_) {
            Node* following = n->next;
            n->list = nullptr;
            n->next = n->previous = nullptr;
            n = following;
        }
        head_.list = nullptr;   // the sentinel is not a member
    }

    uint32_t Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    Node* Head() { return &head_; }
    Node* First() const { return head_.next; }
    Node* Last() const { return head_.previous; }
    T* FirstObject() const { return head_.next->object; }

    // Links `node`, listing `object`, before `before` (a member node, or
    // Head() to append). Refused for a null object, which would end iteration.
    bool InsertBefore(Node* before, Node* node, T* object) {
        if (node == nullptr || before == nullptr || object == nullptr || node->list != nullptr) return false;
        if (before != &head_ && before->list != this) return false;
        node->object = object;
        node->next = before;
        node->previous = before->previous;
        before->previous->next = node;
        before->previous = node;
        node->list = this;
        ++count_;
        return true;
    }
    bool InsertHead(Node* node, T* object) { return InsertBefore(head_.next, node, object); }
    bool InsertTail(Node* node, T* object) { return InsertBefore(&head_, node, object); }
    // The same, listing the object the node already names.
    bool InsertBefore(Node* before, Node* node) { return node != nullptr && InsertBefore(before, node, node->object); }
    bool InsertHead(Node* node) { return node != nullptr && InsertHead(node, node->object); }
    bool InsertTail(Node* node) { return node != nullptr && InsertTail(node, node->object); }

    // Unlinks `node`; its owning list and object are cleared.
    bool Remove(Node* node) {
        if (!IsMember(node)) return false;
        node->previous->next = node->next;
        node->next->previous = node->previous;
        node->next = node->previous = nullptr;
        node->list = nullptr;
        node->object = nullptr;
        --count_;
        return true;
    }

    bool IsMember(const Node* node) const { return node != nullptr && node != &head_ && node->list == this; }

private:
    Node head_;
    uint32_t count_ = 0;
};
