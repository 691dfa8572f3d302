// The contact record handed to collision responses. One current record per
// collision state (GetCollisionContact); tests fill it, responses read it.
//
//   bool OnCollision(CollisionContact& c, CollisionObject* other, ContactPlanes* planes) override {
//       PushOut(c.depth, c.normal, planes);    // move out along the normal
//   }
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct CollisionContact {
    Vector3 point;           // written only by point and mesh tests
    Vector3 normal;          // unit, from the other object towards the one told
    float depth = 0.0f;      // how far the told object must move along the normal
    uint8_t body = 0;        // body index in the told object's model
    uint8_t otherBody = 0;   // body index in the other object's model
};
