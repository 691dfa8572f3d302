// The AI's team unit registry: the targetable objects in play by team, with
// their last known bounds, for radius and corridor queries; a service of the
// AI to the folders below it (declarations only; the registry is
// TeamUnitRegistry.cpp).
//
//   TeamUnitRegistry::Add(object);            // the collision manager, as it registers an object
//   TeamUnitRegistry::MarkAllStale();         // each host tick, before the AI runs
//   GameObject* near[16];
//   int32_t n = TeamUnitRegistry::FindNearUnit(p, near, 30.0f, 16, unit, 0x1);   // its enemies
//
// Every operation does nothing (or yields 0) on a multiplayer client. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class GameObject;

// The AI's small kind index of an object by its class (soldiers 0; kinds 7 and 8 are the kinds whose boarding
// tip is the second one).
int32_t GetEntityKindIndex(const GameObject* object);

class TeamUnitRegistry {
public:
    static constexpr int32_t kTeams = 8;
    static constexpr int32_t kPerTeam = 600;

    // A targetable object of team 0..7 is listed once (a 601st of a team is refused).
    static void Add(GameObject* object);
    static void Remove(GameObject* object);
    // Listed objects of every team.
    static int32_t GetCount();
    // Mission start: every team empty and stale.
    static void Reset();
    // Every team's bounds are read again at its next query.
    static void MarkAllStale();
    // A team's records take their objects' current bounds (a gone object keeps its place, cleared).
    static void Refresh(int32_t team);
    // Objects whose bound meets the sphere, of the teams whose relation to `row` (-1, 0, 1) has bit
    // relation + 1 in the mask, but `excluded`; at most `max`.
    static int32_t FindNear(const Vector3& point, GameObject** out, float radius, int32_t max, int32_t row,
                            uint32_t mask, const GameObject* excluded);
    // The unit's team's row, the unit excluded.
    static int32_t FindNearUnit(const Vector3& point, GameObject** out, float radius, int32_t max,
                                const GameObject* unit, uint32_t mask);
    static int32_t FindNearForRow(const Vector3& point, GameObject** out, float radius, int32_t max, int32_t row,
                                  uint32_t mask);
    // The unit's enemies around the segment whose bound centre lies within `width` of its line.
    static int32_t FindAlongSegment(const Vector3& from, const Vector3& to, float width, GameObject** out,
                                    int32_t max, const GameObject* unit);
};
