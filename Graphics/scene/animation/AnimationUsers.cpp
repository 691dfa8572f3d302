// The users of the animation bank table that keep parts of its banks.
#include "Graphics/scene/animation/AnimationUsersLocal.h"

#include "Graphics/scene/Red3DModelAnimator.h"

void ForgetAnimationUsers() { Red3DModelAnimator::ForgetAll(); }

void DropAnimationUsersIn(const void* begin, const void* end) { Red3DModelAnimator::DropIn(begin, end); }
