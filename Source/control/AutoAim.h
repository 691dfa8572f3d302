// Auto-aim of one weapon channel of a player's controllable: keeps or drops
// the weapon's locked target, searches the objects in range for the best
// aim score in the weapon class's cone, and hands the channel its aim
// target, fallback target and relation (and the weapon its lock).
//
//   AutoAim::Run(controllable, channel, fireDown, isPlayer);
//   float s = AimScore(origin, direction, radius, point, slope, range);   // -1: outside, smaller is better
//
// The collision queries can be replaced (tests, benchmarks). Main thread only.
#pragma once

#include <cstdint>

#include "Source/control/ControlLevelServices.h"
#include "platform/d3d9/D3DXMath.h"

class Controllable;
class GameObject;

// A trap's collision centre and radius; otherwise the geometry box centre
// carried by the matrix and half the box diagonal.
void GetAimTargetPoint(const GameObject* object, Vector3* point, float* radius);
// A soldier's cloak byte (0 for everything else).
uint8_t GetVisibilityByte(const GameObject* object);

class AutoAim {
public:
    static constexpr int kMaxCandidates = 300;
    static constexpr float kFireConeBonus = 0.7853982f;
    static constexpr float kFallbackSlope = 0.25f;

    using Gather = int (*)(const Vector3& centre, GameObject** out, float radius, int capacity,
                           const GameObject* skip, uint32_t mask);
    using SegmentBlocked = bool (*)(const Vector3& a, const Vector3& b, GameObject* const* ignore, int ignoreCount,
                                    uint32_t mask);
    // Null restores the collision world's queries.
    static void SetQueries(Gather gather, SegmentBlocked blocked);

    // One channel; a missing object, weapon or weapon class skips it.
    static void Run(Controllable* controllable, int channel, bool fireDown, bool isPlayer);
};
