#include "Source/world/PAManager.h"

#include <cmath>

#include "Source/world/LevelAnimations.h"
#include "Source/net/NetRoles.h"
#include "Source/world/PAAnimationGroup.h"
#include "Source/world/PAManagerInterpolator.h"
#include "Source/world/WorldLevelServices.h"

namespace {
PAManager* s_manager = nullptr;   // the running one, or null

// Kept outside the level heaps.
PAManager& Instance() {
    static PAManager s_instance;
    return s_instance;
}
}  // namespace

bool PAManager::Run(float timeStep) {
    // On a network client the interpolator steps the groups by the network clock.
    if (PAManagerInterpolator::Instance().IsRunning()) return true;
    if (std::isfinite(timeStep)) PAAnimationGroup::RunAll(timeStep);
    return true;
}

PAManager* GetPAManager() { return s_manager; }

// The tables read before the mission start stay.
void CreatePAManager() {
    if (s_manager != nullptr) return;
    s_manager = &Instance();
    s_manager->Start(0, 2);
    if (IsNetworkGame() && IsMultiplayerClient()) PAManagerInterpolator::Instance().Begin();
}

void DestroyPAManager() {
    PAManagerInterpolator::Instance().End();
    if (s_manager != nullptr) {
        s_manager->Stop();
        s_manager = nullptr;
    }
    ClearLevelAnimations();
}

void SelectSecondaryPAManager() { PAAnimationGroup::SelectWorld(1); }

void SelectPrimaryPAManager() { PAAnimationGroup::SelectWorld(0); }
