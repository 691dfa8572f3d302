/*
 * Reads a HUD element's scale, rotation and position from layout records, builds the final matrix
 * and writes the values back as text. ReadRecord puts the rotation and the raw position into the
 * matrix but keeps scale and mode aside; Finish then applies the scale and converts the position
 * to pixels. Finish therefore expects a position not yet converted, while Write expects the pixels
 * that Finish left.
 */
#include "Source/hud/HudPlacement.h"

#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {
// Radians per degree, since the D3DX rotation functions take radians.
constexpr float kDegrees = 0.017453292f;
}

// Indexed by RelativeMode: ReadRecord stores the matching index as the mode and Write looks the
// name up again, so the order must follow the enum.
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
    // Copying just the upper 3x3 leaves row 3, the translation, as it was.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) m.m[row][c] = r.m[row][c];
}

void Placement::SetRotationKeepingScale(Matrix4& m, float x, float y, float z) {
    float lengths[3];
    // Measured first, because SetRotation overwrites the rows with unit-length ones.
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

bool Placement::ReadRecord(Matrix4& m, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("Scale"):
        for (int i = 0; i < 3; ++i) scale[i] = RecordFloat(r, static_cast<uint32_t>(i), 1.0f);
        return true;
    case HashName("Rotation"):
        for (int i = 0; i < 3; ++i) rotation[i] = RecordFloat(r, static_cast<uint32_t>(i), 0.0f);
        SetRotation(m, rotation[0], rotation[1], rotation[2]);
        return true;
    case HashName("Position"):
        for (int i = 0; i < 3; ++i) m.m[3][i] = RecordFloat(r, static_cast<uint32_t>(i), 0.0f);
        mode = kRelativePixels;
        if (r.valueCount == 4) {
            const uint32_t word = r.GetU32(3);
            // The fourth value is either text or a number. A word from 16 to 511 is read as a mode
            // name; 1.0f has the bits 0x3F800000, far above that, so it counts as a number and
            // gives Viewport, while 0.0f gives Pixels.
            if (word >= 16 && word < 512) {
                const int i = MatchEnumName(kRelativeModeNames, 4, RecordText(r, 3));
                mode = static_cast<uint8_t>(i < 0 ? kRelativePixels : i);
            } else {
                mode = r.GetFloat(3) != 0.0f ? kRelativeViewport : kRelativePixels;
            }
        }
        return true;
    default:
        return false;
    }
}

void Placement::Finish(Matrix4& m, float frameW, float frameH, float viewW, float viewH, float screenW, float screenH,
                       float k) const {
    NormaliseAxes(m);
    Matrix4 s;
    D3DXMatrixScaling(&s, scale[0], scale[1], scale[2]);
    // The product below scales the translation too, so the position is put aside and restored.
    const Vector3 position = m.Row(3);
    m = m * s;
    m.Row(3) = position;
    float x = ToPixels(mode, position.x, frameW, viewW, screenW);
    const float y = ToPixels(mode, position.y, frameH, viewH, screenH);
    // With viewW 640, an x of 0.25 in Viewport mode is 160 pixels; k = 0.5 then gives 0.5 * (160 -
    // 320) + 320 = 240.
    if (k != 1.0f) x = k * (x - viewW * 0.5f) + viewW * 0.5f;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][3] = 1.0f;
}

void Placement::Write(FileStream& s, int indent, const Matrix4& m, float frameW, float frameH, float viewW, float viewH,
                      float screenW, float screenH, float k) const {
    if (m.m[3][0] != 0.0f || m.m[3][1] != 0.0f || m.m[3][2] != 0.0f) {
        float px = m.m[3][0];
        // Undoes the spread before the unit conversion, the reverse of Finish's order: 240 goes
        // back to 160, which FromPixels turns into 0.25.
        if (k != 1.0f) px = (px - viewW * 0.5f) / k + viewW * 0.5f;
        WriteIndent(s, indent);
        WriteFormat(s, "Position(%f, %f, %f, \"%s\")\n", FromPixels(mode, px, frameW, viewW, screenW),
                    FromPixels(mode, m.m[3][1], frameH, viewH, screenH), m.m[3][2], kRelativeModeNames[mode & 3]);
    }
    static const float kZero[3] = {0, 0, 0}, kOne[3] = {1, 1, 1};
    WriteFloat3Property(s, indent, "Rotation", rotation, kZero);
    WriteFloat3Property(s, indent, "Scale", scale, kOne);
}

}  // namespace HUD
