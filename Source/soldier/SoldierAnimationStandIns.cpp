// Stand-in for the soldier animation tables' clip lengths and extra animations, the low-resolution skeleton sets and the first-person model until they are built: 64 animation lengths entered by hand (no animation loads), no extra animations, the low-resolution skeletons named (12), and a shown flag per local player.
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/NameHash.h"

namespace {
bool s_shown[2] = {false, false};
constexpr int32_t kMaxLowRes = 12;
uint32_t s_lowResSkeletons[kMaxLowRes];   // skeletons given shared low-resolution animators
int32_t s_lowResSkeletonCount = 0;

struct AnimationLength {
    int32_t bank;
    uint32_t hash;
    int32_t frames;
};
constexpr int32_t kMaxLengths = 64;
AnimationLength s_lengths[kMaxLengths];
int32_t s_lengthCount = 0;
}  // namespace

void RegisterLowResSkeleton(const char* name, const char*) {
    if (name == nullptr || name[0] == 0) return;
    for (int32_t i = 0; i < s_lowResSkeletonCount; ++i)
        if (s_lowResSkeletons[i] == HashName(name)) return;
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

void ResetFirstPersonModel(int32_t localPlayer, bool shown) {
    if (localPlayer == 0 || localPlayer == 1) s_shown[localPlayer] = shown;
}

bool IsFirstPersonModelShown(int32_t localPlayer) {
    return (localPlayer == 0 || localPlayer == 1) && s_shown[localPlayer];
}

void ClearAnimationBankNames() {
    ResetSoldierAnimationBanks();
    s_lowResSkeletonCount = 0;
    s_lengthCount = 0;
}

uint32_t GetExtraAnimation(int32_t, int32_t) { return 0; }   // no extra animations are loaded
