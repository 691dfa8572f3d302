// The front-end shell: its entry (views and cameras, the shell level and its
// script with the shell's globals, the legal screen counted as seen after a
// command-line join, the team names published, the network's shell session),
// its frame (music, sound, input, screens, saves, movie, terrain, drawing)
// and the deferred message box, which opens once the front end has stayed on
// one screen.
#include "Source/core/Shell.h"

#include <lua5.1/lua.hpp>

#include <optional>

#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/AddOn.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/net/NetAutoNet.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSettings.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptChunk.h"
#include "Source/script/ShellMusic.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/shell/ShellServices.h"
#include "Source/world/WorldLevelServices.h"
#include "base/FrameTimer.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "platform/win32/Win32Files.h"

namespace {

constexpr uint32_t kNoMessageText = 0x7D77ADFEu;
// A screen that never counts as settled.
constexpr uint32_t kUnsettledScreen = 0xDE500916u;
constexpr int kSettleFrames = 5;
constexpr int kLuaCollectAboveKb = 1024;

// Lives from the shell's entry to its exit; it holds nothing.
struct ShellScriptObject {
    uint8_t unused = 0;
};

struct ShellRecord {
    int32_t savedViewCount = 1;
    std::optional<ShellScriptObject> scriptObject;
    FrameTimer timer;   // on the real clock, from the entry
    float shellDt = 0.0f;
    float shellTime = 0.0f;
    float shellTimeSinceEntry = 0.0f;
    bool messagePending = false;
    int32_t messageCode = 0;
    uint32_t messageText = kNoMessageText;
    uint32_t lastScreen = 0;
    int32_t settleCount = 0;
    uint32_t frame = 0;               // shell frames since start-up
    uint32_t screenUpdateFrame = ~0u;   // the frame whose screen update ran
};
ShellRecord s_shell;
// The legal screen's state for the run: 0 not yet asked, 2 shown.
int s_legalState = 0;

void SetLuaGlobalTrue(lua_State* L, const char* name) {
    lua_pushboolean(L, 1);
    lua_setglobal(L, name);
}

// The legal screen counts as seen: "ifs_legal".bEverSkipped, when the table exists.
void MarkLegalSkipped(lua_State* L) {
    lua_getglobal(L, "ifs_legal");
    if (lua_istable(L, -1)) {
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, "bEverSkipped");
    }
    lua_pop(L, 1);
}

void UpdateDeferredMessage() {
    if (!s_shell.messagePending) return;
    const uint32_t screen = HashName(GuiManager::Instance().GetTopScreenName());
    if (screen == s_shell.lastScreen) {
        if (++s_shell.settleCount > kSettleFrames) {
            s_shell.messagePending = false;
            GuiManager::Instance().OpenErrorBox(s_shell.messageCode, Localize(s_shell.messageText), nullptr, nullptr);
        }
    } else {
        s_shell.lastScreen = screen;
        s_shell.settleCount = 0;
    }
    if (screen == kUnsettledScreen) s_shell.settleCount = 0;
}

}  // namespace

void EnterShell() {
    s_shell.savedViewCount = GetLocalPlayerCount();
    SetPreviousCameraCount(s_shell.savedViewCount);
    // The player slots were reset by the shell level's load.
    ObjectIdTable::Clear();
    OvInputManager::SelectPrimaryDevice(-1);
    SetSideChoiceFlag(false);
    SetCampaignFlag(false);
    // One view unless a second controller is assigned.
    const bool second = OvInputManager::GetPrimaryDevice(1) >= 0;
    if (!second) SetLocalPlayerCount(1);
    SetCanSwitchSides(true);
    if (CameraManager* cameras = GetCameraManager()) {
        cameras->SetViewCount(0);
        cameras->SetViewCount(GetLocalPlayerCount());
        cameras->UseMapCamera();
    }
    if (s_shell.savedViewCount == 1 && second) OvInputManager::ReportMissingController(2);
    NetResetReplication();
    CreatePAManager();

    if (!ReadLevelFile("shell.lvl", nullptr, 0))
        SK_LOG(LOG_WARNING, "shell.lvl could not be read: %s", PlatformLastOpenErrorText());
    OpenLuaState();
    if (lua_State* L = GetLuaState()) {
        if (lua_gc(L, LUA_GCCOUNT, 0) > kLuaCollectAboveKb) lua_gc(L, LUA_GCCOLLECT, 0);
        SetLuaGlobalTrue(L, "gFinalBuild");
        SetLuaGlobalTrue(L, "gMovieAttractMode");
    }
    s_shell.scriptObject.emplace();
    DoLuaFile("shell_interface");
    if (g_startupOptions.commandLineMode == 1)
        if (lua_State* L = GetLuaState()) MarkLegalSkipped(L);

    ScanAddOns();
    MissionList::PublishTeamNames();
    FreeAllScriptBodies();
    NetBeginSession();
    NetBeginClientView();

    s_shell.timer.Start(GameState::GetRealClock());
    s_shell.shellDt = 0.0f;
    s_shell.shellTime = 0.0f;
    s_shell.shellTimeSinceEntry = 0.0f;
    if (IsDemoMode()) SetDemoMode(false);
}

void FinishEnterShell() {
    ResolveDirectionalLightRegions();
    ShowMouseCursor();
    ReleaseTempHeap();
    if (!g_startupOptions.moviesOff) GameMovie::StartShellMovie();
    RefreshSkinningSetup();
    if (CameraManager* cameras = GetCameraManager()) cameras->ApplyViews();
    OvInputManager::SelectPrimaryDevice(-1);
    OvInputManager::UpdateControllers(0.0f);
    if (OvInputManager::IsDeviceConnected(0)) ApplyProfileToController0();
    OvInputManager::ClearNoticeOwner();
}

void UpdateShell(float gameDt) {
    UpdateShellMusic(gameDt);
    UpdateSound();
    ++s_shell.frame;
    s_shell.shellDt = gameDt;
    s_shell.shellTime += gameDt;
    s_shell.shellTimeSinceEntry += gameDt;
    LuaCollectGarbage(false);
    OvInputManager::UpdateControllers(s_shell.shellDt);
    GuiManager::Instance().Update(s_shell.shellDt);
    SaveFsm::Update(s_shell.shellDt);
    ScreenTransition::Update(s_shell.shellDt);
    RunThreadSchedules(false, false, s_shell.shellDt);
    RunThreadSchedules(true, false, s_shell.shellDt);
    RunShellScreenUpdate();
    GameMovie::Update(gameDt);
    UpdateTerrainDetail();
    // What the display device keeps of a frame (its names of textures and
    // buffers) outlives the front end's level: the frame draws with the
    // application heap current.
    const int previous = MemHeapSelect(kHeapApplication);
    RenderFrame();
    MemHeapSelect(previous);
    UpdateDeferredMessage();
}

void LeaveShell() {
    GameMovie::StopShellMovie();
    s_shell.scriptObject.reset();
    // A join given on the command line is tried once.
    GetNetSettings().connectAddress[0] = 0;
    s_shell.messagePending = false;
    s_shell.settleCount = 0;
    NetResetReplication();
    ResetTerrain();
    DestroyPAManager();
    NetEndClientView();
    NetEndSession();
}

bool ShowShellMessageWhenSettled(int32_t code, const char* textKey) {
    s_shell.messagePending = true;
    s_shell.settleCount = 0;
    s_shell.messageCode = code;
    s_shell.messageText = textKey != nullptr ? HashName(textKey) : kNoMessageText;
    // The message is the shell's now; above 7 the online state goes back to idle too.
    ClearJoinError();
    if (code > 7) ResetOnlineState();
    return StopSessionHosting();
}

bool IsShellMessagePending() { return s_shell.messagePending; }

bool HasShellScriptObject() { return s_shell.scriptObject.has_value(); }

float GetShellTimeSinceEntry() { return s_shell.shellTimeSinceEntry; }

bool TakeLegalScreenTurn() {
    if (s_legalState == 2) return false;
    s_legalState = 2;
    return true;
}

void RunShellScreenUpdate() {
    if (s_shell.screenUpdateFrame == s_shell.frame) return;
    s_shell.screenUpdateFrame = s_shell.frame;
    UpdateAutoNet();
}
