// The fields the building layouts share: 11-bit values over a maximum, the
// object's alive (bit 3) and shield-active (bit 5) flags, the class-team
// nibble (bits 12-15 of the team word, 8 for none, sent as one 0 bit) and
// the shield part, whose regeneration rate travels in about one update in
// four (two steps of the shared game generator per write decide it).
//
//   WriteBuildingValue(s, GetHealth(), GetMaxHealth());
//   SetHealth(ReadBuildingValue(s, GetMaxHealth()), false);
//
// Main thread only.
#pragma once

#include <cstdint>

class BitStream;
class Damageable;
class EntityBuilding;
class GameObject;

constexpr int kBuildingValueBits = 11;
constexpr int kBuildingStateBits = 2;
constexpr uint32_t kBuildingAliveBit = 8u;
constexpr uint32_t kBuildingShieldBit = 32u;

void WriteBuildingValue(BitStream& s, float value, float maximum);
float ReadBuildingValue(BitStream& s, float maximum);
void WriteBuildingFlag(BitStream& s, const Damageable& d, uint32_t bit);
void ReadBuildingFlag(BitStream& s, Damageable& d, uint32_t bit);
void WriteClassTeamNibble(BitStream& s, const GameObject& o);
void ReadClassTeamNibble(BitStream& s, GameObject& o);
// Only for a class with a shield (both sides share the class).
void WriteBuildingShield(BitStream& s, const Damageable& d);
void ReadBuildingShield(BitStream& s, Damageable& d);
// A state read that differs from the building's: 0 rebuilds it, 1 destroys it (logged on a client).
void ApplyBuildingState(EntityBuilding& b, int32_t state);
