// What the AI is told of characters: goal assignment, alert levels, deaths.
//
//   AIGoalManager::AssignCharacter(bot);
//   ReportDeathToAI(position, deadTeam, killerTeam);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Character;

class AIGoalManager {
public:
    static void AssignCharacter(Character* character);
};

void RaiseCharacterAlertLevel(Character* character, float amount);
void ReportDeathToAI(const Vector3& position, int32_t deadTeam, int32_t killerTeam);
uint32_t GetReportedDeathCount();
