// Stand-in for the boarding agent until it is built: no vehicle kind can be boarded, so it ends after its first
// think and the interrupted command resumes.
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitHoldingAgent.h"

UnitAgent* NewUnitBoardAgent(UnitController* owner, const UnitCommand&) {
    return new (std::nothrow) UnitHoldingAgent(owner, "UnitBoardAgent", UnitHoldingAgent::Ending::AfterFirstThink);
}
