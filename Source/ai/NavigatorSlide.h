// NavigatorSlide: short moves without the path planner. Soldiers, rollgards
// and automeks slide by ray (state 2: toward the point, up to 6 tries with
// detours off what the ray hit); other vehicles step round obstacle corners
// (state 3); a slide around an object (state 4) follows the object at a
// distance. A flyer's slide finishes at once (kind 11).
//
//   navigator = new NavigatorSlide(&control, point, ObstacleExclusion(own));
//   navigator = new NavigatorSlide(3.0f, &control, object, false, ObstacleExclusion(own));
//   if (slide->Accepts(point)) ...   // a repeated call keeps the navigator
//
// Main thread only.
#pragma once

#include "Source/ai/Navigator.h"
#include "base/KtlHandleRef.h"

class GameObject;

class NavigatorSlide : public Navigator {
public:
    static constexpr uint32_t kTypeId = HashName("NavigatorSlide");
    static constexpr int32_t kStateRay = 2;
    static constexpr int32_t kStateCorners = 3;
    static constexpr int32_t kStateAround = 4;
    static constexpr int32_t kMaxTries = 6;
    static constexpr int32_t kCornerRounds = 5;

    NavigatorSlide(AIUnitControl* owner, const Vector3& point, const ObstacleExclusion& excluded);
    NavigatorSlide(float distance, AIUnitControl* owner, GameObject* object, bool followController,
                   const ObstacleExclusion& excluded);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Navigator::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "NavigatorSlide"; }
    void EnterState() override;
    void UpdateState(float dt) override;

    // A new call for the same point, or the same object, distance and flag, keeps this navigator.
    bool Accepts(const Vector3& point) const;
    bool Accepts(GameObject* object, float distance, bool followController);
    int32_t GetTries() const { return tries_; }

private:
    // Runs the follower; true when it finished away from the point with tries left (else finished here).
    bool StepFollower(float dt);
    void StartRay(const Vector3& towards);
    void UpdateRay(float dt);
    void StepCorners();
    void UpdateCorners(float dt);
    void UpdateAround(float dt);
    bool NearPoint(const Vector3& p) const;

    Vector3 point_;
    KtlHandleRef<GameObject> object_;
    bool followController_ = false;
    float distance_ = 0.0f;
    bool hit_ = false;
    Vector3 normal_ = {0.0f, 0.0f, 0.0f};
    int32_t tries_ = 0;
    float lastPlan_ = -1000.0f;
    int32_t side_ = 0;   // 0 none, 1, 2
    Vector3 goal_ = {0.0f, 0.0f, 0.0f};
    Vector3 previousGoal_ = {0.0f, 0.0f, 0.0f};
    ObstacleExclusion excluded_;
};
