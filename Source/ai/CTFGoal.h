// AI::CTFGoal: the flag offence: its members go for a flag that is not the
// team's (command 9); a team mate carrying that flag joins and is ordered
// at once.
//
//   manager->AddGoal(1.0f, team, AI::AIGoal::kFlagOffence, &order);
//
// Main thread only.
#pragma once

#include "Source/ai/AIGoal.h"
#include "platform/d3d9/D3DXMath.h"

class FlagItem;
struct UnitOrder;

namespace AI {

class CTFGoal : public AIGoal {
public:
    static constexpr uint32_t kTypeId = HashName("CTFGoal");
    CTFGoal(float weight, int32_t team, UnitOrder* target);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || AIGoal::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "CTFGoal"; }
    void Update() override;
    void AssignOrders(Character* character) override;
    // The flag while it is in the mission's flag list.
    FlagItem* GetFlag();

    // The first flag of the list whose team is (or, with `same` false, is not) the team.
    static FlagItem* FindFlag(int32_t team, bool same);
    static bool IsListed(const FlagItem* flag);

private:
    FlagItem* flag_;
    Vector3 position_{0.0f, 0.0f, 0.0f};
};

}  // namespace AI
