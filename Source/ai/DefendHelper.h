// DefendHelper: keeps a soldier at a point to defend (a post, a flag, an
// object or a position, as a UnitOrder): it walks there, idles, takes a
// defend or cover hint near the point, wanders round it, and hands over to
// its sub-helpers to snipe, repair, walk a patrol path or lay mines when
// they find work. Every sub-helper hands back to state 2.
//
//   defend.Start(UnitOrder::FromObject(post->GetHost()));
//   defend.Step(dt, false);                  // each think
//   defend.ForwardPatrolMessage(message);    // path node reports in state 7
//
// States: 2 go to the point, 3 hold, 4 wait for the order's object, 5 go to
// the hint, 6 wander, 7 patrol path, 8 snipe, 9 repair, 10 lay mines, 100
// finished. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/HelperFsm.h"
#include "Source/ai/IdleHelper.h"
#include "Source/ai/MineHelper.h"
#include "Source/ai/PatrolPathHelper.h"
#include "Source/ai/RepairHelper.h"
#include "Source/ai/SnipeHelper.h"
#include "Source/ai/UnitOrder.h"
#include "platform/d3d9/D3DXMath.h"

class BaseHint;
class UnitAgent;
struct UnitMessage;

class DefendHelper : public HelperFsm {
public:
    enum State : int32_t {
        kGoToPoint = 2, kHold = 3, kWaitObject = 4, kToHint = 5, kWander = 6,
        kPatrolPath = 7, kSnipe = 8, kRepair = 9, kMines = 10
    };
    static constexpr float kRestartFarSq = 2500.0f;    // 50 m from the order's point
    static constexpr float kMovedSq = 625.0f;          // 25 m
    static constexpr float kMovedNearSq = 25.0f;       // 5 m outside state 2
    static constexpr float kHintSearchAfter = 10.0f;
    static constexpr float kHintSearchAgain = 8.0f;    // the next search 2 s later
    static constexpr float kHintReach = 50.0f;
    static constexpr int32_t kHintCount = 30;
    static constexpr float kWanderReach = 15.0f;
    static constexpr float kWanderHintReach = 20.0f;
    static constexpr float kWanderSpeed = 0.4f;
    static constexpr float kArrivedSq = 25.0f;

    explicit DefendHelper(UnitAgent* agent);

    void Start(const UnitOrder& order);
    void Finish() override;
    float GetPriority() const;
    int ForwardPatrolMessage(const UnitMessage& message);

    const Vector3& GetDefendPoint() const { return defendPoint_; }
    float GetHintTimer() const { return hintTimer_; }
    BaseHint* GetHint() const { return hint_; }
    IdleHelper& GetIdle() { return idle_; }
    PatrolPathHelper& GetPatrolPath() { return patrolPath_; }

    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;

private:
    bool OrderPoint(Vector3* out);
    // Next state 4 (order kind 2) or 100 when the order yields no point.
    void LoseOrder();
    bool RestartTest(const Vector3& point);
    bool MovedTest(const Vector3& point);
    bool HintSearch(const Vector3& point, float dt);
    // The snipe, repair and mine tests of states 3, 5 and 6.
    bool SubHelperTests(bool withPatrol);
    void EnterWander();

    UnitAgent* agent_;
    UnitOrder order_;
    SnipeHelper snipe_;
    RepairHelper repair_;
    PatrolPathHelper patrolPath_;
    IdleHelper idle_;
    MineHelper mine_;
    Vector3 defendPoint_{0.0f, 0.0f, 0.0f};
    Vector3 remembered_{0.0f, 0.0f, 0.0f};
    float hintTimer_ = 0.0f;
    BaseHint* hint_ = nullptr;
};
