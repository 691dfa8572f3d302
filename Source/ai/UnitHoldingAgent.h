// UnitHoldingAgent: a generic agent that keeps UnitAgent's message answers,
// updates its target record and holds position; a timed one finishes after
// its seconds, a brief one after its first think. It takes the type id and
// name it is given. The factories of the agent kinds not built yet (the
// `*StandIn.cpp` files behind UnitAgentFactory.h) hand it out under those
// kinds' names: combat without a target it may attack, boarding without a
// vehicle kind, leaving a seat.
//
//   new (std::nothrow) UnitHoldingAgent(owner, "UnitHoldAgent", UnitHoldingAgent::Ending::Never);
//
// Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"

class UnitHoldingAgent : public UnitAgent {
public:
    enum class Ending : uint8_t { Never, AfterTime, AfterFirstThink };
    static constexpr int32_t kHolding = 1;

    UnitHoldingAgent(UnitController* owner, const char* typeName, Ending ending, float seconds = 0.0f,
                     bool acceptsCommands = true);

    bool IsKindOf(uint32_t typeId) const override { return typeId == typeId_ || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return typeId_; }
    const char* GetTypeName() const override { return typeName_; }
    void EnterState() override;
    void ExitState() override {}
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    bool AcceptsCommands(const UnitMessage&) override { return acceptsCommands_; }
    float GetEndTime() const { return endTime_; }

private:
    const char* typeName_;
    uint32_t typeId_;
    Ending ending_;
    float endTime_;
    bool acceptsCommands_;
};
