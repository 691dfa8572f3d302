// The AI's planner obstacles: the grid of their own (16 m cells over the
// world's extent), their creation and release, lookup by tag, and the
// queries that ask whether a point or a straight way is free for a unit.
// Queries skip excluded obstacles (at most two: the unit's own vehicle's and
// one more) and obstacles that do not block the unit's size bit.
//
//   SetupObstacles();                                   // SetupAI
//   CreateBarrierObstacle(matrix, size, flags, HashName(name));
//   CreateEntityObstacle(&slot, building, w / 2, d / 2, dx, dz, Obstacle::kTagBuilding);
//   if (!IsSegmentBlocked(a, b, radius, sizeBit, ObstacleExclusion(), false)) ...
//   CleanupObstacles();                                 // CleanupAI
//
// Full segment tests are counted as planner work (the path planner's
// budget). Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/Obstacle.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;
class MemoryPool;
class TreeGrid;

struct ObstacleExclusion {
    static constexpr int32_t kMax = 2;
    int32_t count = 0;
    const Obstacle* list[kMax] = {};

    ObstacleExclusion() = default;
    explicit ObstacleExclusion(const Obstacle* a, const Obstacle* b = nullptr) {
        Add(a);
        Add(b);
    }
    void Add(const Obstacle* o) {
        if (o != nullptr && count < kMax) list[count++] = o;
    }
    bool Has(const Obstacle* o) const { return (count > 0 && list[0] == o) || (count > 1 && list[1] == o); }
};

void SetupObstacles();
void CleanupObstacles();
// The grid (made at the first use after set-up with the world's extent, 1..32768 m).
TreeGrid* GetObstacleGrid();
MemoryPool& GetObstaclePool();
float GetObstacleGridExtent();

// Planner work: full segment tests since the last reset.
void CountPlannerWork();
int32_t GetPlannerWorkCount();
void SetPlannerWorkCount(int32_t count);

// A level barrier: half extents and, as w, their length; flags bits 0-4 are
// the size classes it blocks. Null when the pool is full or a value is not finite.
Obstacle* CreateBarrierObstacle(const Matrix4& matrix, const Vector4& size, uint32_t sizeMask, uint32_t tag);
// An entity's obstacle in its slot (nothing on a multiplayer client); a half
// extent of 0 or less is the entity's collision radius.
void CreateEntityObstacle(Obstacle** slot, GameObject* entity, float halfAcross, float halfAlong, float offsetRight,
                          float offsetForward, uint32_t tag);
void ReleaseEntityObstacle(Obstacle** slot);
// A vehicle's obstacle each update: active below speed 6, moved when its
// centre moved more than 0.5 m or its heading turned (cosine below 0.99).
void UpdateEntityObstacle(Obstacle* obstacle, GameObject* entity, float offsetRight, float offsetForward);
Obstacle* FindObstacleByTag(uint32_t tag);
// Every obstacle in the grid, active or not (tests and debugging).
int32_t CountObstacles();

bool IsPointFree(const Vector3& p, uint32_t sizeMask, float r, Obstacle** blocker, const ObstacleExclusion& excluded);
bool FindFreePoint(Vector3* p, float r, uint32_t sizeMask, const ObstacleExclusion& excluded);
bool IsSegmentBlocked(const Vector3& a, const Vector3& b, float r, uint32_t sizeMask, const ObstacleExclusion& excluded,
                      bool movingOnly);
bool RaycastObstacles(const Vector3& a, Vector3* b, float r, Vector3* normal, uint32_t sizeMask,
                      const ObstacleExclusion& excluded);
bool FindNearestBlockingObstacle(const Vector3& a, const Vector3& b, float r, uint32_t sizeMask, Obstacle** out,
                                 float* distanceSq, const ObstacleExclusion& excluded);

// Unit forms: the unit's planning radius and size bit, its own vehicle's obstacle excluded.
const Obstacle* GetUnitVehicleObstacle(const GameObject* unit);
bool IsUnitPointFree(const Vector3& p, const GameObject* unit);
bool FindFreePointForUnit(Vector3* p, const GameObject* unit);
bool IsUnitSegmentBlocked(const Vector3& a, const Vector3& b, const GameObject* unit);
bool RaycastObstaclesForUnit(const Vector3& a, Vector3* b, const GameObject* unit, Vector3* normal);
