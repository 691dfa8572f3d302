// UnitBoardAgent: walks a unit to a vehicle and gets it in. In state 2 it
// holds a seat claim (kind 1) on the vehicle and goes to it (following a
// vehicle under way over the connectivity graph, else walking to where it
// stands); next to it, state 3 asks the control state for the entry. It
// gives up after 30 s on the way or 10 s beside the vehicle, and ends at
// once when the vehicle is gone, a flyer in the air, no longer enterable or
// the claim lost; its claims go with it.
//
//   UnitAgent* a = NewUnitBoardAgent(controller, command);   // command kind 4, UnitAgentFactory.h
//
// States: 2 go to the vehicle, 3 get in, 100 finished. Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"
#include "base/KtlHandleRef.h"

class UnitBoardAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitBoardAgent");
    static constexpr int32_t kGoTo = 2;
    static constexpr int32_t kGetIn = 3;
    static constexpr float kGoToLimit = 30.0f;
    static constexpr float kGetInLimit = 10.0f;
    // Beside the vehicle: the bound centres closer than both radii and this.
    static constexpr float kReachMargin = 1.5f;
    // A vehicle at least this fast is followed rather than walked to.
    static constexpr float kMovingSpeed = 0.1f;

    UnitBoardAgent(UnitController* owner, GameObject* vehicle, int32_t chatterTag);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitBoardAgent"; }
    void EnterState() override;
    void ExitState() override;
    void Think(float dt) override;
    bool AcceptsCommands(const UnitMessage&) override { return false; }
    int32_t HelperQuery() override { return 0; }
    int HandleMessage(UnitMessage& message) override;

    GameObject* GetVehicle() { return vehicle_.Get(); }
    float GetEntryTime() const { return entryTime_; }
    // Whether the last approach followed the vehicle (else it walked to it).
    bool IsFollowing() const { return following_; }

private:
    // The vehicle lives and may be boarded, and the unit's claim on it holds.
    bool CanStillBoard(GameObject* self, GameObject* vehicle);
    void Approach(GameObject* self, GameObject* vehicle);
    void GetIn(GameObject* self, GameObject* vehicle);
    void ReleaseClaims();

    KtlHandleRef<GameObject> vehicle_;
    int32_t chatterTag_;
    float entryTime_ = 0.0f;
    int32_t enteredState_ = kNone;
    bool following_ = false;
};
