#include "Source/vehicles/VehicleSeats.h"

#include "Source/ai/Aimer.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/PassengerSlot.h"

void StartVehicleSeatThreads(const VehicleSeats& s) {
    for (int i = 0; i < VehicleSeats::kAimers; ++i)
        if (s.aimers[i] != nullptr) s.aimers[i]->StartChain();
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

void DeleteVehicleSeats(GameObject& vehicle, const VehicleSeats& s) {
    for (int i = 0; i < VehicleSeats::kPassengers; ++i) {
        delete s.passengers[i];
        s.passengers[i] = nullptr;
    }
    for (int i = 0; i < *s.turretCount; ++i) {
        if (s.turrets[i]->GetSeatLink().IsListed()) vehicle.GetSeatList().Remove(&s.turrets[i]->GetSeatLink());
        delete s.turrets[i];
        s.turrets[i] = nullptr;
    }
    *s.turretCount = 0;
}
