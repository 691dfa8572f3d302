// Stand-in for the unit control's pending actions and fire buttons until they are built: nothing asks for a
// vehicle entry, an exit or a weapon switch yet, and no fire request exists, so these only count.
#include "Source/ai/AIUnitControl.h"

bool AIUnitControl::ApplyPendingActions() {
    ++pendingActionRuns_;
    return true;
}

void AIUnitControl::UpdateFireButtons(float) { ++fireButtonRuns_; }
