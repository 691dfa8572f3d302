// AI::CTFGoalD: the flag defence: its members defend the team's flag
// (command 11): the flag's place, or for an odd unit number the flag.
//
//   manager->AddGoal(1.0f, team, AI::AIGoal::kFlagDefence, nullptr);
//
// Main thread only.
#pragma once

#include "Source/ai/AIGoal.h"

class FlagItem;
struct UnitOrder;

namespace AI {

class CTFGoalD : public AIGoal {
public:
    static constexpr uint32_t kTypeId = HashName("CTFGoalD");
    CTFGoalD(float weight, int32_t team, UnitOrder* target);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || AIGoal::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "CTFGoalD"; }
    void AssignOrders(Character* character) override;

private:
    FlagItem* flag_;
};

}  // namespace AI
