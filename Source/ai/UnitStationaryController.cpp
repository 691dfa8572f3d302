/*
 * Reduces commands to what a fixed seat can do: fight, get out or wait, with the mission kinds all
 * turned into waiting. Kinds without a case request no state change. The constructor also records
 * whether the controlled object is a building.
 */
#include "Source/ai/UnitStationaryController.h"

#include "Source/objects/GameObject.h"

UnitStationaryController::UnitStationaryController(Controllable* controllable) : UnitController(controllable) {
    const GameObject* o = GetControlledObject();
    SetStationaryBuilding(o != nullptr && o->IsKindOf(HashName("EntityBuilding")));
}

void UnitStationaryController::StartCommand() {
    switch (GetCurrentCommand().kind) {
    case UnitCommand::kWait:
    case UnitCommand::kConquest:
    case UnitCommand::kFlagOffence:
    case UnitCommand::kDeathmatch:
    case UnitCommand::kDefend:
    case UnitCommand::kDestroy: SetNextState(kStateWait); break;
    case UnitCommand::kCombat: SetNextState(kStateCombat); break;
    case UnitCommand::kLeaveVehicle: SetNextState(kStateUnBoard); break;
    default: break;
    }
}
