/*
 * Makes a unit leave its vehicle: the constructor asks for the leaving state, entering that state
 * requests the exit, and until the agent is finished Think only keeps the target current.
 */
#include "Source/ai/UnitUnBoardAgent.h"

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitMessage.h"

UnitAgent* NewUnitUnBoardAgent(UnitController* owner) { return new (std::nothrow) UnitUnBoardAgent(owner); }

UnitUnBoardAgent::UnitUnBoardAgent(UnitController* owner) : UnitAgent(owner) { SetNextState(kLeaving); }

void UnitUnBoardAgent::EnterState() {
    if (GetState() == kLeaving) GetControl().RequestExitVehicle(0);
}

void UnitUnBoardAgent::Think(float) {
    if (GetState() != kFinished) GetTarget().Update();
}

int UnitUnBoardAgent::HandleMessage(UnitMessage& m) {
    switch (m.kind) {
    // The attacker is still reported, but the base class gets no chance to act on the message.
    case 3:
        ReportAttacker(m);
        return 0;
    case 1:
    case 2:
    case 6:
    case 22: return 0;
    default: return UnitAgent::HandleMessage(m);
    }
}
