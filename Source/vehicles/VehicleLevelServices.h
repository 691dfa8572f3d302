// The level-scoped hooks of vehicles: set-up and tear-down around a level and its frame updates.
//
//   VehicleSpawn::NotifyMissionStarted(0); VehicleSpawn::ReleaseAll();
#pragma once

void ClearPathFollowers();

class VehicleSpawn {
public:
    // Every vehicle spawn is told the mission started.
    static void NotifyMissionStarted(int argument);
    static void ReleaseAll();
};
