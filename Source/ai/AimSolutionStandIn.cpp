// Stand-in for the AI's aim solution until the AI's aiming is built: the bot aims along the direction it was given
// (no lead, no aim error); calls are recorded and a test may answer instead.
#include "Source/ai/AimSolution.h"

namespace {
AimSolutionRecord s_record;
AimSolutionFn s_solution = nullptr;
}  // namespace

Vector3 ComputeAimSolution(GameObject* object, float timeStep, Aimer* aimer, const Vector3& aimDirection) {
    ++s_record.calls;
    s_record.lastObject = object;
    s_record.lastTimeStep = timeStep;
    s_record.lastAimer = aimer;
    s_record.lastDirection = aimDirection;
    return s_solution != nullptr ? s_solution(object, timeStep, aimer, aimDirection) : aimDirection;
}

void SetAimSolution(AimSolutionFn fn) { s_solution = fn; }
const AimSolutionRecord& GetAimSolutionRecord() { return s_record; }
void ResetAimSolution() {
    s_record = AimSolutionRecord();
    s_solution = nullptr;
}
