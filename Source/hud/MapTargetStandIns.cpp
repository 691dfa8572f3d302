// Stand-in for the HUD map's targets until the map is built: it keeps the objects added (a level's leave with its heaps), nothing is shown.
#include "Source/hud/MapTargets.h"

#include "base/LiveAddressSet.h"
#include "base/MemHeap.h"

namespace {

LiveAddressSet s_targets;

void DropTargetsIn(const void* begin, const void* end) { s_targets.DropIn(begin, end); }

}  // namespace

void MapAddTarget(GameObject* object, bool) {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropTargetsIn);
    (void)s_hooked;
    s_targets.Add(object, "map target");
}

void MapRemoveTarget(GameObject* object) { s_targets.Remove(object); }

uint32_t GetMapTargetCount() { return s_targets.Count(); }
