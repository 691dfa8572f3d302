// UnitCombatAgent: the agent of a combat command. It runs the combat helper
// for the command's order (face, attack, evade, investigate) in its state 2
// and ends when the helper does; meanwhile it thinks at 0.3 times the
// controller's interval and takes no other commands.
//
//   UnitAgent* a = NewUnitCombatAgent(controller, command);   // UnitAgentFactory.h
//
// Main thread only.
#pragma once

#include "Source/ai/CombatHelper.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"

class UnitCombatAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitCombatAgent");
    static constexpr int32_t kCombat = 2;

    UnitCombatAgent(UnitController* owner, const UnitCommand& command);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitCombatAgent"; }
    void EnterState() override;
    void ExitState() override;
    void Finish() override;
    void Think(float dt) override;
    bool AcceptsCommands(const UnitMessage&) override { return false; }
    float GetThinkFactor() const override;
    int32_t HelperQuery() override { return 0; }
    int HandleMessage(UnitMessage& message) override;

    CombatHelper& GetHelper() { return helper_; }

private:
    UnitCommand command_;
    CombatHelper helper_;
};
