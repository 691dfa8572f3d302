// Soldier services other classes call: the soldier animation registries
// (skeletons, low-resolution skeletons, weapon banks, skeleton and weapon
// bank pairs, extra animation names, melee combo names and sets) and the
// local player's first-person model. Registries answer an index, -1 for none
// or full; indices hold until ResetSoldierAnimationBanks (mission start).
//
//   int32_t bank = RegisterSkeletonBank("tst_beast", "human");   // -1 when refused
//   int32_t bank = RegisterWeaponBank("human_smg", "rifle", "alert");   // "smg" under "rifle"
//   int32_t name = RegisterAnimationBankName("turret");   // -1 when the table is full
//   ResetFirstPersonModel(0, true);                       // local player 0's first-person model shown
//   int32_t frames = GetSoldierAnimationFrames(bank, HashName("stand_getupfront"));   // 0: not resolved
//   const SoldierAnimationBank* pair = GetSoldierAnimationBank(bank);   // null: never added
//   if (pair && GetWeaponBank(pair->weaponBank) && GetWeaponBank(pair->weaponBank)->alert) ...
#pragma once

#include <cstdint>

// An extra animation name's index (the same name gives the same index); -1 when 10 exist.
int32_t RegisterAnimationBankName(const char* name);
int32_t GetAnimationBankNameCount();
// Extra name i (its NameHash); 0 outside.
uint32_t GetAnimationBankNameHash(int32_t index);
// Extra name i's text; null outside.
const char* GetAnimationBankName(int32_t index);
// The extra (seat or combo) animation `index` of an animation bank; 0 when it has none.
uint32_t GetExtraAnimation(int32_t bank, int32_t index);
// Shows (true) or hides local player 0's or 1's first-person model.
void ResetFirstPersonModel(int32_t localPlayer, bool shown);
bool IsFirstPersonModelShown(int32_t localPlayer);
// ResetSoldierAnimationBanks (SoldierLevelServices.h) and the low-resolution skeletons forgotten.
void ClearAnimationBankNames();
// The skeleton bank of a name (the same name gives the same index; 0 is
// "human"): a new one under `parentName` (none: "human"; the name itself or
// "root": a root); -1 when 16 exist or the parent is unknown.
int32_t RegisterSkeletonBank(const char* name, const char* parentName);
// A skeleton bank entry; 0 ("human", low resolution "humanlz") is there from the start.
struct SkeletonBank {
    char name[32];
    uint32_t hash;
    int32_t parent;   // the own index for a root
    int32_t lowRes;   // index in the low-resolution registry
};
// Null outside the registry.
const SkeletonBank* GetSkeletonBank(int32_t index);
int32_t GetSkeletonBankCount();
// A low-resolution skeleton entry (12 at most; 0 is "humanlz").
struct LowResSkeletonBank {
    char name[32];
    uint32_t hash;
    int32_t parent;
};
const LowResSkeletonBank* GetLowResSkeletonRecord(int32_t index);
int32_t GetLowResSkeletonCount();
// Depth-first walks of the parent trees: 0 first, -1 after the last.
int32_t FirstSkeletonBank();
int32_t NextSkeletonBank(int32_t index);
int32_t FirstWeaponBank();
int32_t NextWeaponBank(int32_t index);
// The low-resolution bank entered for a skeleton bank (same parent rules, default
// "humanlz"); -1 for an invalid index, an unknown parent or a full table.
int32_t SetLowResSkeletonBank(int32_t skeletonIndex, const char* name, const char* parentName);
// The low-resolution bank a skeleton bank draws with (0 until set); -1 for an invalid index.
int32_t GetLowResSkeletonBank(int32_t skeletonIndex);
// A low-resolution skeleton whose shared animators are built after loading.
void RegisterLowResSkeleton(const char* name, const char* parentName);
// The soldier animation bank of a skeleton bank and weapon animation bank pair, appended when new; -1 when 30 exist.
int32_t AddSoldierAnimationBank(int32_t skeletonIndex, int32_t weaponBankIndex);
// -1 when the pair was never added.
int32_t FindSoldierAnimationBank(int32_t skeletonIndex, int32_t weaponBankIndex);
// Weapon bank registry entry; the five base banks 0-4 ("rifle", "bazooka", "tool",
// "pistol", "melee") are there from the start.
struct WeaponBank {
    char name[32];
    uint32_t hash;
    int32_t comboSet;   // melee combo set; -1 for an ordinary bank
    int32_t parent;     // the own index for a root
    uint8_t alert;      // 1: the bank has standalert, crouchalert and pronealert
};
// Null outside the registry.
const WeaponBank* GetWeaponBank(int32_t index);
// The registered weapon bank of a name; -1 when there is none.
int32_t FindWeaponBank(const char* name);
// The weapon bank of `name` less everything up to its first underscore
// ("human_rifle" is "rifle"): the registered ordinary bank, else a new one
// under `parentName` (the same prefix rule; the name itself or "root": a
// root) with its alert postures by `alertWord` ("alert", "noalert", else the
// parent's); -1 without a parent name, for an unknown parent or when 20 exist.
int32_t RegisterWeaponBank(const char* name, const char* parentName, const char* alertWord);
// A melee weapon bank of a combo set (found or added by the set's name): an
// existing bank of that name and set whose base is "melee", else a new one
// under a parent whose base is "melee"; -1 otherwise or for a missing name.
int32_t RegisterComboWeaponBank(const char* name, const char* parentName, const char* comboSetName);
// The ordinary bank (no combo set) of a name or hash; -1 when none.
int32_t FindWeaponBankByHash(uint32_t hash);
// The first bank of a hash, combo set or not; -1 when none.
int32_t FindWeaponBankAnyByHash(uint32_t hash);
// The base bank (0-4) a bank derives from; a bank above 4 that is a root answers itself.
int32_t GetBaseAnimationBank(int32_t bank);
int32_t GetWeaponBankCount();
// A soldier animation bank: a skeleton bank and weapon bank pair.
struct SoldierAnimationBank {
    int32_t skeleton;
    int32_t weaponBank;
};
// Null for a pair never added; pairs 0-4 are "human" with the base banks 0-4.
const SoldierAnimationBank* GetSoldierAnimationBank(int32_t index);
int32_t GetSoldierAnimationBankCount();

// Melee combo animation names (30) and the sets that list them (16; the sets'
// lists are consecutive runs in one array of 256 name indices, each set's
// names added before the next set's).
struct ComboAnimationName {
    char name[32];
    uint32_t hash;
};
struct ComboAnimationSet {
    uint32_t hash;
    int32_t count;
    int32_t start;
};
int32_t FindOrAddComboSet(uint32_t hash);
// The name's index: the set's own name of that hash, else the name found or
// added and appended to the set; -1 when something is full or the set's run
// can no longer grow.
int32_t AddComboAnimationName(int32_t set, const char* name);
// The position of the name index in the set, appended when absent; the set's
// count when it cannot be appended.
int32_t AddComboAnimationIndex(int32_t set, int32_t nameIndex);
// The position of the name index in the set, the set's count when absent.
int32_t ComboIndexPosition(int32_t set, int32_t nameIndex);
const ComboAnimationName* GetComboAnimationName(int32_t index);
int32_t GetComboAnimationNameCount();
const ComboAnimationSet* GetComboAnimationSet(int32_t index);
// Name index `position` of a set's list; -1 outside.
int32_t GetComboSetEntry(int32_t set, int32_t position);
// Frames (30 a second) of a slot's animation (its unsuffixed name's NameHash,
// "stand_getupfront") in a soldier animation bank, the lower part's when
// both exist; 0 when the bank's table lacks it.
int32_t GetSoldierAnimationFrames(int32_t bank, uint32_t animationHash);
