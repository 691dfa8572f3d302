// The visibility manager (portal sectors): drawn objects register their
// displayable part with it; sectors decide which of them a view can see.
//
//   pvs::GetManager()->AddDisplayable(&sceneObject);
//   pvs::GetManager()->RemoveDisplayable(&sceneObject);   // before the object goes
//
// The displayables of a level leave the table when its heaps are laid out anew.
// Main thread only.
#pragma once

#include <cstdint>

class RedSceneObject;

namespace pvs {

class Manager {
public:
    static constexpr int kMaxDisplayables = 2048;

    // False when the object is already registered or the table is full.
    bool AddDisplayable(RedSceneObject* object);
    // Nothing for an object that is not registered.
    void RemoveDisplayable(RedSceneObject* object);
    bool HasDisplayable(const RedSceneObject* object) const;
    int GetDisplayableCount() const { return count_; }
    // Forgets the displayables in [begin, end) and those registered while a
    // per-load heap was current (the heaps' level-discard hook: objects of a
    // level never run their destructors); yields how many.
    int DropIn(const void* begin, const void* end);

private:
    RedSceneObject* displayables_[kMaxDisplayables] = {};
    bool ofLevel_[kMaxDisplayables] = {};
    int count_ = 0;
};

// The manager, made on first use.
Manager* GetManager();

}  // namespace pvs
