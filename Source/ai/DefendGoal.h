// AI::DefendGoal: its members defend the goal's target (command 11).
//
//   UnitOrder o = UnitOrder::FromObject(bunker);
//   manager->AddGoal(1.0f, team, AI::AIGoal::kDefend, &o);
//
// Main thread only.
#pragma once

#include "Source/ai/AIGoal.h"
#include "Source/ai/UnitOrder.h"

namespace AI {

class DefendGoal : public AIGoal {
public:
    static constexpr uint32_t kTypeId = HashName("DefendGoal");
    DefendGoal(float weight, int32_t team, const UnitOrder& target) : AIGoal(weight, team), target_(target) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || AIGoal::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "DefendGoal"; }
    void AssignOrders(Character* character) override;
    UnitOrder& GetTarget() { return target_; }

private:
    UnitOrder target_;
};

}  // namespace AI
