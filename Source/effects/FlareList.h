// FlareList: the intrusive list of a flare manager's active flares (suns,
// lens flares), appended at the tail and walked from the head; each element
// carries its own next_ and prev_.
//
//   FlareList<SunFlare> list;
//   list.Link(sun); list.Unlink(sun);   // unlinking one not in the list does nothing
//   for (SunFlare* s = list.First(); s != nullptr; s = s->next_) ...
//
// Main thread only.
#pragma once

template <class T>
class FlareList {
public:
    void Link(T* e) {
        e->prev_ = tail_;
        e->next_ = nullptr;
        if (tail_ != nullptr) tail_->next_ = e;
        else head_ = e;
        tail_ = e;
        ++count_;
    }
    void Unlink(T* e) {
        if (e->prev_ == nullptr && head_ != e) return;   // not in this list (it was forgotten)
        if (e->prev_ != nullptr) e->prev_->next_ = e->next_;
        else head_ = e->next_;
        if (e->next_ != nullptr) e->next_->prev_ = e->prev_;
        else tail_ = e->prev_;
        e->next_ = e->prev_ = nullptr;
        --count_;
    }
    // Every element out of the list without touching it beyond DropOwner (the level's heaps went).
    void Forget() {
        for (T* e = head_; e != nullptr;) {
            T* next = e->next_;
            e->DropOwner();
            e = next;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
    }
    // An element's Activate and Deactivate: into the manager's list once, remembering the manager and the link
    // in the element's `owner` and `linked`; out of it again. True when the element's state changed.
    template <class M>
    static bool Join(T* e, M* manager, M*& owner, bool& linked) {
        if (linked) return false;
        owner = manager;
        if (owner != nullptr) {
            owner->Link(e);
            linked = true;
        }
        return true;
    }
    template <class M>
    static bool Leave(T* e, M*& owner, bool& linked) {
        if (!linked) return false;
        if (owner != nullptr) owner->Unlink(e);
        owner = nullptr;
        linked = false;
        e->next_ = e->prev_ = nullptr;
        return true;
    }
    T* First() const { return head_; }
    int Count() const { return count_; }

private:
    T* head_ = nullptr;
    T* tail_ = nullptr;
    int count_ = 0;
};
