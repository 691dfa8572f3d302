// NavigatorFollowTarget: keeps a unit with a moving object. The object's
// way is kept as a trail of up to 32 points (one every 2 m); the unit
// approaches over the graph (state 2) until it catches the trail, then walks
// the trail (state 3). The follow point is the object's frame applied to the
// offset plus a small fixed wobble for the unit's formation place. A soldier
// following a soldier makes the jump (or jet jump) the leader starts, at the
// trail point the leader was nearest then.
//
//   navigator = new NavigatorFollowTarget(&control, leader, ObstacleExclusion(own), Vector3(1, 0, -2));
//   if (follow->Accepts(leader, offset)) ...   // a repeated call keeps the navigator and its trail
//
// Main thread only.
#pragma once

#include "Source/ai/NavigatorGraphFollower.h"
#include "base/KtlHandleRef.h"

class GameObject;

class NavigatorFollowTarget : public NavigatorGraphFollower {
public:
    static constexpr uint32_t kTypeId = HashName("NavigatorFollowTarget");
    static constexpr int32_t kStateTrail = 3;
    static constexpr int32_t kTrail = 32;

    NavigatorFollowTarget(AIUnitControl* owner, GameObject* target, const ObstacleExclusion& excluded,
                          const Vector3& offset);

    bool IsKindOf(uint32_t typeId) const override {
        return typeId == kTypeId || NavigatorGraphFollower::IsKindOf(typeId);
    }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "NavigatorFollowTarget"; }
    void SetPath(AIPath* path) override;
    void EnterState() override;
    void ExitState() override;
    void UpdateState(float dt) override;
    Vector3 GetGoal() const override { return trail_[Newest()]; }

    bool Accepts(GameObject* target, const Vector3& offset);
    int32_t GetTrailCount() const { return (write_ - read_ + kTrail) % kTrail; }
    // The path flags of the newest trail point (AIPathNode::kJump or kJetJump where the leader jumped).
    uint16_t GetNewestTrailFlags() const { return trailFlags_[Newest()]; }
    // The fixed wobble of formation place `slot` behind a target of the given identity and size (x + y + z).
    static Vector3 Wobble(int32_t identity, int32_t slot, float size);

private:
    int32_t Newest() const { return (write_ + kTrail - 1) % kTrail; }
    void RecordTrail();
    bool CatchTrail();
    void WalkTrail(float dt);
    void CopyLeaderJump(GameObject* target, GameObject* self);

    KtlHandleRef<GameObject> target_;
    Vector3 offset_;
    Vector3 trail_[kTrail] = {};
    uint16_t trailFlags_[kTrail] = {};   // AIPathNode flags of a jump copied at the point
    bool leaderJumping_ = false;
    int32_t write_ = 0;
    int32_t read_ = 0;
    float lastTrailTest_ = -1000.0f;
};
