// The AI vehicle registry and the pick-up requests: the vehicles in play that
// offer seats, found near a point, and a trooper's standing request to be
// picked up on its way.
//
//   GameObject* near[10];
//   int32_t n = AIVehicleRegistry::FindNear(point, 50.0f, near, 10);
//   AIPickupRequest::Update(character, post);   // the trooper sets out
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Character;
class CommandPost;
class GameObject;

class AIVehicleRegistry {
public:
    // Registered vehicles within the radius of the point, at most `max`.
    static int32_t FindNear(const Vector3& point, float radius, GameObject** out, int32_t max);
};

class AIPickupRequest {
public:
    // Makes or renews the character's request for a ride towards the post.
    static void Update(Character* character, CommandPost* post);
};
