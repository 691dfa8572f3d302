// LightBeam: a cone of light from a projector point, drawn by the effects
// (holograms and entity lights carry one). It is placed at a matrix (its
// translation the projector point, up its axis), has a length, start and
// end radii, a colour and draw ranges, and is shown while active.
//
//   auto* beam = new LightBeam;
//   beam->SetLength(10); beam->SetRadius(1); beam->SetEndRadius(1.6f);
//   beam->PlaceAtPoint(matrix, false); beam->Activate();
//   DrawLightBeam(beam, renderFlags);   // from the owner's render
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class LightBeam {
public:
    void SetLength(float length) { length_ = length; }
    void SetExtraLength(float length) { extraLength_ = length; }
    void SetDrawRanges(float nearSquared, float farSquared) {
        drawRangeA_ = nearSquared;
        drawRangeB_ = farSquared;
    }
    void SetRadius(float radius) { radius_ = radius; }
    void SetEndRadius(float radius) { endRadius_ = radius; }
    void SetSecondAlpha(float factor) { secondAlpha_ = factor; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    // Colour as blue, green, red, alpha bytes from the low end.
    void SetColor(uint32_t color) { color_ = color; }
    // Bit n of the view flags: set keeps the beam out of view n.
    void SetFlag(int bit, bool on) {
        if (bit >= 0 && bit < 8) flags_ = on ? (flags_ | (1u << bit)) : (flags_ & ~(1u << bit));
    }
    void PlaceAtPoint(const Matrix4& matrix, bool follow);
    void Activate() { active_ = true; }
    void Deactivate() { active_ = false; }

    bool IsActive() const { return active_; }
    float GetLength() const { return length_; }
    float GetExtraLength() const { return extraLength_; }
    float GetRadius() const { return radius_; }
    float GetEndRadius() const { return endRadius_; }
    float GetIntensity() const { return intensity_; }
    uint32_t GetColor() const { return color_; }
    uint8_t GetFlags() const { return flags_; }
    const Matrix4& GetMatrix() const { return matrix_; }

private:
    Matrix4 matrix_ = Matrix4::Identity();
    float length_ = 0.0f;
    float extraLength_ = 0.0f;
    float drawRangeA_ = 0.0f;
    float drawRangeB_ = 0.0f;
    float radius_ = 0.0f;
    float endRadius_ = 0.0f;
    float secondAlpha_ = 1.0f;
    float intensity_ = 0.0f;
    uint32_t color_ = 0xFFFFFFFFu;
    uint8_t flags_ = 0;
    bool active_ = false;
};

// Draws the beam with the render flags.
void DrawLightBeam(LightBeam* beam, uint32_t renderFlags);
// Beams drawn since the start (tests).
uint32_t GetLightBeamDrawCount();
