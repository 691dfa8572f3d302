// Stand-in for the flying agent until it is built: it holds position with UnitAgent's answers.
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitStandInAgent.h"

UnitAgent* NewUnitFlyAgent(UnitController* owner) {
    return new (std::nothrow) UnitStandInAgent(owner, "UnitFlyAgent", UnitStandInAgent::Ending::Never);
}
