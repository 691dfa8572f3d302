#include "Source/hud/HudPlacement.h"

namespace HUD {

namespace {
constexpr float kDegrees = 0.017453292f;
}

const char* const kRelativeModeNames[4] = {"Pixels", "Screen", "Viewport", "Frame"};

float ToPixels(int mode, float v, float frame, float viewport, float screen) {
    switch (mode) {
    case kRelativeScreen: return v * screen;
    case kRelativeViewport: return v * viewport;
    case kRelativeFrame: return v * frame;
    default: return v;
    }
}

float FromPixels(int mode, float pixels, float frame, float viewport, float screen) {
    float d = 1.0f;
    switch (mode) {
    case kRelativeScreen: d = screen; break;
    case kRelativeViewport: d = viewport; break;
    case kRelativeFrame: d = frame; break;
    default: return pixels;
    }
    return d != 0.0f ? pixels / d : 0.0f;
}

void Placement::SetRotation(Matrix4& m, float x, float y, float z) {
    Matrix4 rx, ry, rz;
    D3DXMatrixRotationX(&rx, x * kDegrees);
    D3DXMatrixRotationY(&ry, y * kDegrees);
    D3DXMatrixRotationZ(&rz, z * kDegrees);
    const Matrix4 r = rx * ry * rz;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) m.m[row][c] = r.m[row][c];
}

void Placement::SetRotationKeepingScale(Matrix4& m, float x, float y, float z) {
    float lengths[3];
    for (int row = 0; row < 3; ++row) lengths[row] = D3DXVec3Length(&m.Row(row));
    SetRotation(m, x, y, z);
    for (int row = 0; row < 3; ++row) m.Row(row) *= lengths[row];
}

void Placement::NormaliseAxes(Matrix4& m) {
    for (int row = 0; row < 3; ++row) {
        const float len = D3DXVec3Length(&m.Row(row));
        if (len > 0.0f) m.Row(row) /= len;
    }
}

}  // namespace HUD
