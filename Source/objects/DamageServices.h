// The services damage calls in other subsystems: difficulty, network clock, the award values of weapons (answered by
// the weapons, WeaponAwardServices.cpp), the screen flash, AI alerts and unit messages, the weak-spot effect and the
// inputs of the friendly-fire scale. The stand-ins record what they were given so tests can read it
// (DamageServiceStandIns.cpp).
//
//   SetDifficultyLevel(2);
//   const ScreenFlashRecord& f = GetLastScreenFlash();
#pragma once

#include "Source/net/NetTransport.h"

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Character;
class Controllable;
class Weapon;

// Difficulty (the session's in network play, else the profile's).
int32_t GetDifficultyLevel();
void SetDifficultyLevel(int32_t level);

// Award category of a weapon's class (signed 16-bit; -1 for none, a null weapon or no class).
int16_t GetWeaponAwardCategory(const Weapon* weapon);
// The award a weapon's class needs and the award that replaces it (-1: none).
int16_t GetWeaponAwardRequirement(const Weapon* weapon);
int16_t GetWeaponAwardReplacement(const Weapon* weapon);

// Red flash on a local player's screen.
struct ScreenFlashRecord {
    int32_t playerIndex = -1;
    float duration = 0.0f;
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    uint32_t count = 0;
};
void StartScreenFlash(int32_t playerIndex, float duration, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
// The last flash asked for (kept for tests); the reset clears it.
const ScreenFlashRecord& GetLastScreenFlash();
void ResetLastScreenFlash();

// AI alert level of a character (fed by hits).
void FeedAiAlert(Character* character, float level);
// Message kind 3 (hit) to the unit controller of a seat.
void SendUnitHitMessage(const Controllable* seat, const Vector3& hitPoint, Character* attacker, bool notify,
                        float applied);
uint32_t GetUnitHitMessageCount();

// The effect class 0xD7A77563 placed upright at a weak-spot hit.
void PlaceWeakSpotEffect(const Vector3& position);
uint32_t GetWeakSpotEffectCount();

// Damage effects: an effect instance of the definition's effect class
// attached to the owner (null when the class is not known); deactivation
// ends it. Effect classes are known once AddKnownEffectClass names them.
struct DamageEffectDef;
class GameObject;
class KtlHandled;
KtlHandled* CreateDamageEffect(const DamageEffectDef* def, GameObject* owner);
void DeactivateDamageEffect(KtlHandled* effect);
void AddKnownEffectClass(uint32_t nameHash);
uint32_t GetLiveDamageEffectCount();

// Inputs of the friendly-fire scale: the first local player's friendly-damage
// percentage, the session's friendly-fire switch.
int32_t GetProfileFriendlyDamagePercent();
void SetProfileFriendlyDamagePercent(int32_t percent);
bool IsSessionFriendlyFireOn();
void SetSessionFriendlyFire(bool on);
// Session switches: the hero rules ("EnableSPScriptedHeroes"; hero classes
// then do not regenerate by their class rates) and the shared world (host
// and client view keep one world).
bool AreSessionHeroRulesOn();
void SetSessionHeroRules(bool on);
bool IsSessionSharedWorld();
void SetSessionSharedWorld(bool on);

// A character spawned less than the rules' protection time ago by the network clock (whole seconds, as damage
// counts it); false without a character.
bool IsCharacterSpawnProtected(const Character* character);

// Every record and setting back to its default.
void ResetDamageServiceStandIns();
