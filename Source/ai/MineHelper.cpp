/*
 * Searches for a free mine hint, walks the unit there, fires its mine weapon once and searches
 * again. TryStart is the way in for the owner and also the step from one mine to the next, so its
 * retry time governs both. The weapon is looked up afresh at each stage instead of being stored,
 * because rounds and the number of mines already out can change on the way. Losing the unit, the
 * hint or a usable weapon finishes the helper.
 */
#include "Source/ai/MineHelper.h"

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgent.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponDispenser.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "Source/world/TerrainHeightField.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kMineKind = HashName("EntityMine");
constexpr uint32_t kMineClassKind = HashName("EntityMineClass");
constexpr float kAboveGround = 1.5f;
constexpr int32_t kNearMines = 16;
constexpr int32_t kHints = 20;

bool HasTerrain() { return TerrainHeightField::Get().IsPresent(); }

}  // namespace

int32_t MineHelper::FindMineWeapon(Controllable* unit) {
    if (unit == nullptr) return -1;
    for (int32_t i = 0; i < unit->GetWeaponCount(); ++i) {
        Weapon* w = unit->GetWeapon(i);
        const WeaponClass* c = w != nullptr ? w->GetClass() : nullptr;
        if (c == nullptr || !c->IsKindOf(WeaponDispenserClass::kTypeId)) continue;
        const EntityClass* deployed = GetDispensedObjectClass(c);
        if (deployed == nullptr || !deployed->IsKindOf(kMineClassKind)) continue;
        if (w->GetAmmoCounter() == nullptr || w->GetAmmoCounter()->GetRounds() <= 0) continue;
        const int32_t limit = WeaponDispenser::GetDispenseLimit(w);
        // A limit of 0 means no limit. With a limit of 3, a weapon that has 3 mines out is passed
        // over until that count falls.
        if (limit != 0 && WeaponDispenser::GetDispensedCount(w) >= limit) continue;
        return i;
    }
    return -1;
}

bool MineHelper::IsHintFree(const BaseHint* hint, GameObject* unit) {
    const Vector3 at = hint->GetPosition();
    GameObject* near[kNearMines];
    // In this first group a mine anywhere within reach refuses the hint; in the second group it
    // must also lie close to the spot.
    int32_t n = TeamUnitRegistry::FindNearUnit(at, near, kEnemyMineReach, kNearMines, unit, 0x1);
    for (int32_t i = 0; i < n; ++i)
        if (near[i]->IsKindOf(kMineKind)) return false;
    n = TeamUnitRegistry::FindNearUnit(at, near, kEnemyMineReach, kNearMines, unit, 0x4);
    for (int32_t i = 0; i < n; ++i) {
        if (!near[i]->IsKindOf(kMineKind)) continue;
        const Vector3 p = near[i]->GetMatrix().Row(3);
        const float dx = p.x - at.x, dz = p.z - at.z;
        // Height is ignored. A mine 2 m off in x and 1 m in z gives 5.0 and refuses the hint; at 2
        // m and 1.1 m it gives 5.21 and does not.
        if (dx * dx + dz * dz < kFriendlyMineSpotSq) return false;
    }
    return true;
}

bool MineHelper::TryStart() {
    GameObject* unit = agent_->GetUnitObject();
    const float now = GetMissionTime();
    if (unit == nullptr || FindMineWeapon(unit->GetControllable()) < 0 || now < nextTry_) return false;
    // Set before the search, so a search that finds nothing also costs the full wait: one made at
    // 100 s allows the next at 105 s. A unit without a usable mine weapon returns earlier and
    // leaves the time alone.
    nextTry_ = now + kRetry;
    BaseHint* found[kHints];
    const int32_t n = FindHintsType1(unit, unit->GetMatrix().Row(3), found);
    for (int32_t i = 0; i < n; ++i) {
        if (!IsHintFree(found[i], unit)) continue;
        hint_ = found[i];
        hint_->Claim(unit);
        minePoint_ = hint_->GetPosition();
        // The mine point lies on the ground, while the walk aims 1.5 m above it; without terrain
        // both keep the hint's own height.
        if (HasTerrain()) minePoint_.y = GetTerrainHeightRaw(minePoint_.x, minePoint_.z);
        SetNextState(kToHint);
        ApplyTransitions();
        return true;
    }
    return false;
}

void MineHelper::EnterState() {
    AIUnitControl& control = agent_->GetControl();
    switch (GetState()) {
    case kToHint:
        destination_ = minePoint_;
        if (HasTerrain()) destination_.y += kAboveGround;
        control.MoveTo(destination_);
        break;
    case kLay:
        control.StopNavigation();
        fireTime_ = -1.0f;
        // Reset on every entry, or the second mine of a run would never be fired.
        fired_ = false;
        break;
    default:
        break;
    }
}

void MineHelper::UpdateState(float) {
    const int32_t s = GetState();
    GameObject* unit = agent_->GetUnitObject();
    if (s != kToHint && s != kLay) return;
    if (unit == nullptr || hint_ == nullptr) {
        SetNextState(kFinished);
        return;
    }
    AIUnitControl& control = agent_->GetControl();
    hint_->Claim(unit);
    if (s == kToHint) {
        if (control.IsNavigationDone()) SetNextState(kLay);
        return;
    }
    Controllable* c = unit->GetControllable();
    const int32_t weapon = FindMineWeapon(c);
    // Using up the last round ends the helper here on the next update, without the wait after
    // firing.
    if (weapon < 0) {
        SetNextState(kFinished);
        return;
    }
    // The weapon must be the one chosen in its channel, and that channel the active one. Until
    // both hold, each update selects again and returns, so the fire request can't go to another
    // weapon.
    if (c->GetWeaponIndex(c->GetChannelOfWeapon(weapon)) != weapon ||
        c->GetWeaponChannel() != c->GetChannelOfWeapon(weapon)) {
        control.SelectWeapon(weapon);
        return;
    }
    const float now = GetMissionTime();
    if (!fired_) {
        control.SetFireRequest(true, false);
        fireTime_ = now;
        fired_ = true;
        return;
    }
    if (now <= fireTime_ + kAfterFire) return;
    // TryStart can still refuse because of its own retry time. After a start at 100 s and a shot
    // at 101 s, the try just past 104 s comes before 105 s and finishes the helper; a shot at 103
    // s leaves room for another hint. On success the walking state has already been entered when
    // it returns.
    if (!TryStart()) SetNextState(kFinished);
}
