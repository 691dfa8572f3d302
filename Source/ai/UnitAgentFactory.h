// The agents a unit controller makes for its states, one maker per agent
// (each in its owner's file); null when the pool "UnitAgent" is full.
//
//   UnitAgent* a = NewUnitTrooperAgent(controller, command);
//
// Main thread only.
#pragma once

#include <cstdint>

class UnitAgent;
class UnitController;
struct UnitCommand;

UnitAgent* NewUnitWaitAgent(UnitController* owner);
UnitAgent* NewUnitCombatAgent(UnitController* owner, const UnitCommand& command);
UnitAgent* NewUnitWaitSecondaryAgent(UnitController* owner, float seconds, int32_t parameter);
UnitAgent* NewUnitBoardAgent(UnitController* owner, const UnitCommand& command);
UnitAgent* NewUnitUnBoardAgent(UnitController* owner);
UnitAgent* NewUnitFlyAgent(UnitController* owner);
UnitAgent* NewUnitRandomAgent(UnitController* owner);
// Null too when the command's post (its holder) is gone.
UnitAgent* NewUnitTrooperAgent(UnitController* owner, UnitCommand& command);
UnitAgent* NewUnitCTFOffenseAgent(UnitController* owner, const UnitCommand& command);
UnitAgent* NewUnitDeathmatchAgent(UnitController* owner);
UnitAgent* NewUnitDefendAgent(UnitController* owner, UnitCommand& command);
UnitAgent* NewUnitDestroyAgent(UnitController* owner, UnitCommand& command);
UnitAgent* NewUnitFollowAgent(UnitController* owner, const UnitCommand& command);
UnitAgent* NewUnitHoldAgent(UnitController* owner);
