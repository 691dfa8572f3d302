#include "Source/shell/PauseMenu.h"

#include <lua5.1/lua.hpp>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Source/control/InputDevices.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/RedMouse.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PauseBlock.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/DamageRules.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "Source/shell/PauseReverbSwitch.h"
#include "Source/shell/ShellServices.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "sound/Bus.h"
#include "sound/Listener.h"
#include "sound/Space.h"

namespace {

constexpr float kPressed = 0.125f;
constexpr int kControlStart = 2;
constexpr int kControlSelect = 3;
constexpr uint32_t kGameBus = 0xFA930D1Cu;
constexpr uint32_t kCheatSound = 0x6A942216u;
constexpr int kHudGroups = 5;

alignas(PauseMenu) unsigned char s_storage[PauseMenu::kViews][sizeof(PauseMenu)];
PauseMenu* s_menus[PauseMenu::kViews] = {};
int s_pausingPlayer = -1;
bool s_hudVisible = true;
bool s_armed = true;
bool s_byMenuKey = false;
float s_pausedAt = 0.0f;
uint32_t s_networkSteps = 0;
uint32_t s_inputUpdates = 0;

// The cheat rows: key text, code word (a setting), state.
struct CheatRow {
    const char* key;
    char word[32];
    bool on;
};
CheatRow s_cheats[PauseMenu::kCheatRows] = {
    {"cheats.invincible", "tst_ironhide", false}, {"cheats.ammo", "tst_fullclip", false},
    {"cheats.lowres", "tst_blocky", false},       {"cheats.pow", "tst_hardhit", false},
    {"cheats.nohud", "tst_nohud", false},         {"cheats.slowmo", "tst_treacle", false},
};

PauseMenu* Menu(int view) { return view >= 0 && view < PauseMenu::kViews ? s_menus[view] : nullptr; }

// The toggles: the state after the call (row 4: before).
bool Toggle(int row) {
    const bool networked = IsNetworkGame();
    CheatRow& c = s_cheats[row];
    switch (row) {
        case 0:
            if (!networked) DamageRules::SetInvincibilityCheat(!DamageRules::IsInvincibilityCheat());
            c.on = DamageRules::IsInvincibilityCheat();
            return c.on;
        case 1:
        case 2:
        case 3:
            // Melee power and slow motion change nothing in a network game either (a mended refusal).
            if (!networked) c.on = !c.on;
            return c.on;
        case 4: {
            const bool before = s_hudVisible;
            s_hudVisible = !s_hudVisible;
            c.on = !s_hudVisible;
            return before;
        }
        case 5:
            if (networked) return GetGameTimeScale() != 1.0f;
            if (GetGameTimeScale() != 1.0f) {
                SetGameTimeScale(1.0f);
                c.on = false;
            } else {
                SetGameTimeScale(0.3f);
                c.on = true;
            }
            return c.on;
        default: return false;
    }
}

bool StartRequest(const InterfaceControlRecord* r) {
    return r != nullptr && r->output[kControlStart] >= kPressed && r->startConsumed < kPressed;
}

}  // namespace

PauseMenu::PauseMenu() = default;
PauseMenu::~PauseMenu() = default;

PauseMenu* PauseMenu::Get(int view) { return Menu(view); }

void PauseMenu::Init(int player) {
    player_ = player;
    freeCameraToggle_ = false;
    showingStatistics_ = false;
    quitRequested_ = false;
    s_byMenuKey = false;
    Start(0, 1);
}

void PauseMenu::InitAll() {
    for (int i = 0; i < kViews; ++i) {
        if (s_menus[i] == nullptr) s_menus[i] = new (s_storage[i]) PauseMenu;
        s_menus[i]->Init(i);
    }
    s_armed = true;
}

void PauseMenu::ResetAll() {
    for (PauseMenu* m : s_menus) {
        if (m == nullptr) continue;
        m->open_ = false;
        m->lockOut_ = 0.0f;
        m->savedReverb_ = nullptr;   // a level's preset goes with its level
        m->reverbSaved_ = false;
        m->Stop();
    }
    s_pausingPlayer = -1;
}

void PauseMenu::UpdateAll(float realDt) {
    for (PauseMenu* m : s_menus)
        if (m != nullptr) m->Run(realDt);
}

void PauseMenu::NetworkStepAll(float) { ++s_networkSteps; }
uint32_t PauseMenu::GetNetworkStepCount() { return s_networkSteps; }

bool PauseMenu::IsPlayerPaused(int localPlayer) {
    const PauseMenu* m = Menu(localPlayer);
    return m != nullptr && m->open_;
}

void PauseMenu::SetPlayerPaused(int localPlayer, bool paused) {
    if (PauseMenu* m = Menu(localPlayer)) m->SetPaused(paused);
}

bool PauseMenu::IsLocalGame() { return !IsNetworkGame(); }

int PauseMenu::GetPausingViewport() {
    if (s_pausingPlayer >= 0) return s_pausingPlayer;
    const int primary = OvInputManager::GetPrimaryController();
    return primary > 0 ? primary : 0;
}

int PauseMenu::GetPausingJoystick() {
    if (s_pausingPlayer < 0) {
        const int primary = OvInputManager::GetPrimaryController();
        return primary > 0 ? primary : 0;
    }
    const int device = OvInputManager::GetPrimaryDevice(s_pausingPlayer);
    return device >= 0 ? device : s_pausingPlayer;
}

int PauseMenu::GetPausingPlayer() { return s_pausingPlayer; }
bool PauseMenu::GetSkipToPlayerList() { return s_byMenuKey; }
void PauseMenu::ResetSkipToPlayerList() { s_byMenuKey = false; }
float PauseMenu::GetOpenedAt() { return s_pausedAt; }
void PauseMenu::ClearArmed() { s_armed = false; }
bool PauseMenu::IsArmed() { return s_armed; }
bool PauseMenu::IsHudVisible() { return s_hudVisible; }

void PauseMenu::ShowTeamStats() {
    showingStatistics_ = true;
    if (player_ == 0) GuiManager::Instance().PushScreen("ifs_teamstats", GetPausingJoystick());
    OvInputManager::SelectPrimaryDevice(OvInputManager::GetPrimaryController() > 0 ? OvInputManager::GetPrimaryController() : 0);
}

void PauseMenu::ShowTeamStatsAll() {
    for (PauseMenu* m : s_menus)
        if (m != nullptr && m->IsRunning()) m->ShowTeamStats();
}

void PauseMenu::UpdateInput() {
    ++s_inputUpdates;
    ShowTeamStatsAll();
}
uint32_t PauseMenu::GetInputUpdateCount() { return s_inputUpdates; }

void PauseMenu::RequestQuitFromStats() {
    for (PauseMenu* m : s_menus)
        if (m != nullptr && m->showingStatistics_) m->quitRequested_ = true;
}

bool PauseMenu::AllQuitFromStats() {
    if (IsNetworkGame() && (NetSessionEnded() || IsMultiplayerClient())) return true;
    for (const PauseMenu* m : s_menus)
        if (m != nullptr && m->IsRunning() && !m->quitRequested_) return false;
    return true;
}

void PauseMenu::SetFreeCamera() {
    if (PauseMenu* m = Menu(0)) m->ToggleFreeCamera();
}

void PauseMenu::PauseEffects(bool start) {
    if (start && IsMissionOver()) StopAllSounds();
    if (IsMissionOver() || (IsNetworkGame() && GetLocalPlayerCount() > 1)) return;
    if (Snd::Bus* bus = Snd::FindBus(kGameBus)) bus->FadeTo(1.0f, start ? 0.0f : 1.0f, -1.0f);
    // The listeners stop driving the reverb while paused; they keep their camera's vectors.
    for (Snd::Listener& l : Snd::g_listeners) {
        if (start)
            l.flags_ &= ~Snd::Listener::kDrivesEnvironment;
        else
            l.flags_ |= Snd::Listener::kDrivesEnvironment;
    }
    if (PauseReverbSwitch() == 0) return;
    if (start && !reverbSaved_) {
        savedReverb_ = Snd::GetCurrentReverb();
        reverbSaved_ = true;
        Snd::SetReverb(&pauseReverb_);
    } else if (!start && reverbSaved_) {
        Snd::SetReverb(savedReverb_);
        savedReverb_ = nullptr;
        reverbSaved_ = false;
    }
}

void PauseMenu::TellDisplays(int view, bool show) {
    StatusDisplay::SetPaused(view, show);
    ReticuleDisplay::SetPaused(view, show);
    CaptureDisplay::SetPaused(view, show);
    BootDisplay::SetPaused(view, show);
    MessageDisplay::SetEnabledForPlayer(view, show);
    HeroMessageDisplay::SetPaused(view, show);
    SpectatorDisplay::SetPaused(view, show);
    for (int g = 0; g < kHudGroups; ++g) {
        if (RedScreenGroupElement* group = HUD::Manager::GetHudGroup(g)) group->SetVisible(show);
        if (RedScreenGroupElement* edit = HUD::Manager::GetEditGroup(g))
            edit->SetVisible(show && HUD::Manager::IsShowEditOnly());
    }
    if (MessageDisplay* message = MessageDisplay::GetInstance(view, 0)) {
        message->Run(0.01f);
        message->Run(0.01f);
    }
}

void PauseMenu::SetPaused(bool on) {
    if (on == open_ || lockOut_ > 0.0f) return;
    open_ = on;
    lockOut_ = kLockOut;
    const int b = IsMissionOver() ? 0 : player_;
    const RedInterface& screen = RedInterface::Screen();
    if (RedMouse* mouse = GetMouseDevice(0)) mouse->SetPosition(screen.Width() / 2, screen.Height() / 2);
    GuiManager& gui = GuiManager::Instance();
    if (on) {
        char name[32];
        if (b == 0)
            std::snprintf(name, sizeof name, "ifs_pausemenu");
        else
            std::snprintf(name, sizeof name, "ifs_pausemenu%d", b + 1);
        gui.PushScreen(name, b);
        gui.SetInputCountdown(3);
        PauseEffects(true);
        if (IsLocalGame()) PauseGame();
    } else {
        gui.PopScreen(nullptr);
        if (IsLocalGame()) ResumeGame();
        CloseTextPopup();
        if (RawControllerInputs* state = OvInputManager::GetControllerState(b)) state->MarkAnalogInputsPressed();
        PauseEffects(false);
    }
    if (!s_hudVisible) return;
    TellDisplays(b, !on);
    if (!on) s_pausingPlayer = -1;
}

void PauseMenu::ToggleFreeCamera() {
    freeCameraToggle_ = !freeCameraToggle_;
    if (freeCameraToggle_ == freeCameraActive_) return;
    if (open_) {
        StatusDisplay::SetPaused(player_, true);
        GuiManager::Instance().PopScreen(nullptr);
        open_ = false;
        SetPauseFreeCamera(freeCameraToggle_);
    }
    if (!freeCameraToggle_) {
        if (IsLocalGame()) ResumeGame();
        TellDisplays(player_, !open_);
        PauseEffects(false);
    }
    freeCameraActive_ = freeCameraToggle_;
}

bool PauseMenu::Run(float dt) {
    if (open_) UpdateSound();
    InterfaceControlRecord* r = OvInputManager::GetControllerAnalog(player_);
    lockOut_ -= dt;
    if (lockOut_ < 0.0f) lockOut_ = 0.0f;
    bool start = StartRequest(r);
    bool menuKey = false;
    if (IsNetworkGame()) {
        const SpawnDisplay* spawn = SpawnDisplay::GetInstance();
        const ControlRecord* control = OvInputManager::GetControlRecord(player_);
        menuKey = (spawn == nullptr || !spawn->IsShown()) && control != nullptr && control->TestBit(17);
    }
    if (IsMissionOver() && start && player_ != OvInputManager::GetPrimaryController() &&
        OvInputManager::GetPrimaryController() >= 0) {
        start = false;
        menuKey = false;
    }
    const SpawnDisplay* spawn = SpawnDisplay::GetInstance();
    const bool waiting = spawn != nullptr && spawn->IsShown() && spawn->GetState() == SpawnDisplay::kWaiting;
    const bool mayOpen = (s_pausingPlayer < 0 || s_pausingPlayer == player_) && !PauseBlocked() && !open_ &&
                         lockOut_ <= 0.0f && !OvInputManager::IsControllerBlocked(0) && !waiting;
    if (mayOpen && (start || menuKey)) {
        if (!s_armed) {
            s_armed = true;
        } else {
            if (r != nullptr) {
                r->startConsumed = 1.0f;
                r->output[kControlStart] = 1.0f;
            }
            s_pausingPlayer = player_;
            OvInputManager::FlushInput();
            s_byMenuKey = menuKey && !start;
            s_pausedAt = GetMissionTime();
            SetPaused(true);
        }
    } else if (open_ && start && strcasecmp(GuiManager::Instance().GetActiveTargetName(), "ifs_pausemenu") == 0) {
        SetPaused(false);
    } else if (waiting && start && !open_) {
        // Escape on the wait screen goes back to the choice: the display takes the press.
        if (SpawnDisplay* display = SpawnDisplay::GetInstance()) display->TakePausePress();
    }
    if (IsMissionOver()) {
        FireSpawnDisplayDisable(player_);
        TellDisplays(player_, false);
    }
    if (freeCameraActive_ && IsLocalGame() && r != nullptr && r->output[kControlSelect] >= kPressed) {
        if (IsGamePaused()) {
            ResumeGame();
            TellDisplays(player_, false);
            PauseEffects(false);
        } else {
            PauseEffects(true);
            PauseGame();
        }
    }
    return true;
}

bool PauseMenu::EvaluateCheatCode(const char* word, char* out) {
    if (word == nullptr) return false;
    const uint32_t hash = HashName(word);
    for (int row = 0; row < kCheatRows; ++row) {
        if (HashName(s_cheats[row].word) != hash) continue;
        SoundRef sound;
        sound.Resolve(kCheatSound);
        if (sound.IsSet()) sound.Play(nullptr, nullptr);
        const bool result = Toggle(row);
        if (out != nullptr) std::snprintf(out, 49, "%s%s", s_cheats[row].key, result ? "_on" : "_off");
        return true;
    }
    return false;
}

void PauseMenu::SetCheatWord(int row, const char* word) {
    if (row < 0 || row >= kCheatRows || word == nullptr) return;
    std::snprintf(s_cheats[row].word, sizeof s_cheats[row].word, "%s", word);
}

bool PauseMenu::IsCheatOn(int row) { return row >= 0 && row < kCheatRows && s_cheats[row].on; }

// ---- the shell face ----

bool IsLocalPlayerPaused(int localPlayer) { return PauseMenu::IsPlayerPaused(localPlayer); }
void ClearPauseArmed() { PauseMenu::ClearArmed(); }
void SetLocalPlayerPaused(int localPlayer, bool paused) { PauseMenu::SetPlayerPaused(localPlayer, paused); }
int GetPauseMenuPausingViewport() { return PauseMenu::GetPausingViewport(); }
int GetPauseMenuPausingJoystick() { return PauseMenu::GetPausingJoystick(); }
void RequestPauseMenuQuitFromStats() { PauseMenu::RequestQuitFromStats(); }
void TogglePauseMenuFreeCamera() { PauseMenu::SetFreeCamera(); }

int ScriptMrMrsEval(lua_State* L) {
    // A word that is no text answers nil (no script error is raised).
    const char* word = lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER ? lua_tostring(L, 1) : nullptr;
    char text[PauseMenu::kCheatTextCapacity] = {};
    if (!PauseMenu::EvaluateCheatCode(word, text)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, text);
    return 1;
}
