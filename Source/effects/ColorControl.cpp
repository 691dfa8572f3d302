/*
 * Turns the three parameters into one gamma table shared by red, green and blue. SetParameter just
 * stores a value; Update compares the stored values with those last applied, then rebuilds the
 * table, redraws the curves and sets the ramp on the device. OnLevelLoaded puts everything back to
 * the identity. The curve display is registered with the screen from construction on, so it has to
 * be taken out before the object's memory goes.
 */
#include "Source/effects/ColorControl.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/PropertyRecord.h"

namespace {

ColorControl* s_control = nullptr;

constexpr uint32_t kAxesColour = 0xFFDFDF20u;
constexpr uint32_t kCurveColours[3] = {0xFFDF2020u, 0xFF20DF20u, 0xFF2020DFu};

// A control made in the level's heaps leaves the screen's groups when they go undestroyed.
void DiscardLevelControl(const void* begin, const void* end) {
    if (!LiesInSpan(s_control, begin, end)) return;
    // No destructor runs for an object that goes with its heap, so the screen's pointer to the
    // display is removed by hand.
    RedInterface::Screen().RemoveGroup(&s_control->GetCurveDisplay());
    s_control = nullptr;
}

}  // namespace

void CreateColorControl() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelControl);
    (void)s_hooked;
    if (s_control == nullptr) s_control = new (std::nothrow) ColorControl;
}

void DestroyColorControl() {
    delete s_control;
    s_control = nullptr;
}

ColorControl* GetColorControl() { return s_control; }

ColorControl::ColorControl() : OvEffect(9, kNameHash) {
    SetSortKey(kColorControlSortKey);
    for (RedVectorElement& line : lines_) {
        line.SetVisible(true);
        display_.AddChild(&line);
    }
    display_.SetPositionScale(0.0f, 0.0f, 0.4f, -0.4f);
    display_.SetAnchor(0.0f, 0.75f);
    display_.SetVisible(false);
    RedInterface::Screen().AddGroup(&display_);
}

ColorControl::~ColorControl() {
    RedInterface::Screen().RemoveGroup(&display_);
    // The lines are declared after the display and so are destroyed before it; detaching them
    // first keeps the display from holding pointers to dead children.
    for (RedVectorElement& line : lines_) display_.RemoveChild(&line);
}

void ColorControl::SetParameter(float value, int index) {
    if (index < 0 || index > 2) return;
    parameters_[index] = !std::isfinite(value) || value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float ColorControl::GetParameter(int index) const { return index >= 0 && index <= 2 ? parameters_[index] : 0.0f; }

// Contrast becomes a slope of 0.1..1.9 about the middle, brightness a shift of -0.75..0.75, and
// gamma an exponent of 0.1..1.9. At 0.5 each they are 1, 0 and 1, which leaves x unchanged. With
// contrast 1 and the others at 0.5, entry 64 goes from about 0.251 to 0.0269, stored as 1760.
uint16_t ColorControl::RampEntry(int i, float contrast, float brightness, float gamma) {
    const double x = i * 0.003921569;
    const double y = (x - 0.5 + (brightness * 1.5 - 0.75)) * (contrast * 1.8 + 0.1) + 0.5;
    double r = std::pow(y, gamma * 1.8 + 0.1);
    // The negated test is also true for not-a-number, which r < 0.0 would let through to the cast.
    if (!(r >= 0.0)) r = 0.0;   // not a number from a negative base
    if (r > 1.0) r = 1.0;
    return static_cast<uint16_t>(r * 65535.0);
}

void ColorControl::OnLevelLoaded() {
    // Both sets are made equal, so the next Update sees no change; that is why the ramp is applied
    // directly below.
    for (int i = 0; i < 3; ++i) parameters_[i] = applied_[i] = 0.5f;
    for (int i = 0; i < 256; ++i) {
        // 257 stretches a byte over the full 16 bits: 255 x 257 = 65535.
        const WORD entry = static_cast<WORD>(i * 257);
        ramp_.red[i] = ramp_.green[i] = ramp_.blue[i] = entry;
    }
    ApplyRamp();
    DrawCurves();
}

void ColorControl::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore())
        if (scope.ReadProperty(record) == nullptr) scope.SkipChild();
}

void ColorControl::Update(float) {
    ++updates_;
    if (!IsEnabled()) return;
    const float c = parameters_[kContrast], b = parameters_[kBrightness], g = parameters_[kGamma];
    // Exact comparison works because the applied values are plain copies, and SetParameter stores
    // no not-a-number, which would never compare equal.
    if (c == applied_[kContrast] && b == applied_[kBrightness] && g == applied_[kGamma]) return;
    for (int i = 0; i < 256; ++i) ramp_.red[i] = ramp_.green[i] = ramp_.blue[i] = RampEntry(i, c, b, g);
    DrawCurves();
    ApplyRamp();
    applied_[kContrast] = c;
    applied_[kBrightness] = b;
    applied_[kGamma] = g;
}

void ColorControl::ApplyRamp() {
    if (IDirect3DDevice9* device = GetD3DDevice()) device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp_);
}

void ColorControl::DrawCurves() {
    RedVectorElement& axes = lines_[0];
    axes.BeginLines();
    axes.MoveTo(0.0f, 0.0f);
    axes.LineToColour(255.0f, 0.0f, kAxesColour);
    axes.MoveTo(0.0f, 0.0f);
    axes.LineToColour(0.0f, 255.0f, kAxesColour);
    axes.EndLines();
    const WORD* tables[3] = {ramp_.red, ramp_.green, ramp_.blue};
    for (int c = 0; c < 3; ++c) {
        RedVectorElement& curve = lines_[c + 1];
        curve.BeginLines();
        // The factor is 255 / 65535, so a full entry reaches 255, the length of the axes.
        curve.MoveTo(0.0f, static_cast<float>(tables[c][0]) * 0.0038910506f);
        for (int i = 1; i < 256; ++i)
            curve.LineToColour(static_cast<float>(i), static_cast<float>(tables[c][i]) * 0.0038910506f,
                               kCurveColours[c]);
        curve.EndLines();
    }
}
