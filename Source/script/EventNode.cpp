/*
 * Maintains the intrusive child lists that event trees are built from. Attach and Detach keep one
 * reference per link, while Unlink is the shared step that repairs the list and any walk in
 * progress.
 */
#include "Source/script/EventNode.h"

EventManager::Node::~Node() {
    DetachAll();
    Unlink();
}

bool EventManager::Node::Attach(Node* list) {
    if (list == nullptr || list == this || owner_ != nullptr) return false;
    owner_ = list;
    next_ = list->first_;
    list->first_ = this;
    AddRef();
    return true;
}

void EventManager::Node::Unlink() {
    Node* owner = owner_;
    if (owner == nullptr) return;
    for (WalkCursor* c = owner->cursors_; c != nullptr; c = c->outer)
        if (c->next == this) c->next = next_;
    if (owner->first_ == this) {
        owner->first_ = next_;
    } else {
        Node* before = owner->first_;
        while (before != nullptr && before->next_ != this) before = before->next_;
        if (before != nullptr) before->next_ = next_;
    }
    owner_ = nullptr;
}

// Unlinking comes first because Release may destroy the node; its destructor then finds no owner
// and leaves the list alone.
void EventManager::Node::Detach() {
    if (owner_ == nullptr) return;
    Unlink();
    Release();
}

void EventManager::Node::DetachAll() {
    while (first_ != nullptr) first_->Detach();
}

void EventManager::Node::PushCursor(WalkCursor* cursor) {
    cursor->outer = cursors_;
    cursors_ = cursor;
}

void EventManager::Node::PopCursor(WalkCursor* cursor) {
    WalkCursor** link = &cursors_;
    while (*link != nullptr && *link != cursor) link = &(*link)->outer;
    if (*link == cursor) *link = cursor->outer;
}
