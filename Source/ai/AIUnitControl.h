// AIUnitControl: what the AI asks of its unit (movement, look, actions,
// posture, weapon and seat requests). Agents write it; the unit's own AI
// update reads it back every frame. A movement call picks and owns the
// navigator (pool "Navigator"), which asks the path planner and walks the
// path with a follower; the follower's move goal is the steering target the
// unit's AI update steers to.
//
//   control.MoveTo(post + offset);            // planned round the obstacles
//   control.LookAtPoint(target);
//   control.SetTarget(enemy);                  // also the weapon's lock, where its masks allow
//   if (UnitController* ai = UnitController::Cast(c)) ai->GetControl().Reset();
//
// The unit's AI update calls ApplyPendingActions (vehicle entry and exit,
// weapon switch) and UpdateFireButtons (the fire request paced by the
// weapon's kind: charges, pulses, bursts under the heat limit) each frame.
//
// Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/ai/UnitSteeringServices.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class AIPath;
class GameObject;
class Navigator;
class Obstacle;
class PathFollower;
class UnitController;
class Weapon;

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

    // Lean modes.
    static constexpr int32_t kLeanNone = 0;
    static constexpr int32_t kLeanLook = 1;
    static constexpr int32_t kLeanTiltOneWay = 2;
    static constexpr int32_t kLeanTiltOtherWay = 3;
    // A goal this far (x/z) or farther travels over the connectivity graph.
    static constexpr float kGraphDistance = 50.0f;

    AIUnitControl() = default;
    ~AIUnitControl();
    AIUnitControl(const AIUnitControl&) = delete;
    AIUnitControl& operator=(const AIUnitControl&) = delete;

    // When the controller is built: the jump-sequence bit stays, the rest
    // is cleared (mode value 2), then Reset.
    void Init(UnitController* owner);
    UnitController* GetOwner() const { return owner_; }

    // The controller restarts: navigation stopped, the unit's AI hold
    // cleared, every control flag but the enter-vehicle request cleared,
    // face and jump directions zero, no target, pending weapon -1, no charge,
    // no move goal, no lean, look along the move.
    void Reset();
    // The controllable's narrower resets: the transient requests (face,
    // jump, fire, target, pending weapon and posture), and the movement
    // (navigation, move goal, posture mode, lean, exit value, look request).
    void ClearRequests();
    void ClearMovement();
    void SetPendingExit(int32_t value) { pendingExit_ = value; }
    int32_t GetPendingExit() const { return pendingExit_; }
    uint32_t GetResetCount() const { return resets_; }
    uint32_t GetMovementClearCount() const { return movementClears_; }
    // 1 while the combat helper fights, 2 otherwise.
    void SetModeValue(int32_t value) { modeValue_ = value; }
    int32_t GetModeValue() const { return modeValue_; }
    float GetBestDistance() const { return bestDistance_; }
    void SetBestDistance(float d) { bestDistance_ = d; }
    // The target the unit shoots at, also the controllable's; the active
    // weapon locks it unless its class's team-relation or target-kind mask
    // excludes it (then the lock is cleared).
    void SetTarget(GameObject* object);
    // The target while its handle holds, else null (and cleared).
    GameObject* GetTarget();

    // Navigation: each movement call replaces the navigator.
    // The goal moved out of obstacles; a path follower on the planner's path
    // (a goal 50 m or more away in x/z travels over the connectivity graph
    // once one covers the unit's size, never for a flyer).
    void MoveTo(const Vector3& point, const Obstacle* extraObstacle = nullptr, bool useGraph = false,
                uint8_t options = 0);
    void MoveAlong(const Vector3& point, uint8_t options = 0);
    void FollowPath(AIPath* path, uint8_t options = 0);
    // Keeps up with a moving object at `offset` in its frame, along its trail;
    // a repeated call with the same object and offset keeps the navigator.
    void FollowTarget(GameObject* object, const Vector3& offset);
    // Short moves without the planner: to a point, or round an object at a
    // distance (with followController, where the controller holds for it);
    // a repeated call with the same arguments keeps the navigator.
    void SlideTo(const Vector3& point);
    void SlideAround(float distance, GameObject* object, bool followController);
    // The planner's answer to the navigator (null: finish after the current
    // path); without a navigator a path is followed.
    void SetPath(AIPath* path);
    void StopNavigation();
    void SetMoveGoal(const Vector3& goal, const Vector3& node, const Vector3& direction, int32_t mode, float speed,
                     float scale);
    // The move goal becomes the unit's own position (it stands).
    void HoldPosition();
    bool HasMoveGoal() const { return moveActive_; }
    const Vector3& GetMoveGoal() const { return moveGoal_; }
    const Vector3& GetMoveNode() const { return moveNode_; }
    bool IsHolding() const { return holding_; }
    uint32_t GetMoveRequestCount() const { return moveRequests_; }
    // The navigator's goal, else the active move goal, else the unit's position.
    Vector3 GetMoveTarget() const;
    bool IsNavigationDone() const;
    bool IsNavigating() const;
    bool HasNavigationFailed() const;
    bool HasPathFollower() const;
    bool IsFollowerStuck() const;
    Navigator* GetNavigator() const { return navigator_; }
    PathFollower* GetPathFollower() const;
    // Segment-end nodes left in the path the unit follows (0 without one).
    int32_t CountSegmentEnds() const;
    void PauseFollower(float seconds);
    // The way 4 m along the direction is free of obstacles for the unit.
    bool IsWayAheadClear(const Vector3& direction) const;
    // Face request.
    void RequestFace(const Vector3& direction) {
        faceDirection_ = direction;
        SetAction(kFaceRequest, true);
    }
    const Vector3& GetFaceDirection() const { return faceDirection_; }
    // Leans: a tilt one way or the other (ignored while a tilt runs), or a
    // look towards an object (units of AI level above 2); in, hold and out
    // phases in seconds.
    void Lean(float in, float hold, bool tiltOneWay, float out);
    void LeanTowards(float in, float hold, GameObject* object, float out);
    void UpdateLean(float dt);
    int32_t GetLeanMode() const { return leanMode_; }
    int32_t GetLeanPhase() const { return leanPhase_; }
    float GetLeanTimeLeft() const { return leanLeft_; }
    // The lean's weight: rising in, 1 held, falling out.
    float GetLeanWeight() const;
    // Look requests.
    void LookAtPoint(const Vector3& point) {
        lookKind_ = kLookAtPoint;
        lookPoint_ = point;
    }
    void LookAtObject(GameObject* object);
    void LookAlongMove() { lookKind_ = kLookAlongMove; }
    int32_t GetLookKind() const { return lookKind_; }
    const Vector3& GetLookPoint() const { return lookPoint_; }
    // The look request as the steering takes it (the object while its handle holds).
    SteerAimRequest GetAimRequest();
    void SetPostureMode(int32_t mode) { postureMode_ = mode; }
    int32_t GetPostureMode() const { return postureMode_; }
    // The unit asks to leave its seat or vehicle with the value.
    void RequestExitVehicle(int32_t value) {
        exitRequested_ = true;
        pendingExit_ = value;
    }
    bool IsExitRequested() const { return exitRequested_; }
    // The unit asks to board the vehicle (ApplyPendingActions carries it out).
    void RequestEnterVehicle(GameObject* vehicle);
    bool IsEnterRequested() const { return enterRequested_; }
    GameObject* GetRequestedVehicle();
    // Soldiers and rollgards may jump (set when the controller is built).
    void AllowJumpForKind(const GameObject* object);
    bool MayJump() const { return mayJump_; }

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
    // Idle-time touches for the soldier animation: a gesture (0 none, 1 and 2
    // the two gestures), the idle-motion weight and a walking-speed scale.
    void SetGesture(int32_t value) { gesture_ = value; }
    int32_t GetGesture() const { return gesture_; }
    void SetIdleMotion(float value) { idleMotion_ = value; }
    float GetIdleMotion() const { return idleMotion_; }
    void SetSpeedScale(float value) { speedScale_ = value; }
    float GetSpeedScale() const { return speedScale_; }
    // The zoom the unit asks of its view (1: none; a sniper on its hint 2).
    void SetZoom(float value) { zoom_ = value; }
    float GetZoom() const { return zoom_; }
    // 0 stand, 1 or 2 crouch, 3 sprint, 4 stand; other values ask nothing.
    void SetPostureRequest(int32_t posture) { postureRequest_ = posture; }
    int32_t GetPostureRequest() const { return postureRequest_; }
    // Height to hold while hovering (kNoHoverHeight: none).
    void SetHoverHeight(float height) { hoverHeight_ = height; }
    float GetHoverHeight() const { return hoverHeight_; }
    // The weapon-pose request of the AI's combat and movement logic.
    void RequestWeaponPose(bool on) { weaponPose_ = on; }
    bool WantsWeaponPose() const { return weaponPose_; }
    // Where the steering goes (the move goal; x and z used) and its
    // parameters, passed on as they are. Without one the unit's axes are left
    // as they are.
    void SetSteeringTarget(const Vector3& point) { SetMoveGoal(point, point, Vector3(0, 0, 0), 0, -1.0f, 1.0f); }
    void ClearSteeringTarget() { moveActive_ = false; }
    bool HasSteeringTarget() const { return moveActive_; }
    const Vector3& GetSteeringTarget() const { return moveGoal_; }
    uint32_t* GetSteeringParameters() { return steeringParameters_; }

    // Carries out a pending vehicle entry, vehicle exit or weapon switch;
    // false when the unit entered or left a vehicle.
    bool ApplyPendingActions();
    // Sets the fire buttons of the unit's current weapon channel.
    void UpdateFireButtons(float dt);
    // The lean's pose on the soldier's aim matrix (rows: right, up, forward, position).
    void ApplyLeanPose(Matrix4* aim);
    // The per-frame control update (full, or steering only between full ones).
    void Update(float dt);
    void SteerOnly(float dt);
    // Fire requests: the fire flag and the alternate flag (fire when the
    // weapon can hit the target).
    void SetFireRequest(bool fire, bool alternate) {
        fireRequest_ = fire;
        alternateFire_ = alternate;
    }
    bool WantsFire() const { return fireRequest_; }
    bool WantsAlternateFire() const { return alternateFire_; }
    // The weapon (slot) the unit's AI update switches to; clears the burst state.
    void SelectWeapon(int32_t index);
    int32_t GetPendingWeapon() const { return pendingWeapon_; }
    // Fire pacing: charging, the charge release level and time, the cannon's
    // burst state (0 start, 1 pick a length, 2 wait for pause and heat, 3 fire).
    bool IsCharging() const { return charging_; }
    float GetChargeTarget() const { return chargeTarget_; }
    float GetLastChargeEnd() const { return lastChargeEnd_; }
    int32_t GetBurstState() const { return burstState_; }
    int32_t GetBurstShots() const { return burstShots_; }
    float GetBurstHeatLimit() const { return burstHeatLimit_; }
    float GetLastBurstEnd() const { return lastBurstEnd_; }
    float GetNextFireTime() const { return nextFireTime_; }
    uint32_t GetPendingActionRuns() const { return pendingActionRuns_; }
    uint32_t GetFireButtonRuns() const { return fireButtonRuns_; }
    uint32_t GetFullUpdates() const { return fullUpdates_; }
    uint32_t GetSteerOnlyUpdates() const { return steerOnlyUpdates_; }

private:
    // A new navigator (already in its first state) replaces the current one;
    // none from the pool: the unit holds position.
    void StartNavigator(Navigator* navigator);
    // The pacing of the active weapon's kind: the fire decision after it.
    bool PaceFire(Weapon* weapon, bool fire);
    bool PaceBurst(Weapon* weapon, bool fire, float now);

    UnitController* owner_ = nullptr;
    KtlHandleRef<GameObject> target_;
    KtlHandleRef<GameObject> vehicle_;
    bool enterRequested_ = false;
    bool mayJump_ = false;
    bool charging_ = false;
    int32_t modeValue_ = 2;
    float bestDistance_ = FLT_MAX;
    float chargeTarget_ = 0.0f;
    bool holdPulse_ = false;
    float holdPulseEnd_ = 0.0f;
    float burstHeatLimit_ = 0.0f;
    float lastBurstEnd_ = -100.0f;
    uint32_t burstShotStart_ = 0;
    int32_t burstShots_ = 0;
    int32_t pendingExit_ = 0;
    uint32_t resets_ = 0;
    uint32_t movementClears_ = 0;
    uint8_t actionFlags_ = 0;
    bool rollRequest_ = false;
    bool rollUnderWay_ = false;
    bool weaponPose_ = false;
    bool moveActive_ = false;
    bool holding_ = false;
    bool exitRequested_ = false;
    Vector3 rollDirection_{0.0f, 0.0f, 0.0f};
    Vector3 jumpDirection_{0.0f, 0.0f, 0.0f};
    Vector3 moveGoal_{0.0f, 0.0f, 0.0f};
    Vector3 moveNode_{0.0f, 0.0f, 0.0f};
    Vector3 moveDirection_{0.0f, 0.0f, 0.0f};
    int32_t moveMode_ = 0;
    float moveSpeed_ = -1.0f;
    float moveScale_ = 1.0f;
    Vector3 faceDirection_{0.0f, 0.0f, 0.0f};
    Navigator* navigator_ = nullptr;
    uint8_t pathOptions_ = 0;
    int32_t leanMode_ = kLeanNone;
    int32_t leanPhase_ = 0;   // 0 in, 1 hold, 2 out
    float leanIn_ = 0.0f, leanHold_ = 0.0f, leanOut_ = 0.0f, leanLeft_ = 0.0f;
    KtlHandleRef<GameObject> leanObject_;
    Vector3 lookPoint_{0.0f, 0.0f, 0.0f};
    KtlHandleRef<GameObject> lookObject_;
    int32_t lookKind_ = kLookAlongMove;
    int32_t postureMode_ = 0;
    uint32_t moveRequests_ = 0;
    uint32_t steeringParameters_[kSteeringWords] = {};
    int32_t idleVariantRequest_ = 0;
    int32_t gesture_ = 0;
    float idleMotion_ = 0.0f;
    float speedScale_ = 1.0f;
    float zoom_ = 1.0f;
    int32_t postureRequest_ = -1;
    float hoverHeight_ = kNoHoverHeight;
    bool fireRequest_ = false;
    bool alternateFire_ = false;
    int32_t pendingWeapon_ = -1;
    float nextFireTime_ = 0.0f;
    float lastChargeEnd_ = -1.0f;
    int32_t burstState_ = 0;
    uint32_t pendingActionRuns_ = 0;
    uint32_t fireButtonRuns_ = 0;
    uint32_t fullUpdates_ = 0;
    uint32_t steerOnlyUpdates_ = 0;
};
