/*
 * Builds a snapshot of local player 0 by going from the player's slot to the character, its
 * controlled object, and that object's weapons, health and energy. A status given to
 * SetLocalPlayerStatus replaces this whole lookup until null is passed. The answer is true as soon
 * as the character exists; the controlled flag tells whether the rest was read.
 */
#include "Source/control/LocalPlayerStatus.h"

#include <cfloat>

#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"

namespace {

constexpr int32_t kSlots = 64;

bool s_override = false;
LocalPlayerStatus s_status;

void ReadWeapon(Controllable* c, int32_t channel, LcdWeaponStatus* out) {
    const Weapon* w = c->GetWeapon(c->GetWeaponIndex(channel));
    const WeaponClass* cls = w != nullptr ? w->GetClass() : nullptr;
    // The entry keeps its defaults here, so a weapon without a class or display name counts as not
    // present.
    if (cls == nullptr || cls->displayName == nullptr) return;
    out->present = true;
    out->name = cls->displayName;
    out->secondAmmo = cls->ammoPerShot;
    const AmmoCounter* ammo = w->GetAmmoCounter();
    if (ammo == nullptr) {
        // A weapon without an ammo counter is unlimited; clipFill and spareClips stay 0.
        out->roundsPerClip = AmmoData::kUnlimited;
        return;
    }
    out->roundsPerClip = ammo->GetData() != nullptr ? ammo->GetData()->clipSize : 1;
    out->clipFill = ammo->GetClip();
    out->spareClips = ammo->IsUnlimited() ? FLT_MAX : ammo->GetStock();
}

}  // namespace

bool QueryLocalPlayerStatus(LocalPlayerStatus* out) {
    if (s_override) {
        if (out != nullptr) *out = s_status;
        return true;
    }
    const int slot = GetLocalPlayerSlot(0);
    if (slot < 0 || slot >= kSlots) return false;
    Character* character = Character::GetActive(slot);
    if (character == nullptr) return false;
    // A null out only asks whether there is a player.
    if (out == nullptr) return true;
    *out = LocalPlayerStatus();
    out->team = character->GetTeamIndex();
    Controllable* c = character->GetControllable();
    // Still a player: the team is set and the other fields keep their defaults.
    if (c == nullptr) return true;
    out->controlled = true;
    ReadWeapon(c, 0, &out->weapons[0]);
    ReadWeapon(c, 1, &out->weapons[1]);
    if (const GameObject* o = c->GetEntity()) {
        out->isGameObject = true;
        out->shield = o->GetShield();
        out->maxShield = o->GetMaxShield();
        out->health = o->GetHealth();
        out->maxHealth = o->GetMaxHealth();
    }
    if (const EnergyBar* bar = c->GetEnergyBar(); bar != nullptr && bar->GetLimits() != nullptr) {
        out->energy = bar->GetValue();
        out->maxEnergy = bar->GetLimits()->maximum;
    }
    return true;
}

void SetLocalPlayerStatus(const LocalPlayerStatus* status) {
    s_override = status != nullptr;
    // Copied, so the caller's status need not outlive the call.
    if (status != nullptr) s_status = *status;
}
