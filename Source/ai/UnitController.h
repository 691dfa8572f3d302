// UnitController: the AI's controller of one unit, with its unit-control
// state (what the AI asks of the unit's movement and seat).
//
//   if (UnitController* ai = UnitController::Cast(controllable->GetController())) ai->GetControl().Reset();
#pragma once

#include <cstdint>

#include "Source/ai/UnitMessage.h"
#include "Source/control/Controller.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;

// What the AI asks of its unit: movement, actions, posture, a pending exit
// request; the unit's own AI update reads it back every frame.
class AIUnitControl {
public:
    // Action flags (the roll has bits of its own, apart from the face request).
    static constexpr uint8_t kFaceRequest = 0x01;
    static constexpr uint8_t kFaceDone = 0x02;
    static constexpr uint8_t kJumpRequest = 0x04;
    static constexpr uint8_t kDirectedJumpRequest = 0x08;   // the jet-jump request
    static constexpr uint8_t kDirectedJumpLanding = 0x10;
    static constexpr uint8_t kJumpSequence = 0x20;
    static constexpr uint8_t kStopJetRequest = 0x40;
    static constexpr int kSteeringWords = 7;
    static constexpr float kNoHoverHeight = 3.40282347e38f;

    void Reset() {
        ClearMovement();
        pendingExit_ = 0;
        ++resets_;
    }
    void ClearMovement() { ++movementClears_; }
    void SetPendingExit(int32_t value) { pendingExit_ = value; }
    int32_t GetPendingExit() const { return pendingExit_; }
    uint32_t GetResetCount() const { return resets_; }
    uint32_t GetMovementClearCount() const { return movementClears_; }
    // The unit's current target (kept as given until the AI's target
    // tracking holds it by handle; the AI clears it when the target goes).
    GameObject* GetTarget() const { return target_; }
    void SetTarget(GameObject* target) { target_ = target; }

    // Requests of the action byte, each by name.
    bool HasAction(uint8_t bit) const { return (actionFlags_ & bit) != 0; }
    void SetAction(uint8_t bit, bool on) {
        actionFlags_ = static_cast<uint8_t>(on ? actionFlags_ | bit : actionFlags_ & ~bit);
    }
    bool WantsJump() const { return HasAction(kJumpRequest); }
    bool WantsDirectedJump() const { return HasAction(kDirectedJumpRequest); }
    bool IsLandingDirectedJump() const { return HasAction(kDirectedJumpLanding); }
    bool IsJumpSequence() const { return HasAction(kJumpSequence); }
    bool WantsStopJet() const { return HasAction(kStopJetRequest); }
    void RequestJump() { SetAction(kJumpRequest, true); }
    void RequestDirectedJump(const Vector3& direction) {
        jumpDirection_ = direction;
        SetAction(kDirectedJumpRequest, true);
    }
    void RequestStopJet() { SetAction(kStopJetRequest, true); }
    // A roll along `direction` (a short one: along the unit's forward row).
    void RequestRoll(const Vector3& direction) {
        rollDirection_ = direction;
        rollRequest_ = true;
    }
    bool WantsRoll() const { return rollRequest_; }
    void SetRollRequest(bool on) { rollRequest_ = on; }
    bool IsRolling() const { return rollUnderWay_; }
    void SetRolling(bool on) { rollUnderWay_ = on; }
    const Vector3& GetRollDirection() const { return rollDirection_; }
    const Vector3& GetJumpDirection() const { return jumpDirection_; }
    void SetJumpDirection(const Vector3& direction) { jumpDirection_ = direction; }

    // Idle animation variant to show (0: none).
    int32_t GetIdleVariantRequest() const { return idleVariantRequest_; }
    void SetIdleVariantRequest(int32_t variant) { idleVariantRequest_ = variant; }
    // 0 stand, 1 or 2 crouch, 3 sprint, 4 stand; other values ask nothing.
    void SetPostureRequest(int32_t posture) { postureRequest_ = posture; }
    int32_t GetPostureRequest() const { return postureRequest_; }
    // Height to hold while hovering (kNoHoverHeight: none).
    void SetHoverHeight(float height) { hoverHeight_ = height; }
    float GetHoverHeight() const { return hoverHeight_; }
    // The weapon-pose request of the AI's combat and movement logic.
    void RequestWeaponPose(bool on) { weaponPose_ = on; }
    bool WantsWeaponPose() const { return weaponPose_; }
    // Where the steering goes (x and z used) and its parameters, passed on as
    // they are. Without a target the unit's axes are left as they are.
    void SetSteeringTarget(const Vector3& point) {
        steeringTarget_ = point;
        hasSteeringTarget_ = true;
    }
    void ClearSteeringTarget() { hasSteeringTarget_ = false; }
    bool HasSteeringTarget() const { return hasSteeringTarget_; }
    const Vector3& GetSteeringTarget() const { return steeringTarget_; }
    uint32_t* GetSteeringParameters() { return steeringParameters_; }

    // Carries out a pending vehicle entry, vehicle exit or weapon switch;
    // false when the unit entered or left a vehicle.
    bool ApplyPendingActions();
    // Sets the fire buttons of the unit's current weapon channel.
    void UpdateFireButtons(float dt);
    uint32_t GetPendingActionRuns() const { return pendingActionRuns_; }
    uint32_t GetFireButtonRuns() const { return fireButtonRuns_; }

private:
    GameObject* target_ = nullptr;
    int32_t pendingExit_ = 0;
    uint32_t resets_ = 0;
    uint32_t movementClears_ = 0;
    uint8_t actionFlags_ = 0;
    bool rollRequest_ = false;
    bool rollUnderWay_ = false;
    bool weaponPose_ = false;
    bool hasSteeringTarget_ = false;
    Vector3 rollDirection_{0.0f, 0.0f, 0.0f};
    Vector3 jumpDirection_{0.0f, 0.0f, 0.0f};
    Vector3 steeringTarget_{0.0f, 0.0f, 0.0f};
    uint32_t steeringParameters_[kSteeringWords] = {};
    int32_t idleVariantRequest_ = 0;
    int32_t postureRequest_ = -1;
    float hoverHeight_ = kNoHoverHeight;
    uint32_t pendingActionRuns_ = 0;
    uint32_t fireButtonRuns_ = 0;
};

class UnitController : public Controller {
public:
    static constexpr uint32_t kTypeId = HashName("UnitController");

    explicit UnitController(Controllable* controllable) : Controller(controllable) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Controller::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "UnitController"; }

    // The controller when it is a UnitController, else null.
    static UnitController* Cast(Controller* controller) {
        return controller != nullptr && controller->IsKindOf(kTypeId) ? static_cast<UnitController*>(controller)
                                                                      : nullptr;
    }
    AIUnitControl& GetControl() { return control_; }

    // Thinks at mission time `now` and sets the next think time (the AI's
    // planning is not built: it asks again one second later).
    virtual void Think(float now) {
        ++thinks_;
        SetNextThinkTime(now + 1.0f);
    }
    virtual void Update(float) { ++updates_; }
    // 1 when the message was accepted (nothing is accepted yet).
    virtual int HandleMessage(int32_t) { return 0; }
    // A unit message: its kind to the current agent, and a command the agent
    // filled in is queued for the unit. 1 when taken.
    int HandleMessage(UnitMessage& message) {
        lastMessage_ = message;
        const int taken = HandleUnitMessage(message);
        if (message.command.kind != 0) AppendCommand(message.command.kind);
        return taken;
    }
    // The agent's side of a unit message: it may fill the command or, for a
    // query, the answer word. By default only the kind is looked at.
    virtual int HandleUnitMessage(UnitMessage& message) { return HandleMessage(message.kind); }
    // The unit's command queue (commands are only counted: the command
    // machine is not built) and the housekeeping's reports.
    bool HasCommands() const { return commands_ != 0; }
    void AppendCommand(int32_t kind) {
        ++commands_;
        lastCommand_ = kind;
    }
    uint32_t GetCommandCount() const { return commands_; }
    // The last unit message handed over, as it came.
    const UnitMessage& GetLastMessage() const { return lastMessage_; }
    int32_t GetLastCommand() const { return lastCommand_; }
    void ClearRoundReport() { roundReport_ = false; }
    bool GetRoundReport() const { return roundReport_; }
    // A player's object near the unit this round.
    virtual void NotePlayer(GameObject*) {
        roundReport_ = true;
        ++playersNoted_;
    }
    uint32_t GetPlayersNoted() const { return playersNoted_; }
    // An object the unit touched (a hostile one would become a threat; the
    // threat list is not built: the last one reported is kept).
    virtual void ReportObject(GameObject* object) {
        lastReported_ = object;
        ++reports_;
    }
    // A shot of the unit hit something that is not a unit at this squared
    // distance from where it left (the stuck probe of the unit's movement).
    void SetStuckProbe(float distanceSq);
    float GetStuckProbe() const { return stuckProbe_; }
    uint32_t GetStuckProbeCount() const { return stuckProbes_; }
    GameObject* GetLastReported() const { return lastReported_; }
    uint32_t GetReportCount() const { return reports_; }
    uint32_t GetThinkCount() const { return thinks_; }
    uint32_t GetUpdateCount() const { return updates_; }

private:
    AIUnitControl control_;
    uint32_t thinks_ = 0;
    uint32_t updates_ = 0;
    uint32_t commands_ = 0;
    int32_t lastCommand_ = -1;
    UnitMessage lastMessage_;
    bool roundReport_ = false;
    uint32_t playersNoted_ = 0;
    GameObject* lastReported_ = nullptr;
    uint32_t reports_ = 0;
    float stuckProbe_ = 0.0f;
    uint32_t stuckProbes_ = 0;
};
