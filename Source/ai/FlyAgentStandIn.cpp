// Stand-in for the flying agent until it is built: it holds position with UnitAgent's answers.
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitHoldingAgent.h"

UnitAgent* NewUnitFlyAgent(UnitController* owner) {
    return new (std::nothrow) UnitHoldingAgent(owner, "UnitFlyAgent", UnitHoldingAgent::Ending::Never);
}
