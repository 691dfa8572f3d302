// UnitRandomAgent: the agent of a roam command (kind 7). The unit wanders a
// few metres at a time from where it started, and ends once it stands
// 6 m away (2 m for a rolling robot) on ground free for its size.
//
//   UnitAgent* a = NewUnitRandomAgent(controller);   // UnitAgentFactory.h
//
// States: 1 start, 2 wander, 100 finished. Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"

class UnitRandomAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitRandomAgent");
    enum State : int32_t { kStart = 1, kWander = 2 };
    static constexpr float kDistance = 6.0f;
    static constexpr float kRollgardDistance = 2.0f;
    static constexpr float kStep = 10.0f;
    static constexpr float kMoveEvery = 3.0f;

    explicit UnitRandomAgent(UnitController* owner);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitRandomAgent"; }
    void EnterState() override;
    void ExitState() override;
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    // Kind 7 (roam) is ignored.
    int HandleMessage(UnitMessage& message) override;

    const Vector3& GetStart() const { return start_; }
    float GetLastMoveTime() const { return lastMove_; }

private:
    void MoveSomewhere();
    bool IsMovementStateSet();

    Vector3 start_{0.0f, 0.0f, 0.0f};
    float lastMove_ = 0.0f;
};
