// Stand-in for the visibility manager until sectors and portals are built: it keeps the registered displayables (in
// registration order) and sorts none of them into sectors.
#include "Graphics/scene/PvsManager.h"

#include "base/MemHeap.h"

namespace pvs {

namespace {

// The discard hook takes a plain function, so this forwards the heap range to the single manager.
void DropDisplayablesIn(const void* begin, const void* end) { GetManager()->DropIn(begin, end); }

}  // namespace

bool Manager::AddDisplayable(RedSceneObject* object) {
    // The static's initialiser runs once, so the hook is added on the first call, even when that
    // call then refuses the object.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropDisplayablesIn);
    (void)s_hooked;
    if (object == nullptr || HasDisplayable(object) || count_ >= kMaxDisplayables) return false;
    // The flag comes from the heap current at registration, not from the object's address. It must
    // go to the same index as the pointer, before count_ moves on.
    ofLevel_[count_] = MemHeapIsLevelHeap(MemHeapGetCurrent());
    displayables_[count_++] = object;
    return true;
}

void Manager::RemoveDisplayable(RedSceneObject* object) {
    for (int i = 0; i < count_; ++i)
        if (displayables_[i] == object) {
            // Closing the gap by shifting keeps registration order. Both arrays move together so
            // that each flag stays with its object.
            for (int j = i + 1; j < count_; ++j) {
                displayables_[j - 1] = displayables_[j];
                ofLevel_[j - 1] = ofLevel_[j];
            }
            --count_;
            displayables_[count_] = nullptr;
            ofLevel_[count_] = false;
            return;
        }
}

int Manager::DropIn(const void* begin, const void* end) {
    const auto b = reinterpret_cast<uintptr_t>(begin), e = reinterpret_cast<uintptr_t>(end);
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        // Addresses are compared as integers and the objects are not dereferenced.
        const auto at = reinterpret_cast<uintptr_t>(displayables_[i]);
        if (ofLevel_[i] || (at >= b && at < e)) continue;
        // Survivors slide down in order: with five entries of which 1 and 3 go, 0, 2 and 4 land in
        // slots 0, 1 and 2, and the result is 2.
        displayables_[kept] = displayables_[i];
        ofLevel_[kept++] = ofLevel_[i];
    }
    const int dropped = count_ - kept;
    for (int i = kept; i < count_; ++i) {
        displayables_[i] = nullptr;
        ofLevel_[i] = false;
    }
    count_ = kept;
    return dropped;
}

bool Manager::HasDisplayable(const RedSceneObject* object) const {
    for (int i = 0; i < count_; ++i)
        if (displayables_[i] == object) return true;
    return false;
}

Manager* GetManager() {
    static Manager manager;
    return &manager;
}

}  // namespace pvs
