/*
 * Feeds the active weapon's settings and the lock button to the local target tracker, and
 * separately revalidates the target stored on a seat.
 */
#include "Source/vehicles/SeatTargeting.h"

#include "Source/hud/PlayerHudServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Controllable.h"
#include "Source/weapons/WeaponClass.h"

namespace {
constexpr float kDefaultSearchRange = 2000.0f;
constexpr float kDefaultKeepRange = 2500.0f;
constexpr uint32_t kShortTap = 9u;   // down and tap: released before the hold
}  // namespace

SeatLockAction UpdateSeatTracker(int32_t local, const WeaponClass* weaponClass, uint32_t lockButton) {
    // Settings go in before the button is looked at, so a lock request in the same call follows
    // the current weapon.
    SetVehicleTrackerSettings(local, weaponClass != nullptr ? weaponClass->trackKindMask : 0u,
                              weaponClass != nullptr ? weaponClass->trackRange : kDefaultSearchRange,
                              weaponClass != nullptr ? weaponClass->trackRangeMax : kDefaultKeepRange);
    if (ButtonPressed(lockButton)) return RequestTrackerLock(local) ? SeatLockAction::kRequested : SeatLockAction::kNone;
    // Compares all four low bits, so a state such as 0xB, with one more bit set, does not count.
    if ((lockButton & 0xFu) == kShortTap)
        return ReleaseTrackerLock(local) ? SeatLockAction::kReleased : SeatLockAction::kNone;
    return SeatLockAction::kNone;
}

void KeepSeatTarget(Controllable* seat, GameObject* viewer, uint32_t kindMask) {
    GameObject* target = seat->GetTarget();
    if (target == nullptr || IsKeepableTarget(target, viewer, kindMask)) return;
    GameObject* vehicle = GetVehicleOrSelf(target);
    // The vehicle is tested only when it differs from the target, which has already failed.
    if (vehicle != target && IsKeepableTarget(vehicle, viewer, kindMask)) seat->SetTarget(vehicle);
    else seat->ClearTarget();
}
