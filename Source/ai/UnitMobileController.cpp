/*
 * Looks up the state for the current command's kind in a table indexed by kind; a kind outside the
 * table, or one mapped to 0, requests no state change.
 */
#include "Source/ai/UnitMobileController.h"

void UnitMobileController::StartCommand() {
    static constexpr int32_t kStates[UnitCommand::kLastKind + 1] = {
        0, kStateWait, kStateCombat, kStateWaitSecondary, kStateBoard, kStateUnBoard, 0, kStateRandom,
        kStateTrooper, kStateFlagOffence, kStateDeathmatch, kStateDefend, kStateDestroy, kStateFollow, kStateHold,
    };
    const int32_t kind = GetCurrentCommand().kind;
    const int32_t state = kind >= 0 && kind <= UnitCommand::kLastKind ? kStates[kind] : 0;
    if (state != 0) SetNextState(state);
}
