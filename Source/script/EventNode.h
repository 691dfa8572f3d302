// Node of an event's tree: the root, a filter or a handler.
//
//   node->Attach(filter);     // at the head of the filter's children; the list holds a reference
//   node->Detach();           // unlinked; destroyed when the list held the last reference
//   root.DetachAll();         // every child detached
//
// Nodes are reference counted (KtlRef; created with one reference). A
// delivery walking a list registers a cursor on the list node; unlinking a
// member moves every cursor that points at it on to the member after it, so
// releases of any members during a delivery never leave a walk on a freed
// or unlinked node.
#pragma once

#include "base/KtlRef.h"
#include "Source/script/EventManager.h"

class EventManager::Node : public KtlRef {
public:
    // Position of a delivery walking this node's children.
    struct WalkCursor {
        Node* next = nullptr;          // the member to deliver to next; null at the end
        WalkCursor* outer = nullptr;   // the walk this one is nested in
    };

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() override;

    // The filter's kind text (EventManager::kKind*); null for roots and handlers.
    virtual const char* GetFilterKind() const { return nullptr; }
    // Identity of the filter's matcher type (null for roots and handlers).
    virtual const void* GetMatcherType() const { return nullptr; }
    // True for the handler nodes that scripts hold handles to.
    virtual bool IsHandler() const { return false; }

    // Links this node at the head of `list`'s children and takes one
    // reference. Refused (false) while the node is linked or for itself.
    bool Attach(Node* list);
    // Unlinks from the owner's list and drops the list's reference (which may
    // destroy the node). A node without owner is left untouched.
    void Detach();
    // Detaches the first child until the list is empty.
    void DetachAll();

    Node* GetOwner() const { return owner_; }
    Node* GetFirst() const { return first_; }
    Node* GetNext() const { return next_; }
    // Flag bit 1 of the count word: set from creation; a walk stops at a
    // child without it.
    bool IsWalkable() const { return (RefWord() & 2u) != 0; }

    void PushCursor(WalkCursor* cursor);
    void PopCursor(WalkCursor* cursor);

private:
    // Unlinks without dropping the reference.
    void Unlink();

    Node* owner_ = nullptr;
    Node* first_ = nullptr;
    Node* next_ = nullptr;
    WalkCursor* cursors_ = nullptr;
};
