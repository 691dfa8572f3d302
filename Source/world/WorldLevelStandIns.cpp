// Stand-in for the level-scoped hooks of the world not built yet: each hook does nothing, but the level-animation
// manager's end empties the animation groups and the animations.
#include "Source/world/WorldLevelServices.h"

#include "Source/world/PAAnimation.h"
#include "Source/world/PAAnimationGroup.h"

void InitFlyRegionGrid(int, int) {}
void CreatePAManager() { PAAnimationGroup::ClearAll(); }
void DestroyPAManager() {
    PAAnimationGroup::ClearAll();
    PAAnimation::ClearAll();
}
