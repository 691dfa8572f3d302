// Stand-in for the soldier animator's share of a ride until soldier animation is built: the move is recorded and the
// pose does not change.
#include "Source/soldier/SoldierAnimator.h"

void SoldierAnimator::MoveWithPlatform(const Matrix4& previousLocal, const Matrix4& body) {
    ++platformMoves_;
    lastPlatformLocal_ = previousLocal;
    lastPlatformBody_ = body;
}
