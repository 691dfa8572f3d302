// The interface's level-discard hook (InterfaceDiscardLocal.h).
#include "Graphics/interface/GlyphPool.h"
#include "Graphics/interface/InterfaceDiscardLocal.h"
#include "Graphics/interface/MovieDefinition.h"
#include "Graphics/interface/RedMoviePlayerBase.h"
#include "Graphics/interface/SubtitleSet.h"
#include "base/MemHeap.h"

void EnsureInterfaceDiscardHook() {
    // The static's initialiser runs once, so the hook is added a single time however many callers
    // ask for it.
    static const bool s_installed = MemHeapAddLevelDiscardHook(&DiscardInterfaceLevelObjects);
    (void)s_installed;
}

void DiscardInterfaceLevelObjects(const void* begin, const void* end) {
    DropRegisteredElementsIn(begin, end);
    DropScreenGroupsIn(begin, end);
    DropFontsIn(begin, end);
    MovieDefinition::DropIn(begin, end);
    SubtitleSet::DropIn(begin, end);
    RedMoviePlayerBase::DropIn(begin, end);
    // The pool is one array, so it goes as a whole. It is abandoned, not freed, because its memory
    // is being discarded with the level.
    if (GlyphPoolLiesIn(begin, end)) AbandonGlyphPool();
}
