// AI::FollowGoal: its members follow a leader: the target object, or the
// target character's current object (command 13). Like the destroy goal it
// switches off while an object leader is inactive.
//
//   UnitOrder o = UnitOrder::FromCharacter(hero);
//   manager->AddGoal(1.0f, team, AI::AIGoal::kFollow, &o);
//
// Main thread only.
#pragma once

#include "Source/ai/AIGoal.h"
#include "Source/ai/UnitOrder.h"

namespace AI {

class FollowGoal : public AIGoal {
public:
    static constexpr uint32_t kTypeId = HashName("FollowGoal");
    FollowGoal(float weight, int32_t team, const UnitOrder& target) : AIGoal(weight, team), target_(target) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || AIGoal::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "FollowGoal"; }
    void Update() override;
    void AssignOrders(Character* character) override;

private:
    UnitOrder target_;
};

}  // namespace AI
