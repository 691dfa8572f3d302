// Navigator: the small state machine that gets one unit to one place. The
// unit control owns at most one (pool "Navigator") and replaces it with
// every movement call; each drives a PathFollower. State 2 waits for the
// planner's path, 3 follows it, 100 is finished (a normal finish tells the
// unit's controller with message kind 11).
//
//   Navigator* n = new NavigatorPathFollower(&control, excluded, 0);
//   n->SetPath(path);        // the planner's answer (kind 9)
//   n->Update(dt);           // full AI updates
//   n->SteerOrHold();        // the frames between
//   delete n;
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Source/ai/Fsm.h"
#include "Source/ai/ObstacleGrid.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class AIPath;
class AIUnitControl;
class PathFollower;

class Navigator : public Fsm {
public:
    static constexpr uint32_t kTypeId = HashName("Navigator");
    static constexpr int32_t kStateWaitPath = 2;
    static constexpr int32_t kStateFollow = 3;

    explicit Navigator(AIUnitControl* owner);
    ~Navigator() override;
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* memory);

    void EnterState() override {}
    void ExitState() override {}
    void UpdateState(float) override {}
    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "Navigator"; }
    // The planner's result (null: no way).
    virtual void SetPath(AIPath*) {}
    // The follower's path end and current target, else the unit's position.
    virtual Vector3 GetGoal() const;
    virtual Vector3 GetLegTarget() const;

    void Update(float dt) { Step(dt, false); }
    void SteerOrHold();
    PathFollower* GetFollower() const { return follower_; }
    bool HasGivenUp() const { return gaveUp_; }

protected:
    bool MakeFollower(AIPath* path, const ObstacleExclusion& excluded, bool reportWaypoints);
    void ReleaseFollower();
    // Finished (100) and the owner's controller told (kind 11).
    void FinishNormally();
    Vector3 UnitPosition() const;

    AIUnitControl* owner_ = nullptr;
    PathFollower* follower_ = nullptr;
    bool gaveUp_ = false;
};
