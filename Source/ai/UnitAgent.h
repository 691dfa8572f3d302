// UnitAgent: the base of every agent a unit controller runs for its current
// command. It thinks in its Fsm's update, answers unit messages (1 taken,
// 0 ignored, -1 refused; a filled command is queued by the controller) and
// keeps the agent's target record. Agents live in the pool "UnitAgent":
// `new (std::nothrow)` answers null when it is full, delete returns them.
//
//   UnitAgent* a = new (std::nothrow) UnitWaitAgent(controller);
//   bool done = a->StepAndIsFinished(dt, false);
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/ai/Agent.h"
#include "Source/ai/UnitAgentTarget.h"
#include "platform/d3d9/D3DXMath.h"

class AIUnitControl;
class GameObject;
class MemoryPool;
class UnitController;
struct UnitMessage;

class UnitAgent : public Agent {
public:
    static constexpr uint32_t kTypeId = HashName("UnitAgent");
    // SetPostureAndLook's "keep the posture".
    static constexpr int32_t kKeepPosture = 5;

    explicit UnitAgent(UnitController* owner);
    ~UnitAgent() override = default;

    void UpdateState(float dt) override { Think(dt); }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Agent::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitAgent"; }

    // Fsm::Step, then whether the state is finished.
    virtual bool StepAndIsFinished(float dt, bool updateOnly);
    virtual void Think(float dt) = 0;
    virtual void SetPostureAndLook(int32_t posture, bool useGivenPoint, const Vector3& point);
    void SetPostureLookAt(int32_t posture, const Vector3& point) { SetPostureAndLook(posture, true, point); }
    void SetPosture(int32_t posture) { SetPostureAndLook(posture, false, Vector3(0.0f, 0.0f, 0.0f)); }
    void KeepPosture() { SetPostureAndLook(kKeepPosture, false, Vector3(0.0f, 0.0f, 0.0f)); }
    // True: the interrupted command resumes after a message's command.
    virtual bool AcceptsCommands(const UnitMessage&) { return true; }
    // Multiplies the controller's think interval.
    virtual float GetThinkFactor() const { return 1.0f; }
    virtual int32_t HelperQuery() = 0;
    virtual int HandleMessage(UnitMessage& message);

    UnitController* GetOwner() const { return owner_; }
    AIUnitControl& GetControl();
    GameObject* GetUnitObject() const;
    UnitAgentTarget& GetTarget() { return target_; }

    // Kind 3: relays the notice once to the units within 20 m, then takes a hostile human as the main threat
    // and the target.
    void AlertOthers(UnitMessage& message);
    // Kind 3 from a friend: the unit says so (chatter 2 about the attacker's unit).
    void SayFriendlyFire(const UnitMessage& message);
    // The combat notices: blast warning (2), attacked (3), met (5), heard (6) and a call for help (22).
    static bool IsCombatNotice(int32_t kind) { return kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 22; }
    // Kind 3: ignored for friends, seatless units, a flyer in a danger region (its planning radius, at least
    // 15 m) and units without weapon; an attacker beyond the vision range or that the combat helper would not
    // attack is chased toward (soldiers only); else a combat command at it, a fixed seat none of whose weapons
    // reaches it left, and the attacker reported to the threat list as the agents report.
    int ReportAttacker(UnitMessage& message);
    // Kind 1: a soldier that may board the vehicle, with a free seat claim for its team and no hold time
    // running, boards it when it moves, when turrets are to be kept (not as an engineer or pilot) or, else,
    // when one of its weapons reaches the unit's target; the seat is claimed.
    int TakeSeatOffer(UnitMessage& message);
    bool IsWorthBoarding(GameObject* vehicle);
    // Kind 19's board command parameter: the tag of the boarding call (chatter event 29) when a player drives
    // the vehicle, else -1.
    int32_t BoardingCallChatter(GameObject* vehicle);
    // A soldier with 3 friendly soldiers within 7 m (of up to 30 from the team unit registry) whose unit
    // controllers are in combat: the soldier's squad-engaged hook runs and the answer is true, and stays true
    // for the agent's life; otherwise the kept answer (false at first). Counted once per mission-time value.
    bool IsSquadEngaged();
    // No hostile target among up to 30 team units within 8 m of the way to the object.
    bool IsWayClearOfEnemies(GameObject* object);

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();
    // The largest agent class (the pool's element size).
    static size_t GetLargestSize();

private:
    UnitController* owner_;
    UnitAgentTarget target_;
    float nextSquadCheck_ = -1.0f;
    bool squadEngaged_ = false;
};
