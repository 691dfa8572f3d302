/*
 * Keeps, for each net slot, a short history of the poses a client displays for an object, so that
 * differences between simulated and displayed poses fade out instead of jumping. NetRecordPose
 * finds the object's record, refreshes its player slot and velocity, then hands over the simulated
 * pose. On a new tick that pose becomes the target, and one blending step pushes the next shown
 * pose. On the last replayed tick it is compared with what was shown at that sample time, and a
 * larger error starts a correction that later steps fade. NetShownPose and NetSmoothObject read
 * the result for display.
 */
#include "Source/net/NetPoseHistory.h"

#include <algorithm>
#include <cmath>

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/VectorMath.h"

namespace {

NetPoseHistory s_records[kNetPoseHistoryCount];

constexpr float kLeadTime = 0.25f;
constexpr float kTurnRate = 10.0f;
constexpr float kConvergeRate = 5.0f;
// Resting value of each error component. It gives CheckPrediction a floor: an error vector no
// longer than about 0.00017 (1e-4 on all three axes) never starts a correction.
constexpr float kNoError = 1e-4f;
constexpr float kTimeRounding = 1e-5f;

bool Finite(const Matrix4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c])) return false;
    return true;
}

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Quaternion Orientation(const Matrix4& m) {
    Quaternion q;
    D3DXQuaternionRotationMatrix(&q, &m);
    return q;
}

// The normalised quaternion as a rotation matrix (translation 0, 0, 0, 1).
Matrix4 RotationOf(const Quaternion& q) {
    // A blended quaternion can drift from unit length, which would put scale into the matrix, so
    // it is normalised first.
    Quaternion n;
    D3DXQuaternionNormalize(&n, &q);
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &n);
    return m;
}

Matrix4 WithoutTranslation(const Matrix4& m) {
    Matrix4 r = m;
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f;
    r.m[3][3] = 1.0f;
    return r;
}

Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t) {
    Quaternion q;
    D3DXQuaternionSlerp(&q, &from, &to, t);
    return q;
}

// Per component: below 1e-4 keeps `from`, from 1 on takes `to`, else the blend.
float Approach(float from, float to, float f) {
    if (f < 1e-4f) return from;
    if (f >= 1.0f) return to;
    return from + (to - from) * f;
}

Vector3 Approach(const Vector3& from, const Vector3& to, float f) {
    return Vector3(Approach(from.x, to.x, f), Approach(from.y, to.y, f), Approach(from.z, to.z, f));
}

Matrix4 Pose(const Matrix4& rotation, const Vector3& position) {
    Matrix4 m = rotation;
    m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    m.m[3][3] = 1.0f;
    return m;
}

}  // namespace

// Null for a slot outside the table, so callers must test the result. The records are static and
// the pointers stay valid.
NetPoseHistory* GetNetPoseHistory(int netSlot) {
    return netSlot >= 0 && netSlot < kNetPoseHistoryCount ? &s_records[netSlot] : nullptr;
}

NetSmoothingMode NetPoseHistory::ModeForKind(int32_t objectKind) {
    switch (objectKind) {
    case 1:
        return NetSmoothingMode::Correct;
    case 3:
    case 4:
    case 13:
        return NetSmoothingMode::Converge;
    default:
        return NetSmoothingMode::Lead;
    }
}

// Fills only entry 0 and sets the count to 1, so the next new ticks converge until SelectStep sees
// more than three poses. A non-finite pose starts the record at the identity instead.
void NetPoseHistory::Init(const Matrix4& pose, int32_t playerSlot, int32_t objectKind, float sampleTime) {
    const Matrix4 start = Finite(pose) ? pose : Matrix4::Identity();
    target_ = start;
    shown_[0] = start;
    shownTime_[0] = sampleTime;
    shownCount_ = 1;
    correctionTime_ = 0.0f;
    ResetCorrectionError();
    correctionRotation_ = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    playerSlot_ = playerSlot;
    mode_ = ModeForKind(objectKind);
}

void NetPoseHistory::Init(const Matrix4& pose, int32_t playerSlot, int32_t objectKind) {
    Init(pose, playerSlot, objectKind, GetNetClientSteps().sampleTime);
}

void NetPoseHistory::Record(float nearDistance, float farDistance, const Matrix4& pose, const NetClientSteps& steps) {
    // A non-finite pose is dropped whole, leaving the target and the history as they were.
    if (!Finite(pose)) return;
    // A new tick takes precedence: when both flags are set, the pose becomes the target and is not
    // checked as a prediction.
    if (steps.newTick) {
        target_ = pose;
        SelectStep(nearDistance, farDistance, steps.sampleTime);
    } else if (steps.lastReplayTick) {
        CheckPrediction(pose, steps.sampleTime);
    }
}

void NetPoseHistory::Record(float nearDistance, float farDistance, const Matrix4& pose) {
    Record(nearDistance, farDistance, pose, GetNetClientSteps());
}

// Matches the time exactly, so callers must pass the same float that was pushed. An unknown time
// gives the newest pose. The index is clamped because an entry not yet filled could match by its
// time. The reference's contents change with the next push.
const Matrix4& NetPoseHistory::GetShownAt(float sampleTime) const {
    for (int i = 0; i < kShown; ++i)
        if (shownTime_[i] == sampleTime) return shown_[std::clamp(i, 0, std::max(shownCount_ - 1, 0))];
    return shown_[0];
}

const Matrix4& NetPoseHistory::GetShownAt() const { return GetShownAt(GetNetClientSteps().sampleTime); }

bool NetPoseHistory::IsLocal() const { return playerSlot_ >= 0 && GetLocalPlayerIndex(playerSlot_) >= 0; }

void NetPoseHistory::ResetCorrectionError() {
    correctionOffset_ = Vector3(kNoError, kNoError, kNoError);
    correctionAxisError_ = Vector3(kNoError, kNoError, kNoError);
}

// Chooses the blend from the gap between target and newest shown pose, compared as squares. With
// near 1 and far 10, a gap of 3 gives 9, at least 1 but below 100, so it converges; a gap of 10 or
// more snaps to the target. Below near, a local player's object corrects at once, while others use
// their mode only after more than three poses.
void NetPoseHistory::SelectStep(float nearDistance, float farDistance, float sampleTime) {
    const Vector3 d = target_.Row(3) - shown_[0].Row(3);
    const float d2 = D3DXVec3LengthSq(&d);
    if (d2 >= farDistance * farDistance) {
        PushShown(target_, sampleTime);
    } else if (d2 >= nearDistance * nearDistance) {
        Converge(sampleTime);
    } else if (IsLocal()) {
        Correct(sampleTime);
    } else if (shownCount_ > 3) {
        switch (mode_) {
        case NetSmoothingMode::Correct:
            Correct(sampleTime);
            break;
        case NetSmoothingMode::Converge:
            Converge(sampleTime);
            break;
        case NetSmoothingMode::Lead:
            Lead(sampleTime);
            break;
        }
    } else if (shownCount_ >= 1) {
        Converge(sampleTime);
    } else {
        PushShown(target_, sampleTime);
    }
}

void NetPoseHistory::PushShown(const Matrix4& pose, float sampleTime) {
    // A blend gone non-finite shows the newest pose itself.
    const Matrix4& shown = Finite(pose) ? pose : target_;
    // Shifts from the oldest end so that no entry is overwritten before it has been copied.
    for (int i = kShown - 1; i > 0; --i) {
        shown_[i] = shown_[i - 1];
        shownTime_[i] = shownTime_[i - 1];
    }
    shown_[0] = shown;
    shownTime_[0] = sampleTime;
    // Keeps counting past kShown, so it must be limited before being used as an index.
    ++shownCount_;
}

void NetPoseHistory::Converge(float sampleTime) {
    if (shownCount_ <= 0) {
        PushShown(target_, sampleTime);
        return;
    }
    const float step = sampleTime - shownTime_[0];
    const Matrix4 rotation = RotationOf(Slerp(Orientation(target_), Orientation(shown_[0]), kTurnRate * step));
    // The position covers 5 x step of the gap: half of it for a step of 0.1, all of it from 0.2
    // on.
    const Matrix4 pose = Pose(rotation, Approach(shown_[0].Row(3), target_.Row(3), kConvergeRate * step));
    // A correction still running is rebased on the pose just blended, so a later Correct fades
    // from the position shown here.
    if (correctionTime_ > 0.0f) {
        correctionOffset_ = pose.Row(3) - target_.Row(3);
        correctionAxisError_ = pose.Row(2) - target_.Row(2);
        correctionRotation_ = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    }
    PushShown(pose, sampleTime);
}

void NetPoseHistory::Lead(float sampleTime) {
    const float step = sampleTime - shownTime_[0];
    // Aiming 0.25 s ahead cancels the lag of the blend at steady speed. With velocity 10 and step
    // 0.05, an object shown at 0 has its target at 0.5 and its aim at 3.0; f is 0.05 / 0.30 = 1/6,
    // which lands exactly on 0.5.
    const Vector3 aim = target_.Row(3) + velocity_ * kLeadTime;
    const float f = step + kLeadTime != 0.0f ? step / (step + kLeadTime) : 1.0f;
    const Matrix4 rotation = RotationOf(Slerp(Orientation(shown_[0]), Orientation(target_), kTurnRate * step));
    PushShown(Pose(rotation, Approach(shown_[0].Row(3), aim, f)), sampleTime);
}

// Shows the target plus an error that shrinks to nothing over the time left. With no correction
// running, the time left is not positive and the target is shown as it is.
void NetPoseHistory::Correct(float sampleTime) {
    const float step = sampleTime - shownTime_[0];
    const float left = correctionTime_ - step;
    // Sample times are sums of tick lengths: a correction within a rounding
    // error of its end ends, showing the target exactly.
    if (!(left > kTimeRounding)) {
        ResetCorrectionError();
        PushShown(target_, sampleTime);
        correctionTime_ = 0.0f;
        return;
    }
    // Dividing by the time left, not the full duration, makes the fade linear: with 0.3 left and
    // steps of 0.1, f is 1/3, then 1/2, so the offset goes from 1 to 2/3 to 1/3.
    const float f = step / correctionTime_;
    correctionOffset_ = correctionOffset_ * (1.0f - f);
    correctionAxisError_ = correctionAxisError_ * (1.0f - f);
    correctionRotation_ = Slerp(correctionRotation_, Quaternion(0.0f, 0.0f, 0.0f, 1.0f), f);
    if (!Finite(correctionRotation_) || !IsFinite(correctionOffset_)) {
        // A correction gone non-finite is dropped: the target is shown.
        correctionRotation_ = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
        ResetCorrectionError();
        PushShown(target_, sampleTime);
        correctionTime_ = 0.0f;
        return;
    }
    Matrix4 rotation;
    const Matrix4 targetRotation = WithoutTranslation(target_);
    const Matrix4 correction = RotationOf(correctionRotation_);
    // The correction goes on the right, matching how CheckPrediction builds it: pose x
    // inverse(pose) x shown gives back the shown rotation.
    D3DXMatrixMultiply(&rotation, &targetRotation, &correction);
    PushShown(Pose(rotation, target_.Row(3) + correctionOffset_), sampleTime);
    correctionTime_ = left;
}

// Compares a replayed pose with the one shown at the same sample time. It runs only for local
// players' objects and those in Correct mode, and only once the history is full.
void NetPoseHistory::CheckPrediction(const Matrix4& pose, float sampleTime) {
    const bool local = IsLocal();
    if (!local && mode_ != NetSmoothingMode::Correct) return;
    if (shownCount_ < kShown) return;
    int i = 0;
    while (i < kShown && shownTime_[i] != sampleTime) ++i;
    if (i == kShown) return;
    const Vector3 errorPosition = shown_[i].Row(3) - pose.Row(3);
    const Vector3 errorAxis = shown_[i].Row(2) - pose.Row(2);
    // A correction is replaced only when the position or the axis error exceeds what is still
    // fading; otherwise a smaller error would restart the timer.
    if (!(D3DXVec3LengthSq(&errorPosition) > D3DXVec3LengthSq(&correctionOffset_)) &&
        !(D3DXVec3LengthSq(&errorAxis) > D3DXVec3LengthSq(&correctionAxisError_)))
        return;
    // The rotation from the replayed pose to the one shown: inverse(pose) x shown, rotations only.
    Matrix4 inverse;
    const Matrix4 poseRotation = WithoutTranslation(pose);
    // For a pure rotation the transpose is the inverse, which is why the translation is removed
    // first.
    D3DXMatrixTranspose(&inverse, &poseRotation);
    const Matrix4 shownRotation = WithoutTranslation(shown_[i]);
    Matrix4 delta;
    D3DXMatrixMultiply(&delta, &inverse, &shownRotation);
    const Quaternion rotation = Orientation(delta);
    if (!Finite(rotation)) return;
    correctionTime_ = local ? kLocalCorrection : kRemoteCorrection;
    correctionOffset_ = errorPosition;
    correctionAxisError_ = errorAxis;
    correctionRotation_ = rotation;
}

namespace {

// The record of an object a client mirrors, null elsewhere.
NetPoseHistory* ClientRecordOf(const GameObject* object) {
    if (object == nullptr || !IsNetworkGame() || !IsNetGameActive() || !IsMultiplayerClient()) return nullptr;
    return GetNetPoseHistory(object->GetInterpolationSlot());
}

constexpr float kExtraPassSeconds = 1e-4f;

}  // namespace

// On a client, true means the last step was a new tick. Outside a network game, and for a
// participant in a single-world one, it returns true without recording; a non-client or an object
// without a record gets false.
bool NetRecordPose(GameObject* object, float timeStep, float nearDistance, float farDistance, const Vector3* velocity) {
    if (object == nullptr || !IsNetworkGame()) return true;
    if (IsNetParticipant() && IsSingleWorldNet()) return true;
    if (!IsNetGameActive() || !IsMultiplayerClient()) return false;
    NetPoseHistory* record = GetNetPoseHistory(object->GetInterpolationSlot());
    if (record == nullptr) return false;
    // This pass must not push a pose, so it returns before the record is touched.
    if (timeStep == kExtraPassSeconds) return true;
    const Controllable* controllable = object->GetControllable();
    // Slot and velocity are set before Record, whose step choice and lead depend on them. Without
    // a controllable, -1 makes the object non-local; a non-finite velocity leaves the earlier one
    // in place.
    record->SetPlayerSlot(controllable != nullptr ? controllable->GetPlayerIndex() : -1);
    if (velocity != nullptr && IsFinite(*velocity)) record->SetVelocity(*velocity);
    record->Record(nearDistance, farDistance, object->GetMatrix());
    return GetNetClientSteps().lastNewTick;
}

// The object must not be null, because its own matrix is the fallback when no pose has been shown.
const Matrix4& NetShownPose(const GameObject* object) {
    if (const NetPoseHistory* record = ClientRecordOf(object); record != nullptr && record->GetShownCount() > 0)
        return record->GetShownAt();
    return object->GetMatrix();
}

namespace {
int s_smoothCalls = 0;
}

bool NetSmoothObject(GameObject* object, float) {
    if (object == nullptr) return false;
    // Counts calls with a non-null object, including those that go on to return false.
    ++s_smoothCalls;
    // Only a client draws a replica away from where it is simulated; a host's own objects are shown as they are.
    if (ClientRecordOf(object) == nullptr) return false;
    const Matrix4& shown = object->GetDisplayMatrix();
    if (!Finite(shown)) return false;
    const Vector3 moved = shown.Row(3) - object->GetPosition();
    // Only a displaced position counts; a pose that differs in rotation alone returns false.
    return D3DXVec3LengthSq(&moved) > 0.0f;
}

int GetNetSmoothCallCount() { return s_smoothCalls; }
