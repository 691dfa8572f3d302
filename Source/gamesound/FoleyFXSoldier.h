// FoleyFXSoldier: the foley set a soldier plays on one surface: the impact
// sound and thirteen more (steps, jump, landing, roll, lying down, crouching,
// standing up), each set by the hash of its key.
//
//   FoleyFXSoldier* f = soldier->GetSoldierFoley();            // null on a surface without one
//   if (f) f->Get(FoleyFXSoldier::kStand).Play(&position, &velocity);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/FoleyFXImpact.h"

class FoleyFXSoldier : public FoleyFXImpact {
public:
    static constexpr uint32_t kTypeId = HashName("FoleyFXSoldier");
    static constexpr int kEntries = 13;
    // Entries by role (index into the thirteen).
    enum Entry : int { kJump = 6, kLand = 7, kRoll = 8, kProne = 9, kCrouch = 10, kStand = 11 };

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || FoleyFXImpact::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "FoleyFXSoldier"; }
    // A record's property: the entry keys, then the impact, name and class keys.
    bool SetProperty(uint32_t key, uint32_t value) override;
    // The key's sound (the impact or an entry) from a sound name; false for a key of no sound.
    bool SetProperty(uint32_t keyHash, const char* soundName);
    const SoundRef& Get(int entry) const { return entries[entry >= 0 && entry < kEntries ? entry : 0]; }

    SoundRef entries[kEntries];
};
