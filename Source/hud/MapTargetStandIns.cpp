// Stand-in for the HUD map's targets and posts until the map is built: it keeps the objects and posts added (a level's leave with its heaps), nothing is shown.
#include "Source/hud/HudMapServices.h"

#include "base/LiveAddressSet.h"
#include "base/MemHeap.h"

namespace {

LiveAddressSet s_targets;
const CommandPost* s_posts[16] = {};

void DropLevelEntriesIn(const void* begin, const void* end) {
    s_targets.DropIn(begin, end);
    for (const CommandPost*& p : s_posts)
        if (LiesInSpan(p, begin, end)) p = nullptr;
}

void EnsureDiscardHook() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropLevelEntriesIn);
    (void)s_hooked;
}

}  // namespace

void MapAddTarget(GameObject* object, bool) {
    EnsureDiscardHook();
    s_targets.Add(object, "map target");
}

void MapRemoveTarget(GameObject* object) { s_targets.Remove(object); }

uint32_t GetMapTargetCount() { return s_targets.Count(); }

void MapUpdatePost(const CommandPost* post) {
    if (post == nullptr) return;
    EnsureDiscardHook();
    for (const CommandPost*& p : s_posts)
        if (p == post) return;
    for (const CommandPost*& p : s_posts)
        if (p == nullptr) {
            p = post;
            return;
        }
}

void MapRemovePost(const CommandPost* post) {
    for (const CommandPost*& p : s_posts)
        if (p == post) p = nullptr;
}

uint32_t GetMapPostCount() {
    uint32_t n = 0;
    for (const CommandPost* p : s_posts) n += p != nullptr ? 1u : 0u;
    return n;
}
