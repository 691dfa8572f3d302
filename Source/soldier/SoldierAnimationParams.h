// Soldier animation parameters: per slot part (SoldierAnimationNames.h) how
// the animation blends in and out, loops, keeps in step with the one it
// replaces, aims, and which frame a distant soldier shows. Built-in defaults,
// overridden by "sanm" level chunks (and by melee combo data, which shares
// the property keys); the soldier animator reads them when it starts an
// animation.
//
//   BuildDefaultSoldierAnimationParams(false);
//   const SoldierAnimationParams* p = GetSoldierAnimationParams(slot * 2 + 1);
//   float blend = TransitionBlendTime(previous, p);   // seconds
//   FreeSoldierAnimationParams();                     // mission unload
//
// Records, overrides and sync groups are fixed tables of their capacities
// (no heap: nothing dangles when a level's heaps go). Main thread only.
#pragma once

#include <cstdint>

class ChunkCursor;
class FileChunk;

// One transition override: the blend time (hundredths of a second) when the
// record's animation is replaced by the target slot's.
struct SoldierAnimationOverride {
    uint8_t target;
    uint8_t time;
};

struct SoldierAnimationParams {
    enum AimMode : uint8_t { kNoAim = 0, kAim1 = 1, kAim2 = 2, kFullBody = 3 };
    enum LoopMode : uint8_t { kStopFinished = 0, kLoop = 1, kHold = 2 };

    uint8_t slot = 0;
    uint8_t syncGroup = 0;   // 0 none, 1-127 phase-synced, 129-255 time-synced
    uint8_t aimMode = 0;
    uint8_t part = 0;        // 0 upper body, 1 lower body
    uint8_t setByData = 0;   // a block gave it values: later ones are ignored
    uint8_t loopMode = 0;
    uint8_t blendIn = 0;       // hundredths of a second
    uint8_t blendOut = 0;      // hundredths of a second
    uint8_t lowResFrame = 0;   // frame shown far away plus 1; 0 none
    uint8_t overrideCount = 0;
    SoldierAnimationOverride* overrides = nullptr;

    float BlendInSeconds() const { return blendIn * 0.01f; }
    float BlendOutSeconds() const { return blendOut * 0.01f; }
};

constexpr int kSoldierAnimationOverridePool = 128;
// Time-synced sync groups carry this bit.
constexpr uint8_t kTimeSyncedGroup = 0x80;

// Makes the records with their defaults unless they exist (then unchanged),
// then, when asked, the combo defaults on records no data set.
void BuildDefaultSoldierAnimationParams(bool applyComboDefaults);
void FreeSoldierAnimationParams();
bool HasSoldierAnimationParams();
// Record of part number slot x 2 + part; null outside or before the build.
SoldierAnimationParams* GetSoldierAnimationParams(int partNumber);

// The "sanm" chunk: animation blocks of property records, each with its scope.
bool ReadSoldierAnimationParams(FileChunk& chunk);
// Applies one scope's property records to a record (also the combo data's).
void ParseAnimationParams(SoldierAnimationParams* record, ChunkCursor& scope);
// The lower record becomes the upper's copy, lower part, no aim.
void CopyUpperParamsToLower(SoldierAnimationParams* lower, const SoldierAnimationParams& upper);
// Replaces the record's override for the target or appends one (dropped when
// the pool is full or the record has 255); stored as hundredths, 0-255.
void AddTransitionOverride(SoldierAnimationParams* record, float seconds, int targetSlot);
// Seconds of the blend when `next`'s animation replaces `previous`'s: the
// previous record's override for next's slot, else the smaller of next's
// blend-in and previous's blend-out.
float TransitionBlendTime(const SoldierAnimationParams* previous, const SoldierAnimationParams* next);
// The smaller of the time and the previous record's blend-out.
float BlendOutLimit(const SoldierAnimationParams* previous, float seconds);
// The id of a sync group name (phase-synced 1-127, time-synced 129-255); 0
// for an empty name, a full half or before the name table exists.
uint8_t InternSyncGroup(const char* name, bool timeSynced);
// The name of a sync group id; null when none.
const char* GetSyncGroupName(uint8_t id);
// Forgets every sync group (the name table's destruction).
void ClearSyncGroups();
// Override pairs in use, for tests.
int GetSoldierAnimationOverrideUse();
