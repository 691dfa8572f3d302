// What the game's objects raise to the mission scripts: the object events
// ("ObjectCreate", "ObjectInit", "ObjectDamage", ... "ShieldChange") and the
// game events of command posts, flags, characters, regions, teams and the
// timer. The script subsystem defines them (ObjectEvents.h, GameEvents.h) and
// hands them to the handlers the scripts registered; a raiser needs only this
// face.
//
//   FireObjectKill(object, &object->GetCheckedLastDamage());   // handler(object, killer index or nil)
//   FireCharacterDeath(victim, &killer);                        // handler(victim index, killer index or nil)
//   FireTimerElapse(timer);                                     // handler(timer)
//
// Nothing is raised on a multiplayer client. Main thread only.
#pragma once

#include <cstdint>

class Character;
class CommandPost;
class FlagItem;
class GameObject;
class RedRegion;
class Team;
class Timer;
struct DamageOwner;

// Objects.
void FireObjectCreate(GameObject* object);
void FireObjectInit(GameObject* object);
void FireObjectDamage(GameObject* object, DamageOwner* owner);
void FireObjectRepair(GameObject* object, DamageOwner* repairer);
void FireObjectHack(GameObject* object, DamageOwner* hacker);
void FireObjectKill(GameObject* object, DamageOwner* killer);
void FireObjectHeadshot(GameObject* object, DamageOwner* owner);
void FireObjectRespawn(GameObject* object);
void FireObjectDelete(GameObject* object);
void FireTeamChange(GameObject* object, int32_t team);
void FireHealthChange(GameObject* object, float health);
void FireShieldChange(GameObject* object, float shield);

// The kinds of AI events "CharacterIssueAICommand" carries.
using AIEventType = int32_t;

// Command posts; the set has bit n for character n.
void FireBeginNeutralize(CommandPost* post, uint64_t characters);
void FireAbortNeutralize(CommandPost* post, uint64_t characters);
void FireFinishNeutralize(CommandPost* post, uint64_t characters);
void FireBeginCapture(CommandPost* post, uint64_t characters);
void FireAbortCapture(CommandPost* post, uint64_t characters);
void FireFinishCapture(CommandPost* post, uint64_t characters);
void FireCommandPostKill(CommandPost* post, DamageOwner* killer);
void FireCommandPostRespawn(CommandPost* post);

// Flags.
void FireFlagPickUp(FlagItem* flag, Character* character);
void FireFlagDrop(FlagItem* flag, Character* character);
void FireFlagReturn(FlagItem* flag, Character* character);
void FireFlagCapture(FlagItem* flag, Character* character);
void FireFlagReset(FlagItem* flag);

// Characters.
void FireCharacterDeath(Character* character, DamageOwner* killer);
void FireCharacterSpawn(Character* character);
void FireCharacterChangeClass(Character* character);
void FireCharacterDispensePowerup(Character* character, GameObject* powerup);
void FireCharacterDispenseControllable(Character* character, GameObject* controllable);
void FireCharacterLandedFlyer(Character* character, GameObject* flyer);
void FireCharacterEnterVehicle(Character* character, GameObject* vehicle);
void FireCharacterIssueAICommand(Character* character, AIEventType kind);

// Regions.
void FireEnterRegion(RedRegion* region, Character* character);
void FireLeaveRegion(RedRegion* region, Character* character);

// Teams.
void FireTicketCountChange(Team* team, int32_t tickets);
void FireTicketBleedChange(Team* team, float rate);
void FireTeamPointsChange(Team* team, int32_t points);

// The timer.
void FireTimerElapse(Timer* timer);
