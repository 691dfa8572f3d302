/*
 * Holds the table of effect managers, keyed by name hash, and the switch that says whether
 * enabling one also moves it in or out of its render layer. Managers enter in their constructor
 * and leave in their destructor. DisableAll and EnableAgain work as a pair, passing the affected
 * table slots as a bit mask.
 */
#include "Source/effects/OvEffect.h"

#include "base/IdTable.h"
#include "base/Log.h"

namespace {

IdTable<OvEffect*, OvEffect::kMaxEffects> s_effects;
uint32_t s_count = 0;
bool s_live = false;

}  // namespace

// Register's result is dropped here, so a refused manager still exists; a caller learns of it only
// by looking the name up.
OvEffect::OvEffect(uint32_t layer, uint32_t nameHash) : Renderable(layer) { Register(this, nameHash); }

OvEffect::~OvEffect() { Unregister(this); }

void OvEffect::SetEnabled(bool enabled) {
    // Before effects are live only the flag changes, and the layer is left alone.
    if (s_live) {
        if (enabled) Activate(sortKey_);
        else Deactivate();
    }
    enabled_ = enabled;
}

bool OvEffect::Register(OvEffect* effect, uint32_t nameHash) {
    // Hash 0 cannot be a name because a zero key marks an empty slot.
    if (effect == nullptr || nameHash == 0) return false;
    if (s_effects.Find(nameHash) != nullptr) return false;
    if (s_count >= kMaxEffects || !s_effects.Insert(nameHash, effect)) {
        SK_LOG(LOG_WARNING, "effects: manager %08X refused: the effect table is full (%u)", nameHash, s_count);
        return false;
    }
    ++s_count;
    return true;
}

// Searches by pointer, not by name, so destroying a refused manager cannot remove the one that
// holds the name. One that is not found leaves the count unchanged.
void OvEffect::Unregister(OvEffect* effect) {
    for (uint32_t i = 0; i < kMaxEffects; ++i) {
        if (s_effects.keys[i] != 0 && s_effects.values[i] == effect) {
            s_effects.Remove(s_effects.keys[i]);
            --s_count;
            return;
        }
    }
}

OvEffect* OvEffect::Find(uint32_t nameHash) { return s_effects.Find(nameHash); }
uint32_t OvEffect::GetCount() { return s_count; }

OvEffect* OvEffect::GetSlot(uint32_t slot) {
    return slot < kMaxEffects && s_effects.keys[slot] != 0 ? s_effects.values[slot] : nullptr;
}

void OvEffect::ClearTable() {
    s_effects.Clear();
    s_count = 0;
}

uint32_t OvEffect::DisableAll() {
    uint32_t slots = 0;
    for (uint32_t i = 0; i < kMaxEffects; ++i) {
        OvEffect* effect = GetSlot(i);
        // Managers that were already off stay out of the mask, so EnableAgain does not switch them
        // on. Slots 0 and 5 give the mask 33.
        if (effect == nullptr || !effect->enabled_) continue;
        effect->SetEnabled(false);
        slots |= 1u << i;
    }
    return slots;
}

void OvEffect::EnableAgain(uint32_t slots) {
    for (uint32_t i = 0; i < kMaxEffects; ++i)
        if ((slots & (1u << i)) != 0)
            if (OvEffect* effect = GetSlot(i)) effect->SetEnabled(true);
}

bool OvEffect::AreEffectsLive() { return s_live; }
void OvEffect::SetEffectsLive(bool live) { s_live = live; }
