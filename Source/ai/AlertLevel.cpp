/*
 * Raises and lowers the alertness of characters by sending each change through one Add, which
 * drops null characters and non-finite amounts. Events push a level up, while Update lets the
 * character's own level decay and then raises that of hostile characters near its unit. Neighbours
 * are found by a scan of the whole character list, which passes over characters without an object.
 */
#include "Source/ai/AlertLevel.h"

#include <algorithm>
#include <cmath>

#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"

namespace {

GameObject* ObjectOf(const Character* c) {
    Controllable* controllable = c != nullptr ? c->GetControllable() : nullptr;
    return controllable != nullptr ? controllable->GetEntity() : nullptr;
}

// An infinite or NaN amount becomes 0, not 1, so a bad input adds nothing.
float Clamp01(float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; }

bool Within(const GameObject* o, const Vector3& p, float r) {
    const Vector3 d = o->GetMatrix().Row(3) - p;
    return D3DXVec3LengthSq(&d) < r * r;
}

}  // namespace

void AlertLevel::Add(Character* c, float delta) {
    if (c == nullptr || !std::isfinite(delta)) return;
    c->SetAlertLevel(c->GetAlertLevel() + delta);   // clamps to 0..1
}

void AlertLevel::AddScaled(Character* c, float x) { Add(c, Clamp01(x) * 0.1f); }
void AlertLevel::AddClamped(Character* c, float x) { Add(c, Clamp01(x)); }

void AlertLevel::RaiseAround(Character* c) {
    if (c == nullptr) return;
    Add(c, 0.2f);
    // c is also the one to skip, so it gets its 0.2 without a neighbour's share on top.
    if (GameObject* o = ObjectOf(c)) AlertAround(o->GetMatrix().Row(3), c->GetTeamIndex(), c);
}

void AlertLevel::AlertAround(const Vector3& point, int32_t team, const Character* skip) {
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        Character* other = Character::Get(i);
        if (other == nullptr || other == skip) continue;
        const GameObject* o = ObjectOf(other);
        if (o == nullptr || !Within(o, point, kAroundRadius)) continue;
        // A relation of exactly 0 counts as not friendly and adds 0.03.
        AddNearby(other, GameObject::GetTeamRelationRow(team, other->GetTeamIndex()) > 0);
    }
}

void AlertLevel::Update(Character* c, float dt) {
    if (c == nullptr || !std::isfinite(dt)) return;
    GameObject* unit = ObjectOf(c);
    float e = 1.0f, f = 1.0f;
    if (unit != nullptr) {
        const float maxSpeed = unit->GetMaxSpeed();
        if (maxSpeed > 0.0f) {
            const Vector3& v = unit->GetVelocity();
            e = std::clamp(1.0f - D3DXVec3Length(&v) / maxSpeed, 0.7f, 1.0f);
        }
        const float maxHealth = unit->GetMaxHealth();
        f = maxHealth > 0.0f ? std::clamp(unit->GetHealth() / maxHealth, 0.3f, 1.0f) : 1.0f;
    }
    // Standing still at full health loses 0.04 a second, so 1.0 is gone in 25 seconds; at full
    // speed and below 30% health the rate is 0.04 * 0.7 * 0.3 = 0.0084.
    Add(c, -(dt * 0.04f * e * f));
    if (unit == nullptr) return;
    const Vector3 p = unit->GetMatrix().Row(3);
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        Character* other = Character::Get(i);
        if (other == nullptr || other == c) continue;
        const GameObject* o = ObjectOf(other);
        if (o == nullptr || !Within(o, p, kHostileRadius)) continue;
        // The gain goes to the other character, not to c; c gains when another's Update counts it
        // as hostile.
        if (GameObject::GetTeamRelationRow(c->GetTeamIndex(), other->GetTeamIndex()) < 0) AddTime(other, dt);
    }
}

int AlertLevel::GetBand(const Character* c) {
    const float a = c != nullptr ? c->GetAlertLevel() : 0.0f;
    return a < 0.4f ? 0 : (a < 0.8f ? 1 : 2);
}
