// Soldier animation slots, their part names and the name-to-part table.
#include "Source/soldier/SoldierAnimationNames.h"

#include "Source/soldier/SoldierAnimationParams.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "base/IdTable.h"
#include "base/NameHash.h"

namespace {

// Turns a slot and part into an animation name and, through a hash table, a name hash back into a
// part number, which is slot * 2 plus 0 for upper or 1 for lower. Names are put together from the
// word tables, so a word's place in its table is its slot number within the group. The non-combo
// names are entered when the table is built; combo names join later, in bulk or one by one through
// ComboAnimationPart. Until the table is built the lookups find nothing.
constexpr const char* kPostures[6] = {"stand", "crouch", "prone", "standalert", "crouchalert", "pronealert"};
constexpr const char* kActions[6] = {"shoot", "shoot2", "shoot_secondary", "shoot_secondary2", "charge", "reload"};
constexpr const char* kBasics[38] = {
    "sprint", "jump", "jump_forward", "jump_backward", "jump_left", "jump_right", "landsoft", "landhard", "fall",
    "thrown_flail", "thrown_flyingfront", "thrown_flyingback", "thrown_flyingleft", "thrown_flyingright",
    "thrown_tumblefront", "thrown_tumbleback", "thrown_bouncefrontsoft", "thrown_bouncebacksoft",
    "thrown_landfrontsoft", "thrown_landbacksoft", "stand_getupfront", "stand_getupback", "thrown_restfrontsoft",
    "thrown_restbacksoft", "diveforward", "jetpack_hover", "stand_deadhero", "prone_getup_stand",
    "crouch_getdown_prone", "prone_getup_crouch", "stand_death_forward", "stand_death_backward", "stand_death_left",
    "stand_death_right", "stand_hitfront", "stand_hitback", "stand_hitleft", "stand_hitright"};
// The order is fixed by the slot arithmetic. Offset 19 in the posture move slots gives posture 19
// / 13 = 1 and move 19 % 13 = 6, so its upper part is crouch_runforward_upper.
constexpr const char* kMoves[13] = {"idle_emote", "idle_checkweapon", "idle_lookaround", "turnleft", "turnright",
                                    "walkforward", "runforward", "walkbackward", "runbackward", "walkright",
                                    "runright", "walkleft", "runleft"};

// The table answers 0 for an absent hash, so part number 0 is stored with this bit set to tell it
// apart; the lookup strips the bit again.
constexpr uint32_t kPartFlag = 0x80000000u;
// 512 entries: the 268 non-combo part names and two per combo name (30) fit.
IdTable<uint32_t, 512> s_names;
int s_nameCount = 0;
bool s_built = false;

void Enter(uint32_t hash, int partNumber) {
    // The first entry for a hash keeps its part number. This also lets AddComboNamesToNameTable
    // run again as names are added: those already present are passed over.
    if (hash == 0 || s_names.Find(hash) != 0) return;
    if (s_names.Insert(hash, kPartFlag | static_cast<uint32_t>(partNumber))) ++s_nameCount;
}

}  // namespace

int SlotPosture(int slot) {
    if (IsPostureMoveSlot(slot)) return (slot - kFirstPostureMoveSlot) / 13;
    if (IsPostureActionSlot(slot)) return (slot - kFirstPostureActionSlot) / 6;
    return 0;
}

int SlotNumber(int slot) {
    if (IsBasicSlot(slot)) return slot;
    if (IsPostureMoveSlot(slot)) return (slot - kFirstPostureMoveSlot) % 13;
    if (IsPostureActionSlot(slot)) return (slot - kFirstPostureActionSlot) % 6;
    if (IsComboSlot(slot)) return slot - kFirstComboSlot;
    return 0;
}

int ComboSlotToIndex(int slot) { return IsComboSlot(slot) ? slot - kFirstComboSlot : -1; }

const char* SoldierPostureWord(int posture) { return posture >= 0 && posture < 6 ? kPostures[posture] : nullptr; }
const char* SoldierMoveWord(int move) { return move >= 0 && move < 13 ? kMoves[move] : nullptr; }

std::string SoldierAnimationName(int slot, int part) {
    std::string name;
    if (IsBasicSlot(slot)) {
        name = kBasics[slot];
    } else if (IsPostureMoveSlot(slot)) {
        const int posture = SlotPosture(slot), move = SlotNumber(slot);
        // Both crouching postures take idle_takeknee in place of the look-around word.
        name = std::string(kPostures[posture]) + "_" +
               ((move == kIdleLookAround && (posture == kCrouch || posture == kCrouchAlert)) ? "idle_takeknee"
                                                                                            : kMoves[move]);
    } else if (IsPostureActionSlot(slot)) {
        name = std::string(kPostures[SlotPosture(slot)]) + "_" + kActions[SlotNumber(slot)];
    } else if (IsComboSlot(slot)) {
        const ComboAnimationName* combo = GetComboAnimationName(SlotNumber(slot));
        name = combo != nullptr ? combo->name : "[INVALID_COMBO_ANIMATION]";
    } else {
        return "[INVALID]";
    }
    // Any part other than 0 or 1 leaves the bare name without a suffix.
    if (part == 0) name += "_upper";
    else if (part == 1) name += "_lower";
    return name;
}

void BuildSoldierAnimationNameTable() {
    // Once built, the table is kept until DestroySoldierAnimationNameTable, so callers may ask for
    // it freely and the sync groups are not cleared again.
    if (s_built) return;
    s_names.Clear();
    s_nameCount = 0;
    s_built = true;
    ClearSyncGroups();
    for (int slot = 0; slot < kFirstComboSlot; ++slot)
        for (int part = 0; part < 2; ++part) Enter(HashName(SoldierAnimationName(slot, part).c_str()), slot * 2 + part);
}

void AddComboNamesToNameTable() {
    // The non-combo names have to go in first: with a shared hash the earlier entry wins.
    BuildSoldierAnimationNameTable();
    for (int i = 0, n = GetComboAnimationNameCount(); i < n && ComboSlot(i) < kSoldierSlots; ++i)
        for (int part = 0; part < 2; ++part)
            Enter(HashName(SoldierAnimationName(ComboSlot(i), part).c_str()), ComboSlot(i) * 2 + part);
}

bool HasSoldierAnimationNameTable() { return s_built; }
int GetSoldierAnimationNameCount() { return s_built ? s_nameCount : 0; }

int FindSoldierAnimationPartNumber(uint32_t nameHash) {
    if (!s_built || nameHash == 0) return -1;
    const uint32_t value = s_names.Find(nameHash);
    return value != 0 ? static_cast<int>(value & ~kPartFlag) : -1;
}

SoldierAnimationParams* FindSoldierAnimationPart(uint32_t nameHash) {
    const int part = FindSoldierAnimationPartNumber(nameHash);
    return part >= 0 && part < kSoldierParts ? GetSoldierAnimationParams(part) : nullptr;
}

SoldierAnimationParams* ComboAnimationPart(int comboIndex, int part) {
    if (comboIndex < 0 || !s_built || ComboSlot(comboIndex) >= kSoldierSlots || part < 0 || part > 1) return nullptr;
    const int slot = ComboSlot(comboIndex);
    const uint32_t hash = HashName(SoldierAnimationName(slot, part).c_str());
    // The result is picked by slot and does not depend on this entry; adding the hash lets later
    // lookups by name reach the same part.
    if (FindSoldierAnimationPartNumber(hash) < 0) Enter(hash, slot * 2 + part);
    return GetSoldierAnimationParams(slot * 2 + part);
}

void DestroySoldierAnimationNameTable() {
    s_names.Clear();
    s_nameCount = 0;
    // Lowering the flag makes lookups answer -1 at once and lets the next build fill the table
    // anew.
    s_built = false;
    ClearSyncGroups();
}
