/*
 * Starts, stops and deletes the seats and tasks of a vehicle through VehicleSeats, a set of
 * pointers to the vehicle's own arrays. Starting goes from the vehicle to its after-collision task
 * to the seats, and stopping runs backwards, so the two must be changed together. Changes made
 * through the pointers, such as the turret count, land in the vehicle itself.
 */
#include "Source/vehicles/VehicleSeats.h"

#include "Source/ai/Aimer.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/PassengerSlot.h"

void StartVehicleSeatThreads(const VehicleSeats& s) {
    for (int i = 0; i < VehicleSeats::kAimers; ++i)
        if (s.aimers[i] != nullptr) s.aimers[i]->StartChain();
    // Turrets below the count must exist; aimers and passengers may have empty slots.
    for (int i = 0; i < *s.turretCount; ++i) s.turrets[i]->StartThreads();
    for (int i = 0; i < VehicleSeats::kPassengers; ++i)
        if (s.passengers[i] != nullptr) s.passengers[i]->StartThreads();
}

void StopVehicleSeatThreads(const VehicleSeats& s) {
    for (int i = 0; i < VehicleSeats::kPassengers; ++i)
        if (s.passengers[i] != nullptr) s.passengers[i]->StopThreads();
    for (int i = 0; i < *s.turretCount; ++i) s.turrets[i]->StopThreads();
    for (int i = 0; i < VehicleSeats::kAimers; ++i)
        if (s.aimers[i] != nullptr) s.aimers[i]->StopChain();
}

void StartVehicleThreads(Controllable& vehicle, Thread& postCollision, const VehicleSeats& seats) {
    vehicle.Controllable::Start(0, 2);
    postCollision.Start(-15, 2);
    StartVehicleSeatThreads(seats);
}

void StopVehicleThreads(Controllable& vehicle, Thread& postCollision, const VehicleSeats& seats) {
    StopVehicleSeatThreads(seats);
    postCollision.Stop();
    vehicle.Controllable::Stop();
}

void CreateSeatControllers(GameObject& vehicle) {
    for (KtlList<Controllable>::Iterator it(vehicle.GetSeatList()); it.Get() != nullptr; it.Next()) it.Get()->CreateController();
}

void ActivateNewUnit(GameObject& unit) {
    unit.RegisterAsUnit();
    unit.StartThreads();
    unit.CreateAttachedEffects();
    CreateSeatControllers(unit);
}

void ReleaseVehicleEnergy(EnergyBar*& energy) {
    if (energy == nullptr) return;
    // Gives back two references, so the caller must hold both; clearing the pointer makes a second
    // call do nothing.
    energy->Release();
    energy->Release();
    energy = nullptr;
}

void DeleteVehicleSeats(GameObject& vehicle, const VehicleSeats& s) {
    for (int i = 0; i < VehicleSeats::kPassengers; ++i) {
        delete s.passengers[i];
        s.passengers[i] = nullptr;
    }
    for (int i = 0; i < *s.turretCount; ++i) {
        // Unlinked before the delete, or the seat list would keep a link into freed memory.
        if (s.turrets[i]->GetSeatLink().IsListed()) vehicle.GetSeatList().Remove(&s.turrets[i]->GetSeatLink());
        delete s.turrets[i];
        s.turrets[i] = nullptr;
    }
    *s.turretCount = 0;
}
