/*
 * Keeps the global list of live screens and moves each screen's groups on and off their interface
 * root. Construction appends to the list and destruction unlinks, so lookups by hash or index see
 * the screens in the order made. An entry is an address with a mark in its lowest bit, so it must
 * be read through At. A level discard takes entries out without running destructors, while
 * DeleteAll destroys the screens.
 */
#include "Source/shell/IFScreen.h"

#include "Source/shell/ShellLevelDiscardLocal.h"

#include <cstdlib>
#include <cstring>

#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/scene/RenderViews.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

// The screens in the order made, each address tagged with kOfLevel when it
// was made while a per-load heap was current. Grown with the platform
// allocator so that it outlives the level heaps.
constexpr uintptr_t kOfLevel = 1;

struct ScreenList {
    uintptr_t* entries = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
};
ScreenList s_list;

IFScreen* At(uint32_t i) { return reinterpret_cast<IFScreen*>(s_list.entries[i] & ~kOfLevel); }

bool Append(IFScreen* screen) {
    if (s_list.count == s_list.capacity) {
        // Capacity goes 64, 128, 256 and so on. When realloc fails the old block stays valid and
        // the list is unchanged.
        const uint32_t capacity = s_list.capacity == 0 ? 64 : s_list.capacity * 2;
        void* grown = std::realloc(s_list.entries, capacity * sizeof(uintptr_t));
        if (grown == nullptr) return false;
        s_list.entries = static_cast<uintptr_t*>(grown);
        s_list.capacity = capacity;
    }
    // The current heap is sampled here, at construction; DropIn later relies on this mark alone
    // for screens outside its span.
    s_list.entries[s_list.count++] =
        reinterpret_cast<uintptr_t>(screen) | (MemHeapIsLevelHeap(MemHeapGetCurrent()) ? kOfLevel : 0);
    return true;
}

void Unlink(const IFScreen* screen) {
    // Newest first: unload deletes the screens from the end.
    for (uint32_t i = s_list.count; i-- > 0;) {
        if (At(i) != screen) continue;
        std::memmove(&s_list.entries[i], &s_list.entries[i + 1], (s_list.count - i - 1) * sizeof(uintptr_t));
        --s_list.count;
        return;
    }
}

}  // namespace

IFScreen::IFScreen(const char* name) : nameHash_(HashName(name)) {
    // The hash is taken from the whole name, the stored copy may be cut; a lookup must therefore
    // hash the full name.
    EnsureShellDiscardHook();
    std::memset(elements_, 0, sizeof elements_);
    name_[0] = 0;
    if (name != nullptr) StringCopy(name_, name, kNameCapacity);
    if (!Append(this)) SK_LOG(LOG_ERROR, "screen list cannot grow: screen %s cannot be found", name_);
}

IFScreen::~IFScreen() { Unlink(this); }

IFScreen* IFScreen::FindByHash(uint32_t nameHash) {
    for (uint32_t i = 0; i < s_list.count; ++i)
        if (At(i)->nameHash_ == nameHash) return At(i);
    return nullptr;
}

uint32_t IFScreen::GetCount() { return s_list.count; }

IFScreen* IFScreen::GetScreen(uint32_t index) { return index < s_list.count ? At(index) : nullptr; }

// The loop ends because each destructor unlinks its entry and lowers the count.
void IFScreen::DeleteAll() {
    while (s_list.count > 0) delete At(s_list.count - 1);
}

void IFScreen::DropIn(const void* begin, const void* end) {
    uint32_t kept = 0;
    // Compacts in place: kept never passes i, so no unread entry is overwritten. With A, B, C and
    // B marked, C moves to index 1 and the count becomes 2.
    for (uint32_t i = 0; i < s_list.count; ++i) {
        const uintptr_t e = s_list.entries[i];
        if ((e & kOfLevel) != 0 || LiesInSpan(At(i), begin, end)) continue;
        s_list.entries[kept++] = e;
    }
    s_list.count = kept;
}

void IFScreen::AddElement(RedScreenGroupElement* group) {
    if (group == nullptr || count_ >= kMaxElements) return;
    elements_[count_++] = group;
}

void IFScreen::Show() {
    for (int32_t i = 0; i < count_; ++i) {
        RedScreenGroupElement* g = elements_[i];
        g->SetEnabled(true);
        const bool safeZone = (g->GetScreenFlags() & RedScreenGroupElement::kAnchorInSafeArea) != 0;
        // The viewport picks the root here and again in Hide, so it must not change while the
        // screen is shown.
        if (viewport_ == -1)
            AddScreenElement(g, g->GetAnchorX(), g->GetAnchorY(), safeZone);
        else
            AddViewScreenElement(viewport_, g, g->GetAnchorX(), g->GetAnchorY(), safeZone);
    }
}

void IFScreen::Hide() {
    for (int32_t i = 0; i < count_; ++i) {
        RedScreenGroupElement* g = elements_[i];
        g->SetEnabled(false);
        if (viewport_ == -1)
            RemoveScreenElement(g);
        else
            RemoveViewScreenElement(viewport_, g);
    }
}

void IFScreen::SetElementsEnabled(bool on) {
    for (int32_t i = 0; i < count_; ++i) elements_[i]->SetEnabled(on);
}
