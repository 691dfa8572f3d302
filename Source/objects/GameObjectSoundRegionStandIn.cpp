// Stand-in for the sound-region check until the trigger sound regions are built: it counts the checks and finds no
// region, so nothing plays.
#include "Source/objects/GameObject.h"

namespace {
uint32_t s_checks = 0;
const GameObject* s_last = nullptr;
}  // namespace

void GameObject::UpdateSoundRegion() {
    ++s_checks;
    s_last = this;
}

uint32_t GetSoundRegionCheckCount() { return s_checks; }
const GameObject* GetLastSoundRegionCheck() { return s_last; }
void ResetSoundRegionChecks() {
    s_checks = 0;
    s_last = nullptr;
}
