// Stand-in for the unit control's per-frame operations until the AI unit control is built: nothing asks
// for a vehicle entry, an exit or a weapon switch yet, and no fire request exists, so these only count.
#include "Source/ai/AIUnitControl.h"

#include "Source/ai/AIPath.h"
#include "Source/objects/GameObject.h"

bool AIUnitControl::ApplyPendingActions() {
    ++pendingActionRuns_;
    return true;
}

void AIUnitControl::UpdateFireButtons(float) { ++fireButtonRuns_; }
void AIUnitControl::Update(float) { ++fullUpdates_; }
void AIUnitControl::SteerOnly(float) { ++steerOnlyUpdates_; }

void AIUnitControl::LookAtObject(GameObject* object) {
    lookKind_ = kLookAtObject;
    lookObject_.Set(object);
}

int32_t AIUnitControl::CountSegmentEnds() const { return 0; }
