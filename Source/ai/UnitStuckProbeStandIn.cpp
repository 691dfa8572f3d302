// Stand-in for the unit controller's stuck probe until the unit movement is built: the distance is kept and counted.
#include "Source/ai/UnitController.h"

void UnitController::SetStuckProbe(float distanceSq) {
    stuckProbe_ = distanceSq;
    ++stuckProbes_;
}
