/*
 * Runs a CombatHelper inside the agent's state machine: entering the combat state starts it with
 * the stored command, thinking steps it, and the agent finishes once the helper has.
 */
#include "Source/ai/UnitCombatAgent.h"

#include "Source/ai/UnitAgentFactory.h"

UnitCombatAgent::UnitCombatAgent(UnitController* owner, const UnitCommand& command)
    : UnitAgent(owner), command_(command), helper_(this) {
    SetStates(1, kCombat);
}

void UnitCombatAgent::EnterState() {
    if (GetState() == kCombat) helper_.Start(command_);
}

void UnitCombatAgent::ExitState() {
    if (GetState() == kCombat) helper_.Stop();
}

void UnitCombatAgent::Finish() {
    helper_.Finish();
    UnitAgent::Finish();
}

void UnitCombatAgent::Think(float dt) {
    if (GetState() != kCombat) return;
    helper_.Step(dt, false);
    if (helper_.IsFinished()) SetNextState(kFinished);
}

float UnitCombatAgent::GetThinkFactor() const {
    return GetState() == kCombat ? helper_.GetThinkFactor() : UnitAgent::GetThinkFactor();
}

int UnitCombatAgent::HandleMessage(UnitMessage& message) {
    if (GetState() == kCombat) {
        const int answer = helper_.HandleMessage(message);
        // A nonzero helper answer is final; zero passes the message on to the base agent.
        if (answer != 0) return answer;
    }
    return UnitAgent::HandleMessage(message);
}

UnitAgent* NewUnitCombatAgent(UnitController* owner, const UnitCommand& command) {
    // A failed allocation yields null, which CreateAgent takes as having no agent.
    return new (std::nothrow) UnitCombatAgent(owner, command);
}
