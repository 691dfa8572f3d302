// Small operations of the network layer that game code calls: the value the
// client's game-update reader keeps, the host-driven skip bits of level-placed
// objects, the team-side table, the world box, copies of collision shapes for
// the secondary collision manager, the weapons' random seeds, control bits, a
// spawn-manager table entry, a weapon's flag word, and the empty watch hooks.
//
//   if (IsLevelObjectSkipped(netIndex)) return;   // the last update did not carry it
//   Vector3 lo, hi; GetWorldBoundsBox(&lo, &hi);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/weapons/OrdnanceDesc.h"
#include "platform/d3d9/D3DXMath.h"

struct ControlRecord;
class Weapon;

// The value the client's game-update reader stores.
int32_t GetLastHostValue();
void SetLastHostValue(int32_t value);

// One bit per level-placed net index (64 and up). The object update reader
// sets them all before it reads a game update and clears the bit of each
// object the update carries. Indexes outside the bitmap are never skipped.
constexpr int kLevelObjectSkipBits = 512;
bool IsLevelObjectSkipped(int netIndex);
void ClearLevelObjectSkip(int netIndex);
void SetAllLevelObjectSkips();

// The team-side table: the side ids of teams 0-7.
// Index of the first team whose side is `value`, -1 none.
int FindTeamSideIndex(int32_t value);
void SetTeamSide(int index, int32_t value);

// The level's box from its terrain grid; false (a zero box) without terrain.
bool GetWorldBoundsBox(Vector3* min, Vector3* max);

// A collision shape of the static level records: a header and its 16-byte elements.
struct CollisionShapeElement {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(CollisionShapeElement) == 16, "collision shape elements are 16 bytes");
struct CollisionShape {
    uint32_t kind = 0;
    uint32_t flags = 0;
    Vector3 center{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    uint32_t elementCount = 0;
    CollisionShapeElement* elements = nullptr;
};
// A deep copy on the current heap (elements too); FreeCollisionShape releases it.
CollisionShape* CopyCollisionShape(const CollisionShape& shape);
void FreeCollisionShape(CollisionShape* shape);

// The current seeds of the weapons' two random generators.
uint32_t GetWeaponRandomSeedA();
uint32_t GetWeaponRandomSeedB();

// Bits 0, 7 and 3 of a control record's first button word (false for null).
bool IsControlBit0Set(const ControlRecord* record);
bool IsControlBit7Set(const ControlRecord* record);
bool IsControlBit3Set(const ControlRecord* record);

// Entry i of the spawn manager's unit-count table (0 outside 0-7 or a mission).
int32_t GetSpawnTableEntry(int i);

// The weapon's flag word (Weapon::GetFlags; 0 for null).
uint32_t GetWeaponWord(const Weapon* weapon);

// Watch hooks of the debug console: no effect.
void NetWatchValue(const char* name, int32_t value);
void NetWatchFloat(const char* name, float value);
void NetWatchText(const char* name, const char* text);
// The last occurrence of c in text, null when none.
const char* NetFindLastChar(const char* text, char c);

// The record that weapons, ordnance and the fire and tow-cable events fill to
// launch an ordnance: the weapons' own shot descriptor.
using OrdnanceLaunchDesc = OrdnanceDesc;
