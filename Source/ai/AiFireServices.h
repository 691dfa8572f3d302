// What weapons tell the AI about their shots: the target (or, with none,
// the shooter's tracked target of that fire channel) is warned that it is
// being fired at; units near a live grenade or charge are warned of its blast.
//
//   WarnTargetOfIncomingFire(lockedTarget, owner, *fireButton);
//   WarnUnitsOfBlast(position, owner, firstContactTime, &warnState);
//   GetAimError(&offset, aiGunner, aimPoint, target, gunner's weapon class);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Controllable;
class GameObject;
class WeaponClass;

// The AI units in the target's seats (message 3 from the shooter's position)
// when the shooter's team is hostile to it; without a target, the owner's.
void WarnTargetOfIncomingFire(GameObject* target, Controllable* owner, uint32_t fireButtonWord);

// What the warnings were, for tests: calls, warnings of a hostile target
// (its last target and shooter), AI units told.
struct IncomingFireRecord {
    uint32_t calls = 0;
    uint32_t warnings = 0;
    uint32_t warned = 0;
    GameObject* lastTarget = nullptr;
    Controllable* lastOwner = nullptr;
};
const IncomingFireRecord& GetIncomingFireRecord();
void ResetIncomingFireRecord();

// Units near `point` (the owner excluded) are told to evade a blast, some
// time after `lastThrowTime` and at most once a second; `lastWarnTime` is
// the caller's record of the last warning.
void WarnUnitsOfBlast(const Vector3& point, GameObject* owner, float lastThrowTime, float* lastWarnTime);

// What the blast warnings were asked, for tests.
struct BlastWarningRecord {
    uint32_t calls = 0;
    Vector3 lastPoint{0.0f, 0.0f, 0.0f};
    GameObject* lastOwner = nullptr;
    float lastThrowTime = 0.0f;
    uint32_t warned = 0;   // unit controllers handed the warning
};
const BlastWarningRecord& GetBlastWarningRecord();
void ResetBlastWarningRecord();

// The aiming error of the AI gunner `aimer` at `aimPoint` on `target` with a
// weapon of `weaponClass` (null: none): the offset added to the aim point.
void GetAimError(Vector3* offset, Controllable* aimer, const Vector3& aimPoint, GameObject* target,
                 const WeaponClass* weaponClass);

// What the aim-error queries were, for tests.
struct AimErrorRecord {
    uint32_t calls = 0;
    Controllable* lastAimer = nullptr;
    GameObject* lastTarget = nullptr;
};
const AimErrorRecord& GetAimErrorRecord();
void ResetAimErrorRecord();
