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

#include "Source/gamesound/FoleyFXCollider.h"
#include "Source/gamesound/SoundRef.h"
#include "base/NameHash.h"

class FoleyFXSoldier : public FoleyFX {
public:
    static constexpr uint32_t kTypeId = HashName("FoleyFXSoldier");
    static constexpr int kEntries = 13;
    // Entries by role (index into the thirteen).
    enum Entry : int { kJump = 6, kLand = 7, kRoll = 8, kProne = 9, kCrouch = 10, kStand = 11 };

    uint32_t GetTypeId() const override { return kTypeId; }
    // The impact sound.
    void PlayOnce(const Vector3& position, const Vector3& velocity) override { impact.Play(&position, &velocity); }
    // The key's sound from a sound name; false for a key of no entry.
    bool SetProperty(uint32_t keyHash, const char* soundName);
    const SoundRef& Get(int entry) const { return entries[entry >= 0 && entry < kEntries ? entry : 0]; }

    SoundRef impact;
    SoundRef entries[kEntries];
};
