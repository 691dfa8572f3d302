// FoleyFX: a named foley sound set read from the level's "ffx_" chunks, made
// for one collider kind (`cls`, 0 = any). The kinds FoleyFXImpact,
// FoleyFXSoldier and FoleyFXWalker add the sounds; a collider hands out the
// set of the surface it touched (FoleyFXCollider::GetFoleyFX).
//
//   const FoleyFX* fx = FindFoleyFX(HashName("tst_grass_soldier"));   // newest set of that name
//   if (fx && fx->IsKindOf(FoleyFXSoldier::kTypeId)) ...
//
// Sets live in the kinds' block pools until DeleteAllFoleyFX. Main thread only.
#pragma once

#include <cstdint>

#include "base/NameHash.h"

struct Vector3;

class FoleyFX {
public:
    static constexpr uint32_t kTypeId = HashName("FoleyFX");
    static constexpr uint32_t kKeyName = HashName("name");
    static constexpr uint32_t kKeyClass = HashName("class");

    virtual ~FoleyFX() = default;
    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "FoleyFX"; }
    // One property of a set record: `value` is the hash of its word. False
    // for a key no level of the kind knows.
    virtual bool SetProperty(uint32_t key, uint32_t value);
    // The impact sound once at the position (the impact kinds).
    virtual void PlayOnce(const Vector3&, const Vector3&) {}

    uint32_t name = 0;
    uint32_t cls = 0;
    FoleyFX* next = nullptr;   // the global list of sets, newest first
};

// The first (newest) set of that name, null when none.
const FoleyFX* FindFoleyFX(uint32_t nameHash);
// Puts a constructed set at the front of the global list.
void AddFoleyFX(FoleyFX* fx);
// The number of sets in the global list.
int CountFoleyFX();
// A set of the record kind ("FoleyFXWalker", "FoleyFXSoldier" or the impact
// kind 0xfd545f86) from its pool, constructed and put at the front of the
// global list; null for another kind or when the pool has no room.
FoleyFX* NewFoleyFX(uint32_t recordKind);
// Every set back to its pool; the list is empty after.
void DeleteAllFoleyFX();
