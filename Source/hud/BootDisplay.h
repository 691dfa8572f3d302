// The kick-vote ("boot" vote) display of view 0: while a network game's vote
// runs it shows three lines (who is to be kicked and why, the seconds left
// with the votes still needed, and for the target's teammates who have not
// voted the prompt) and takes the view's player's vote from two buttons
// (control bit 10 votes, bit 11 declines). White with more than 15 seconds
// left, red from then on, green once the player has voted.
//
//   CreateBootDisplayInstance();                      // mission start (PlayerHudServices.h)
//   BootDisplay::GetForViewport(0)->LoadResources();  // the lines' font
//   BootDisplay::GetForViewport(0)->InitView(0);      // placed, thread started
//   BootDisplay::SetHidden(0, true);                  // the spawn screen is up: its layout
//   DestroyBootDisplayInstance();                     // unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "base/LocalizedFormat.h"
#include "base/Thread.h"

class Character;

class BootDisplay : public Thread {
public:
    static constexpr int kLines = 3;
    static constexpr uint32_t kFont = 0x46F060D5u;
    static constexpr uint32_t kTargetLineKey = 0xD9A2B95Au;
    static constexpr uint32_t kCountLineKey = 0xD8A2B7C7u;
    static constexpr uint32_t kPromptKey = 0xD7A2B634u;
    static constexpr uint32_t kVotedColour = 0xFF20DF20u;
    static constexpr uint32_t kOpenColour = 0xFFFFFFFFu;
    static constexpr uint32_t kClosingColour = 0xFFDF2020u;
    static constexpr float kClosingSeconds = 15.0f;
    static constexpr int kVoteBit = 10;
    static constexpr int kDeclineBit = 11;
    static constexpr int kNameLength = 64;
    static constexpr int kLineLength = 256;

    BootDisplay();
    ~BootDisplay() override;

    // The display of view 0; null for other views or before it is made.
    static BootDisplay* GetForViewport(int view);
    void LoadResources();
    // The lines into the view's interface group at its upper-left corner; the
    // thread started (priority -101 in a network game, else -1; group 1).
    void InitView(int viewIndex);
    // The pause menu (and the lobby) of view `viewNumber`: hidden while it is open.
    static void SetPaused(int viewNumber, bool show);
    // The spawn screen of the view is up (its layout moves the lines right of the screen's panel).
    static void SetHidden(int view, bool hidden);
    static bool IsHidden(int view);
    // The lobby's layout, for good.
    void SetLobbyLayout();
    void Begin(Character* character);
    void End(Character* character);
    void Hide();
    bool Run(float dt) override;

    const RedTextElement& GetLine(int i) const { return lines_[i < 0 ? 0 : i >= kLines ? kLines - 1 : i]; }
    bool IsActive() const { return active_; }
    bool IsEnabled() const { return enabled_; }

private:
    void Relayout();
    // Line i with the format of `key` filled in and shown, in `colour`.
    void ShowLine(int i, uint32_t key, std::initializer_list<FormatArg> args, uint32_t colour);

    int viewIndex_ = 0;
    int viewNumber_ = 0;
    bool enabled_ = true;
    Character* character_ = nullptr;
    bool active_ = true;
    bool spawnLayout_ = false;
    bool lobbyLayout_ = false;
    bool placed_ = false;
    RedScreenGroupElement group_;
    RedTextElement lines_[kLines];
};

// The localized text of a kick reason 0..5, null for any other.
const char16_t* GetKickReasonText(int reason);
