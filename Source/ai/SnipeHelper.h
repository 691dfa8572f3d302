// SnipeHelper: a scout walks to a snipe hint (type 0x10) whose field (the
// snipe suitability distance along the hint's facing) shows an enemy, holds
// it for 60 to 120 s aiming along the field, and moves to another hint when
// the field has been empty at a 15 s check.
//
//   if (helper.TryStart()) ...      // at most every 8 to 12 s
//   helper.Step(dt, false);         // each think, until IsFinished()
//   if (!helper.AcceptsTarget(o)) ...   // the owner keeps the sniper on its hint
//
// States: 2 to the hint, 3 sniping, 100 finished. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/HelperFsm.h"
#include "platform/d3d9/D3DXMath.h"

class BaseHint;
class GameObject;
class UnitAgent;
class UnitController;

class SnipeHelper : public HelperFsm {
public:
    enum State : int32_t { kToHint = 2, kSnipe = 3 };
    static constexpr float kSettleSq = 4.0f;          // 2 m from the hint
    static constexpr float kViewCone = 1.3526301f;    // half-angle, radians
    static constexpr float kFieldCheck = 15.0f;
    static constexpr float kHintAreaClear = 12.0f;
    static constexpr int32_t kTries = 11;
    static constexpr float kZoom = 2.0f;

    explicit SnipeHelper(UnitAgent* agent) : agent_(agent) {}

    bool TryStart();
    void TakeHint(BaseHint* hint);
    void Stop();
    bool AcceptsPoint(bool flag, const Vector3& point);
    bool AcceptsTarget(GameObject* object);
    bool AcceptsObject(GameObject* object);
    BaseHint* GetHint() const { return hint_; }
    int32_t GetPosture() const { return posture_; }
    float GetEndTime() const { return endTime_; }

    // Whether the hint's field shows an enemy the unit may fire at.
    static bool FieldHasEnemy(const BaseHint* hint, GameObject* unit);
    // The nearest unclaimed snipe hint (of at most 11 tried) whose field shows
    // an enemy, with no enemy within 12 m of it, that the unit can reach.
    static BaseHint* FindSnipeHint(UnitController* unit);

    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;

private:
    bool InViewCone(const Vector3& point) const;

    UnitAgent* agent_;
    BaseHint* hint_ = nullptr;
    bool aimAtPoint_ = false;
    Vector3 aimPoint_{0.0f, 0.0f, 0.0f};
    int32_t posture_ = 0;
    bool lookOut_ = false;
    float nextFieldCheck_ = 0.0f;
    float endTime_ = 0.0f;
    float searchCooldown_ = 0.0f;
};
