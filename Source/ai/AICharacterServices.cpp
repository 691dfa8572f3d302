/*
 * Forwards character events and questions to the goal manager, the alert levels and the aimers;
 * the only state kept here is the count of reported deaths.
 */
#include "Source/ai/AICharacterServices.h"

#include "Source/ai/AIGoalManager.h"
#include "Source/ai/AlertLevel.h"
#include "Source/ai/Aimer.h"
#include "Source/objects/Controllable.h"

namespace {
uint32_t s_deaths = 0;
}

void AIAssignCharacter(Character* character) { AI::AIGoalManager::AssignCharacter(character); }
void AIReassignCharacter(Character* character) { AI::AIGoalManager::ReassignCharacter(character); }
CommandPost* AIGetSpawnPost(Character* character) { return AI::AIGoalManager::GetSpawnPost(character); }

void RaiseCharacterAlertLevel(Character* character, float amount) { AlertLevel::Add(character, amount); }

void ReportDeathToAI(const Vector3& position, int32_t deadTeam, int32_t) {
    ++s_deaths;
    // Only the dead character's team is passed on; the third argument is ignored.
    AlertLevel::AlertAround(position, deadTeam, nullptr);
}

uint32_t GetReportedDeathCount() { return s_deaths; }

bool GetFirstAimerPoint(Controllable* controllable, Vector3* out) {
    const Aimer* aimer = controllable != nullptr ? controllable->GetAimer(0) : nullptr;
    // *out is written only on success, so on false the caller's value stands.
    if (aimer == nullptr || out == nullptr) return false;
    *out = aimer->GetFirePoint();
    return true;
}
