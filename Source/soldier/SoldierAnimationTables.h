// The soldier animation tables: per soldier animation bank and animation
// slot, the resolved animation of the upper body with its parameter record.
// The body-point step asks whether a melee weapon's combo slot aims.
//
//   const SoldierAnimation* a = GetSlotAnimation(bank, slot);   // null: none resolved
//   if (a != nullptr && a->params != nullptr && a->params->aimMode == 2) ...
//   SetSlotAnimation(bank, slot, params);   // what the tables resolved for that slot
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/soldier/SoldierAnimationParams.h"

// One resolved animation.
struct SoldierAnimation {
    const SoldierAnimationParams* params = nullptr;
};

// The upper-body animation of a slot (0-163) in a soldier animation bank; null
// when the bank or slot is outside the tables or nothing was resolved for it.
const SoldierAnimation* GetSlotAnimation(int32_t bank, int32_t slot);
// Enters the parameters the tables resolved for a slot; false outside the tables.
bool SetSlotAnimation(int32_t bank, int32_t slot, const SoldierAnimationParams& params);
// Every slot back to unresolved.
void ClearSlotAnimations();
