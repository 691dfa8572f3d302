// CameraSettings: where a controllable class's eye sits, where its chase
// camera hangs and looks, how stiffly it follows and how much it tilts; read
// from class properties. The functions below turn settings and an object
// matrix into the eye matrix and move a chase camera one step.
//
//   CameraSettings s;
//   s.SetProperty(0xE85D5895u, "0 1.8 0");               // eye offset
//   s.ComputeEyeMatrix(&eye, objectMatrix, aimDirection);
//   UpdateChaseCamera(s, trackable, &camera, objectMatrix, forward, dt, 1, 1, object);
//
// The chase camera snaps when it is more than 250 units behind (150 for the
// blended soldier camera), keeps out of walls with a ray probe from the track
// centre (one of five probes per step, cycled by the trackable), and follows
// per axis with the stiffness of its class. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class GameObject;
class Trackable;

class CameraSettings {
public:
    static constexpr uint32_t kPropOffsets = 0x41568C97u;
    static constexpr uint32_t kPropEyeOffset = 0xE85D5895u;
    static constexpr uint32_t kPropTrackOffset = 0xFD3D9507u;
    static constexpr uint32_t kPropStiffness = 0x21050BF6u;
    static constexpr uint32_t kPropStiffnessX = 0x88F1308Au;
    static constexpr uint32_t kPropStiffnessY = 0x89F1321Du;
    static constexpr uint32_t kPropStiffnessZ = 0x86F12D64u;
    static constexpr uint32_t kPropRotationStiffness = 0x5E3171CCu;
    static constexpr uint32_t kPropTilt = 0x359D5227u;

    CameraSettings() = default;

    // One property line; false for a hash that is not a camera setting.
    bool SetProperty(uint32_t nameHash, const char* value);
    // The tilt, 40 % of it while the camera manager shows two views.
    float GetTilt() const;
    void GetEyePoint(Vector3* out, const Matrix4& objectMatrix) const;
    void GetTrackCentre(Vector3* out, const Matrix4& objectMatrix) const;
    // Eye offset through the object matrix + track offset turned by the rotation.
    void ComputeEyePoint(Vector3* out, const Matrix4& objectMatrix, const Matrix4& rotation) const;
    void ComputeEyeMatrix(Matrix4* out, const Matrix4& objectMatrix, const Vector3& forward) const;
    // The eye matrix of second + (first - second) x weight.
    static void ComputeBlendedEyeMatrix(const CameraSettings& first, float weight, const CameraSettings& second,
                                        Matrix4* out, const Matrix4& objectMatrix, const Vector3& forward);
    // The eye rotation: a frame along -forward with the object's up, turned down by `tilt`.
    static Quaternion ChaseRotation(const Matrix4& objectMatrix, const Vector3& forward, float tilt);
    // Where a chase view's aim starts: the camera point of the frame along `aim` turned down by `tilt`, moved along
    // the aim to the eye point's distance (the point of that line nearest the eye).
    void ComputeChaseAimOrigin(Vector3* out, const Matrix4& objectMatrix, const Vector3& aim, float tilt) const;
    // second + (first - second) x weight of the eye offset, track offset, track centre and tilt.
    static CameraSettings Blend(const CameraSettings& first, float weight, const CameraSettings& second);

    Vector3 baseOffset{0, 0, 0};
    Vector3 eyeOffset{0, 0, 0};
    Vector3 trackOffset{0, 0, 0};
    Vector3 trackCentre{0, 1.5f, 0};
    // +x, -x, +y, -y, +z, -z.
    float stiffness[6] = {30.0f, 30.0f, 30.0f, 30.0f, 30.0f, 30.0f};
    float rotationStiffness = 1000.0f;
    float tilt = 0.0f;   // radians
};
static_assert(sizeof(CameraSettings) == 20 * sizeof(float));

// out = point transformed as a position by the matrix.
void TransformPoint(Vector3* out, const Matrix4& matrix, const Vector3& point);
// One step of a chase camera following `probeState` (the followed trackable).
void UpdateChaseCamera(const CameraSettings& settings, Trackable* probeState, Matrix4* camera,
                       const Matrix4& objectMatrix, const Vector3& forward, float timeStep, float positionRateScale,
                       float rotationRateScale, GameObject* ignore);
// The soldier's chase camera on blended settings: all five probes every step.
void UpdateBlendedChaseCamera(const CameraSettings& first, float weight, const CameraSettings& second,
                              Matrix4* camera, const Matrix4& objectMatrix, const Vector3& forward, float timeStep,
                              float positionRateScale, float rotationRateScale, GameObject* ignore);
// Three-axis sway of a flyer's camera, added to the matrix's translation.
void ApplyCameraSway(Matrix4* matrix, Vector3* offset, Vector3* targets, Vector3* speeds, float maxSpeed,
                     float timeStep);
// One axis of the sway.
void StepCameraSwayAxis(float* value, float* target, float* speed, float maxSpeed, float timeStep);
