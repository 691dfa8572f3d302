// The seats a vehicle (hover, flyer) carries besides its own: its turrets in
// slot order and its passenger seats, with the pilot seat's aimers, started
// and stopped with the vehicle and deleted with it.
//
//   VehicleSeats seats{aimers_, turrets_, &turretCount_, passengers_};
//   StartVehicleSeatThreads(seats);      // after the vehicle's own threads
//   DeleteVehicleSeats(*this, seats);    // the vehicle's destructor
//
// Main thread only.
#pragma once

#include <cstdint>

class Aimer;
class GameObject;
class MountedTurret;
class PassengerSlot;

struct VehicleSeats {
    static constexpr int kAimers = 4;
    static constexpr int kPassengers = 4;
    Aimer** aimers;                // kAimers
    MountedTurret** turrets;       // *turretCount of them
    uint8_t* turretCount;
    PassengerSlot** passengers;    // kPassengers
};

void StartVehicleSeatThreads(const VehicleSeats& seats);
// The reverse order of StartVehicleSeatThreads.
void StopVehicleSeatThreads(const VehicleSeats& seats);
// The passenger seats and turrets deleted (the turrets taken off the vehicle's seat list first).
void DeleteVehicleSeats(GameObject& vehicle, const VehicleSeats& seats);
