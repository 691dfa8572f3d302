// UnitTrooperAgent: the conquest foot soldier's agent. It goes to the post
// of its order (the post position plus a random offset inside the post's
// region), may join a friendly vehicle going the same way, patrols at the
// post, and lays mines, repairs and snipes when its helpers find work. It
// finishes when the post is gone or its patrol ends (the post became its
// team's spawn point: the goals send it on). It thinks at half the
// controller's rate. Entering the patrol it logs (INFORM) "character C at
// post NAME".
//
//   UnitAgent* a = NewUnitTrooperAgent(controller, command);   // kind 8
//
// States: 1 start, 2 go to the post, 3 escort a vehicle, 4 patrol at the
// post, 5 lay mines, 6 repair, 7 snipe, 100 finished. Main thread only.
#pragma once

#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/MineHelper.h"
#include "Source/ai/PatrolHelper.h"
#include "Source/ai/RepairHelper.h"
#include "Source/ai/SnipeHelper.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "base/KtlHandleRef.h"

class CommandPost;

class UnitTrooperAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitTrooperAgent");
    enum State : int32_t { kStart = 1, kGoToPost = 2, kEscort = 3, kPatrol = 4, kMines = 5, kRepair = 6, kSnipe = 7 };
    static constexpr float kEscortFar = 150.0f;
    static constexpr float kEscortNear = 50.0f;
    static constexpr float kChaseMoved = 20.0f;
    static constexpr float kChaseAfter = 15.0f;
    static constexpr int32_t kEscortSlot = 5;

    UnitTrooperAgent(UnitController* owner, const UnitCommand::Holder& post);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitTrooperAgent"; }
    void EnterState() override;
    void ExitState() override;
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    float GetThinkFactor() const override { return 2.0f; }
    int HandleMessage(UnitMessage& message) override;

    // The post while its host lives (else null).
    CommandPost* GetPost();
    const Vector3& GetGoalPoint() const { return goalPoint_; }
    const Vector3& GetGoalOffset() const { return goalOffset_; }
    float GetGoalTime() const { return goalTime_; }
    // The ride asked for when the unit set out for its post.
    const AIPickupRequest& GetPickupRequest() const { return pickup_; }
    PatrolHelper& GetPatrol() { return patrol_; }
    RepairHelper& GetRepair() { return repair_; }
    GameObject* GetEscortVehicle();

    // Whether a post that moved is worth a new goal: it lies 20 m or more from
    // the goal point, 15 s have passed since the goal was set, and the unit
    // walks away from it or has arrived with no segment ends left.
    static bool IsPostWorthChasing(CommandPost* post, UnitController* unit, float goalTime, const Vector3& goalPoint,
                                   const Vector3& startPoint);

private:
    bool CheckPost();
    bool AtPost(const Vector3& offset);
    // The escort search of state 2 (soldiers 150 m or more from their goal); true when it switched to state 3.
    bool FindEscort();

    UnitCommand::Holder post_;
    Vector3 goalPoint_{0.0f, 0.0f, 0.0f};
    Vector3 goalOffset_{0.0f, 0.0f, 0.0f};
    float goalTime_ = 0.0f;
    Vector3 startPoint_{0.0f, 0.0f, 0.0f};
    SnipeHelper snipe_;
    PatrolHelper patrol_;
    RepairHelper repair_;
    MineHelper mine_;
    KtlHandleRef<GameObject> escort_;
    AIPickupRequest pickup_;
};
