// Soldier animation slots and their names. A slot (0-163; 164 none) is a
// basic animation (0-37), a posture movement (38 + posture x 13 + move), a
// posture action (116 + posture x 6 + action) or a melee combo (134 + combo
// name index); each has an upper (part 0) and a lower (part 1) part, addressed
// as slot x 2 + part. A part's name joins the words ("stand_runforward_lower");
// the name-to-part table finds a part's parameter record by that name's
// NameHash.
//
//   std::string name = SoldierAnimationName(PostureMoveSlot(kStand, kRunForward), 1);   // "stand_runforward_lower"
//   BuildSoldierAnimationNameTable();
//   SoldierAnimationParams* p = FindSoldierAnimationPart(HashName("stand_runforward_lower"));
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct SoldierAnimationParams;

constexpr int kSoldierSlots = 164;
constexpr int kSoldierParts = 2 * kSoldierSlots;
constexpr int kFirstPostureMoveSlot = 38;
constexpr int kFirstPostureActionSlot = 116;
constexpr int kFirstComboSlot = 134;
constexpr int kNoSoldierSlot = 164;

// Postures, moves, actions and the basic animations by their numbers.
enum SoldierPosture { kStand, kCrouch, kProne, kStandAlert, kCrouchAlert, kProneAlert };
enum SoldierMove {
    kIdleEmote, kIdleCheckWeapon, kIdleLookAround, kTurnLeft, kTurnRight, kWalkForward, kRunForward,
    kWalkBackward, kRunBackward, kWalkRight, kRunRight, kWalkLeft, kRunLeft
};
enum SoldierAction { kShoot, kShoot2, kShootSecondary, kShootSecondary2, kCharge, kReload };
enum SoldierBasicAnimation {
    kSprint, kJump, kJumpForward, kJumpBackward, kJumpLeft, kJumpRight, kLandSoft, kLandHard, kFall, kThrownFlail,
    kThrownFlyingFront, kThrownFlyingBack, kThrownFlyingLeft, kThrownFlyingRight, kThrownTumbleFront,
    kThrownTumbleBack, kThrownBounceFrontSoft, kThrownBounceBackSoft, kThrownLandFrontSoft, kThrownLandBackSoft,
    kStandGetUpFront, kStandGetUpBack, kThrownRestFrontSoft, kThrownRestBackSoft, kDiveForward, kJetpackHover,
    kStandDeadHero, kProneGetUpStand, kCrouchGetDownProne, kProneGetUpCrouch, kStandDeathForward,
    kStandDeathBackward, kStandDeathLeft, kStandDeathRight, kStandHitFront, kStandHitBack, kStandHitLeft,
    kStandHitRight
};

constexpr int PostureMoveSlot(int posture, int move) { return kFirstPostureMoveSlot + posture * 13 + move; }
constexpr int PostureActionSlot(int posture, int action) { return kFirstPostureActionSlot + posture * 6 + action; }
constexpr int ComboSlot(int index) { return kFirstComboSlot + index; }
constexpr bool IsBasicSlot(int slot) { return slot >= 0 && slot < kFirstPostureMoveSlot; }
constexpr bool IsPostureMoveSlot(int slot) { return slot >= kFirstPostureMoveSlot && slot < kFirstPostureActionSlot; }
constexpr bool IsPostureActionSlot(int slot) { return slot >= kFirstPostureActionSlot && slot < kFirstComboSlot; }
constexpr bool IsComboSlot(int slot) { return slot >= kFirstComboSlot && slot < kSoldierSlots; }
// The posture of a movement or action slot, else 0.
int SlotPosture(int slot);
// The basic number, move, action or combo index of a slot; 0 for 164 or above.
int SlotNumber(int slot);
// The combo index of a combo slot, -1 otherwise.
int ComboSlotToIndex(int slot);

// The name of a slot's part: part 0 adds "_upper", 1 "_lower", 2 nothing.
// An unnamed combo gives "[INVALID_COMBO_ANIMATION]" with the suffix, a slot
// outside the four groups "[INVALID]" alone.
std::string SoldierAnimationName(int slot, int part);
// The word of a posture, move or action (null outside).
const char* SoldierPostureWord(int posture);
const char* SoldierMoveWord(int move);

// Builds the name-to-part table once (the upper and lower names of the 134
// slots below the combos) and the sync-group table of the parameters.
void BuildSoldierAnimationNameTable();
// Adds the two part names of every registered combo name not yet there.
void AddComboNamesToNameTable();
bool HasSoldierAnimationNameTable();
int GetSoldierAnimationNameCount();
// The part number (slot x 2 + part) of a part name's hash, -1 when absent.
int FindSoldierAnimationPartNumber(uint32_t nameHash);
// The parameter record of a part name's hash; null without the table, for
// an absent name or a part number of 328 or more.
SoldierAnimationParams* FindSoldierAnimationPart(uint32_t nameHash);
// The record of a combo's part, its name entered first when missing; null
// for combo -1 or without the table.
SoldierAnimationParams* ComboAnimationPart(int comboIndex, int part);
// Frees the name table and the sync groups (an absent table is no error).
void DestroySoldierAnimationNameTable();
