// Stand-in for the AI's character services until the AI is built: alert levels rise on the character, deaths
// are counted, goals are not assigned.
#include "Source/ai/AICharacterServices.h"

#include "Source/objects/Character.h"

namespace {
uint32_t s_deaths = 0;
}

void AIGoalManager::AssignCharacter(Character*) {}

void RaiseCharacterAlertLevel(Character* character, float amount) {
    if (character != nullptr) character->SetAlertLevel(character->GetAlertLevel() + amount);
}

void ReportDeathToAI(const Vector3&, int32_t, int32_t) { ++s_deaths; }
uint32_t GetReportedDeathCount() { return s_deaths; }
