// PauseMenu: each local view's pause menu, a cooperative thread from level
// load to unload. It watches its controller for Start (Escape), opens the
// script screen "ifs_pausemenu" ("ifs_pausemenu%d" for the second view),
// stops the game clock in a local game, fades the game sound and tells the
// in-game displays; Start again (while "ifs_pausemenu" is the GUI's active
// target) closes it. Each change holds for 0.25 s. At the end of a mission
// it shows "ifs_teamstats" until the players leave it. It also holds the
// pause screen's cheat table (ScriptCB_MrMrsEval). While paused the sound
// listeners do not drive the reverb; with "debug.TogglePauseReverb" on, the
// pause reverb (the defaults) stands in for the saved one. Nothing opens
// while PauseBlocked() (PauseBlock.h) is set.
//
//   PauseMenu::InitAll();                 // level load: the menus run
//   if (PauseMenu::IsPlayerPaused(0)) ...
//   PauseMenu::SetPlayerPaused(0, false); // "ScriptCB_Unpause"
//   PauseMenu::ResetAll();                // unload: closed, stopped
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/Thread.h"
#include "sound/ReverbPreset.h"

class PauseMenu final : public Thread {
public:
    static constexpr int kViews = 2;
    static constexpr float kLockOut = 0.25f;
    static constexpr int kCheatRows = 6;
    static constexpr int kCheatTextCapacity = 52;

    PauseMenu();
    ~PauseMenu() override;

    bool Run(float dt) override;
    void SetPaused(bool on);
    void ToggleFreeCamera();
    void ShowTeamStats();
    bool IsOpen() const { return open_; }
    float GetLockOut() const { return lockOut_; }

    static PauseMenu* Get(int view);
    // True while that player's pause menu is open.
    static bool IsPlayerPaused(int localPlayer);
    // Opens (true) or closes (false) that player's pause menu.
    static void SetPlayerPaused(int localPlayer, bool paused);
    // True when the game is not networked.
    static bool IsLocalGame();
    // The player who paused, else the primary controller (at least 0).
    static int GetPausingViewport();
    // Controller index of the player who paused, else the primary controller.
    static int GetPausingJoystick();
    // Level load: every view's menu is set up and started (priority 0, group 1).
    static void InitAll();
    // Every view's menu runs one frame (the frozen frame and the results screen).
    static void UpdateAll(float realDt);
    // The network step of every local menu while the host game has not started.
    static void NetworkStepAll(float realDt);
    static uint32_t GetNetworkStepCount();
    // Unload: every menu closed and stopped; nobody paused.
    static void ResetAll();
    // The end of a mission: "ifs_teamstats" on every view; the players leave it
    // ("ScriptCB_QuitFromStats").
    static void ShowTeamStatsAll();
    static void RequestQuitFromStats();
    static bool AllQuitFromStats();
    // The results screen may close (every view left the statistics).
    static bool AreAllDone() { return AllQuitFromStats(); }
    // The results screen comes up: the statistics are shown.
    static void UpdateInput();
    static uint32_t GetInputUpdateCount();
    // "ScriptCB_Freecamera": the free-camera toggle of view 0.
    static void SetFreeCamera();
    // The player paused by Start (-1 none).
    static int GetPausingPlayer();
    // Opened by the menu key (bit 17) rather than Start: the scripts go straight to the player list.
    static bool GetSkipToPlayerList();
    static void ResetSkipToPlayerList();
    // The mission time at which a menu last opened.
    static float GetOpenedAt();
    // The spawn display took a pause press: the next qualifying press only re-arms.
    static void ClearArmed();
    static bool IsArmed();

    // The cheat table: a word whose NameHash matches a row runs its toggle
    // (and plays the cheat sound); `out` (when given, at least 52 bytes) gets
    // the row's key text with "_on" or "_off". False without a match.
    static bool EvaluateCheatCode(const char* word, char* out);
    // The code words of the six rows (settings): invincibility, ammunition,
    // low-detail soldiers, melee power, HUD hidden, slow motion.
    static void SetCheatWord(int row, const char* word);
    static bool IsCheatOn(int row);
    static bool IsHudVisible();

private:
    void Init(int player);
    void PauseEffects(bool start);
    void TellDisplays(int view, bool show);

    bool open_ = false;
    bool freeCameraActive_ = false;
    int32_t player_ = 0;
    bool freeCameraToggle_ = false;
    float lockOut_ = 0.0f;
    bool showingStatistics_ = false;
    bool quitRequested_ = false;
    // "debug.TogglePauseReverb": the reverb saved while paused and the one applied then.
    const Snd::ReverbPreset* savedReverb_ = nullptr;
    bool reverbSaved_ = false;
    Snd::ReverbPreset pauseReverb_;
};
