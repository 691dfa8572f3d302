// The soldier's AI bridge: the unit control's requests become movement commands and control axes, AI
// soldiers far from every camera skip every other frame, and the soldier's controller is made here.
#include "Source/soldier/EntitySoldier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "Source/ai/UnitMobileController.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/net/NetRoles.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/weapons/Weapon.h"
#include "base/ThreadScheduler.h"

namespace {

// Runs one soldier's AI update in a fixed order: decide whether to skip the frame, carry the unit
// control's requests into state changes, settle the hover height, then steer and write the axes.
// UpdateAI is the entry and hands jump, roll, idle and posture requests to ApplyAIRequests, which
// clears all but the posture as it acts on them. Skipped time is banked in aiSpareTime_ and added
// to the next full update, so from there on dt covers both frames.
constexpr float kRollDirectionMinSq = 0.1f;
constexpr float kHoverRise = 0.35f;
constexpr float kHoverRate = 30.0f;

}  // namespace

void EntitySoldier::CreateController() {
    // A second call keeps the existing controller. If creation fails the soldier stays without
    // one, so a later call can try again.
    if (GetController() != nullptr) return;
    if (GetPlayerIndex() >= 0) {
        Controller* player = CreatePlayerController(this, GetPlayerIndex());
        if (player == nullptr) return;
        SetController(player, false);
        BecomeViewOf(GetPlayerIndex());
        return;
    }
    if (IsMultiplayerClient()) return;   // the host runs the AI
    if (auto* ai = new (std::nothrow) UnitMobileController(this)) SetController(ai, true);
}

// A soldier may be stopped on a skipped frame, so the marks on it, its weapons and its aimer are
// lifted here, and the banked time is dropped so that it cannot leak into a later update.
void EntitySoldier::OnAIStopped() {
    SetSkipFrame(false);
    spareTime_ = 0.0f;
    aiSpareTime_ = 0.0f;
    for (Weapon* w : weapons_)
        if (w != nullptr) w->ClearSkipFrame();
    aimer_.ClearPaused();
}

void EntitySoldier::UpdateAI(float dt) {
    const uint8_t parity = static_cast<uint8_t>(~static_cast<uint32_t>(GetHandleId()) & 1u);
    // An even handle gives parity 1 and an odd one 0, so on any frame only one of the two groups
    // can skip. The IsSkipFrame test forbids two skipped frames in a row even if the frame parity
    // repeats.
    if (!IsSkipFrame() && parity == ThreadFrameParity() && !AINeedsFullUpdate(this)) {   // 1
        SetSkipFrame(true);
        aiSpareTime_ = dt;
        for (Weapon* w : weapons_)
            if (w != nullptr) w->SetSkipFrame(true);
        aimer_.SetPaused(true);
        return;
    }
    // Pays back the skipped frame: 0.016 banked and 0.017 now run as 0.033. After a full update
    // the bank is 0 and nothing is added.
    dt += aiSpareTime_;                                                                  // 2
    SetSkipFrame(false);
    for (Weapon* w : weapons_)
        if (w != nullptr) w->SetSkipFrame(false);
    aimer_.SetPaused(false);
    aiSpareTime_ = 0.0f;
    // Placed after the skip marks and the bank are cleared, so weapons and aimer are not left
    // paused while the soldier is thrown or getting up.
    if (state_ == SoldierState::Thrown || state_ == SoldierState::Tumble || state_ == SoldierState::GetUp) return;   // 3
    UnitController* unit = UnitController::Cast(GetController());                       // 4
    if (unit == nullptr) return;
    AIUnitControl& r = unit->GetControl();
    if (!r.ApplyPendingActions()) return;
    if (staggerTime_ > 0.0f) r.SetRollRequest(false);                                   // 5
    if (animator_ != nullptr && animator_->GetOwner() != this) animator_ = nullptr;     // 6
    if (state_ != SoldierState::SeatedVisible) ApplyAIRequests(r);                      // 7
    const float hover = r.GetHoverHeight();                                              // 8
    if (state_ == SoldierState::JetHover && hover < FLT_MAX && std::isfinite(hover)) {
        Matrix4 m = GetMatrix();
        const float diff = hover - m.Row(3).y;
        // The move is 35% of the gap, capped at 30 units per second. With dt 0.02 the cap is 0.6:
        // a gap of 1 moves 0.35, while a gap of 2 would move 0.7 and is cut to 0.6. The branch
        // below mirrors this downwards.
        if (diff > 0.0f)
            m.m[3][1] += std::min(kHoverRise * diff, kHoverRate * dt);
        else if (diff < 0.0f)
            m.m[3][1] += std::max(kHoverRise * diff, -kHoverRate * dt);
        SetMatrix(m);
    }
    if (r.WantsWeaponPose()) {                                                           // 9
        const int32_t slot = GetCurrentWeaponSlot();
        Weapon* w = slot >= 0 ? weapons_[slot] : nullptr;
        if (animator_ != nullptr && w != nullptr && w->GetAnimationBank() != -1) animator_->SetWeaponBank(w->GetAnimationBank());
        SetWeaponPoseHold(true);
    }
    r.UpdateFireButtons(dt);                                                             // 10
    const EntitySoldierClass& c = *soldierClass_;
    float forward = GetForwardAxis();                                                    // 11
    float strafe = GetStrafeAxis();
    float yaw = GetYawInput();
    float pitch = GetPitchInput();
    const SteerMoveRequest move{r.HasSteeringTarget(), r.GetSteeringTarget()};
    SteerTowardsPoint(this, move, dt, r.GetAimRequest(), c.MaxSpeed, c.MaxStrafeSpeed, GetMaxTurnRate(), c.TurnRate,
                      &forward, &strafe, &yaw, &pitch);
    const float step = c.MaxSpeed * dt;                                                  // 12
    const Vector3& p = GetMatrix().Row(3);
    const float dx = p.x - move.point.x;
    const float dz = p.z - move.point.z;
    const float d2 = dx * dx + dz * dz;
    // Within one step of the target the axes shrink so that the soldier does not run past it: a
    // step of 4 with 1 unit left gives k = 0.25, and standing on the point gives 0. Height plays
    // no part in the distance.
    if (move.active && step > 0.0f && step * step > d2) {   // a class that cannot move is not scaled
        const float k = std::sqrt(d2) / step;
        forward *= k;
        strafe *= k;
    }
    SetMoveAxes(strafe, forward);                                                        // 13
    SetLookInput(yaw, pitch);
}

void EntitySoldier::ApplyAIRequests(AIUnitControl& r) {
    if (HasSeatedMarker()) {                                                             // a
        if (state_ != SoldierState::Seated) {
            SetState(SoldierState::Seated);
            comboAnimation_ = GetSeatedMarkerValue();
            comboIndex_ = -1;
        }
        return;
    }
    const bool creature = (soldierClass_->SoldierFlags & EntitySoldierClass::kFlagCreature) != 0;
    if (r.WantsJump() || r.IsJumpSequence()) {                                           // b: jump
        if (r.WantsStopJet()) {
            r.SetAction(AIUnitControl::kStopJetRequest, false);
            StopJet();
        }
        r.SetAction(AIUnitControl::kJumpRequest, false);
        if (staggerTime_ > 0.0f) return;
        // The sequence mark spans several calls: the first jumps and sets it, a later one finds
        // the state Jump and tries the jet, and once the state is none of Jump, JetJump and
        // JetHover the mark is dropped, which lets the lower branches run again.
        if (state_ == SoldierState::Jump) {
            TryJetJump();
        } else if (!r.IsJumpSequence()) {
            TryJump();
            r.SetAction(AIUnitControl::kJumpSequence, true);
        } else if (state_ != SoldierState::JetJump && state_ != SoldierState::JetHover) {
            r.SetAction(AIUnitControl::kJumpSequence, false);
        }
    } else if (r.WantsDirectedJump()) {                                                  // directed jump
        staggerTime_ = 0.0f;
        // The direction is held only around the TryJump call and zeroed afterwards, so a later
        // ordinary jump does not inherit it.
        aiJumpDirection_ = r.GetJumpDirection();
        TryJump();
        aiJumpDirection_ = Vector3(0.0f, 0.0f, 0.0f);
        r.SetJumpDirection(Vector3(0.0f, 0.0f, 0.0f));
        r.SetAction(AIUnitControl::kDirectedJumpRequest, false);
        r.SetAction(AIUnitControl::kDirectedJumpLanding, true);
    } else if (r.IsLandingDirectedJump()) {
        if (state_ != SoldierState::Jump) r.SetAction(AIUnitControl::kDirectedJumpLanding, false);
    } else if (r.GetIdleVariantRequest() != 0 && animator_ != nullptr) {
        animator_->SetIdleVariant(r.GetIdleVariantRequest());
        r.SetIdleVariantRequest(0);
    } else if (r.WantsRoll() && !creature) {
        if (!r.IsRolling()) {
            const Vector3& d = r.GetRollDirection();
            // The threshold is a squared length: (0.3, 0, 0) gives 0.09 and falls back to matrix
            // row 2, while (0.4, 0, 0) gives 0.16 and is used.
            velocity_ = D3DXVec3LengthSq(&d) > kRollDirectionMinSq ? d : GetMatrix().Row(2);
            TryRoll();
        }
        r.SetRollRequest(false);
        r.SetRolling(true);
    } else {
        if (r.IsRolling() && state_ != SoldierState::Roll) {
            r.SetRolling(false);
            r.SetPostureRequest(1);   // a finished roll leaves the soldier crouched
        }
        if (r.IsRolling() || staggerTime_ > 0.0f || state_ == SoldierState::Combo) return;
        switch (r.GetPostureRequest()) {
        case 0:
        case 4: TryStand(); break;
        case 1:
        case 2: TryCrouch(); break;
        case 3:
            if (!TrySprint()) TryStand();
            break;
        default: break;
        }
    }
}
