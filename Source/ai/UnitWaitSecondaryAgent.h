// UnitWaitSecondaryAgent: a driver waits for passengers before it drives off.
// It stands still; while seats are free it waits at least its ordered time,
// and after it as long as a unit of its team is on the way to board (a seat
// claim on the vehicle). A human player of its team near the vehicle on foot
// (within 12 m, or looking at it within 150 m) holds it for at least 15 s and
// is called once. Full seats or nobody coming end it. A unit without a
// vehicle (a soldier on foot told to wait) waits out its time. A flyer under
// fire or told to attack leaves at once.
//
//   UnitAgent* a = NewUnitWaitSecondaryAgent(controller, 4.0f, 4001);
//
// States: 1 start, 2 waiting, 100 finished. Main thread only.
#pragma once

#include "Source/ai/UnitAgent.h"

class UnitWaitSecondaryAgent : public UnitAgent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitWaitSecondaryAgent");
    static constexpr int32_t kWaiting = 2;
    static constexpr float kEarliestEnd = 15.0f;
    static constexpr float kPlayerReachSq = 22500.0f;   // 150 m
    static constexpr float kPlayerNearSq = 144.0f;      // 12 m
    static constexpr float kLookCos = 0.866f;           // 30 degrees
    static constexpr int32_t kChatterCallPlayer = 39;

    UnitWaitSecondaryAgent(UnitController* owner, float seconds);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || UnitAgent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitWaitSecondaryAgent"; }
    void EnterState() override;
    void ExitState() override {}
    void Think(float dt) override;
    int32_t HelperQuery() override { return 0; }
    bool AcceptsCommands(const UnitMessage&) override { return false; }
    int HandleMessage(UnitMessage& message) override;

    float GetEndTime() const { return endTime_; }
    float GetEarliestEnd() const { return earliestEnd_; }
    float GetChatterTime() const { return chatterTime_; }
    // The first human player of the unit's team on foot near the vehicle (null: none).
    GameObject* FindNearbyPlayer(GameObject* vehicle) const;

private:
    // The vehicle of the unit's character (null: on foot).
    GameObject* GetVehicleObject() const;
    bool IsFlyerUnit() const;

    float endTime_;
    float earliestEnd_;
    float chatterTime_;
};
