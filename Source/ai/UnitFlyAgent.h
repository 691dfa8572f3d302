// UnitFlyAgent: the agent of a computer-piloted flyer for every mission
// command. It takes off, flies from command post to command post, looks for
// landing hints (type 0x20) near its course, lands, lets its passengers out
// and takes off again. A transport (vehicle type 5) alternates between posts
// its team cannot spawn at (outbound: its riders get out there) and posts it
// can (inbound). A flyer with two riders may take up escorting a vehicle
// near it: it then flies over the vehicle and thinks twice as often.
//
//   UnitAgent* a = NewUnitFlyAgent(controller);   // UnitAgentFactory.h
//
// States: 1 start, 2 take off, 3 wait, 4 fly to a post, 5 land, 6 landed.
// Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"

class BaseHint;
class EntityFlyer;

class UnitFlyAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitFlyAgent");
    enum State : int32_t { kStart = 1, kTakeOff = 2, kWait = 3, kFlyToPost = 4, kLand = 5, kLanded = 6 };
    static constexpr float kClimb = 200.0f;
    static constexpr float kTransportWait = 10.0f;
    static constexpr float kPostHeight = 20.0f;
    static constexpr float kPostNear = 100.0f;
    static constexpr int32_t kMaxDraws = 10;
    static constexpr float kSearchEvery = 3.0f;
    static constexpr float kHintHold = 20.0f;
    static constexpr float kVehicleHold = 15.0f;
    static constexpr uint32_t kWayUpMask = 154;
    static constexpr float kEscortRetry = 4.75f;
    static constexpr float kEscortReach = 200.0f;
    static constexpr float kEscortKeep = 50.0f;
    static constexpr int32_t kEscortCandidates = 20;

    explicit UnitFlyAgent(UnitController* owner);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitFlyAgent"; }
    void EnterState() override;
    void ExitState() override {}
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    float GetThinkFactor() const override;
    int HandleMessage(UnitMessage& message) override;

    bool IsTransport() const;
    // Drops the hint held, then claims one of the unclaimed landing hints within 80 m (at most every 3 s) that
    // suit the leg: a hint that names no post, or one naming a post its team cannot spawn at while outbound and
    // one it can spawn at while inbound.
    bool FindLandingHint();
    // With exactly two seats occupied: keeps the escort of a vehicle within 200 m (one no other flyer escorts and,
    // for a flyer escorting already, within 50 m of its escort point) or takes one up (at most every 4.75 s, by
    // the class's escort chance). True when an escort was kept or made.
    bool TryEscort();
    bool IsOutbound() const { return outbound_; }
    float GetNextDeparture() const { return departure_; }
    BaseHint* GetLandingHint() const { return hint_; }
    // The point over the post it last set out for.
    const Vector3& GetPostTarget() const { return postTarget_; }

private:
    EntityFlyer* Flyer() const;
    bool IsLanded() const;
    bool IsWayUpBlocked() const;
    bool SuitsLeg(const BaseHint* hint) const;
    void FlyToPost();
    void Land();
    void OnLanded();

    BaseHint* hint_ = nullptr;
    float nextSearch_ = -100.0f;
    bool outbound_ = false;
    float departure_ = 0.0f;
    Vector3 postTarget_{0, 0, 0};
};
