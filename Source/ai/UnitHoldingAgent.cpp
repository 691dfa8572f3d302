/*
 * Stops navigation on entry, then keeps the target and posture up to date until the chosen ending
 * applies.
 */
#include "Source/ai/UnitHoldingAgent.h"

#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"

UnitHoldingAgent::UnitHoldingAgent(UnitController* owner, const char* typeName, Ending ending, float seconds,
                                   bool acceptsCommands)
    : UnitAgent(owner),
      typeName_(typeName),
      typeId_(HashName(typeName)),
      ending_(ending),
      endTime_(GetMissionTime() + seconds),
      acceptsCommands_(acceptsCommands) {
    SetNextState(kHolding);
}

void UnitHoldingAgent::EnterState() {
    if (GetState() == kHolding) GetControl().StopNavigation();
}

void UnitHoldingAgent::Think(float) {
    GetTarget().Update();
    KeepPosture();
    if (ending_ == Ending::AfterFirstThink || (ending_ == Ending::AfterTime && GetMissionTime() > endTime_))
        SetNextState(kFinished);
}
