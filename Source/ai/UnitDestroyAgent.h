// UnitDestroyAgent: the agent of a destroy command (kind 12). It walks to a
// stand-off point round its order's target (an object, a character or a
// position), re-plans when the target moves more than 15 m, takes the
// target as its own once it is near and seen, and waits while a target
// character has no unit. Combat notices do not distract it.
//
//   UnitAgent* a = NewUnitDestroyAgent(controller, command);   // UnitAgentFactory.h
//
// States: 1 start, 2 approach, 3 wait for the character's unit, 100
// finished (the target object is gone). Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitOrder.h"

class UnitDestroyAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitDestroyAgent");
    enum State : int32_t { kStart = 1, kApproach = 2, kWaitUnit = 3 };
    // A target that moved this far from the approach's point is approached again.
    static constexpr float kReplanDistance = 15.0f;
    // The target is taken within this many planning radii of the unit.
    static constexpr float kEngageRadii = 30.0f;

    UnitDestroyAgent(UnitController* owner, UnitCommand& command);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitDestroyAgent"; }
    void EnterState() override;
    void ExitState() override {}
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    int HandleMessage(UnitMessage& message) override;

    const UnitOrder& GetOrder() const { return order_; }
    const Vector3& GetApproachTarget() const { return approached_; }

private:
    // The target's position; without one the state that follows is set (100 or 3) and false.
    bool TargetPosition(Vector3* out);
    void Approach();
    void TakeTarget();

    UnitOrder order_;
    Vector3 approached_{0.0f, 0.0f, 0.0f};
};
