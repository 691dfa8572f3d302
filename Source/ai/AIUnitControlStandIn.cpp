// Stand-in for the unit control's per-frame operations until the AI's agents are built: nothing asks
// for a vehicle entry, an exit or a weapon switch yet, and no fire request exists, so both only count.
#include "Source/ai/UnitController.h"

bool AIUnitControl::ApplyPendingActions() {
    ++pendingActionRuns_;
    return true;
}

void AIUnitControl::UpdateFireButtons(float) { ++fireButtonRuns_; }
