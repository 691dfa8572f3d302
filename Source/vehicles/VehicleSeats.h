// The seats a vehicle (hover, flyer, walker) carries besides its own: its
// turrets in slot order and its passenger seats, with the pilot seat's aimers,
// started and stopped with the vehicle and deleted with it; and the vehicle's
// own two tasks and its energy bar.
//
//   VehicleSeats seats{aimers_, turrets_, &turretCount_, passengers_};
//   StartVehicleThreads(*this, postCollision_, seats);   // the vehicle's StartThreads
//   DeleteVehicleSeats(*this, seats);                    // the vehicle's destructor
//   ReleaseVehicleEnergy(energy_);
//
// Main thread only.
#pragma once

#include <cstdint>

class Aimer;
class Controllable;
class EnergyBar;
class GameObject;
class MountedTurret;
class PassengerSlot;
class Thread;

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
// The vehicle's own task (priority 0, group 2), its after-collision task (-15, 2), then the seats'; the stop
// in the reverse order.
void StartVehicleThreads(Controllable& vehicle, Thread& postCollision, const VehicleSeats& seats);
void StopVehicleThreads(Controllable& vehicle, Thread& postCollision, const VehicleSeats& seats);
// Every seat of the vehicle's seat list makes its controller.
void CreateSeatControllers(GameObject& vehicle);
// A unit just made: registered as a unit, its threads started, its attached effects made, its seats' controllers.
void ActivateNewUnit(GameObject& unit);
// Both references a vehicle holds on its energy bar given back (the bar and the vehicle's own).
void ReleaseVehicleEnergy(EnergyBar*& energy);
// The passenger seats and turrets deleted (the turrets taken off the vehicle's seat list first).
void DeleteVehicleSeats(GameObject& vehicle, const VehicleSeats& seats);
