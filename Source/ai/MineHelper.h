// MineHelper: a soldier with a mine-laying weapon walks to a mine hint (a
// defend hint, type 0x01) that has no enemy mine near it and no friendly
// mine on its spot, lays a mine there and moves on to the next hint.
//
//   if (helper.TryStart()) ...      // at most every 5 s; a hint was claimed
//   helper.Step(dt, false);         // each think, until IsFinished()
//
// States: 2 to the hint, 3 lay the mine, 100 finished. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/HelperFsm.h"
#include "platform/d3d9/D3DXMath.h"

class BaseHint;
class Controllable;
class GameObject;
class UnitAgent;

class MineHelper : public HelperFsm {
public:
    enum State : int32_t { kToHint = 2, kLay = 3 };
    static constexpr float kRetry = 5.0f;
    static constexpr float kEnemyMineReach = 6.1f;
    static constexpr float kFriendlyMineSpotSq = 5.0625f;   // 2.25 m horizontally
    static constexpr float kAfterFire = 3.0f;

    explicit MineHelper(UnitAgent* agent) : agent_(agent) {}

    bool TryStart();
    // The weapon index of the unit's usable mine weapon (-1: none).
    static int32_t FindMineWeapon(Controllable* unit);
    // Whether the hint may take a mine from the unit (no enemy mine within
    // 6.1 m, no friendly one within 2.25 m of its spot horizontally).
    static bool IsHintFree(const BaseHint* hint, GameObject* unit);
    BaseHint* GetHint() const { return hint_; }
    const Vector3& GetMinePoint() const { return minePoint_; }
    bool HasFired() const { return fired_; }

    void EnterState() override;
    void ExitState() override {}
    void UpdateState(float dt) override;

private:
    UnitAgent* agent_;
    float nextTry_ = 0.0f;
    BaseHint* hint_ = nullptr;
    Vector3 minePoint_{0.0f, 0.0f, 0.0f};
    Vector3 destination_{0.0f, 0.0f, 0.0f};
    bool fired_ = false;
    float fireTime_ = -1.0f;
};
