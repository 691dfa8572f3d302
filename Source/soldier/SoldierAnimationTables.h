// The soldier animation tables: per soldier animation bank (a skeleton and
// weapon bank pair) the animation each of the 164 slots plays on the upper
// and the lower body, found at mission start in the level's animation banks
// by name ("human_rifle_stand_runforward", "..._upper", "..._lower",
// "..._full") with fallbacks along the skeleton and weapon bank parents; the
// root speeds of the moves, the body masks, reference points of the head,
// chest and aim pivot, pose queries, and the pool of 50 soldier animators
// with its least-recently-used order.
//
//   CreateSoldierAnimationManager();          // with the first soldier class of a load
//   BuildSoldierAnimationTables();            // mission start, after every class and level file
//   const SoldierAnimation* run = GetMoveAnimationLower(kRunForward, kStand, bank, false);   // null: none
//   SoldierAnimator* a = AcquireSoldierAnimator();   // a drawn soldier's
//   Matrix4 hand;
//   if (SampleSlotBone(bank, slot, HashNameCrc("bone_r_hand"), 0.5f, &hand)) ...
//   DestroySoldierAnimationManager();         // mission unload
//
// Resolved animations live in the manager until its destruction. Main thread only.
#pragma once

#include <cstdint>

#include "Source/soldier/SoldierAnimationParams.h"
#include "platform/d3d9/D3DXMath.h"

struct Animation;
class AnimSkeleton;
class SoldierAnimator;

// One resolved animation of a slot part.
struct SoldierAnimation {
    static constexpr int32_t kSpeedBias = 16383;
    enum Mode : uint8_t { kPartSpecific = 1, kUnsuffixedLower = 2, kFullBody = 3 };

    const Animation* animation = nullptr;
    uint8_t mode = kPartSpecific;
    uint16_t forwardSpeed = kSpeedBias;   // hundredths of a metre a second plus the bias, 0-32767
    uint16_t sideSpeed = kSpeedBias;
    const SoldierAnimationParams* params = nullptr;

    float ForwardSpeed() const { return (forwardSpeed - kSpeedBias) * 0.01f; }
    float SideSpeed() const { return (sideSpeed - kSpeedBias) * 0.01f; }
    // The animation's frames (30 a second), 0 without one.
    int32_t Frames() const;
    // Seconds from the first frame to the last.
    float Length() const;
    // Stores metres a second as biased hundredths, clamped.
    static uint16_t StoreSpeed(float metresPerSecond);
};

constexpr int32_t kSoldierAnimators = 50;
constexpr int32_t kSoldierTableEntries = 146;
constexpr int32_t kMaxSoldierAnimationSets = 18;

// The manager with its default skeleton and masks; nothing when it exists.
void CreateSoldierAnimationManager();
// The animators, the tables and the manager go, then the animation parameters.
void DestroySoldierAnimationManager();
bool HasSoldierAnimationManager();
// Resolves every pair's table, makes the 50 animators and measures the
// reference points; logs each bank's count of parts. Makes the manager when missing.
void BuildSoldierAnimationTables();
bool SoldierAnimationTablesBuilt();

// The least recently used animator that no player's soldier holds (else the
// least recently used one); null without the built tables.
SoldierAnimator* AcquireSoldierAnimator();
// Moves the animator to the most recently used end.
void TouchSoldierAnimator(SoldierAnimator* animator);
// Animator i of the pool (0-49), null outside or without the tables.
SoldierAnimator* GetSoldierAnimator(int32_t index);
// Position of the animator in the usage list (0 least recently used), -1 when absent.
int32_t SoldierAnimatorUsageRank(const SoldierAnimator* animator);

// Entries of a bank's table; null for none or outside.
const SoldierAnimation* GetMoveAnimation(int32_t move, int32_t posture, int32_t bank, bool alert);
const SoldierAnimation* GetMoveAnimationLower(int32_t move, int32_t posture, int32_t bank, bool alert);
const SoldierAnimation* GetBasicAnimation(int32_t basic, int32_t bank);
const SoldierAnimation* GetBasicAnimationLower(int32_t basic, int32_t bank);
const SoldierAnimation* GetActionAnimation(int32_t posture, int32_t bank, int32_t action);
const SoldierAnimation* GetActionAnimationLower(int32_t posture, int32_t bank, int32_t action);
// Any slot 0-163 (combo slots share the action entries 116-145).
const SoldierAnimation* GetSlotAnimation(int32_t bank, int32_t slot);
const SoldierAnimation* GetSlotAnimationLower(int32_t bank, int32_t slot);
// The animation of a HashNameCrc name in the first registered set that has it.
const Animation* FindDefaultAnimation(uint32_t nameHash);

// The skeleton of the bank's skeleton name (or that name and "_0"); null when neither exists.
AnimSkeleton* GetSoldierAnimationSkeleton(int32_t bank);
AnimSkeleton* GetDefaultSoldierSkeleton();
void GetDefaultSoldierMasks(uint32_t* upperMask, uint32_t* lowerMask);
// Only the joints the animations move keep their positions from them.
void SetSoldierJointTranslates(AnimSkeleton* skeleton);
// The chest's matrix in the hovering animation of bank 0 at half its length.
const Matrix4& GetSoldierReferenceMatrix();

// Model-space matrix of one bone (HashNameCrc name); false when an animation,
// the skeleton or the bone is missing.
bool SampleMoveBone(int32_t bank, int32_t posture, int32_t move, uint32_t bone, float time, Matrix4* out);
bool SampleBasicBone(int32_t bank, uint32_t bone, float time, Matrix4* out);
bool SampleActionBone(int32_t action, uint32_t bone, float time, Matrix4* out);
bool SampleExtraBone(int32_t bank, int32_t extra, uint32_t bone, Matrix4* out);
bool SampleSlotBone(int32_t bank, int32_t slot, uint32_t bone, float time, Matrix4* out);
// The bone pose query of a combo animation id (a combo's animation, its slot among the combo slots).
bool GetAnimationBonePose(int32_t bank, uint8_t animation, uint32_t bone, float time, Matrix4* out);
// The bank's skeleton posed by `upper` at `time` on the upper body and `lower` at `lowerTime` on the
// lower body (the bone itself taken into the upper half); either animation may be null.
bool SampleBankAnimationsBone(int32_t bank, const Animation* upper, float time, const Animation* lower,
                              float lowerTime, uint32_t bone, Matrix4* out);

// What the build found for a bank, for its log line and tests: parts resolved
// (of the table's entries) and those found under the bank's own names.
struct SoldierAnimationBankStats {
    int32_t parts = 0;
    int32_t own = 0;
};
SoldierAnimationBankStats GetSoldierAnimationBankStats(int32_t bank);
