// What the AI is told of characters and asked by them: goal assignment and
// the goal's spawn post, alert levels, deaths.
//
//   AIAssignCharacter(bot);                      // respawn: a goal of its team by weight
//   CommandPost* p = AIGetSpawnPost(bot);        // null without a goal
//   ReportDeathToAI(position, deadTeam, killerTeam);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Character;
class CommandPost;
class Controllable;

// AI::AIGoalManager::AssignCharacter, ReassignCharacter and GetSpawnPost (nothing, null without a manager).
void AIAssignCharacter(Character* character);
void AIReassignCharacter(Character* character);
CommandPost* AIGetSpawnPost(Character* character);

// AlertLevel::Add.
void RaiseCharacterAlertLevel(Character* character, float amount);
// The characters within 15 m of the death hear of it (AlertLevel::AlertAround).
void ReportDeathToAI(const Vector3& position, int32_t deadTeam, int32_t killerTeam);
uint32_t GetReportedDeathCount();

// The aim point (fire point) of the controllable's first aimer (GetAimer(0)); false without one.
bool GetFirstAimerPoint(Controllable* controllable, Vector3* out);
