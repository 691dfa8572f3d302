// The scratch state shared by one collision world's tests: the current
// contact record, the 64 by 64-bit body-pair matrix, the solid answer of the
// object under test and the response-applied flag. Two copies exist (the
// primary world and a network host's client-side world); one is selected.
//
//   CollisionContact& c = GetCollisionContact();
//   SelectSecondaryCollisionState();   // the client-side copy
#pragma once

#include <cstdint>

#include "Source/collision/CollisionContact.h"

struct CollisionState {
    static constexpr int kMaxBodies = 64;

    CollisionContact contact;
    // Row i: the other object's bodies that body i of the tested object is
    // tested against. Every bit set at start.
    uint64_t pairMatrix[kMaxBodies];
    bool testedIsSolid = true;      // published by CollideWith for the mesh tests
    bool responseApplied = false;   // a body test already called the responses

    CollisionState();
};

CollisionState& GetCollisionState();
inline CollisionContact& GetCollisionContact() { return GetCollisionState().contact; }
void SelectPrimaryCollisionState();
void SelectSecondaryCollisionState();
