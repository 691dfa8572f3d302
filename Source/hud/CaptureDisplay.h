// The capture display of view 0: a 64 x 64 bar at the middle of the view's
// right edge while its player stands in a command post's capture region,
// split in two colours at the share still to go: a neutral post being
// captured shows the neutral colour over the capturing team's (blinking at
// 2 Hz with a contesting team's colour while the capture reverses), an
// enemy post being neutralized the neutral colour over the owner's. An own
// post shows no bar. Each frame in a region asks the tool tips for tip 9
// (own post) or 8 (any other). On a network client the bar follows the
// host's capture messages (ShowCaptureMessage) alone.
//
//   CreateCaptureDisplay();                        // mission start (PlayerHudServices.h)
//   CaptureDisplay::Get()->LoadResources();        // textures
//   CaptureDisplay::Get()->InitView(0);            // placed, thread started
//   DestroyCaptureDisplay();                       // unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "base/Thread.h"

class Character;

class CaptureDisplay : public Thread {
public:
    static constexpr uint32_t kBarTexture = 0x621CB6DFu;
    static constexpr uint32_t kFrameTexture = 0x7F0688E4u;
    static constexpr float kSize = 64.0f;
    static constexpr int kOwnPostTip = 9;
    static constexpr int kOtherPostTip = 8;
    // The progress a capture message carries: 6 bits.
    static constexpr int kMessageProgressMax = 63;

    CaptureDisplay();
    ~CaptureDisplay() override;

    static CaptureDisplay* Get();
    void LoadResources();
    // The group into the view's interface group at (1.0, 0.5), scaled by 0.75
    // with more than one view; the thread started (priority -1, group 1).
    void InitView(int viewIndex);
    // The pause menu of view `viewNumber`: the bar ends while it is open.
    static void SetPaused(int viewNumber, bool show);
    void Begin(Character* character);
    void End(Character* character);
    // progress 0..1; teams 0..7 (0: none).
    void ShowCapture(float progress, int capturingTeam, int otherTeam);
    void ShowNeutralize(float progress, int ownerTeam);
    // A host's capture message: the 6-bit progress (held to 0..63) over 63 and
    // 3-bit team numbers; neutralizing shows the owner's colour.
    void ShowCaptureMessage(int progress, int capturingTeam, int otherTeam, bool neutralize);
    bool Run(float dt) override;

    bool IsActive() const { return (flags_ & kFlagActive) != 0; }
    bool IsEnabled() const { return enabled_; }
    bool IsBarShown() const { return group_.IsVisible(); }
    float GetFill() const { return fill_; }
    uint32_t GetUpperColour() const { return upperColour_; }
    uint32_t GetLowerColour() const { return lowerColour_; }
    const RedBitmapElement& GetUpperPart() const { return upper_; }
    const RedBitmapElement& GetLowerPart() const { return lower_; }

private:
    static constexpr uint8_t kFlagActive = 0x01;
    // The colour entry of the followed character's team record for a team.
    uint32_t TeamColour(int team) const;
    void DrawBar();

    int viewIndex_ = 0;
    int viewNumber_ = 0;
    bool enabled_ = true;
    bool placed_ = false;
    RedScreenGroupElement group_;
    RedBitmapElement upper_;
    RedBitmapElement lower_;
    RedBitmapElement frame_;
    Character* character_ = nullptr;
    float fill_ = 0.0f;
    uint32_t upperColour_ = 0;
    uint32_t lowerColour_ = 0;
    uint8_t flags_ = 0;
};

void DestroyCaptureDisplay();
