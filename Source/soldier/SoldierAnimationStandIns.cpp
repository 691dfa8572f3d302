// Stand-in for the first-person model until it is built: a shown flag per local player.
#include "Source/soldier/SoldierAnimationServices.h"

namespace {
bool s_shown[2] = {false, false};
}  // namespace

void ResetFirstPersonModel(int32_t localPlayer, bool shown) {
    if (localPlayer == 0 || localPlayer == 1) s_shown[localPlayer] = shown;
}

bool IsFirstPersonModelShown(int32_t localPlayer) {
    return (localPlayer == 0 || localPlayer == 1) && s_shown[localPlayer];
}
