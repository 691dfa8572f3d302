// Stand-in for the mission agents (flag offence, deathmatch, defend, destroy) until they are built: each
// holds position with UnitAgent's answers.
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitHoldingAgent.h"

namespace {
UnitAgent* Holding(UnitController* owner, const char* name) {
    return new (std::nothrow) UnitHoldingAgent(owner, name, UnitHoldingAgent::Ending::Never);
}
}  // namespace

UnitAgent* NewUnitCTFOffenseAgent(UnitController* owner, const UnitCommand&) { return Holding(owner, "UnitCTFOffenseAgent"); }
UnitAgent* NewUnitDeathmatchAgent(UnitController* owner) { return Holding(owner, "UnitDeathmatchAgent"); }
UnitAgent* NewUnitDefendAgent(UnitController* owner, UnitCommand&) { return Holding(owner, "UnitDefendAgent"); }
UnitAgent* NewUnitDestroyAgent(UnitController* owner, UnitCommand&) { return Holding(owner, "UnitDestroyAgent"); }
