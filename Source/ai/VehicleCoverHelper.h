// VehicleCoverHelper: a hover's cover behaviour against its agent's target:
// it drives just past a vehicle cover hint (type 0x80), stops there, slides
// out to the side to fire and comes back, re-planning as the soldier's
// cover helper does (re-search every 10 to 20 s).
//
//   VehicleCoverHelper cover(agent);
//   if (cover.Start()) ...          // a hint was taken
//   cover.Step(dt, false);          // each think, until IsFinished()
//
// States as CoverHelper's. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/CoverHelper.h"
#include "Source/ai/HelperFsm.h"

class BaseHint;
class UnitAgent;

class VehicleCoverHelper : public HelperFsm {
public:
    static constexpr float kSearchRadius = 100.0f;
    // The steering word bit the helper sets while it moves.
    static constexpr uint32_t kSteeringFlag = 0x20;

    explicit VehicleCoverHelper(UnitAgent* agent) : agent_(agent) {}

    // Hovers only: a hint found against the target is claimed and driven to.
    bool Start();
    int32_t GetPosture() const { return posture_; }
    BaseHint* GetHint() const { return hint_; }
    bool IsFireAllowed() const { return fireAllowed_; }
    BaseHint* FindCoverHint();
    float ScoreHint(const BaseHint* hint);

    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;

private:
    void Take(BaseHint* hint);
    CoverReplan Replan();
    void SetSteeringFlag(bool on);

    BaseHint* hint_ = nullptr;
    UnitAgent* agent_;
    int32_t posture_ = 0;
    float deadline_ = 0.0f;
    float recheckTime_ = 0.0f;
    float researchTime_ = 0.0f;
    float searchRadius_ = kSearchRadius;
    bool fireAllowed_ = false;
};
