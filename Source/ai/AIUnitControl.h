// AIUnitControl: what the AI asks of its unit (movement, look, actions,
// posture, weapon and seat requests). Agents write it; the unit's own AI
// update reads it back every frame. Navigation requests are kept as given
// (the navigators that turn them into steering are not built: a move goal
// reads as reached at once).
//
//   control.MoveTo(post + offset);
//   control.LookAtPoint(target);
//   if (UnitController* ai = UnitController::Cast(c)) ai->GetControl().Reset();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class AIPath;
class GameObject;
class UnitController;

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
    // Look request kinds.
    static constexpr int32_t kLookAtObject = 0;
    static constexpr int32_t kLookAtPoint = 1;
    static constexpr int32_t kLookAlongMove = 2;

    void SetOwner(UnitController* owner) { owner_ = owner; }
    UnitController* GetOwner() const { return owner_; }

    void Reset() {
        ClearMovement();
        pendingExit_ = 0;
        ++resets_;
    }
    void ClearMovement() {
        ++movementClears_;
        moveActive_ = false;
    }
    void SetPendingExit(int32_t value) { pendingExit_ = value; }
    int32_t GetPendingExit() const { return pendingExit_; }
    uint32_t GetResetCount() const { return resets_; }
    uint32_t GetMovementClearCount() const { return movementClears_; }
    // The unit's current target (kept as given until the AI's target
    // tracking holds it by handle; the AI clears it when the target goes).
    GameObject* GetTarget() const { return target_; }
    void SetTarget(GameObject* target) { target_ = target; }

    // Navigation (the requests as given).
    void MoveTo(const Vector3& point) {
        moveGoal_ = point;
        moveActive_ = true;
        ++moveRequests_;
    }
    void StopNavigation() { moveActive_ = false; }
    bool HasMoveGoal() const { return moveActive_; }
    const Vector3& GetMoveGoal() const { return moveGoal_; }
    uint32_t GetMoveRequestCount() const { return moveRequests_; }
    // No navigator runs: a requested move is done and never fails.
    bool IsNavigationDone() const { return true; }
    bool HasNavigationFailed() const { return false; }
    void SetPath(AIPath* path) { path_ = path; }
    // Segment-end nodes left in the path the unit follows (0 without one).
    int32_t CountSegmentEnds() const;
    AIPath* GetPath() const { return path_; }
    // Look requests.
    void LookAtPoint(const Vector3& point) {
        lookKind_ = kLookAtPoint;
        lookPoint_ = point;
    }
    void LookAtObject(GameObject* object);
    void LookAlongMove() { lookKind_ = kLookAlongMove; }
    int32_t GetLookKind() const { return lookKind_; }
    const Vector3& GetLookPoint() const { return lookPoint_; }
    void SetPostureMode(int32_t mode) { postureMode_ = mode; }
    int32_t GetPostureMode() const { return postureMode_; }
    // The unit asks to leave its seat or vehicle with the value.
    void RequestExitVehicle(int32_t value) {
        exitRequested_ = true;
        pendingExit_ = value;
    }
    bool IsExitRequested() const { return exitRequested_; }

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
    // The per-frame control update (full, or steering only between full ones).
    void Update(float dt);
    void SteerOnly(float dt);
    uint32_t GetPendingActionRuns() const { return pendingActionRuns_; }
    uint32_t GetFireButtonRuns() const { return fireButtonRuns_; }
    uint32_t GetFullUpdates() const { return fullUpdates_; }
    uint32_t GetSteerOnlyUpdates() const { return steerOnlyUpdates_; }

private:
    UnitController* owner_ = nullptr;
    GameObject* target_ = nullptr;
    int32_t pendingExit_ = 0;
    uint32_t resets_ = 0;
    uint32_t movementClears_ = 0;
    uint8_t actionFlags_ = 0;
    bool rollRequest_ = false;
    bool rollUnderWay_ = false;
    bool weaponPose_ = false;
    bool hasSteeringTarget_ = false;
    bool moveActive_ = false;
    bool exitRequested_ = false;
    Vector3 rollDirection_{0.0f, 0.0f, 0.0f};
    Vector3 jumpDirection_{0.0f, 0.0f, 0.0f};
    Vector3 steeringTarget_{0.0f, 0.0f, 0.0f};
    Vector3 moveGoal_{0.0f, 0.0f, 0.0f};
    Vector3 lookPoint_{0.0f, 0.0f, 0.0f};
    KtlHandleRef<GameObject> lookObject_;
    AIPath* path_ = nullptr;
    int32_t lookKind_ = kLookAlongMove;
    int32_t postureMode_ = 0;
    uint32_t moveRequests_ = 0;
    uint32_t steeringParameters_[kSteeringWords] = {};
    int32_t idleVariantRequest_ = 0;
    int32_t postureRequest_ = -1;
    float hoverHeight_ = kNoHoverHeight;
    uint32_t pendingActionRuns_ = 0;
    uint32_t fireButtonRuns_ = 0;
    uint32_t fullUpdates_ = 0;
    uint32_t steerOnlyUpdates_ = 0;
};
