// A client's pose smoothing of one replicated object: each tick step hands
// its world matrix to the object's record (one of 64, by net slot); the record
// picks the pose shown (snap, converge, lead or correct), keeps the last four
// shown poses with their sample times, and when a tick already shown is
// stepped again from host state measures the prediction error and starts a
// correction that decays over the following new ticks.
//
//   NetPoseHistory* h = GetNetPoseHistory(object->GetInterpolationSlot());
//   h->Init(object->GetMatrix(), playerSlot, object->GetObjectKind());   // replica created
//   h->Record(10.0f, 200.0f, object->GetMatrix());                       // after each tick step
//   const Matrix4& shown = h->GetShownAt();                              // what to draw
//
// The step flags and the sample time come from the client's re-stepping
// (GetNetClientSteps); the overloads taking them are the same steps for a
// given state. Every pose pushed is finite: a non-finite pose given is
// ignored, a non-finite result shows the target instead. Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetTickLoop.h"
#include "platform/d3d9/D3DXMath.h"

enum class NetSmoothingMode : int32_t { Correct = 0, Converge = 1, Lead = 2 };

class NetPoseHistory {
public:
    static constexpr int kShown = 4;
    static constexpr float kLocalCorrection = 0.25f;
    static constexpr float kRemoteCorrection = 0.5f;

    // A replica's first pose: shown once, no correction; the mode by object kind.
    void Init(const Matrix4& pose, int32_t playerSlot, int32_t objectKind, float sampleTime);
    void Init(const Matrix4& pose, int32_t playerSlot, int32_t objectKind);
    void Record(float nearDistance, float farDistance, const Matrix4& pose, const NetClientSteps& steps);
    void Record(float nearDistance, float farDistance, const Matrix4& pose);
    const Matrix4& GetShownAt(float sampleTime) const;
    const Matrix4& GetShownAt() const;

    void SetPlayerSlot(int32_t slot) { playerSlot_ = slot; }
    void SetVelocity(const Vector3& velocity) { velocity_ = velocity; }
    int32_t GetShownCount() const { return shownCount_; }
    const Matrix4& GetShown(int i) const { return shown_[i < 0 || i >= kShown ? 0 : i]; }
    const Matrix4& GetTarget() const { return target_; }
    NetSmoothingMode GetMode() const { return mode_; }
    float GetCorrectionTime() const { return correctionTime_; }
    const Vector3& GetCorrectionOffset() const { return correctionOffset_; }

    static NetSmoothingMode ModeForKind(int32_t objectKind);

private:
    bool IsLocal() const;
    void SelectStep(float nearDistance, float farDistance, float sampleTime);
    void PushShown(const Matrix4& pose, float sampleTime);
    void Converge(float sampleTime);
    void Lead(float sampleTime);
    void Correct(float sampleTime);
    void CheckPrediction(const Matrix4& pose, float sampleTime);
    void ResetCorrectionError();

    Matrix4 shown_[kShown] = {};
    Matrix4 target_ = {};
    float shownTime_[kShown] = {};
    int32_t shownCount_ = 0;
    NetSmoothingMode mode_ = NetSmoothingMode::Correct;
    int32_t playerSlot_ = -1;
    Vector3 velocity_{0.0f, 0.0f, 0.0f};
    float correctionTime_ = 0.0f;
    Vector3 correctionOffset_{1e-4f, 1e-4f, 1e-4f};
    Vector3 correctionAxisError_{1e-4f, 1e-4f, 1e-4f};
    Quaternion correctionRotation_{0.0f, 0.0f, 0.0f, 1.0f};
};

constexpr int kNetPoseHistoryCount = 64;
// The record of a net slot, null for -1 or a slot outside 0..63.
NetPoseHistory* GetNetPoseHistory(int netSlot);
