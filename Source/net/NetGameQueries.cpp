/*
 * Holds two small states, the last host value and the bitmap of skipped level objects, and
 * otherwise answers from the teams, the level bounds, the spawn manager and the weapons. The three
 * skip functions share one index mapping, so they agree on which net indexes the bitmap covers.
 * Shape copies own their elements and go back through FreeCollisionShape.
 */
#include "Source/net/NetGameQueries.h"

#include <cstring>

#include "Source/control/ControlRecord.h"
#include "Source/core/LevelBoundsServices.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponRandomGenerators.h"

namespace {

int32_t s_lastHostValue = 0;
uint32_t s_skipBits[kLevelObjectSkipBits / 32] = {};

// Maps a net index to its word and mask: 64 gives word 0, bit 0; 100 gives bit 36, so word 1, bit
// 4; 575 is the last one covered. Outside that range it returns false and leaves the outputs
// alone.
bool SkipBit(int netIndex, int* word, uint32_t* mask) {
    const int bit = netIndex - 64;
    if (bit < 0 || bit >= kLevelObjectSkipBits) return false;
    *word = bit / 32;
    *mask = 1u << (bit % 32);
    return true;
}

bool ControlBit(const ControlRecord* record, int n) { return record != nullptr && (record->bits >> n & 1u) != 0; }

}  // namespace

int32_t GetLastHostValue() { return s_lastHostValue; }
void SetLastHostValue(int32_t value) { s_lastHostValue = value; }

bool IsLevelObjectSkipped(int netIndex) {
    int word = 0;
    uint32_t mask = 0;
    return SkipBit(netIndex, &word, &mask) && (s_skipBits[word] & mask) != 0;
}

void ClearLevelObjectSkip(int netIndex) {
    int word = 0;
    uint32_t mask = 0;
    if (SkipBit(netIndex, &word, &mask)) s_skipBits[word] &= ~mask;
}

void SetAllLevelObjectSkips() { std::memset(s_skipBits, 0xFF, sizeof s_skipBits); }

int FindTeamSideIndex(int32_t value) {
    for (int i = 0; i < Team::kTeamCount; ++i)
        if (const Team* team = Team::GetByIndex(i); team != nullptr && team->GetSideId() == value) return i;
    return -1;
}

void SetTeamSide(int index, int32_t value) {
    if (Team* team = Team::GetByIndex(index)) team->SetSideId(value);
}

bool GetWorldBoundsBox(Vector3* min, Vector3* max) {
    LevelBounds b;
    const bool present = GetLevelBounds(&b);
    // A grid of n points spans n - 1 cells: 129 points of 8 units give 1024. A grid size of 0
    // gives no span instead of a negative one.
    const float span = static_cast<float>(b.gridSize > 0 ? b.gridSize - 1 : 0) * b.cellSize;
    *min = Vector3{b.originX, b.minHeight, b.originZ};
    *max = Vector3{b.originX + span, b.maxHeight, b.originZ + span};
    return present;
}

CollisionShape* CopyCollisionShape(const CollisionShape& shape) {
    auto* copy = new CollisionShape(shape);
    // The copied header still points at the source's elements; the pointer is cleared so that the
    // two shapes never share an array that both would free.
    copy->elements = nullptr;
    if (shape.elementCount > 0 && shape.elements != nullptr) {
        copy->elements = new CollisionShapeElement[shape.elementCount];
        std::memcpy(copy->elements, shape.elements, sizeof(CollisionShapeElement) * shape.elementCount);
    } else {
        // A count without an array becomes 0, so count and pointer agree in the copy.
        copy->elementCount = 0;
    }
    return copy;
}

// Takes shapes made by CopyCollisionShape, whose elements come from new[]; null is allowed.
void FreeCollisionShape(CollisionShape* shape) {
    if (shape == nullptr) return;
    delete[] shape->elements;
    delete shape;
}

uint32_t GetWeaponRandomSeedA() { return WeaponRandomGeneratorA().GetState(); }
uint32_t GetWeaponRandomSeedB() { return WeaponRandomGeneratorB().GetState(); }

bool IsControlBit0Set(const ControlRecord* record) { return ControlBit(record, 0); }
bool IsControlBit7Set(const ControlRecord* record) { return ControlBit(record, 7); }
bool IsControlBit3Set(const ControlRecord* record) { return ControlBit(record, 3); }

int32_t GetSpawnTableEntry(int i) {
    const SpawnManager* manager = SpawnManager::Get();
    return manager != nullptr ? manager->GetUnitCount(i) : 0;
}

uint32_t GetWeaponWord(const Weapon* weapon) { return weapon != nullptr ? weapon->GetFlags() : 0u; }

void NetWatchValue(const char*, int32_t) {}
void NetWatchFloat(const char*, float) {}
void NetWatchText(const char*, const char*) {}

// The result points into text itself. Searching for the zero character yields the terminator.
const char* NetFindLastChar(const char* text, char c) { return text != nullptr ? std::strrchr(text, c) : nullptr; }
