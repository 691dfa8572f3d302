// Stand-in for the AI's per-frame and housekeeping steps until the AI is built: each step is counted (the vehicle registry's sweep is AIVehicleRegistry.cpp); the exit-point query answers from what tests set (no exit point).
#include "Source/ai/ControllerAIServices.h"

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AlertLevel.h"

#include "Source/control/Controller.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"


namespace {

struct State {
    ControllerAIRecord record;
    bool exitFound = false;
    Vector3 exitPoint{0, 0, 0};
};
State s_state;

}  // namespace

void UpdateAIAlertLevel(Character* character, float elapsed) {
    ++s_state.record.alertUpdates;
    s_state.record.lastAlertElapsed = elapsed;
    AlertLevel::Update(character, elapsed);
}
void AIAgentStep() {
    ++s_state.record.agentSteps;
    AIDifficulty::UpdateBalance();
}

bool FindExitPoint(GameObject*, Vector3* out) {
    if (!s_state.exitFound || out == nullptr) return false;
    *out = s_state.exitPoint;
    return true;
}

void SetExitPoint(bool found, const Vector3& point) {
    s_state.exitFound = found;
    s_state.exitPoint = point;
}
const ControllerAIRecord& GetControllerAIRecord() { return s_state.record; }
void ResetControllerAIServices() { s_state = State{}; }
