// AI::AIGoalManager: the mission's 20 goal slots and the task that, once a
// mission second, gives every bot a goal of its team (in proportion to the
// goals' weights) and lets every goal order its members. One manager lives
// from SetupAI to CleanupAI; the static entry points act on it (and do
// nothing, or answer null, without one).
//
//   AI::AIGoal* g = AI::AIGoalManager::Get()->AddGoal(3.0f, 1, AI::AIGoal::kConquest, nullptr);
//   CommandPost* p = AI::AIGoalManager::GetSpawnPost(bot);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/AIGoal.h"
#include "base/Thread.h"

class Character;
class CommandPost;
struct UnitOrder;

namespace AI {

class AIGoalManager : public Thread {
public:
    static constexpr int32_t kSlots = 20;
    static constexpr int kPriority = 0;
    static constexpr int kGroup = 1;

    AIGoalManager();
    ~AIGoalManager() override;

    // Made by SetupAI (started as a task), deleted by CleanupAI.
    static void Create();
    static void Destroy();
    static AIGoalManager* Get();

    bool Run(float timeStep) override;
    // Null for a weight that is not above 0 (or not finite), a full table or pool, a missing or wrong target.
    AIGoal* AddGoal(float weight, int32_t team, int32_t kind, UnitOrder* target);
    void RemoveGoal(AIGoal* goal);
    // Disbands and deletes every goal of the team.
    void ClearTeamGoals(int32_t team);
    AIGoal* GetGoal(int32_t slot) const { return slot >= 0 && slot < kSlots ? goals_[slot] : nullptr; }
    int32_t FindSlot(const AIGoal* goal) const;
    // The next run's mission time.
    float GetNextRunTime() const { return nextRun_; }
    void RunNow() { nextRun_ = -1.0f; }

    // The character entry points (no manager: nothing, null).
    static void EnsureAssigned(Character* character);
    static void AssignCharacter(Character* character);
    static void ReassignCharacter(Character* character);
    static CommandPost* GetSpawnPost(Character* character);
    static AIGoal* FindGoalOf(const Character* character);

private:
    void Assign(Character* character);

    AIGoal* goals_[kSlots] = {};
    float nextRun_ = 0.0f;
};

}  // namespace AI
