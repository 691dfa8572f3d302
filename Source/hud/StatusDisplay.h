// The status display of view 0: three overlays drawn over the player's view
// outside the layout-driven HUD: four damage-direction indicators at the
// view's edges (lit by StatusDisplay::FlashDamageIndicator, fading over a
// second), the pulsing "leaving the battlefield" warning with its sound while
// the character's out-of-bounds countdown runs, and the names of up to four
// talking players. A squad-command group is built, faded and hidden but
// nothing shows it. The entry points the game calls are the statics of
// StatusDisplay (PlayerHudServices.h); this is the display's thread.
//
//   CreateStatusDisplay(); StatusDisplayThread::Get()->LoadResources(); ->InitView(0);   // mission start
//   StatusDisplay::FlashDamageIndicator(0, localDirection);                             // a hit
//   DestroyStatusDisplay();                                                             // unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "base/Thread.h"

class Character;

class StatusDisplayThread : public Thread {
public:
    static constexpr int kIndicators = 4;
    static constexpr int kTalkers = 4;
    static constexpr uint32_t kIndicatorTexture = 0x3E7F6167u;
    static constexpr uint32_t kWarningKey = 0x3A1FED50u;
    static constexpr uint32_t kWarningColour = 0xFFDF2020u;
    static constexpr uint32_t kWarningFont = 0xB3E564DEu;
    static constexpr uint32_t kNameFont = 0x46F060D5u;
    static constexpr uint32_t kOwnTeamColour = 0xFF0156D5u;
    static constexpr uint32_t kOtherTeamColour = 0xFFDF2020u;
    static constexpr uint32_t kFriendColour = 0xFF10F9CAu;

    StatusDisplayThread();
    static StatusDisplayThread* Get();

    void LoadResources();
    // Places the overlays into the view's interface and starts the thread (priority 0, group 0).
    void InitView(int viewIndex);
    void Begin(Character* c);
    void End(Character* c);
    void SetPaused(int viewNumber, bool show);
    // Lights the indicator toward the hit (x side, y up, z ahead in the unit's frame).
    void Flash(float x, float y, float z);
    bool Run(float dt) override;

    // What is shown (tests).
    const RedScreenGroupElement& Indicator(int i) const { return indicators_[i].group; }
    float IndicatorFade(int i) const { return indicators_[i].fade; }
    const RedScreenGroupElement& Warning() const { return warning_; }
    const RedTextElement& WarningText() const { return warningText_; }
    const RedTextElement& TalkerText(int i) const { return talkers_[i].text; }
    int TalkerSlot(int i) const { return talkers_[i].slot; }
    bool IsActive() const { return active_; }
    bool IsEnabled() const { return enabled_; }
    int GetWarningCount() const { return warnings_; }

private:
    struct EdgeIndicator {
        RedScreenGroupElement group;
        RedBitmapElement bitmap;
        float fade = 1.0f;
    };
    struct Talker {
        int slot = -1;
        RedTextElement text;
    };
    void UpdateWarning(float dt);
    void UpdateTalkers();
    static void Show(RedInterfaceElement* e, bool on);

    int viewIndex_ = -1;
    int viewNumber_ = -1;
    bool enabled_ = true;
    bool active_ = false;
    Character* character_ = nullptr;
    EdgeIndicator indicators_[kIndicators];
    RedScreenGroupElement warning_;
    RedTextElement warningText_;
    float spring_ = 0.0f;
    float springVelocity_ = 0.0f;
    int warnings_ = 0;
    RedScreenGroupElement talkerGroup_;
    Talker talkers_[kTalkers];
    RedScreenGroupElement squadGroup_;
    RedTextElement squadTexts_[4];
    float squadFade_ = 1.0f;
    char16_t squadCommandTexts_[16][80] = {};
};

// Mission start and unload.
void CreateStatusDisplay();
void DestroyStatusDisplay();
