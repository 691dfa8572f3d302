// AnimationUser<T>: the list of live objects of one kind that keep parts of
// the animation banks (model animators, animated model instances), so that
// the bank table can tell them when the banks go, and a level's heaps can
// take its objects off the list when they vanish without their destructors.
//
//   class Red3DModelAnimator : public AnimationUser<Red3DModelAnimator> { ... };
//   for (Red3DModelAnimator* a = Red3DModelAnimator::First(); a; a = a->NextUser()) a->Forget();
//   Red3DModelAnimator::DropIn(begin, end);   // a level's span: forgotten, not destroyed
//
// Main thread only.
#pragma once

#include "base/MemHeap.h"

template <class T>
class AnimationUser {
public:
    // Objects alive (tests).
    static int GetLiveCount() { return s_live; }
    // Objects in [begin, end) or made while a level heap was current leave the list.
    static void DropIn(const void* begin, const void* end) {
        for (AnimationUser* u = s_first; u != nullptr;) {
            AnimationUser* next = u->next_;
            if (u->ofLevel_ || LiesInSpan(static_cast<T*>(u), begin, end)) u->Unlink();
            u = next;
        }
    }

protected:
    AnimationUser() : ofLevel_(MemHeapIsLevelHeap(MemHeapGetCurrent())) {
        next_ = s_first;
        if (s_first != nullptr) s_first->previous_ = this;
        s_first = this;
        linked_ = true;
        ++s_live;
    }
    ~AnimationUser() {
        if (linked_) Unlink();
    }
    AnimationUser(const AnimationUser&) = delete;
    AnimationUser& operator=(const AnimationUser&) = delete;

    static T* First() { return static_cast<T*>(s_first); }
    T* NextUser() const { return static_cast<T*>(next_); }

private:
    void Unlink() {
        if (previous_ != nullptr) previous_->next_ = next_;
        if (next_ != nullptr) next_->previous_ = previous_;
        if (s_first == this) s_first = next_;
        next_ = previous_ = nullptr;
        linked_ = false;
        --s_live;
    }

    static inline AnimationUser* s_first = nullptr;
    static inline int s_live = 0;
    AnimationUser* next_ = nullptr;
    AnimationUser* previous_ = nullptr;
    bool linked_ = false;
    bool ofLevel_;
};
