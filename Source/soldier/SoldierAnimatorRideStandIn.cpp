// Stand-in for the soldier animator's share of rides and directional jumps until soldier animation is built: each
// call is recorded, the pose does not change, and every jump is taken.
#include "Source/soldier/SoldierAnimator.h"

void SoldierAnimator::MoveWithPlatform(const Matrix4& previousLocal, const Matrix4& body) {
    ++platformMoves_;
    lastPlatformLocal_ = previousLocal;
    lastPlatformBody_ = body;
}

bool SoldierAnimator::StartDirectionalJump(float, float, bool) {
    ++directionalJumps_;
    return true;
}
