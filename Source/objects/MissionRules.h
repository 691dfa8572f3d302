// The mission rules (teams, spawning, bonuses, timers, awards): their level hooks, the friendly-fire scale the
// damage rules compute, and the winner mask.
//
//   CreateTeams(); CreateSpawnManager(); ... DestroyTeams();
// winnerMask: bit t set when team t won ("MissionVictory").
#pragma once

#include <cstdint>

#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"

// The friendly-fire scale from the network role, the profile and the session (DamageRules).
void UpdateFriendlyFireScale();
void ResetScriptTimers();
void CreateSpaceAssault();
void DestroySpaceAssault();
// The bonus manager (BonusManager.h): made and reset at mission load, its task
// started at the end of loading, stopped and destroyed at unload.
void CreateBonusManager();
void StartBonusManager();
void StopBonusManager();
void DestroyBonusManager();
// The mission's HUD instances (MissionHudInstances.cpp): the boot display,
// one tool-tip display per camera view, the text pop-up's reset after loading.
void CreateBootDisplay();
void DestroyBootDisplay();
void CreateToolTipsDisplays();
void ResetTextPopup();
// The screen height in pixels of the interface root.
int GetInterfaceScreenHeight();
void CreateTeamAssistManager();
void DestroyTeamAssistManager();
// CharacterAwards::SaveToProfile of every character.
void SaveAllCharacterAwards();
uint32_t GetWinnerMask();
// Team of the local player's character (1 until characters exist).
int GetLocalPlayerTeam();


void SetWinnerMask(uint32_t mask);

// Points of a deed without a killing character (a turret, a vehicle without
// attacker character): in space assault the code's positive table value goes
// to the team. The last award is kept for inspection.
void AddTeamActionPoints(int32_t team, int32_t code);
struct TeamActionAward {
    int32_t team = -1;
    int32_t code = -1;
    uint32_t count = 0;
};
TeamActionAward GetLastTeamActionAward();
void ResetTeamActionAwards();
