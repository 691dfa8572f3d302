// FlashyTextElement: a text element that comes up with a short animation:
// after an optional delay a background bar grows from the left, a bright
// square sweeps across the text, the text opens vertically from its middle
// line and fades up. The manager (FlashyTextManager.h) advances it.
//
//   auto* title = new FlashyTextElement;
//   title->CreateShadingState();                      // the quads' interface shader instance
//   title->SetFont("gamefont_large");
//   title->SetText(u"Mission complete", false);
//   title->SetBackground(HashName("bar_l"), HashName("bar_m"), HashName("bar_r"));
//   title->SetPhase0Time(0.2f);
//   title->StartFlashiness();                         // 0.7 s later it rests in phase 6
//
// Phases: 0 delay, 1 bar grows (0.1 s), 2 and 3 the square sweeps (0.05 s
// each), 4 text opens (0.15 s), 5 text fades up (0.15 s), 6 at rest.
// Main thread only.
#pragma once

#include "Graphics/interface/RedTextElement.h"
#include "base/KtlList.h"

class pcInterfaceShader;

class FlashyTextElement : public RedTextElement {
public:
    static constexpr uint8_t kPhaseMask = 0x07;
    static constexpr uint8_t kRestPhase = 6;
    static constexpr uint8_t kFlipVertical = 0x08;
    static constexpr uint8_t kFlipHorizontal = 0x10;
    static constexpr uint8_t kRightJustifiedBackground = 0x20;
    static constexpr uint8_t kHasBackground = 0x40;
    static constexpr uint32_t kSweepTexture = 0xE336320Fu;
    static constexpr uint32_t kPlainBarTexture = 0x83245AB6u;

    FlashyTextElement();
    explicit FlashyTextElement(const char* name);
    ~FlashyTextElement() override;

    bool IsFlashyText() const override { return true; }
    void ReleaseResources() override;
    void Render(const Matrix4& world, uint32_t colour) override;
    // The interface shader instance the background and sweep quads draw with.
    void CreateShadingState();

    // Phase 0 with its timer at 0; joins the manager's list unless in it.
    void StartFlashiness();
    // One frame of the animation; leaves the manager's list on reaching phase 6.
    void Step(float dt);
    // One textured quad (0..1 across; swapped corners mirror) with the shading state.
    void DrawFlashyQuad(const Matrix4& world, uint32_t colour, uint32_t texture, float x0, float y0, float x1,
                        float y1);

    // A non-zero left texture sets the background, else none.
    void SetBackground(uint32_t left, uint32_t middle, uint32_t right);
    // Stored as (a - 12, b, c, d): x and y offsets, then the bar's margins.
    void SetBackgroundSize(int a, int b, int c, int d);
    void SetBackgroundWidth(uint16_t widthOverride, uint8_t extraWidth);
    void SetFlashColour(uint32_t colour) { flashColour_ = colour; }
    uint32_t GetFlashColour() const { return flashColour_; }
    // A negative or NaN delay counts as 0.
    void SetPhase0Time(float seconds);
    float GetPhase0Time() const { return phase0Time_; }
    // The flips and the right-justified background (bits 0x08 to 0x20); the
    // phase and the background bit stay.
    void SetFlashyFlags(uint8_t flags) {
        constexpr uint8_t kSettable = kFlipVertical | kFlipHorizontal | kRightJustifiedBackground;
        flags_ = static_cast<uint8_t>((flags_ & ~kSettable) | (flags & kSettable));
    }
    uint8_t GetFlashyFlags() const { return flags_; }
    int GetPhase() const { return flags_ & kPhaseMask; }
    float GetPhaseTimer() const { return phaseTimer_; }
    pcInterfaceShader* GetShadingState() const { return shading_; }
    bool IsRunning() const { return managerLink_.IsListed(); }

    // The duration of a phase (phase 0: the delay of the element last stepped).
    static float GetPhaseDuration(int phase);

private:
    friend class FlashyTextManager;
    void SetPhase(int phase) { flags_ = static_cast<uint8_t>((flags_ & ~kPhaseMask) | (phase & kPhaseMask)); }

    KtlList<FlashyTextElement>::Node managerLink_{this};
    uint32_t flashColour_ = 0xFFFFFFFFu;
    float phase0Time_ = 0.0f;
    float phaseTimer_ = 0.0f;
    uint32_t textures_[3] = {};
    uint8_t layout_[4] = {};
    uint16_t widthOverride_ = 0;
    uint8_t extraWidth_ = 0;
    uint8_t flags_ = kRestPhase;
    pcInterfaceShader* shading_ = nullptr;
};
