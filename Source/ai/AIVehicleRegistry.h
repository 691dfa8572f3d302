// AIVehicleRegistry: the vehicles, remote terminals and mounted turrets the AI
// knows of, whose free seats bots may choose to take, and the seat offer a
// vehicle's driver makes to the bots nearby. Each joins when it is made and
// leaves when it goes; a second Add of one object does nothing.
//
//   AIVehicleRegistry::Add(hover);      // the vehicle's construction
//   AIVehicleRegistry::Remove(hover);   // its destruction
//   AIOfferVehicleSeats(hover, driver); // the driver's call to board
//   GameObject* near[10];
//   int32_t n = AIVehicleRegistry::FindNear(point, 50.0f, near, 10);
//   AIPickupRequest::Update(character, post);   // a trooper sets out and asks for a ride
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Character;
class CommandPost;
class Controllable;
class GameObject;

class AIVehicleRegistry {
public:
    static void Add(GameObject* vehicle);
    static void Remove(GameObject* vehicle);
    static bool Contains(const GameObject* vehicle);
    static int32_t GetCount();
    // Registered vehicles within the radius of the point, at most `max`.
    static int32_t FindNear(const Vector3& point, float radius, GameObject** out, int32_t max);
};

class AIPickupRequest {
public:
    // Makes or renews the character's request for a ride towards the post.
    static void Update(Character* character, CommandPost* post);
};

// The driver `occupant` of `vehicle` calls the bots nearby to its free seats.
void AIOfferVehicleSeats(GameObject* vehicle, Controllable* occupant);
// Seat offers made so far (tests).
int32_t GetAIVehicleSeatOfferCount();
