// Soldier services other classes call: animation bank names, skeleton banks
// and the local player's first-person model.
//
//   int32_t bank = RegisterSkeletonBank("wookiee", "human");   // -1 when refused
//   int32_t bank = RegisterAnimationBankName("rifle");   // -1 when the table is full
//   ResetFirstPersonModel(0, true);                       // local player 0's first-person model shown
//   int32_t frames = GetSoldierAnimationFrames(bank, HashName("stand_getupfront"));   // 0: not loaded
//   const SoldierAnimationBank* pair = GetSoldierAnimationBank(bank);   // null: never added
//   if (pair && GetWeaponBank(pair->weaponBank) && GetWeaponBank(pair->weaponBank)->alert) ...
#pragma once

#include <cstdint>

// The bank's index (the same name gives the same index); -1 when the table is full.
int32_t RegisterAnimationBankName(const char* name);
// The extra (seat or combo) animation `index` of an animation bank; 0 when it has none.
uint32_t GetExtraAnimation(int32_t bank, int32_t index);
// Shows (true) or hides local player 0's or 1's first-person model.
void ResetFirstPersonModel(int32_t localPlayer, bool shown);
bool IsFirstPersonModelShown(int32_t localPlayer);
void ClearAnimationBankNames();
// The skeleton bank of a name (the same name gives the same index; 0 is the
// default soldier's); -1 when the table is full or the parent is unknown.
int32_t RegisterSkeletonBank(const char* name, const char* parentName);
// The low-resolution bank entered for a skeleton bank; -1 for an invalid index or a full table.
int32_t SetLowResSkeletonBank(int32_t skeletonIndex, const char* name, const char* parentName);
// The low-resolution bank a skeleton bank draws with; -1 when none was set.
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
// The weapon bank of `name`: the registered one, else one registered from the
// bank `baseName` with its alert postures by `alertMode` ("alert", "noalert",
// else the base's); -1 when the base is unknown or the registry (20) is full.
int32_t RegisterWeaponBank(const char* name, const char* baseName, const char* alertMode);
// A soldier animation bank: a skeleton bank and weapon bank pair.
struct SoldierAnimationBank {
    int32_t skeleton;
    int32_t weaponBank;
};
// Null for a pair never added.
const SoldierAnimationBank* GetSoldierAnimationBank(int32_t index);
// Frames (30 a second) of the named animation in a soldier animation bank; 0 when the bank lacks it.
int32_t GetSoldierAnimationFrames(int32_t bank, uint32_t animationHash);
// Enters an animation's length into a bank as its animations load; false when the table is full.
bool SetSoldierAnimationFrames(int32_t bank, uint32_t animationHash, int32_t frames);
