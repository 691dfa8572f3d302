// What the world's rule regions ask of the game objects they gather: a kill
// with no killer, a damage region's hurt by damage category (at most once per
// mission-time value), and the characters seated in an object
// (RegionObjectServices.cpp).
//
//   KillObjectForRegion(object);
//   DamageObjectForRegion(object, rate * dt, multipliers, regionId);
#pragma once

#include <cstdint>

class GameObject;

// The object's Kill with an empty damage owner.
void KillObjectForRegion(GameObject* object);
// When the object is alive and its region stamp is earlier than the mission
// time: stamps it, applies `amount` with the eight category multipliers (no
// shield damage, no hurt sound) and tells it the region id. True when applied.
bool DamageObjectForRegion(GameObject* object, float amount, const float (&categoryMultipliers)[8], uint32_t regionId);

class Character;
// The character slots seated in the object (every seat with a character),
// at most `max`; 0 when the object is not alive.
int GatherSeatedCharacterSlots(GameObject* object, int32_t* out, int max);
// The character of slot i, null outside 0 .. the character count - 1.
Character* GetRegionCharacter(int32_t slot);
int32_t GetRegionCharacterCount();
// The flag word of the game object of that name (ObjectIdTable); false when none of that name is a game object.
bool GetNamedGameObjectFlags(uint32_t nameHash, uint32_t* flags);
