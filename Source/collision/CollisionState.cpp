/*
 * Keeps both states in static storage and switches one pointer between them, so a reference
 * fetched before a select still names the earlier state.
 */
#include "Source/collision/CollisionStateLocal.h"

CollisionState::CollisionState() {
    for (uint64_t& row : pairMatrix) row = ~0ull;
}

namespace {
CollisionState s_states[2];
CollisionState* s_current = &s_states[0];
}

CollisionState& GetCollisionState() { return *s_current; }
void SelectPrimaryCollisionState() { s_current = &s_states[0]; }
void SelectSecondaryCollisionState() { s_current = &s_states[1]; }
