// The interface's level-discard hook (InterfaceDiscardLocal.h).
#include "Graphics/interface/GlyphPool.h"
#include "Graphics/interface/InterfaceDiscardLocal.h"
#include "base/MemHeap.h"

void EnsureInterfaceDiscardHook() {
    static const bool s_installed = MemHeapAddLevelDiscardHook(&DiscardInterfaceLevelObjects);
    (void)s_installed;
}

void DiscardInterfaceLevelObjects(const void* begin, const void* end) {
    DropRegisteredElementsIn(begin, end);
    DropScreenGroupsIn(begin, end);
    DropFontsIn(begin, end);
    if (GlyphPoolLiesIn(begin, end)) AbandonGlyphPool();
}
