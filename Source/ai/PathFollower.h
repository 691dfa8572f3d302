// PathFollower: walks a unit along one AIPath. Each update it decides
// whether the current node is reached or passed, performs the node's action
// (lean and wait, long wait, jump, face the next node), hands the next leg to
// the unit control as a move goal, and reports waypoints (kind 8) and getting
// stuck (kind 7, level 1 no progress, 2 not moving) to the unit's
// controller. The navigators own followers (pool "PathFollower").
//
//   PathFollower* f = PathFollower::Create();
//   f->InitWithPath(unit, path, ObstacleExclusion(own), false);
//   f->Update(dt);           // full AI updates
//   f->SteerOrHold();        // the frames between
//   PathFollower::Destroy(f);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/ObstacleGrid.h"
#include "platform/d3d9/D3DXMath.h"

class AIPath;
struct AIPathNode;
class MemoryPool;
class UnitController;

class PathFollower {
public:
    static constexpr int32_t kMaxNodes = 32;
    static constexpr int32_t kReasonArrived = 1;
    static constexpr int32_t kReasonBlocked = 2;
    static constexpr int32_t kActionLean = 1;
    static constexpr int32_t kActionLongWait = 2;

    // From the pool "PathFollower" (null when it is full); Destroy releases the path.
    static PathFollower* Create();
    static void Destroy(PathFollower* follower);
    static MemoryPool& GetPool();

    void InitWithPath(UnitController* unit, AIPath* path, const ObstacleExclusion& excluded, bool reportWaypoints);
    // A straight path from `from` to `to`; `fromFlags` go on its first node (a jump from there, say).
    void InitDirect(UnitController* unit, const Vector3& from, const Vector3& to, const ObstacleExclusion& excluded,
                    uint16_t fromFlags = 0);
    void Release();

    // Ignored after a blockage; the oldest nodes go while more than 32 would be held.
    void AppendPath(AIPath* path);
    bool InsertPathAhead(AIPath* path);
    void Update(float dt);
    void SteerOrHold();

    bool IsFinished() const { return finished_; }
    int32_t GetFinishReason() const { return reason_; }
    int32_t GetStuckLevel() const { return stuckLevel_; }
    const Vector3& GetTarget() const { return target_; }
    const Vector3& GetPathEnd() const { return pathEnd_; }
    AIPath* GetPath() const { return path_; }
    const AIPathNode* GetCurrentNode() const { return current_; }
    int32_t GetTurnSide() const { return turnSide_; }
    int32_t GetActionKind() const { return actionEnd_ != 0.0f ? actionKind_ : 0; }
    // Holds the unit for the given seconds (the follower's action timer).
    void Pause(float seconds);
    // The stuck check alone (level, kind 7 message). Update skips it for a flyer, whose agent runs it while
    // the flyer is in the air.
    void CheckStuck(float dt);

private:
    void Begin();
    bool AtTarget();
    bool PassedTarget() const;
    void Advance();
    void SetupLeg(const Vector3& from, AIPathNode* node);
    void Steer();
    bool ShortcutBlocked() const;
    Vector3 UnitPosition() const;

    AIPath* path_ = nullptr;
    UnitController* unit_ = nullptr;
    AIPathNode* current_ = nullptr;
    Vector3 legStart_{0, 0, 0};
    Vector3 target_{0, 0, 0};
    Vector3 afterTarget_{0, 0, 0};
    Vector3 pathEnd_{0, 0, 0};
    Vector3 approach_{0, 0, 0};
    int32_t approachMode_ = 2;
    int32_t turnSide_ = 0;
    ObstacleExclusion excluded_;
    bool reportWaypoints_ = false;
    bool finished_ = false;
    int32_t reason_ = 0;
    int32_t stuckLevel_ = 0;
    Vector3 anchor_{0, 0, 0};
    float stillTime_ = 0.0f;
    float bestDistanceSq_ = 0.0f;
    float noProgressTime_ = 0.0f;
    float actionEnd_ = 0.0f;
    int32_t actionKind_ = 0;
};
