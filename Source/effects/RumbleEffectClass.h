// Rumble effect classes ("rumbleeffect"): the timing, strength and sound of
// a rumble region's camera shakes, and the effect class its placed rumble
// effects show when a region of their group fires. Classes (16) and placed
// effects (32) are kept in arrays for the level; more are refused with a
// warning.
// The world's rumble regions reach them through EffectClasses.h.
//
//   const RumbleEffectClass* c = FindRumbleEffectClass(HashName("tst_quake"));
//   PlayRumbleEffects(c, cameraPosition, HashName("tst_quake_fx"));
//   ResetRumbleEffects();   // level end
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/EffectClasses.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/EntityClass.h"
#include "base/Thread.h"

class RumbleEffectClass : public Thread, public EntityClass {
    SK_ENTITY_TYPE(RumbleEffectClass, EntityClass)

    static constexpr int kMaxClasses = 16;
    static constexpr int kExtraValues = 16;

    explicit RumbleEffectClass(uint32_t labelHash) : EntityClass(labelHash) {}
    RumbleEffectClass(RumbleEffectClass* base, uint32_t typeNameHash);

    // A class of this kind in the current heap, kept in the class array; null when it is full.
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // A RumbleEffect at the desc's placement; null when the effect array is full.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    bool Run(float) override { return true; }

    RumbleRanges ranges;
    SoundRef sound;
    uint32_t effectClassHash = 0;
    float extra[kExtraValues] = {};
};
