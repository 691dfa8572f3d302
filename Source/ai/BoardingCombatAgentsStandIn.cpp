// Stand-in for the boarding and combat agents until they are built: no vehicle kind can be boarded and no
// target may be attacked (CanAttack), so each ends after its first think and the interrupted command resumes.
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitHoldingAgent.h"

UnitAgent* NewUnitBoardAgent(UnitController* owner, const UnitCommand&) {
    return new (std::nothrow) UnitHoldingAgent(owner, "UnitBoardAgent", UnitHoldingAgent::Ending::AfterFirstThink);
}

UnitAgent* NewUnitCombatAgent(UnitController* owner, const UnitCommand&) {
    return new (std::nothrow) UnitHoldingAgent(owner, "UnitCombatAgent", UnitHoldingAgent::Ending::AfterFirstThink);
}
