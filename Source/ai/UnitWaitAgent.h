// UnitWaitAgent: a unit told to wait stands and looks around: at its target
// when it sees one, else where it last saw it, else at a look point picked
// within 75 degrees (30 in a stationary building) of its initial facing, a
// new one now and then. A gunner in a seat that cannot move leaves it once
// it has had no target for the stationary wait time (10 s by default,
// 10,000 s with SetStayInTurrets).
//
//   UnitAgent* a = NewUnitWaitAgent(controller);
//
// States: 1 start, 2 waiting. Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"

class UnitWaitAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitWaitAgent");
    static constexpr int32_t kWaiting = 2;
    static constexpr float kStayInTurretsWait = 10000.0f;
    static constexpr float kLookHeight = 1.6f;

    explicit UnitWaitAgent(UnitController* owner);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitWaitAgent"; }
    void EnterState() override;
    void ExitState() override {}
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }

    const Vector3& GetLookPoint() const { return lookPoint_; }
    float GetEntryTime() const { return entryTime_; }
    // How long a seated gunner without a target stays.
    static float GetSeatWaitTime();

private:
    void PickLookPoint();

    Vector3 lookPoint_{0.0f, 0.0f, 0.0f};
    float entryTime_ = 0.0f;
};
