// Stand-in for the follow, hold and random agents until they are built: each holds position with UnitAgent's
// answers.
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitHoldingAgent.h"

namespace {
UnitAgent* Holding(UnitController* owner, const char* name) {
    return new (std::nothrow) UnitHoldingAgent(owner, name, UnitHoldingAgent::Ending::Never);
}
}  // namespace

UnitAgent* NewUnitFollowAgent(UnitController* owner, const UnitCommand&) { return Holding(owner, "UnitFollowAgent"); }
UnitAgent* NewUnitHoldAgent(UnitController* owner) { return Holding(owner, "UnitHoldAgent"); }
UnitAgent* NewUnitRandomAgent(UnitController* owner) { return Holding(owner, "UnitRandomAgent"); }
