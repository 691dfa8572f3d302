/*
 * Parses camera properties into settings and builds eye positions and eye matrices from them. The
 * camera's rotation comes first, from ChaseRotation; ComputeEyePoint then carries the eye offset
 * through the object matrix and adds the track offset turned by that rotation, and EyeMatrixFrom
 * joins both into one matrix. The blended path mixes two settings with Blend and runs through the
 * same helper, so plain and blended cameras share one construction.
 */
#include "Source/objects/CameraSettings.h"

#include <cstdio>

#include "Source/control/CameraServices.h"
#include "base/Geometry.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kSplitScreenTilt = 0.4f;

bool ReadVector(const char* text, Vector3* out) {
    Vector3 v;
    // Parsed into a local first, so text with fewer than three numbers, such as "0 1.8", leaves
    // the caller's vector as it was.
    if (text == nullptr || std::sscanf(text, "%f %f %f", &v.x, &v.y, &v.z) != 3) return false;
    *out = v;
    return true;
}

// "%f %f" into a stiffness pair; one value sets both.
void ReadPair(const char* text, float* positive, float* negative) {
    float a = 0.0f, b = 0.0f;
    const int n = text != nullptr ? std::sscanf(text, "%f %f", &a, &b) : 0;
    // "30 20" gives 30 to the positive side and 20 to the negative, "30" gives 30 to both, and
    // null or unreadable text changes neither.
    if (n >= 1) *positive = a;
    if (n == 1) *negative = a;
    if (n == 2) *negative = b;
}

Vector3 Lerp(const Vector3& second, const Vector3& first, float w) { return second + (first - second) * w; }

}  // namespace

// The result tells whether the hash is known, not whether the value parsed: a malformed value for
// a known property still returns true and keeps the old setting.
bool CameraSettings::SetProperty(uint32_t nameHash, const char* value) {
    float f = 0.0f;
    switch (nameHash) {
        case kPropOffsets: {
            Vector3 v;
            if (ReadVector(value, &v)) baseOffset = eyeOffset = v;
            return true;
        }
        case kPropEyeOffset:
            ReadVector(value, &eyeOffset);
            return true;
        case kPropTrackOffset:
            ReadVector(value, &trackOffset);
            return true;
        case kPropStiffness:
            if (value != nullptr && std::sscanf(value, "%f", &f) == 1)
                for (float& s : stiffness) s = f;
            return true;
        case kPropStiffnessX:
            ReadPair(value, &stiffness[0], &stiffness[1]);
            return true;
        case kPropStiffnessY:
            ReadPair(value, &stiffness[2], &stiffness[3]);
            return true;
        case kPropStiffnessZ:
            ReadPair(value, &stiffness[4], &stiffness[5]);
            return true;
        case kPropRotationStiffness:
            if (value != nullptr && std::sscanf(value, "%f", &f) == 1) rotationStiffness = f;
            return true;
        case kPropTilt:
            if (value != nullptr && std::sscanf(value, "%f", &f) == 1) tilt = f * kDegreesToRadians;
            return true;
        default:
            return false;
    }
}

float CameraSettings::GetTilt() const {
    // The stored tilt stays unscaled; 0.5 rad reads as 0.2 with two views.
    return GetCameraViewCount() == 2 ? tilt * kSplitScreenTilt : tilt;
}

void TransformPoint(Vector3* out, const Matrix4& matrix, const Vector3& point) {
    D3DXVec3TransformCoord(out, &point, &matrix);
}

void CameraSettings::GetEyePoint(Vector3* out, const Matrix4& objectMatrix) const {
    TransformPoint(out, objectMatrix, eyeOffset);
}

void CameraSettings::GetTrackCentre(Vector3* out, const Matrix4& objectMatrix) const {
    TransformPoint(out, objectMatrix, trackCentre);
}

void CameraSettings::ComputeEyePoint(Vector3* out, const Matrix4& objectMatrix, const Matrix4& rotation) const {
    Vector3 eye, track;
    TransformPoint(&eye, objectMatrix, eyeOffset);
    TransformDirection(&track, trackOffset, rotation);
    *out = eye + track;
}

void CameraSettings::ComputeChaseAimOrigin(Vector3* out, const Matrix4& objectMatrix, const Vector3& aim,
                                           float tilt) const {
    if (out == nullptr) return;
    const Quaternion q = ChaseRotation(objectMatrix, aim, tilt);
    Matrix4 rotation;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    Vector3 eye, start;
    TransformPoint(&eye, objectMatrix, eyeOffset);
    ComputeEyePoint(&start, objectMatrix, rotation);
    // toEye is projected on the aim, which has to be a unit vector for the dot product to be a
    // distance along it.
    const Vector3 toEye = eye - start;
    *out = start + aim * D3DXVec3Dot(&toEye, &aim);
}

CameraSettings CameraSettings::Blend(const CameraSettings& first, float weight, const CameraSettings& second) {
    // Starting from second means that the base offset and the stiffness values are taken from it
    // unblended, whatever the weight.
    CameraSettings b = second;
    b.eyeOffset = Lerp(second.eyeOffset, first.eyeOffset, weight);
    b.trackOffset = Lerp(second.trackOffset, first.trackOffset, weight);
    b.trackCentre = Lerp(second.trackCentre, first.trackCentre, weight);
    // The stored tilt is blended, not GetTilt, so the two-view scale is applied once, when GetTilt
    // is called on the result. First 0.3 and second 0.1 at weight 0.25 give 0.15.
    b.tilt = second.tilt + (first.tilt - second.tilt) * weight;
    return b;
}

// Frame from the negated forward and the object's up, turned down by the tilt.
Quaternion CameraSettings::ChaseRotation(const Matrix4& objectMatrix, const Vector3& forward, float tilt) {
    Matrix4 frame;
    MakeFrameFromForward(&frame, -forward, objectMatrix.Row(1), Vector3(0, 0, 0));
    Quaternion q;
    QuaternionFromMatrix(&q, frame);
    float s = 0.0f, c = 1.0f;
    // Half the angle, because a quaternion about the x axis holds the sine and cosine of half its
    // turn.
    FastSinCos(-tilt * 0.5f, &s, &c);
    const Quaternion tiltRotation(s, 0.0f, 0.0f, c);
    Quaternion turned;
    QuaternionMultiply(&turned, q, tiltRotation);
    D3DXQuaternionNormalize(&turned, &turned);
    return turned;
}

namespace {

void EyeMatrixFrom(const CameraSettings& s, Matrix4* out, const Matrix4& objectMatrix, const Vector3& forward) {
    const Quaternion q = CameraSettings::ChaseRotation(objectMatrix, forward, s.GetTilt());
    Matrix4 r;
    D3DXMatrixRotationQuaternion(&r, &q);
    Vector3 eye;
    s.ComputeEyePoint(&eye, objectMatrix, r);
    // The translation goes in after the rotation has been used, and out is written last, so out
    // may be the same matrix as objectMatrix.
    r.Row(3) = eye;
    r.m[3][3] = 1.0f;
    *out = r;
}

}  // namespace

void CameraSettings::ComputeEyeMatrix(Matrix4* out, const Matrix4& objectMatrix, const Vector3& forward) const {
    if (out != nullptr) EyeMatrixFrom(*this, out, objectMatrix, forward);
}

void CameraSettings::ComputeBlendedEyeMatrix(const CameraSettings& first, float weight, const CameraSettings& second,
                                             Matrix4* out, const Matrix4& objectMatrix, const Vector3& forward) {
    if (out != nullptr) EyeMatrixFrom(Blend(first, weight, second), out, objectMatrix, forward);
}
