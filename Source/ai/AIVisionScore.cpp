/*
 * Works out how far an AI unit can see a target and what that target costs it to pick, a lower
 * score being better. Range is the target's size multiplied by a chain of factors; score is
 * distance weighted by a rank looked up from the two kinds. The forms that take a bare viewer and
 * those that take a VisionViewer end in the same helpers, so the rules live in one place. The view
 * multiplier is shared state that scales each range.
 */
#include "Source/ai/AIVisionScore.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AIUtil.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/objects/Controllable.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "Source/objects/GameObject.h"

namespace {

float s_viewMultiplier = 1.0f;
constexpr uint32_t kFlyerType = HashName("EntityFlyer");
constexpr uint32_t kArmedBuildingType = HashName("EntityBuildingArmed");

// The target is the unit of a human player.
bool HeldByPlayer(GameObject* o) {
    const Controllable* c = o != nullptr ? o->GetControllable() : nullptr;
    return c != nullptr && c->GetPlayerIndex() >= 0;
}

// Rank rows by viewer kind, columns by target kind 0..9 (kind 7 and 10 or more rank 0).
constexpr int8_t kRanks[4][10] = {
    {10, 5, 20, 10, 5, 3, 15, 0, 20, 10},   // soldiers, automeks, rollgards
    {5, 1, 20, 5, 10, 20, 10, 0, 15, 10},   // flyers
    {5, 1, 20, 5, 1, 10, 10, 0, 10, 8},     // walkers, kind 4, hovers, armed buildings
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // turrets, plain buildings and the rest
};

// One of the viewer's weapons is a tow cable.
bool CarriesTowCable(GameObject* viewer) {
    Controllable* c = viewer != nullptr ? viewer->GetControllable() : nullptr;
    if (c == nullptr) return false;
    // Every slot counts, not just the active weapon.
    for (int32_t i = 0; i < c->GetWeaponCount(); ++i) {
        const Weapon* w = c->GetWeapon(i);
        if (w != nullptr && w->GetClass() != nullptr && w->GetClass()->IsKindOf(WeaponTowCableClass::kTypeId))
            return true;
    }
    return false;
}

}  // namespace

// A negative, infinite or NaN value is ignored and the previous multiplier stays; 0 is accepted
// and brings the ranges down to 0.
void SetAIViewMultiplierValue(float value) {
    if (std::isfinite(value) && value >= 0.0f) s_viewMultiplier = value;
}

float GetAIViewMultiplier() { return s_viewMultiplier; }

namespace {

float RangeFactorOf(const GameObject* viewer) {
    if (viewer == nullptr) return 1.0f;
    if (viewer->IsKindOf(kFlyerType)) return 2.0f;
    return viewer->IsKindOf(kArmedBuildingType) ? 10.0f : 1.0f;
}

// With the multiplier and the controller's factor at 1, a target of radius 2 gives 2 x 20 + 30 =
// 70, doubled to 140 when a player holds it and to 280 when a flyer looks.
float RangeWithFactor(float viewerFactor, GameObject* target) {
    const float r = target->GetBoundRadius() * 20.0f;
    float m = s_viewMultiplier;
    const Controllable* c = target->GetControllable();
    if (const Controller* controller = c != nullptr ? c->GetController() : nullptr)
        m *= controller->GetVisibilityFactor();
    if (c != nullptr && c->GetPlayerIndex() >= 0) m *= 2.0f;   // held by a player
    m *= viewerFactor;
    return (r + 30.0f) * m;
}

int32_t RankOf(int32_t v, bool towCable, GameObject* target) {
    // A viewer with a tow cable ranks everything but towable walkers 0, whatever the table says,
    // so this comes first.
    if (towCable && !IsTowableWalkerClass(target)) return 0;
    const int32_t t = GetEntityKindIndex(target);
    // The table has ten columns; a kind outside them would index past the row.
    if (t < 0 || t > 9) return 0;
    int row = 3;
    if (v == 0 || v == 1 || v == 3) row = 0;
    else if (v == 5) row = 1;
    else if (v == 2 || v == 4 || v == 6 || v == 8) row = 2;
    return kRanks[row][t];
}

}  // namespace

VisionViewer::VisionViewer(GameObject* viewer)
    : object(viewer),
      eye(GetEyePoint(viewer)),
      rangeFactor(RangeFactorOf(viewer)),
      kind(GetEntityKindIndex(viewer)),
      towCable(CarriesTowCable(viewer)) {}

float GetVisionRange(GameObject* viewer, GameObject* target) {
    if (viewer == nullptr || target == nullptr) return 0.0f;
    return RangeWithFactor(RangeFactorOf(viewer), target);
}

float GetVisionRange(const VisionViewer& viewer, GameObject* target) {
    if (viewer.object == nullptr || target == nullptr) return 0.0f;
    return RangeWithFactor(viewer.rangeFactor, target);
}

int32_t GetTargetRank(GameObject* viewer, GameObject* target) {
    return RankOf(GetEntityKindIndex(viewer), CarriesTowCable(viewer), target);
}

int32_t GetTargetRank(const VisionViewer& viewer, GameObject* target) {
    return RankOf(viewer.kind, viewer.towCable, target);
}

int32_t GetTargetScore(GameObject* viewer, GameObject* target) {
    if (viewer == nullptr || target == nullptr) return 0;
    return GetTargetScore(VisionViewer(viewer), target);
}

int32_t GetTargetScore(const VisionViewer& viewer, GameObject* target) {
    if (viewer.object == nullptr || target == nullptr) return 0;
    // The target's aim point: the centre of its placement.
    const Vector3 d = target->GetMatrix().Row(3) - viewer.eye;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Whole metres, capped: beyond 1500 m only the rank and the doubling below still separate
    // targets.
    const int32_t distance = std::min(1500, static_cast<int32_t>(length));
    // Rank 20 costs 1 per metre, rank 0 costs 21. At 100.7 m, rank 10 gives 100 x 11 = 1100, or
    // 2200 once doubled.
    int32_t score = distance * (21 - GetTargetRank(viewer, target));
    const int32_t v = viewer.kind;
    const bool vehicleViewer = v == kKindHover || v == kKindWalker || v == kKindFlyer;
    // Everything is doubled except a player's unit seen by a viewer that is no hover, walker or
    // flyer. As low scores win, such a viewer treats the player as if at half the distance.
    if (!(HeldByPlayer(target) && !vehicleViewer)) score *= 2;
    return score;
}
