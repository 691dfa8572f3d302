// AIVehicleRegistry: the vehicles, remote terminals and mounted turrets the AI
// knows of, whose free seats bots may choose to take, and the seat offer a
// vehicle's driver makes to the bots nearby. Each joins when it is made and
// leaves when it goes; a second Add of one object does nothing.
//
//   AIVehicleRegistry::Add(hover);      // the vehicle's construction
//   AIVehicleRegistry::Remove(hover);   // its destruction
//   AIOfferVehicleSeats(hover, driver); // the driver's call to board
//
// Main thread only.
#pragma once

#include <cstdint>

class Controllable;
class GameObject;

class AIVehicleRegistry {
public:
    static void Add(GameObject* vehicle);
    static void Remove(GameObject* vehicle);
    static bool Contains(const GameObject* vehicle);
    static int32_t GetCount();
};

// The driver `occupant` of `vehicle` calls the bots nearby to its free seats.
void AIOfferVehicleSeats(GameObject* vehicle, Controllable* occupant);
// Seat offers made so far (tests).
int32_t GetAIVehicleSeatOfferCount();
