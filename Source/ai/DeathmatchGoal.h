// AI::DeathmatchGoal: its members fight freely (command 10).
//
//   manager->AddGoal(1.0f, team, AI::AIGoal::kDeathmatch, nullptr);
//
// Main thread only.
#pragma once

#include "Source/ai/AIGoal.h"

namespace AI {

class DeathmatchGoal : public AIGoal {
public:
    static constexpr uint32_t kTypeId = HashName("DeathmatchGoal");
    using AIGoal::AIGoal;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || AIGoal::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "DeathmatchGoal"; }
    void AssignOrders(Character* character) override;
};

}  // namespace AI
