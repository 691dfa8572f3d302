// ShieldEffectManager: the effect manager of energy shields ("Shield"). It
// makes a ShieldEffectClass from each "Shield" record of the level's "fx__"
// chunks and sizes the "ShieldEffect" pool at each level load; the shields
// themselves are scene objects and draw through the scene, not its layer.
//
//   CreateShieldEffectManager();   // with the other managers (EffectManagers.h)
//   ShieldEffectManager::Get();    // null outside a level
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/NameHash.h"

class ShieldEffectManager : public OvEffect {
public:
    static constexpr uint32_t kNameHash = HashName("Shield");

    ShieldEffectManager();

    static ShieldEffectManager* Get();

    void OnLevelLoaded() override;
    OvEffectClass* CreateClass(ChunkCursor& scope) override;
};
