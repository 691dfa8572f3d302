// Stand-in for the waiting and unboarding agents until they are built: the wait agent holds position, the
// timed wait ends after its seconds, leaving a vehicle asks for the exit and ends; the last two take no
// interrupting commands, as the built ones will.
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitHoldingAgent.h"

UnitAgent* NewUnitWaitAgent(UnitController* owner) {
    return new (std::nothrow) UnitHoldingAgent(owner, "UnitWaitAgent", UnitHoldingAgent::Ending::Never);
}

UnitAgent* NewUnitWaitSecondaryAgent(UnitController* owner, float seconds, int32_t) {
    return new (std::nothrow)
        UnitHoldingAgent(owner, "UnitWaitSecondaryAgent", UnitHoldingAgent::Ending::AfterTime, seconds, false);
}

UnitAgent* NewUnitUnBoardAgent(UnitController* owner) {
    owner->GetControl().RequestExitVehicle(0);
    return new (std::nothrow)
        UnitHoldingAgent(owner, "UnitUnBoardAgent", UnitHoldingAgent::Ending::AfterFirstThink, 0.0f, false);
}
