// Stand-in for the driver's wait until it is built: the timed wait ends after its seconds and takes no
// interrupting commands, as the built one will.
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitHoldingAgent.h"

UnitAgent* NewUnitWaitSecondaryAgent(UnitController* owner, float seconds, int32_t) {
    return new (std::nothrow)
        UnitHoldingAgent(owner, "UnitWaitSecondaryAgent", UnitHoldingAgent::Ending::AfterTime, seconds, false);
}
