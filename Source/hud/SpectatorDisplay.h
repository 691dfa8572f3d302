// SpectatorDisplay: the network game's watching line of view 0. While the
// local player watches another player it writes whom ("%s" of key
// 0xAC69F600 with that player's name) on a bar in the upper middle of the
// view, and while the host's pre-game countdown runs it shows a panel with
// the seconds left at the top of the screen. Outside a network game, and on a
// host that does not present the client view (unless the shared-world flag is
// set), it shows nothing. One cooperative thread made at mission start,
// started once for the view it serves, deleted at unload.
//
//   CreateSpectatorDisplay();                    // mission start (HudLevelServices.h)
//   SpectatorDisplay::Get()->SetupTexts();       // fonts, textures, texts
//   SpectatorDisplay::Get()->Start(0);           // view 0: laid out, thread started
//   SpectatorDisplay::SetPaused(0, false);       // the pause menu opened: both parts hidden
//   DestroySpectatorDisplay();                   // unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "base/NameHash.h"
#include "base/Thread.h"

class SpectatorDisplay final : public Thread {
public:
    static constexpr uint32_t kBackdropTexture = 0x298058FEu;
    static constexpr uint32_t kHintIconTextureA = 0xDD7D0382u;
    static constexpr uint32_t kHintIconTextureB = 0xDC7D01EFu;
    static constexpr uint32_t kLineFont = HashName("gamefont_small");
    static constexpr uint32_t kHintFont = HashName("gamefont_medium");
    static constexpr uint32_t kBackdropColour = 0x3CFFFFFFu;
    static constexpr uint32_t kLineColour = 0xFFDFDF20u;
    static constexpr uint32_t kHintColour = 0xFF20DF20u;
    static constexpr uint32_t kSecondsColour = 0xB420DF20u;
    static constexpr uint32_t kTitleColour = 0xB4DFDF20u;
    static constexpr uint32_t kNoteColour = 0xB4FFFFFFu;
    // "%s": the player watched; the line without one; the two key hints; the panel's title and note.
    static constexpr uint32_t kWatchingKey = 0xAC69F600u;
    static constexpr uint32_t kNobodyKey = 0x56889DCCu;
    static constexpr uint32_t kHintKeyA = 0xC7A58A6Eu;
    static constexpr uint32_t kHintKeyB = 0x1812830Du;
    static constexpr uint32_t kPregameTitleKey = 0x2961292Au;
    static constexpr uint32_t kPregameNoteKey = 0x1E648D47u;
    static constexpr int kNameLength = 32;
    static constexpr int kLineLength = 127;

    SpectatorDisplay();
    ~SpectatorDisplay() override;

    // The display made at mission start; null before and after.
    static SpectatorDisplay* Get();

    void SetupTexts();
    // Serves local player `player`: its view, the thread started, active, laid out.
    void Start(int player);
    void Layout();
    void Activate();
    // The pause menu of view `view` (show false while it is open); ignored for another view.
    static void SetPaused(int view, bool show);
    // While set the display stays hidden (clear at construction).
    static void SetBlocked(bool blocked);
    bool Run(float dt) override;
    void HideAll();
    void UpdatePregamePanel();
    void UpdateSpectatorLine();

    int GetPlayer() const { return player_; }
    static bool IsActive();
    const RedScreenGroupElement& GetSpectatorGroup() const { return spectatorGroup_; }
    const RedScreenGroupElement& GetPregameGroup() const { return pregameGroup_; }
    const RedBitmapElement& GetLineBackdrop() const { return lineBackdrop_; }
    RedTextElement& GetLineText() { return lineText_; }
    const RedBitmapElement& GetHintIcon(int i) const { return i == 0 ? hintIconA_ : hintIconB_; }
    RedTextElement& GetHintText(int i) { return i == 0 ? hintTextA_ : hintTextB_; }
    const RedBitmapElement& GetPregameBackdrop() const { return pregameBackdrop_; }
    RedTextElement& GetPregameSeconds() { return pregameSeconds_; }
    RedTextElement& GetPregameTitle() { return pregameTitle_; }
    RedTextElement& GetPregameNote() { return pregameNote_; }

private:
    void ShowLine(bool show);
    void ShowPregame(bool show);
    void SetReadyHelpVisible(bool show);
    void SizePregameBackdrop();

    RedScreenGroupElement spectatorGroup_;
    RedBitmapElement lineBackdrop_;
    RedTextElement lineText_;
    RedBitmapElement hintIconA_;
    RedTextElement hintTextA_;
    RedBitmapElement hintIconB_;
    RedTextElement hintTextB_;
    RedScreenGroupElement pregameGroup_;
    RedBitmapElement pregameBackdrop_;
    RedTextElement pregameSeconds_;
    RedTextElement pregameTitle_;
    RedTextElement pregameNote_;
    int player_ = 0;
    int viewIndex_ = 0;
    int placedView_ = -1;   // the view whose root holds spectatorGroup_, -1 none
    bool pregamePlaced_ = false;
    int shownSeconds_ = -1;
};

void CreateSpectatorDisplay();
void DestroySpectatorDisplay();
