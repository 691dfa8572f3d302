// Stand-in for the low-resolution skeleton sets and the first-person model until they are built: the low-resolution skeletons named (12), and a shown flag per local player.
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/NameHash.h"

namespace {
bool s_shown[2] = {false, false};
constexpr int32_t kMaxLowRes = 12;
uint32_t s_lowResSkeletons[kMaxLowRes];   // skeletons given shared low-resolution animators
int32_t s_lowResSkeletonCount = 0;

}  // namespace

void RegisterLowResSkeleton(const char* name, const char*) {
    if (name == nullptr || name[0] == 0) return;
    for (int32_t i = 0; i < s_lowResSkeletonCount; ++i)
        if (s_lowResSkeletons[i] == HashName(name)) return;
    if (s_lowResSkeletonCount < kMaxLowRes) s_lowResSkeletons[s_lowResSkeletonCount++] = HashName(name);
}

void ResetFirstPersonModel(int32_t localPlayer, bool shown) {
    if (localPlayer == 0 || localPlayer == 1) s_shown[localPlayer] = shown;
}

bool IsFirstPersonModelShown(int32_t localPlayer) {
    return (localPlayer == 0 || localPlayer == 1) && s_shown[localPlayer];
}

void ClearAnimationBankNames() {
    ResetSoldierAnimationBanks();
    s_lowResSkeletonCount = 0;
}
