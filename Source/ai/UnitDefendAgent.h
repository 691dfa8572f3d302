// UnitDefendAgent: the agent of a defend command (kind 11). It hands the
// command's order (a post, a flag, an object or a position) to its defend
// helper and ends the command when the helper finishes; a combat notice
// makes it fight and then go back to defending.
//
//   UnitAgent* a = NewUnitDefendAgent(controller, command);   // UnitAgentFactory.h
//
// States: 1 start, 2 defend, 3 fight, 100 finished. Main thread only.
#pragma once

#include "Source/ai/CombatHelper.h"
#include "Source/ai/DefendHelper.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitOrder.h"

class UnitDefendAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitDefendAgent");
    enum State : int32_t { kStart = 1, kDefend = 2, kFight = 3 };

    UnitDefendAgent(UnitController* owner, UnitCommand& command);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitDefendAgent"; }
    void EnterState() override;
    void ExitState() override;
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    float GetThinkFactor() const override;
    int HandleMessage(UnitMessage& message) override;

    DefendHelper& GetDefend() { return defend_; }
    CombatHelper& GetCombat() { return combat_; }
    const UnitOrder& GetOrder() const { return order_; }

private:
    DefendHelper defend_;
    UnitCommand combatCommand_;
    CombatHelper combat_;
    UnitOrder order_;
    uint8_t started_ = 1;
};
