// UnitTrooperAgent: the conquest foot soldier's agent: it goes to the post
// of its order (the post position plus a random offset inside the post's
// region), holds there once it is within reach and finishes when the post
// is gone. It thinks at half the controller's rate.
//
//   UnitAgent* a = NewUnitTrooperAgent(controller, command);   // kind 8
//
// Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"

class CommandPost;

class UnitTrooperAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitTrooperAgent");
    enum State : int32_t { kStart = 1, kGoToPost = 2, kEscort = 3, kPatrol = 4, kMines = 5, kRepair = 6, kSnipe = 7 };

    UnitTrooperAgent(UnitController* owner, const UnitCommand::Holder& post);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitTrooperAgent"; }
    void EnterState() override;
    void ExitState() override {}
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    float GetThinkFactor() const override { return 2.0f; }
    int HandleMessage(UnitMessage& message) override;

    // The post while its host lives (else null).
    CommandPost* GetPost();
    const Vector3& GetGoalPoint() const { return goalPoint_; }
    const Vector3& GetGoalOffset() const { return goalOffset_; }

private:
    bool CheckPost();
    bool AtPost(const Vector3& offset);

    UnitCommand::Holder post_;
    Vector3 goalPoint_{0.0f, 0.0f, 0.0f};
    Vector3 goalOffset_{0.0f, 0.0f, 0.0f};
    float goalTime_ = 0.0f;
    Vector3 startPoint_{0.0f, 0.0f, 0.0f};
};
