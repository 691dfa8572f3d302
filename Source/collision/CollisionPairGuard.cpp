/*
 * Running guards form a linked stack through s_innermost and outer_; the destructor pops by
 * restoring outer_, so guards must die in reverse order of construction.
 */
#include "Source/collision/CollisionPairGuardLocal.h"

namespace {
CollisionPairGuard* s_innermost = nullptr;
}

CollisionPairGuard::CollisionPairGuard(const CollisionObject* a, const CollisionObject* b)
    : a_(a), b_(b), outer_(s_innermost) {
    s_innermost = this;
}

CollisionPairGuard::~CollisionPairGuard() { s_innermost = outer_; }

void CollisionPairGuard::MarkGone(const CollisionObject* object) {
    for (CollisionPairGuard* g = s_innermost; g != nullptr; g = g->outer_) {
        if (g->a_ == object || g->b_ == object) g->gone_ = true;
    }
}
