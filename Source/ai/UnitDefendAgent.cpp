/*
 * Switches a unit between two helpers, one that defends and one that fights. EnterState starts the
 * helper of the new state, Think steps it and ExitState ends it; a finished fight returns to
 * kDefend, while a finished defence finishes the agent.
 */
#include "Source/ai/UnitDefendAgent.h"

#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"

namespace {

}  // namespace

UnitAgent* NewUnitDefendAgent(UnitController* owner, UnitCommand& command) {
    return new (std::nothrow) UnitDefendAgent(owner, command);
}

UnitDefendAgent::UnitDefendAgent(UnitController* owner, UnitCommand& command)
    : UnitAgent(owner), defend_(this), combat_(this) {
    // The order is kept in the agent because kDefend is entered again after a fight, and the
    // defend helper then starts afresh from it.
    command.ReadOrder(order_);
    SetStates(kStart, kDefend);
}

void UnitDefendAgent::EnterState() {
    switch (GetState()) {
    case kDefend: defend_.Start(order_); break;
    case kFight:
        combat_.StartOrDefault(combatCommand_);
        break;
    default: break;
    }
}

void UnitDefendAgent::ExitState() {
    switch (GetState()) {
    case kDefend: defend_.Finish(); break;
    case kFight: combat_.Stop(); break;
    default: break;
    }
}

float UnitDefendAgent::GetThinkFactor() const {
    switch (GetState()) {
    case kDefend: return defend_.GetPriority();
    case kFight: return 0.8f;
    default: return 1.5f;
    }
}

void UnitDefendAgent::Think(float dt) {
    const int32_t s = GetState();
    if (s != kFight) GetTarget().Update();
    // Set before the helper steps, so a posture chosen during the step is not overwritten here.
    SetPosture(0);
    switch (s) {
    case kDefend:
        defend_.Step(dt, false);
        if (defend_.IsFinished()) SetNextState(kFinished);
        break;
    case kFight:
        combat_.Step(dt, false);
        if (combat_.IsFinished()) SetNextState(kDefend);
        break;
    default: break;
    }
}

int UnitDefendAgent::HandleMessage(UnitMessage& m) {
    const int32_t s = GetState();
    int helper = 0;
    if (s == kDefend) helper = defend_.ForwardPatrolMessage(m);
    else if (s == kFight) helper = combat_.HandleMessage(m);
    // The running helper hears a message first, and a non-zero answer from it ends the handling.
    if (helper != 0) return helper;
    if (!IsCombatNotice(m.kind)) return UnitAgent::HandleMessage(m);
    const int base = UnitAgent::HandleMessage(m);
    const UnitCommand command = m.command;
    m.command = UnitCommand{};
    if (base != 1 || s == kFight) return -1;
    combatCommand_ = command;
    SetNextState(kFight);
    return 1;
}
