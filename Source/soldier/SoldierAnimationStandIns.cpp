// Stand-in for the soldier's animation bank table and first-person model until soldiers are built: a table of
// 64 bank names and a shown flag per local player.
#include "Source/soldier/SoldierAnimationServices.h"

#include "base/NameHash.h"

namespace {
constexpr int32_t kMaxBanks = 64;
uint32_t s_banks[kMaxBanks];
int32_t s_bankCount = 0;
bool s_shown[2] = {false, false};
}  // namespace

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

void ClearAnimationBankNames() { s_bankCount = 0; }
