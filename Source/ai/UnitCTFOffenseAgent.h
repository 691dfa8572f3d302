// UnitCTFOffenseAgent: the agent of a flag offence command (kind 9). It
// fetches the flag (target C of the command) while it lies free, carries it
// to the capture position, escorts a friendly carrier, chases an enemy one,
// guards a free flag bots may not carry or the flag's region, and fights
// what it meets on the way. The flag is re-read through its handle at every
// entry and think: once it is gone the agent finishes.
//
//   UnitAgent* a = NewUnitCTFOffenseAgent(controller, command);   // UnitAgentFactory.h
//
// States: 1 decide, 2 fetch, 3 carry home, 4 escort, 5 chase, 6 guard the
// free flag, 7 guard the flag's region, 8 fight, 100 finished. Main thread
// only.
#pragma once

#include "Source/ai/CombatHelper.h"
#include "Source/ai/DefendHelper.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "base/KtlHandleRef.h"

class FlagItem;

class UnitCTFOffenseAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitCTFOffenseAgent");
    enum State : int32_t {
        kDecide = 1, kFetch = 2, kCarry = 3, kEscort = 4, kChase = 5, kGuardFlag = 6, kGuardRegion = 7, kFight = 8
    };
    // Combat notices within this distance (x/z) of a free flag being fetched are ignored.
    static constexpr float kFetchCalm = 10.0f;
    // A friendly carrier farther than this is not escorted.
    static constexpr float kEscortReach = 50.0f;
    // The look rule's reach.
    static constexpr float kLookReach = 25.0f;

    UnitCTFOffenseAgent(UnitController* owner, const UnitCommand& command);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitCTFOffenseAgent"; }
    void EnterState() override;
    void ExitState() override;
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    float GetThinkFactor() const override;
    int HandleMessage(UnitMessage& message) override;

    // The flag while it lives (else null).
    FlagItem* GetFlag();
    const Vector3& GetCapturePosition() const { return capture_; }
    const UnitCommand& GetCombatCommand() const { return combatCommand_; }
    float GetRandomValue() const { return random_; }

    // The flag tests; each answers false once the flag is gone.
    bool IsFlagFree();
    bool IsCarriedByMe();
    bool IsCarriedByFriend();
    bool IsCarriedByEnemy();

private:
    int32_t MyTeam() const;
    // The carrier's controllable object (null without one).
    GameObject* CarrierObject();
    // Decide's test for state 4: the carrier has an escortable controllable within 50 m with a free place.
    bool CanEscort();
    // Objects within 25 m first, then their last known point raised 1.6 m, else along the move; posture 0.
    void Look();
    // False (and state 100 next) once the flag is gone.
    bool CheckFlag();

    UnitCommand combatCommand_;
    CombatHelper combat_;
    DefendHelper defend_;
    KtlHandleRef<GameObject> flag_;
    Vector3 capture_{0.0f, 0.0f, 0.0f};
    bool pursuitMoving_ = false;
    float pursuitTime_ = -100.0f;
    float random_;
};
