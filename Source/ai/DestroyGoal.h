// AI::DestroyGoal: its members attack the goal's target (command 12). While
// the target object is alive but inactive the goal switches itself off
// (its members wait), and on again once the object is active.
//
//   UnitOrder o = UnitOrder::FromObject(generator);
//   manager->AddGoal(2.0f, team, AI::AIGoal::kDestroy, &o);
//
// Main thread only.
#pragma once

#include "Source/ai/AIGoal.h"
#include "Source/ai/UnitOrder.h"

namespace AI {

class DestroyGoal : public AIGoal {
public:
    static constexpr uint32_t kTypeId = HashName("DestroyGoal");
    DestroyGoal(float weight, int32_t team, const UnitOrder& target) : AIGoal(weight, team), target_(target) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || AIGoal::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "DestroyGoal"; }
    void Update() override;
    void AssignOrders(Character* character) override;
    UnitOrder& GetTarget() { return target_; }

    // The destroy and follow goals' switch: false when the goal is off (and stays off this run).
    static bool FollowTargetActivity(AIGoal& goal, UnitOrder& target);

private:
    UnitOrder target_;
};

}  // namespace AI
