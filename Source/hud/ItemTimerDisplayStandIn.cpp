// Stand-in for the item timer labels until they are built: the timed items are listed as the display would list them, nothing is drawn.
#include <cfloat>

#include "Source/hud/ItemTimerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/posts/PostClasses.h"
#include "base/MemHeap.h"

namespace {

// Plain pointers in order of listing. Nothing here notices an item's death, so an entry goes only
// through StopTimer, Clear or the discard hook.
const EntityItem* s_items[ItemTimerDisplay::kMaxItems] = {};
int s_count = 0;

void Unlist(const EntityItem* item) {
    // Closes the gap and keeps the order: A, B, C without B becomes A, C, null. An item that is
    // not listed changes nothing.
    int kept = 0;
    for (int i = 0; i < s_count; ++i)
        if (s_items[i] != item) s_items[kept++] = s_items[i];
    for (int i = kept; i < s_count; ++i) s_items[i] = nullptr;
    s_count = kept;
}

void ForgetItemsIn(const void* begin, const void* end) {
    int kept = 0;
    // Compares addresses only and does not touch the items, whose memory is being discarded.
    for (int i = 0; i < s_count; ++i)
        if (!LiesInSpan(s_items[i], begin, end)) s_items[kept++] = s_items[i];
    for (int i = kept; i < s_count; ++i) s_items[i] = nullptr;
    s_count = kept;
}

}  // namespace

void ItemTimerDisplay::StartTimer(EntityItem* item) {
    // A function-local static, so the hook is added on the first call only, even when that call
    // lists nothing.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetItemsIn);
    (void)s_hooked;
    // The lifetime test is negated so that NaN is refused as well as FLT_MAX.
    if (item == nullptr || IsMultiplayerClient() || !item->ShowsTimer() || !(item->GetLifetime() < FLT_MAX)) return;
    if (IsListed(item) || s_count >= kMaxItems) return;
    s_items[s_count++] = item;
}

void ItemTimerDisplay::StopTimer(const EntityItem* item) {
    if (item != nullptr) Unlist(item);
}

void ItemTimerDisplay::Clear() {
    for (const EntityItem*& item : s_items) item = nullptr;
    s_count = 0;
}

int ItemTimerDisplay::GetCount() { return s_count; }

bool ItemTimerDisplay::IsListed(const EntityItem* item) {
    for (int i = 0; i < s_count; ++i)
        if (s_items[i] == item) return true;
    return false;
}
