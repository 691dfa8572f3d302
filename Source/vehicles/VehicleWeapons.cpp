/*
 * Builds, cycles, aims and deletes the weapons of a pilot seat, working on arrays that the caller
 * owns. Building fills the aimer and weapon arrays slot by slot and picks a starting slot for both
 * fire channels. Cycling then moves those active indices, and targeting reads them to choose the
 * weapon class that governs locking. Destruction clears the aimer and weapon arrays but leaves the
 * active indices as they were.
 */
#include "Source/vehicles/VehicleWeapons.h"

#include <algorithm>
#include <new>

#include "Source/ai/Aimer.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/vehicles/SeatTargeting.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponDesc.h"
#include "base/Log.h"

// Both arrays must hold nulls on entry: a slot without a weapon class is skipped without being
// written, and the later sharing and active-slot checks read the entries as they stand.
void BuildVehicleWeapons(const VehicleWeaponSlots& slots, Controllable* owner, const Matrix4* matrix, const char* what,
                         Aimer* aimers[kVehicleWeaponSlots], Weapon* weapons[kVehicleWeaponSlots], int32_t active[2]) {
    const int32_t count = std::clamp(slots.weaponCount, 0, kVehicleWeaponSlots);
    for (int i = 0; i < count; ++i) {
        WeaponClass* wc = slots.weaponClasses[i];
        if (wc == nullptr) continue;
        aimers[i] = new (std::nothrow) Aimer(slots.aimerDescs[i], owner, matrix, nullptr, nullptr);
        if (aimers[i] == nullptr) {
            // The fire cycle needs an aimer: without one the weapon is not made.
            SK_LOG(LOG_WARNING, "%s: weapon %d not made, the pool \"Aimer\" is full", what, i);
            continue;
        }
        const uint32_t flags = slots.weaponFlags[i];
        WeaponDesc d;
        d.owner = owner;
        d.aimer = aimers[i];
        // The weapon gets the owner's input word itself, chosen by a fire button held to 0 or 1.
        d.fireButton = owner->GetInputWord(Controllable::kInputFire0 + std::clamp(slots.fireButton[i], 0, 1));
        d.reloadButton = owner->GetInputWord(Controllable::kInputSlot7);
        if ((flags & kWeaponShareAmmo) != 0) {
            const uint32_t other = flags & kWeaponAmmoMask;
            // Slots are built in ascending order, so only a lower slot can already have a counter
            // to share. Slot 2 naming slot 0 takes the counter of weapons[0]; slot 0 naming slot 2
            // falls back to unlimited.
            if (other < static_cast<uint32_t>(i) && weapons[other] != nullptr) d.sharedAmmo = weapons[other]->GetAmmoCounter();
            else d.clipCount = WeaponDesc::kUnlimited;
        } else if ((flags & kWeaponUnlimitedAmmo) != 0) {
            d.clipCount = WeaponDesc::kUnlimited;
        } else {
            // Without either flag the same masked bits are a clip count instead of a slot number.
            d.clipCount = static_cast<int32_t>(flags & kWeaponAmmoMask);
        }
        if ((flags & kWeaponShareHeat) != 0) {
            // The heat source sits in bits 24 to 28, apart from the ammunition bits, so a slot can
            // share heat with one weapon and ammunition with another. The bound against i also
            // keeps the five-bit value inside the four-slot array.
            const uint32_t other = (flags >> 24) & 31u;
            if (other < static_cast<uint32_t>(i) && weapons[other] != nullptr) d.sharedHeat = weapons[other]->GetHeatBar();
        }
        weapons[i] = wc->CreateWeapon(d);
        // The link is made in both directions: the weapon received its aimer through the
        // description, and the aimer learns of its weapon only once that exists. If creation
        // fails, the aimer stays in its slot until DestroyVehicleWeapons.
        if (weapons[i] != nullptr) aimers[i]->AttachWeapon(weapons[i]);
    }
    for (int c = 0; c < 2; ++c) {
        active[c] = -1;
        for (int j = 0; j < kVehicleWeaponSlots; ++j)
            if (weapons[j] != nullptr && slots.fireButton[j] == c) {
                active[c] = j;
                break;
            }
    }
}

bool CycleVehicleWeapons(Controllable& owner, const VehicleWeaponSlots& slots, Weapon* weapons[kVehicleWeaponSlots],
                         int32_t active[2], bool local) {
    const int32_t count = std::clamp(slots.weaponCount, 0, kVehicleWeaponSlots);
    bool changed = false;
    for (int c = 0; c < 2; ++c) {
        const int32_t current = active[c];
        const float value = owner.GetInputValue(c);
        // Besides skipping an idle axis, this keeps a count of zero away from the modulo below,
        // since no index passes the range check then.
        if (current < 0 || current >= count || value == 0.0f) continue;
        int32_t i = current;
        do {
            // Only the sign of the axis matters. Adding count before the modulo keeps a backward
            // step from going negative: with four slots, slot 0 steps to (0 - 1 + 4) % 4 = 3. The
            // walk ends at the latest when it is back at the current slot.
            i = value < 0.0f ? (i - 1 + count) % count : (i + 1) % count;
        } while (i != current && !(weapons[i] != nullptr && slots.fireButton[i] == c));
        if (i == current) {
            if (local) PlayNoWeaponSoundAt(owner.GetMatrix().Row(3));
            continue;
        }
        // The old weapon is deselected before the new one is selected, both on the same channel.
        if (weapons[current] != nullptr) weapons[current]->Deselect(c, 0);
        active[c] = i;
        weapons[i]->Select(c, 0);
        changed = true;
    }
    return changed;
}

void UpdateVehicleTargeting(Controllable& seat, GameObject* vehicle, Weapon* weapons[kVehicleWeaponSlots],
                            const int32_t active[2], int32_t localSlot) {
    constexpr int32_t kTipLock = 28, kTipUnlock = 29;
    if (localSlot >= 0 && !IsMultiplayerClient()) {
        const WeaponClass* wc = nullptr;
        // Channel 0 takes precedence; channel 1 is consulted only while no class has been found.
        for (int c = 0; c < 2 && wc == nullptr; ++c)
            if (active[c] >= 0 && active[c] < kVehicleWeaponSlots && weapons[active[c]] != nullptr)
                wc = weapons[active[c]]->GetClass();
        switch (UpdateSeatTracker(localSlot, wc, seat.GetInput(Controllable::kInputSlot12))) {
        case SeatLockAction::kRequested: MarkToolTipDone(seat.GetPlayerIndex(), kTipLock); break;
        case SeatLockAction::kReleased: MarkToolTipDone(seat.GetPlayerIndex(), kTipUnlock); break;
        case SeatLockAction::kNone: break;
        }
        return;
    }
    // Without a local view the current target stays while it is valid for the vehicle, else its vehicle.
    if (seat.GetTarget() == nullptr || seat.GetPlayerIndex() < 0) return;
    // Unlike the local branch, this looks at channel 0 alone; without a weapon there the kind mask
    // is 0.
    const Weapon* w = active[0] >= 0 && active[0] < kVehicleWeaponSlots ? weapons[active[0]] : nullptr;
    KeepSeatTarget(&seat, vehicle, w != nullptr && w->GetClass() != nullptr ? w->GetClass()->trackKindMask : 0u);
}

void DestroyVehicleWeapons(Aimer* aimers[kVehicleWeaponSlots], Weapon* weapons[kVehicleWeaponSlots]) {
    for (int i = 0; i < kVehicleWeaponSlots; ++i) {
        // The aimer lets go of its weapon before that is deleted, so it never holds a dangling
        // pointer. The weapon goes before the aimer it was built with, and the nulled entries make
        // a repeated call do nothing.
        if (aimers[i] != nullptr) aimers[i]->AttachWeapon(nullptr);
        delete weapons[i];
        weapons[i] = nullptr;
        delete aimers[i];
        aimers[i] = nullptr;
    }
}
