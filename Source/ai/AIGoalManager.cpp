/*
 * Owns the table of goals and shares the bots out among them. About once a mission second Run
 * first gives each bot without a goal of its own team a new one, then updates the goals so that
 * they order their members. Membership is stored only in the goals' lists, so finding a
 * character's goal means searching the slots. The static entry points let other code assign a bot
 * between runs, and they all go through the one current manager.
 */
#include "Source/ai/AIGoalManager.h"

#include <cmath>

#include "Source/ai/CTFGoal.h"
#include "Source/ai/CTFGoalD.h"
#include "Source/ai/ConquestGoal.h"
#include "Source/ai/DeathmatchGoal.h"
#include "Source/ai/DefendGoal.h"
#include "Source/ai/DestroyGoal.h"
#include "Source/ai/FollowGoal.h"
#include "Source/ai/UnitOrder.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Team.h"
#include "base/Log.h"

namespace AI {

namespace {

AIGoalManager* s_manager = nullptr;
// The member count last logged for each slot; -1 matches no real count, so a new goal is logged on
// its first run.
int32_t s_logged[AIGoalManager::kSlots];

// Destroy and defend goals need a target of some kind, and follow goals need a character or an
// object. The flag goals receive the pointer as it is, null included. When the pool has no room
// the nothrow new yields null without running a constructor.
AIGoal* Make(int32_t kind, float weight, int32_t team, UnitOrder* target) {
    const int32_t targetKind = target != nullptr ? target->targetKind : UnitOrder::kNone;
    switch (kind) {
    case AIGoal::kConquest: return new (std::nothrow) ConquestGoal(weight, team);
    case AIGoal::kDestroy:
        return targetKind != UnitOrder::kNone ? new (std::nothrow) DestroyGoal(weight, team, *target) : nullptr;
    case AIGoal::kDefend:
        return targetKind != UnitOrder::kNone ? new (std::nothrow) DefendGoal(weight, team, *target) : nullptr;
    case AIGoal::kDeathmatch: return new (std::nothrow) DeathmatchGoal(weight, team);
    case AIGoal::kFlagOffence: return new (std::nothrow) CTFGoal(weight, team, target);
    case AIGoal::kFlagDefence: return new (std::nothrow) CTFGoalD(weight, team, target);
    case AIGoal::kFollow:
        return targetKind == UnitOrder::kCharacter || targetKind == UnitOrder::kObject
                   ? new (std::nothrow) FollowGoal(weight, team, *target)
                   : nullptr;
    default: return nullptr;
    }
}

}  // namespace

// The array outlives the manager, so counts from an earlier one are wiped here.
AIGoalManager::AIGoalManager() {
    for (int32_t& n : s_logged) n = -1;
}

AIGoalManager::~AIGoalManager() {
    for (AIGoal*& g : goals_) {
        delete g;
        g = nullptr;
    }
    if (s_manager == this) s_manager = nullptr;
}

void AIGoalManager::Create() {
    Destroy();
    s_manager = new AIGoalManager;
    s_manager->Start(kPriority, kGroup);
}

void AIGoalManager::Destroy() {
    if (s_manager == nullptr) return;
    AIGoalManager* m = s_manager;
    // Cleared before the teardown, so that static calls made during it find no manager.
    s_manager = nullptr;
    m->Stop();
    delete m;
}

AIGoalManager* AIGoalManager::Get() { return s_manager; }

// A null goal must not match an empty slot, hence the test inside the loop.
int32_t AIGoalManager::FindSlot(const AIGoal* goal) const {
    for (int32_t i = 0; i < kSlots; ++i)
        if (goal != nullptr && goals_[i] == goal) return i;
    return -1;
}

AIGoal* AIGoalManager::AddGoal(float weight, int32_t team, int32_t kind, UnitOrder* target) {
    // The negated comparison rejects NaN as well as zero and negative weights.
    if (!(weight > 0.0f) || !std::isfinite(weight) || team < 0 || team > 7) return nullptr;
    for (int32_t i = 0; i < kSlots; ++i) {
        if (goals_[i] != nullptr) continue;
        // If Make fails, the slot simply stays empty and the caller gets null.
        goals_[i] = Make(kind, weight, team, target);
        s_logged[i] = -1;
        return goals_[i];
    }
    return nullptr;
}

void AIGoalManager::RemoveGoal(AIGoal* goal) {
    const int32_t slot = FindSlot(goal);
    if (slot < 0) return;
    // Deleting unlinks the members without a wait order, so they keep their current command;
    // ClearTeamGoals disbands first to stop them.
    delete goals_[slot];
    goals_[slot] = nullptr;
    s_logged[slot] = -1;
}

void AIGoalManager::ClearTeamGoals(int32_t team) {
    for (int32_t i = 0; i < kSlots; ++i) {
        if (goals_[i] == nullptr || goals_[i]->GetTeam() != team) continue;
        goals_[i]->Disband();
        delete goals_[i];
        goals_[i] = nullptr;
        s_logged[i] = -1;
    }
}

bool AIGoalManager::Run(float) {
    // A network client's bots follow the host's goals through its updates.
    if (IsMultiplayerClient()) return true;
    const float now = GetMissionTime();
    if (now < nextRun_) return true;
    // Counted from now, not from the previous due time, so a long pause causes one run and not a
    // series of them.
    nextRun_ = now + 1.0f;
    // Assigning comes before updating, so a newly placed bot can get its orders in the same run.
    for (int32_t i = 0; i < Character::GetCount(); ++i)
        if (Character* c = Character::Get(i)) EnsureAssigned(c);
    for (int32_t i = 0; i < kSlots; ++i) {
        AIGoal* g = goals_[i];
        if (g == nullptr) continue;
        g->Update();
        // The slot is compared before g is used again, in case the update removed the goal.
        if (goals_[i] == g && g->GetMemberCount() != s_logged[i]) {
            s_logged[i] = g->GetMemberCount();
            SK_LOG(LOG_INFORM, "ai goal %d (%s, team %d): %d members", i, g->GetTypeName(), g->GetTeam(),
                   g->GetMemberCount());
        }
    }
    return true;
}

AIGoal* AIGoalManager::FindGoalOf(const Character* c) {
    if (s_manager == nullptr || c == nullptr) return nullptr;
    for (AIGoal* g : s_manager->goals_)
        if (g != nullptr && g->HasMember(c)) return g;
    return nullptr;
}

void AIGoalManager::EnsureAssigned(Character* c) {
    if (s_manager == nullptr || c == nullptr || c->IsHuman()) return;
    AIGoal* g = FindGoalOf(c);
    // A bot that changed sides must leave its old team's goal before it can be given a new one.
    if (g != nullptr && g->GetTeam() != c->GetTeamIndex()) {
        g->RemoveMember(c);
        g = nullptr;
    }
    if (g == nullptr) s_manager->Assign(c);
}

void AIGoalManager::AssignCharacter(Character* c) {
    if (s_manager != nullptr && c != nullptr && !c->IsHuman()) s_manager->Assign(c);
}

void AIGoalManager::ReassignCharacter(Character* c) {
    // Leaving first lowers the old goal's count before the loads are compared, so the bot may well
    // return to the same goal. A human is removed but not assigned again.
    if (AIGoal* g = FindGoalOf(c)) g->RemoveMember(c);
    AssignCharacter(c);
}

CommandPost* AIGoalManager::GetSpawnPost(Character* c) {
    // A bot that spawns before the next run still gets a goal to choose its post.
    EnsureAssigned(c);
    AIGoal* g = FindGoalOf(c);
    return g != nullptr ? g->PickSpawnPost(c) : nullptr;
}

// Picks the goal that is least filled relative to its fair share of the team. With weights 3 and 1
// and a team of 8, the shares are 6 and 2; with 3 and 0 members the loads are 0.5 and 0, so the
// second goal wins. On equal loads the lower slot wins.
void AIGoalManager::Assign(Character* c) {
    const int32_t team = c->GetTeamIndex();
    float w[kSlots] = {};
    float s = 0.0f;
    int32_t n = 0;
    for (int32_t j = 0; j < kSlots; ++j) {
        AIGoal* g = goals_[j];
        if (g == nullptr || g->GetTeam() != team || !g->IsEnabled()) continue;
        w[j] = g->GetWeight();
        s += w[j];
        ++n;
    }
    // Without an enabled goal for the team the bot stays unassigned, and later runs try again.
    if (n == 0 || s == 0.0f) return;
    if (s < 0.0f) s = 1.0f;
    const Team* t = Team::GetByIndex(team);
    // At least one member: a team record that counts none yet divided by zero.
    const float members = t != nullptr && t->GetMemberCount() > 0 ? static_cast<float>(t->GetMemberCount()) : 1.0f;
    AIGoal* best = nullptr;
    float bestLoad = 1e11f;
    for (int32_t j = 0; j < kSlots; ++j) {
        // A zero weight marks the slots skipped above, so goals_[j] is not null past this line.
        if (!(w[j] > 0.0f)) continue;
        const float load = static_cast<float>(goals_[j]->GetMemberCount()) / ((w[j] / s) * members);
        if (load < bestLoad) {
            bestLoad = load;
            best = goals_[j];
        }
    }
    if (best != nullptr) best->AddMember(c);
}

}  // namespace AI
