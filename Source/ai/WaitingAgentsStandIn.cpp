// Stand-in for the driver's wait and the unboarding agents until they are built: the timed wait ends after
// its seconds, leaving a vehicle asks for the exit and ends; neither takes interrupting commands, as the built
// ones will.
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitHoldingAgent.h"

UnitAgent* NewUnitWaitSecondaryAgent(UnitController* owner, float seconds, int32_t) {
    return new (std::nothrow)
        UnitHoldingAgent(owner, "UnitWaitSecondaryAgent", UnitHoldingAgent::Ending::AfterTime, seconds, false);
}

UnitAgent* NewUnitUnBoardAgent(UnitController* owner) {
    owner->GetControl().RequestExitVehicle(0);
    return new (std::nothrow)
        UnitHoldingAgent(owner, "UnitUnBoardAgent", UnitHoldingAgent::Ending::AfterFirstThink, 0.0f, false);
}
