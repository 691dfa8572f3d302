// CoverHelper: a soldier's cover behaviour. It picks a cover hint (type 0x08)
// near the unit, runs there, crouches in cover, stands up to fire, leans out
// to the side and re-plans when the hint stops being good. Mode 0 covers
// against the agent's target, mode 1 on the flank of a threat object, mode 2
// takes the nearest hint (idle use) and never re-plans.
//
//   CoverHelper cover(agent);
//   if (cover.Start(CoverHelper::kAgainstTarget, nullptr)) ...   // a hint was taken
//   cover.Step(dt, false);                    // each think, until IsFinished()
//   agent->SetPosture(cover.GetPosture());
//
// States: 1 idle, 2 to the hint, 3 in cover, 4 up and firing, 5 leaning
// out, 100 finished. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/HelperFsm.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class BaseHint;
class GameObject;
class UnitAgent;
struct CoverReplan;

class CoverHelper : public HelperFsm {
public:
    enum Mode : int32_t { kAgainstTarget = 0, kFlank = 1, kNearest = 2 };
    enum State : int32_t { kToHint = 2, kInCover = 3, kUp = 4, kLeanOut = 5 };
    static constexpr float kNoScore = 3.4028235e38f;
    static constexpr float kSearchRadius = 40.0f;
    static constexpr int32_t kCandidates = 30;

    explicit CoverHelper(UnitAgent* agent) : agent_(agent) {}

    // Soldiers only: a hint found for the mode (threat: the object of mode 1) is taken.
    bool Start(int32_t mode, GameObject* threat);
    // Claims the hint and runs to it (state 2 at once).
    bool TakeHint(int32_t mode, BaseHint* hint);
    int32_t GetPosture() const { return posture_; }
    int32_t GetMode() const { return mode_; }
    BaseHint* GetHint() const { return hint_; }
    // Set in states 4 and 5: the unit may fire out of cover.
    bool IsFireAllowed() const { return fireAllowed_; }

    // The best unclaimed hint for the mode (null: none eligible).
    BaseHint* FindCoverHint();
    // The mode's score of a hint (kNoScore: not eligible).
    float ScoreHint(const BaseHint* hint);

    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;

private:
    bool TakeNew(BaseHint* hint);
    CoverReplan Replan();

    BaseHint* hint_ = nullptr;
    UnitAgent* agent_;
    int32_t mode_ = kAgainstTarget;
    KtlHandleRef<GameObject> threat_;
    int32_t posture_ = 0;
    float deadline_ = 0.0f;
    float recheckTime_ = 0.0f;
    float researchTime_ = 0.0f;
    float searchRadius_ = kSearchRadius;
    bool fireAllowed_ = false;
};

// The re-planning step of both cover helpers: when the re-check time has
// passed (then now + 5) and the hint no longer scores, it is released and a
// new one taken (or the helper finishes); when the re-search time has passed
// (then now + AIRandomInt(low, high)), a better hint found is taken. True
// when the step changed the hint or ended the helper (the update stops).
struct CoverReplan {
    BaseHint** hint;
    float* recheckTime;
    float* researchTime;
    int32_t researchLow, researchHigh;
    void* helper;
    BaseHint* (*find)(void* helper);
    float (*score)(void* helper, const BaseHint* hint);
    void (*take)(void* helper, BaseHint* hint);   // claims it and runs to it
    void (*finish)(void* helper);
};
bool ReplanCoverHint(const CoverReplan& r);

// The cover-hint pick shared by the soldier and vehicle helpers: candidates
// drawn in random order (AIRandomInt over the remaining ones), claimed ones
// skipped, the lowest score below kNoScore wins (ties keep the first drawn).
BaseHint* PickCoverHint(BaseHint** candidates, int32_t n, GameObject* unit, float (*score)(void*, const BaseHint*),
                        void* context);
