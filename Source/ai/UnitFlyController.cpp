/*
 * Maps the kind of the current command to the controller's next state; five mission kinds share
 * StartFlight, and a kind not listed here changes nothing.
 */
#include "Source/ai/UnitFlyController.h"

void UnitFlyController::StartCommand() {
    switch (GetCurrentCommand().kind) {
    case UnitCommand::kCombat: SetNextState(kStateCombat); break;
    case UnitCommand::kTimedWait: SetNextState(kStateWaitSecondary); break;
    case UnitCommand::kHold: SetNextState(kStateHold); break;
    case UnitCommand::kConquest:
    case UnitCommand::kFlagOffence:
    case UnitCommand::kDeathmatch:
    case UnitCommand::kDefend:
    case UnitCommand::kDestroy: StartFlight(); break;
    default: break;   // the running agent keeps going
    }
}
