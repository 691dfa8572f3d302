// Navigator: the small state machine that gets one unit to one place. The
// unit control owns at most one (pool "Navigator") and replaces it with
// every movement call; each drives a PathFollower. 100 is finished (a
// normal finish tells the unit's controller with message kind 11). The
// kinds: NavigatorPathFollower (a planned path), NavigatorGraphFollower (far,
// over the connectivity graph), NavigatorFollowTarget (a moving object),
// NavigatorSlide (short moves without the planner). For soldiers of AI
// level 3 or more the base update also takes small detours: picking up a
// power-up, hugging a wall with a lean at its end, pausing at a hint.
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
class GameObject;
class UnitController;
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

    // The state machine's step, then the detours.
    void Update(float dt);
    void SteerOrHold();
    PathFollower* GetFollower() const { return follower_; }
    bool HasGivenUp() const { return gaveUp_; }

protected:
    bool MakeFollower(AIPath* path, const ObstacleExclusion& excluded, bool reportWaypoints);
    // A follower on the straight way from `from` to `to` replaces the current one.
    bool MakeDirectFollower(const Vector3& from, const Vector3& to, const ObstacleExclusion& excluded,
                            uint16_t fromFlags = 0);
    void ReleaseFollower();
    // Finished (100) and the owner's controller told (kind 11).
    void FinishNormally();
    Vector3 UnitPosition() const;
    UnitController* OwnerUnit() const;
    GameObject* OwnerObject() const;

    AIUnitControl* owner_ = nullptr;
    PathFollower* follower_ = nullptr;
    float lastPowerupCheck_ = -1000.0f;
    float lastWallCheck_ = -1000.0f;
    float lastHintCheck_ = -1000.0f;
    bool gaveUp_ = false;

private:
    void TakeDetours();
    bool PowerupDetour();
    bool WallDetour();
    bool HintDetour();
};
