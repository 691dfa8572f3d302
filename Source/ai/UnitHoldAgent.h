// UnitHoldAgent: the agent of a hold command (kind 14). The unit stays
// where it is and looks round (a stationary building within 30 degrees of
// its initial facing), at its target when it has one. It holds only for a
// commanding character with a unit: without one it ends at once, and
// while that unit is more than 20 m away its patience runs out over 20
// thinks.
//
//   UnitAgent* a = NewUnitHoldAgent(controller);   // UnitAgentFactory.h
//
// States: 1 start, 2 hold, 100 finished. Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"

class UnitHoldAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitHoldAgent");
    enum State : int32_t { kStart = 1, kHold = 2 };
    static constexpr float kCommanderReach = 20.0f;
    static constexpr float kPatienceLoss = 0.05f;
    static constexpr float kLookDistance = 10.0f;

    explicit UnitHoldAgent(UnitController* owner);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitHoldAgent"; }
    void EnterState() override;
    void ExitState() override {}
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    int HandleMessage(UnitMessage& message) override;
    bool AcceptsCommands(const UnitMessage& message) override;

    float GetCountdown() const { return countdown_; }
    const Vector3& GetLookPoint() const { return lookPoint_; }

private:
    // 10 m off along a random horizontal direction (a stationary building: its initial facing turned by up to
    // 30 degrees).
    void NewLookPoint();

    float countdown_ = 1.0f;
    Vector3 lookPoint_{0.0f, 0.0f, 0.0f};
};
