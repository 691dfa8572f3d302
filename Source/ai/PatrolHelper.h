// PatrolHelper: keeps a conquest trooper busy round its command post: into
// an enemy or neutral post's area, to the patrol hints of a friendly post
// (resting there 30 to 45 s) or wandering 8 to 14 m round it; a trooper in a
// slow vehicle with friends near defends the post, one in a fast vehicle
// leaves it for foot duty.
//
//   helper.Start(post);                 // the trooper agent's patrol state
//   helper.Step(dt, false);             // each think, until IsFinished()
//   if (helper.IsAtHint()) agent->SetPostureLookAt(helper.GetPosture(), helper.GetLookPoint());
//
// States: 1 decide, 2 into the post's area, 3 to a patrol hint, 4 wander near
// the post, 5 rest at the hint, 6 stand, 100 finished. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/HelperFsm.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class BaseHint;
class CommandPost;
class GameObject;
class UnitAgent;

class PatrolHelper : public HelperFsm {
public:
    enum State : int32_t { kDecide = 1, kIntoArea = 2, kToHint = 3, kWander = 4, kRest = 5, kStand = 6 };
    static constexpr float kSlowVehicle = 12.5f;
    static constexpr float kFriendsNear = 20.0f;
    static constexpr float kVehicleHold = 5.0f;
    static constexpr float kActiveCheck = 5.0f;
    static constexpr int32_t kHintCandidates = 50;

    explicit PatrolHelper(UnitAgent* agent) : agent_(agent) {}

    void Start(CommandPost* post);
    // The post while its host lives (else null).
    CommandPost* GetPost();
    bool IsAtHint() const { return atHint_; }
    const Vector3& GetLookPoint() const { return lookPoint_; }
    int32_t GetPosture() const { return posture_; }
    BaseHint* GetHint() const { return hint_; }
    float GetDeadline() const { return deadline_; }

    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;

private:
    bool IsPostFriendly();
    // A random unclaimed patrol hint of the post other than the current one.
    BaseHint* PickHint();
    void CheckDeadline();

    UnitAgent* agent_;
    int32_t postSlot_ = -1;
    KtlHandleRef<GameObject> postHost_;
    BaseHint* hint_ = nullptr;
    float startTime_ = 0.0f;
    bool atHint_ = false;
    Vector3 lookPoint_{0.0f, 0.0f, 0.0f};
    int32_t posture_ = 0;
    float deadline_ = 0.0f;
};
