// AI::ConquestGoal: sends its members to command posts: a post the team
// does not hold (by the posts' attack and defend values for the team), else
// any post; a member's post is kept in its character as the goal post.
//
//   manager->AddGoal(1.0f, team, AI::AIGoal::kConquest, nullptr);
//
// Main thread only.
#pragma once

#include "Source/ai/AIGoal.h"

namespace AI {

class ConquestGoal : public AIGoal {
public:
    static constexpr uint32_t kTypeId = HashName("ConquestGoal");
    using AIGoal::AIGoal;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || AIGoal::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "ConquestGoal"; }
    void Update() override;
    void AssignOrders(Character* character) override;

    // Defend value for a friendly host, attack value for a hostile one, else their mean.
    static int32_t PostValue(CommandPost* post, int32_t team);
    // A weighted pick of the posts the team does not hold, else of all; null for none.
    static CommandPost* ChoosePost(Character* character, CommandPost* avoid);

private:
    static void OrderToPost(Character* character, CommandPost* post);
};

}  // namespace AI
