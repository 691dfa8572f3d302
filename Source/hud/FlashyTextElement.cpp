/*
 * Animates a text in phases held in the low three bits of flags_, with phaseTimer_ as the time
 * spent in the current one. StartFlashiness resets both and joins the manager's list; Step moves
 * through the phases and leaves the list at rest. Render changes no animation state: it derives
 * the bar, the sweeping square and the text's opening and alpha from phase and timer. The quads
 * need CreateShadingState first, while the text is drawn without it.
 */
#include "Source/hud/FlashyTextElement.h"

#include <cmath>
#include <utility>

#include "Graphics/PC/shaders/pcInterfaceShader.h"
#include "Graphics/interface/InterfaceDrawing.h"
#include "Source/hud/FlashyTextManager.h"

namespace {

// Seconds of each phase; entry 0 is the delay of the element being stepped.
float s_durations[8] = {0.0f, 0.1f, 0.05f, 0.05f, 0.15f, 0.15f, 0.0f, 0.0f};

// 1/255, which turns a byte into a fraction.
constexpr float kByte = 0.003921569f;

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFFu; }

// Multiplies two bytes as fractions of 255 and rounds: 128 and 128 give 64, and 255 leaves the
// other unchanged.
uint32_t ScaleByte(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>(static_cast<float>(a) * kByte * static_cast<float>(b) + 0.5f);
}

}  // namespace

FlashyTextElement::FlashyTextElement() = default;

FlashyTextElement::FlashyTextElement(const char* name) : RedTextElement(name) {}

FlashyTextElement::~FlashyTextElement() {
    // Leaves the list first, so the manager cannot step a destroyed element.
    FlashyTextManager::Instance().Remove(this);
    ReleaseInterfaceShader(shading_);
}

float FlashyTextElement::GetPhaseDuration(int phase) { return phase >= 0 && phase < 8 ? s_durations[phase] : 0.0f; }

void FlashyTextElement::CreateShadingState() {
    if (shading_ == nullptr) shading_ = CreateInterfaceShaderInstance(kInterfaceFormatTextured, 2);
}

void FlashyTextElement::ReleaseResources() {
    ReleaseInterfaceShader(shading_);
    RedTextElement::ReleaseResources();
}

void FlashyTextElement::SetPhase0Time(float seconds) { phase0Time_ = seconds > 0.0f ? seconds : 0.0f; }

void FlashyTextElement::StartFlashiness() {
    SetPhase(0);
    phaseTimer_ = 0.0f;
    FlashyTextManager::Instance().Add(this);
}

void FlashyTextElement::Step(float dt) {
    // The table is shared by all elements, so entry 0 has to be loaded with this element's delay
    // at every step.
    s_durations[0] = phase0Time_ > 0.0f ? phase0Time_ : 0.0f;
    if (std::isfinite(dt) && dt > 0.0f) phaseTimer_ += dt;
    // Time left over carries into the next phase: 0.17 s from the start of phase 1 passes 0.1 and
    // 0.05 and ends in phase 3 with 0.02. A zero delay is passed at once.
    for (;;) {
        const int phase = GetPhase();
        if (phase >= kRestPhase) {
            FlashyTextManager::Instance().Remove(this);
            return;
        }
        if (phaseTimer_ < s_durations[phase]) return;
        phaseTimer_ -= s_durations[phase];
        SetPhase(phase + 1);
    }
}

void FlashyTextElement::SetBackground(uint32_t left, uint32_t middle, uint32_t right) {
    if (left != 0) {
        textures_[0] = left;
        textures_[1] = middle;
        textures_[2] = right;
        flags_ |= kHasBackground;
    } else {
        // Only the bit is cleared; the old texture values stay but are not drawn.
        flags_ &= static_cast<uint8_t>(~kHasBackground);
    }
}

void FlashyTextElement::SetBackgroundSize(int a, int b, int c, int d) {
    // Stored in bytes, so a keeps its value from 12 to 267 and the others from 0 to 255.
    layout_[0] = static_cast<uint8_t>(a - 12);
    layout_[1] = static_cast<uint8_t>(b);
    layout_[2] = static_cast<uint8_t>(c);
    layout_[3] = static_cast<uint8_t>(d);
}

void FlashyTextElement::SetBackgroundWidth(uint16_t widthOverride, uint8_t extraWidth) {
    widthOverride_ = widthOverride;
    extraWidth_ = extraWidth;
}

void FlashyTextElement::DrawFlashyQuad(const Matrix4& world, uint32_t colour, uint32_t texture, float x0, float y0,
                                       float x1, float y1) {
    // Without a shading instance the quads are skipped.
    if (shading_ == nullptr) return;
    shading_->texture0_ = texture;
    const InterfaceVertex quad[4] = {{x0, y0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                                     {x1, y0, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                                     {x0, y1, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
                                     {x1, y1, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f}};
    SubmitInterfacePrimitive(D3DPT_TRIANGLESTRIP, kInterfaceFormatTextured, quad, 4, sizeof(InterfaceVertex), nullptr,
                             0, shading_, world, colour);
}

void FlashyTextElement::Render(const Matrix4& world, uint32_t p) {
    const int phase = GetPhase();
    float l, t, r, b;
    GetDisplayRect(&l, &t, &r, &b);
    if (HorizontalJustify() != 0) {
        const float w = r - l;
        float s = 0.0f;
        // The bar and the square move left by the extra width or half of it: an override of 200
        // over a text 100 wide shifts them by 100 when right-justified, else by 50. The text
        // itself is not shifted.
        if (widthOverride_ != 0) s = (flags_ & kRightJustifiedBackground) != 0 ? widthOverride_ - w : (widthOverride_ - w) / 2;
        l -= s;
        r -= s;
    }
    const bool background = (flags_ & kHasBackground) != 0;
    if (background && phase != 0) {
        const float x0 = l + layout_[0] - layout_[2];
        const float top = t + layout_[1] - layout_[3];
        float width = 2.0f * layout_[2] + (widthOverride_ != 0 ? widthOverride_ : r - l) + extraWidth_;
        // The bar grows linearly, so 0.05 s into phase 1 it has half its width.
        if (phase == 1) width = width * phaseTimer_ / 0.1f;
        const float h = 2.0f * layout_[3] + (b - t);
        const uint32_t colour = textures_[1] == kPlainBarTexture || GetRenderMode() == 2 ? p : (p & 0xFF000000u) | 0x969696u;
        // Both end pieces are as wide as the bar is high; the right one begins at x0 + width and
        // so lies beyond it.
        const float pieces[3][2] = {{x0, x0 + h}, {x0 + h, x0 + width}, {x0 + width, x0 + width + h}};
        for (int i = 0; i < 3; ++i) {
            float px0 = pieces[i][0], px1 = pieces[i][1], py0 = top, py1 = top + h;
            // Swapped corners mirror the texture while the quad covers the same area.
            if ((flags_ & kFlipVertical) != 0) std::swap(py0, py1);
            if ((flags_ & kFlipHorizontal) != 0) std::swap(px0, px1);
            DrawFlashyQuad(world, colour, textures_[i], px0, py0, px1, py1);
        }
    }
    if (phase == 2 || phase == 3) {
        // The square waits at the left edge through phase 2 and crosses to the right edge in phase
        // 3.
        const float k = phase == 2 ? 0.0f : phaseTimer_ / 0.05f;
        const float x = l + (r - l) * k;
        DrawFlashyQuad(world, p, kSweepTexture, x, t, x + (b - t), b);
    }
    if (phase < 4) return;
    const float c = phase == 4 ? phaseTimer_ / 0.15f : 1.0f;
    Matrix4 m = world;
    for (int i = 0; i < 3; ++i) m.m[1][i] *= c;
    m.m[1][3] = 0.0f;
    // Moves the text by half the height it still lacks, keeping its middle line in place: at
    // height 20 and c 0.5 the shift is 5.
    m.m[3][1] -= (1.0f - c) * 0.5f * (b - t);
    // Only phase 5 ramps the alpha, from 0 up to 255; phases 4 and 6 use 255.
    const float a = phase == 5 ? phaseTimer_ / 0.15f * 255.0f : 255.0f;
    uint32_t tc = flashColour_;
    if (!background && GetRenderMode() == 2) {
        // Here the green follows the incoming alpha instead of the flash colour: alpha 100 gives
        // 170, and from 171 up it is capped at 255.
        const float green = Channel(p, 24) * 1.2f + 50.0f;
        tc = 0xFFFF0064u | (static_cast<uint32_t>(green < 255.0f ? green : 255.0f) << 8);
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= ScaleByte(ScaleByte(Channel(tc, shift), 255), Channel(p, shift)) << shift;
    // The final alpha is the product of three: the text colour's, the phase's and the incoming
    // one.
    const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(Channel(tc, 24)) * a * kByte + 0.5f);
    out |= ScaleByte(alpha, Channel(p, 24)) << 24;
    RedTextElement::Render(m, out);
}
