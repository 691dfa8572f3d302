// Stand-in for the soldier's animation bank tables and first-person model until soldier animation is built: 64
// bank names, 16 skeleton banks by name (parents only checked to be known) with their low-resolution bank among 12,
// the low-resolution skeletons named, the five base weapon banks and up to 15 more registered from them, 30 soldier
// animation banks (skeleton and weapon bank pairs), 64 animation lengths entered by hand (no animation loads) and a
// shown flag per local player.
#include "Source/soldier/SoldierAnimationServices.h"

#include <cstdio>

#include "base/NameHash.h"

namespace {
constexpr int32_t kMaxBanks = 64;
uint32_t s_banks[kMaxBanks];
int32_t s_bankCount = 0;
bool s_shown[2] = {false, false};
constexpr int32_t kMaxSkeletons = 16;
constexpr int32_t kMaxLowRes = 12;
uint32_t s_skeletons[kMaxSkeletons] = {HashName("human")};
int32_t s_skeletonLowRes[kMaxSkeletons] = {-1};
int32_t s_skeletonCount = 1;
uint32_t s_lowRes[kMaxLowRes];
int32_t s_lowResCount = 0;
uint32_t s_lowResSkeletons[kMaxLowRes];   // skeletons given shared low-resolution animators
int32_t s_lowResSkeletonCount = 0;

int32_t FindName(const uint32_t* names, int32_t count, uint32_t hash) {
    for (int32_t i = 0; i < count; ++i)
        if (names[i] == hash) return i;
    return -1;
}

bool ParentKnown(const uint32_t* names, int32_t count, const char* name, const char* parentName) {
    if (parentName == nullptr || parentName[0] == 0 || HashName(parentName) == HashName(name)) return true;
    return HashName(parentName) == HashName("root") || FindName(names, count, HashName(parentName)) >= 0;
}

struct AnimationLength {
    int32_t bank;
    uint32_t hash;
    int32_t frames;
};
constexpr int32_t kMaxLengths = 64;
constexpr int32_t kMaxSoldierBanks = 30;
SoldierAnimationBank s_soldierBanks[kMaxSoldierBanks];
constexpr int32_t kMaxWeaponBanks = 20;
constexpr WeaponBank kBaseWeaponBanks[5] = {
    {"rifle", HashName("rifle"), -1, 0, 1},  {"bazooka", HashName("bazooka"), -1, 0, 1},
    {"tool", HashName("tool"), -1, 0, 0},    {"pistol", HashName("pistol"), -1, 2, 1},
    {"melee", HashName("melee"), -1, 2, 0},
};
WeaponBank s_weaponBanks[kMaxWeaponBanks] = {kBaseWeaponBanks[0], kBaseWeaponBanks[1], kBaseWeaponBanks[2],
                                             kBaseWeaponBanks[3], kBaseWeaponBanks[4]};
int32_t s_weaponBankCount = 5;
int32_t s_soldierBankCount = 0;
AnimationLength s_lengths[kMaxLengths];
int32_t s_lengthCount = 0;
}  // namespace

int32_t RegisterSkeletonBank(const char* name, const char* parentName) {
    if (name == nullptr || name[0] == 0) return -1;
    const int32_t found = FindName(s_skeletons, s_skeletonCount, HashName(name));
    if (found >= 0) return found;
    if (s_skeletonCount >= kMaxSkeletons || !ParentKnown(s_skeletons, s_skeletonCount, name, parentName)) return -1;
    s_skeletons[s_skeletonCount] = HashName(name);
    s_skeletonLowRes[s_skeletonCount] = -1;
    return s_skeletonCount++;
}

int32_t SetLowResSkeletonBank(int32_t skeletonIndex, const char* name, const char* parentName) {
    if (skeletonIndex < 0 || skeletonIndex >= s_skeletonCount || name == nullptr || name[0] == 0) return -1;
    int32_t index = FindName(s_lowRes, s_lowResCount, HashName(name));
    if (index < 0) {
        if (s_lowResCount >= kMaxLowRes || !ParentKnown(s_lowRes, s_lowResCount, name, parentName)) return -1;
        s_lowRes[s_lowResCount] = HashName(name);
        index = s_lowResCount++;
    }
    s_skeletonLowRes[skeletonIndex] = index;
    return index;
}

int32_t GetLowResSkeletonBank(int32_t skeletonIndex) {
    return skeletonIndex >= 0 && skeletonIndex < s_skeletonCount ? s_skeletonLowRes[skeletonIndex] : -1;
}

void RegisterLowResSkeleton(const char* name, const char*) {
    if (name == nullptr || name[0] == 0 || FindName(s_lowResSkeletons, s_lowResSkeletonCount, HashName(name)) >= 0) return;
    if (s_lowResSkeletonCount < kMaxLowRes) s_lowResSkeletons[s_lowResSkeletonCount++] = HashName(name);
}

int32_t GetSoldierAnimationFrames(int32_t bank, uint32_t animationHash) {
    for (int32_t i = 0; i < s_lengthCount; ++i)
        if (s_lengths[i].bank == bank && s_lengths[i].hash == animationHash) return s_lengths[i].frames;
    return 0;
}

bool SetSoldierAnimationFrames(int32_t bank, uint32_t animationHash, int32_t frames) {
    for (int32_t i = 0; i < s_lengthCount; ++i)
        if (s_lengths[i].bank == bank && s_lengths[i].hash == animationHash) {
            s_lengths[i].frames = frames;
            return true;
        }
    if (s_lengthCount >= kMaxLengths) return false;
    s_lengths[s_lengthCount++] = {bank, animationHash, frames};
    return true;
}

int32_t RegisterAnimationBankName(const char* name) {
    const uint32_t id = HashName(name);
    for (int32_t i = 0; i < s_bankCount; ++i)
        if (s_banks[i] == id) return i;
    if (s_bankCount >= kMaxBanks) return -1;
    s_banks[s_bankCount] = id;
    return s_bankCount++;
}

void ResetFirstPersonModel(int32_t localPlayer, bool shown) {
    if (localPlayer == 0 || localPlayer == 1) s_shown[localPlayer] = shown;
}

bool IsFirstPersonModelShown(int32_t localPlayer) {
    return (localPlayer == 0 || localPlayer == 1) && s_shown[localPlayer];
}

int32_t FindSoldierAnimationBank(int32_t skeletonIndex, int32_t weaponBankIndex) {
    for (int32_t i = 0; i < s_soldierBankCount; ++i)
        if (s_soldierBanks[i].skeleton == skeletonIndex && s_soldierBanks[i].weaponBank == weaponBankIndex) return i;
    return -1;
}

int32_t AddSoldierAnimationBank(int32_t skeletonIndex, int32_t weaponBankIndex) {
    const int32_t found = FindSoldierAnimationBank(skeletonIndex, weaponBankIndex);
    if (found >= 0 || s_soldierBankCount >= kMaxSoldierBanks) return found;
    s_soldierBanks[s_soldierBankCount] = {skeletonIndex, weaponBankIndex};
    return s_soldierBankCount++;
}

const WeaponBank* GetWeaponBank(int32_t index) {
    return index >= 0 && index < s_weaponBankCount ? &s_weaponBanks[index] : nullptr;
}

int32_t FindWeaponBank(const char* name) {
    const uint32_t hash = name != nullptr ? HashName(name) : 0;
    for (int32_t i = 0; hash != 0 && i < s_weaponBankCount; ++i)
        if (s_weaponBanks[i].hash == hash) return i;
    return -1;
}

int32_t RegisterWeaponBank(const char* name, const char* baseName, const char* alertMode) {
    if (const int32_t found = FindWeaponBank(name); found >= 0) return found;
    const int32_t base = FindWeaponBank(baseName);
    if (name == nullptr || name[0] == 0 || base < 0 || s_weaponBankCount >= kMaxWeaponBanks) return -1;
    WeaponBank bank = s_weaponBanks[base];
    std::snprintf(bank.name, sizeof bank.name, "%s", name);
    bank.hash = HashName(name);
    bank.parent = base;
    const uint32_t mode = alertMode != nullptr ? HashName(alertMode) : 0;
    if (mode == HashName("alert")) bank.alert = 1;
    else if (mode == HashName("noalert")) bank.alert = 0;
    s_weaponBanks[s_weaponBankCount] = bank;
    return s_weaponBankCount++;
}

const SoldierAnimationBank* GetSoldierAnimationBank(int32_t index) {
    return index >= 0 && index < s_soldierBankCount ? &s_soldierBanks[index] : nullptr;
}

void ClearAnimationBankNames() {
    s_soldierBankCount = 0;
    s_weaponBankCount = 5;
    s_bankCount = 0;
    s_skeletonCount = 1;
    s_skeletonLowRes[0] = -1;
    s_lowResCount = 0;
    s_lowResSkeletonCount = 0;
    s_lengthCount = 0;
}

uint32_t GetExtraAnimation(int32_t, int32_t) { return 0; }   // no extra animations are loaded
