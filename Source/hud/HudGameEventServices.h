// What other subsystems ask of the HUD's game event catalogue: the HUD timer
// the mission script shows, messages to teams, the team points shown, hiding
// the HUD of a player, a local player's death and the names of a target.
// Each fires events of the one local player the catalogue serves; before
// HUD set-up and after teardown they fire nothing.
//
//   SetHudTimer(timer);                               // ShowTimer; none fires "objectivetimer.disable"
//   const uint32_t red = 0xFFDF2020;
//   ShowMessageTextToTeams(HashName("level.tst1.hint"), 1u << 1, &red);
//   HudPlayerDied(unitObject);                        // the unit of a local player died
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"

class GameObject;
class Timer;

// The timer the HUD shows (null: none); clearing a set timer fires "objectivetimer.disable".
void SetHudTimer(Timer* timer);
Timer* GetHudTimer();
// For each local player whose character's team t has bit (1 << (t & 31)) in
// the mask: the colour (when given) and the localized text of the key.
void ShowMessageTextToTeams(uint32_t textKeyHash, uint32_t teamMask, const uint32_t* colour);
// The colour (when given), then the text, as the local player's message.
void PostHudMessage(int32_t localPlayer, const char16_t* text, const uint32_t* colour);
// Shows (or hides) the points of team `team` for every local player: as the
// player's own team's points (displayed team 1) when it is the player's team,
// as the opposing side's (displayed team 2) when it is the other of teams 1
// and 2 (team 2 for a player on team 1, team 1 otherwise).
void SetTeamPointsVisible(int32_t team, bool visible);
bool IsTeamPointsVisible(int displayedTeam);
// The player's HUD resets; team events too when asked; map and tool tips off.
void HideHudForPlayer(int32_t localPlayer, bool alsoTeams);
// The local player controlling the object lost its unit: resets, "die" and the objective hints off.
void HudPlayerDied(GameObject* controlledObject);
void ResetPlayerHudEvents(int32_t localPlayer);
void ResetPlayerHudEventsAndDie(int32_t localPlayer);
void DisableTeamHudEvents(int32_t localPlayer);
// Fires the event of that name with the value (an integer for triggers,
// counts and values, a float for floats); nothing when no such event exists.
void FireHudEvent(const char* name, float value);
void DisableObjectiveHintEvents(int32_t localPlayer);
// A tool tip of a view on screen ("player%d.tooltips" with its text id) or
// off it ("player%d.tooltips.disable" with 0).
void FireToolTipHudEvent(int view, bool show, uint32_t textId);
// The pilot's name (null when nobody controls the target) and the display
// name of the target's class (into `className`, at most 255 characters).
void GetTargetNames(KtlHandleRef<GameObject>& target, const char16_t** pilotName, char16_t (&className)[256]);
