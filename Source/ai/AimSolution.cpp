/*
 * Gives the direction an object's arms aim in, from the body's aim and the AI controller's current
 * aim request. Each query is recorded first, then goes to an installed replacement function or,
 * with none, to the built-in solution. That one keeps the body's aim when it finds no AI unit
 * controller or the request points too far off.
 */
#include "Source/ai/AimSolution.h"

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace {
AimSolutionRecord s_record;
AimSolutionFn s_solution = nullptr;
// Compared with a dot product of unit vectors, so larger means closer: 20 degrees off gives about
// 0.94 and passes, 30 gives about 0.87 and fails.
constexpr float kArmsCone = 0.9238795f;   // cos 22.5 degrees

// The aim request's point, error included; the arms follow it within the aim cone of the body's own aim.
Vector3 Solve(GameObject* object, float timeStep, Aimer*, const Vector3& aimDirection) {
    Controllable* unit = object != nullptr ? object->GetControllable() : nullptr;
    UnitController* ai = unit != nullptr ? UnitController::Cast(unit->GetController()) : nullptr;
    if (ai == nullptr) return aimDirection;
    AIUnitControl* control = &ai->GetControl();
    const SteerAimRequest aim = control->GetAimRequest();
    const SteerMoveRequest move{control->HasSteeringTarget(), control->GetSteeringTarget()};
    const Vector3 point = GetAimRequestPoint(unit, move, timeStep, aim, 0.0f, nullptr, 1.0f, nullptr, true);
    const Vector3 wanted = SafeNormalize(point - unit->GetAimOrigin());
    const Vector3 body = SafeNormalize(aimDirection);
    return D3DXVec3Dot(&wanted, &body) > kArmsCone ? wanted : aimDirection;
}

}  // namespace

Vector3 ComputeAimSolution(GameObject* object, float timeStep, Aimer* aimer, const Vector3& aimDirection) {
    ++s_record.calls;
    s_record.lastObject = object;
    s_record.lastTimeStep = timeStep;
    s_record.lastAimer = aimer;
    s_record.lastDirection = aimDirection;
    return s_solution != nullptr ? s_solution(object, timeStep, aimer, aimDirection)
                                 : Solve(object, timeStep, aimer, aimDirection);
}

void SetAimSolution(AimSolutionFn fn) { s_solution = fn; }
const AimSolutionRecord& GetAimSolutionRecord() { return s_record; }
// Drops the replacement along with the record, so the next query uses the built-in solution.
void ResetAimSolution() {
    s_record = AimSolutionRecord();
    s_solution = nullptr;
}
