// Stand-in for the level-scoped hooks of vehicles until that subsystem is built: each hook does nothing.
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
