// The mission's flow: StartMission, FinishMissionLoad and the frame of a
// running mission, GameUpdate (Mission.h), over the session state of
// MissionSession.h.
#include <algorithm>
#include <cmath>

#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/Screenshot.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/DedicatedDisplay.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSessionLocal.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/TickAccumulatorLocal.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/gamesound/EntitySound.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/hud/EndDisplay.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/LoadDisplay.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptChunk.h"
#include "Source/script/ScriptLoadServices.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/PauseMenu.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponPools.h"
#include "Source/world/SkyDome.h"
#include "Source/world/WorldLevelServices.h"
#include "base/FrameTimer.h"
#include "base/KtlString.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "Source/gamesound/SoundRef.h"
#include "sound/SoundServices.h"

// Defined in MissionEnd.cpp. The two signatures must stay alike, as a difference here would
// surface only when linking.
void RunMissionEndSequence(bool justEnded, float realDt);

namespace {

// An alias, not a copy: EndMission and the other users of g_missionSession see every change made
// through it.
MissionSessionState& s_session = g_missionSession;
constexpr uint32_t kWaitForHostKey = 0xCF273B03u;
constexpr uint32_t kDemoContinueKey = 0x74ECA16Fu;

// Counted down in gameDt by GameUpdate, from the value FinishMissionLoad sets.
constexpr float kDemoSeconds = 115.0f;

// The name is the key SetPoolCapacities looks the pool up by; an entry whose pool is not found has
// no effect.
struct PoolCapacity {
    const char* name;
    uint32_t elements;
};

// Element counts set by every mission start; each pool keeps its element size and growth.
constexpr PoolCapacity kPoolCapacities[] = {
    {"EntitySoldier", 600},
    {"EntityAutomek", 16},
    {"MountedTurret", 50},
    {"PassengerSlot", 0},
    {"PowerupItem", 25},
    {"EntityMine", 40},
    {"EntityPortableTurret", 6},
    {"CommandFlyer", 0},
    {"Aimer", 100},
    {"TreeGridStack", 550},
    {"Weapon", 2400},
    {"AmmoCounter", 2400},
    {"EnergyBar", 2400},
    {"StickInfo", 60},
    {"Ordnance", 120},
    {"LightFlash", 16},
    {"EntityLight", 100},
    {"LightningBoltEffectObject", 16},
    {"ParticleEmitterObject", 192},
    {"ParticleEmitterInfoData", 1024},
    {"ParticleEmitter", 1024},
    {"ParticleTransformer::PositionTransformer", 1024},
    {"ParticleTransformer::SizeTransformer", 1024},
    {"ParticleTransformer::RotationTransformer", 0},
    {"ParticleTransformer::ColorTransformer", 1536},
    {"EntitySoundStatic", 112},
    {"EntitySoundStream", 30},
    {"SoundSpaceRegion", 30},
    {"PlayerController", 64},
    {"TeamAssist", 64},
};

// The waiting-for-host group of a network game: its text and visibility by the
// load and host state, and the blink of its text.
void UpdateWaitForHostGroup(float gameDt, float realDt) {
    MissionTextGroup& g = s_session.waitGroup;
    // The group is not built until FinishMissionLoad, so earlier frames leave it alone.
    if (!g.built) return;
    if (NetLoadCompleted()) {
        // After the load the group shows only until the host has started the game; before that it
        // is shown unconditionally, with the other text.
        const bool waiting = !NetHostGameStarted();
        if (waiting) {
            g.textKey = kWaitForHostKey;
            g.textVisible = !PauseMenu::IsPlayerPaused(PauseMenu::GetPausingJoystick());
            PauseMenu::NetworkStepAll(realDt);
        }
        g.shown = waiting && NetStartWaitEnabled();
    } else {
        g.textKey = HashName("common.waitforhost");
        g.shown = true;
    }
    // A triangle wave with a period of one second of game time: phase 0 gives alpha 0, 0.25 gives
    // 127, 0.5 gives 255, and 1.0 is back at 0.
    const float frac = g.blinkPhase - std::floor(g.blinkPhase);
    const float a = (1.0f - std::fabs(2.0f * frac - 1.0f)) * 255.0f;
    g.alpha = static_cast<uint8_t>(std::clamp(a, 0.0f, 255.0f));
    g.blinkPhase += gameDt;
}

// Without a camera manager one view is assumed, so the displays are still set up.
int ViewCount() {
    CameraManager* cameras = GetCameraManager();
    return cameras != nullptr ? cameras->GetViewCount() : 1;
}

// Changes only the element counts and passes each pool's own size and growth back. StartMission
// runs it ahead of the MemoryPool::ReserveAll call in FinishMissionLoad, which is when the counts
// have to be in place.
void SetPoolCapacities() {
    for (const PoolCapacity& entry : kPoolCapacities) {
        MemoryPool* pool = MemoryPool::Find(entry.name);
        if (pool != nullptr) pool->SetLayout(entry.elements, pool->GetElementSize(), pool->GetGrowth());
    }
    RaiseWeaponPoolElementSizes();
}

void ServeScreenshotRequest() {
    RawControllerInputs* state = OvInputManager::GetControllerState(0);
    if (state == nullptr || state->PrintScreenPressed() == 0) return;
    // Cleared before the shot is taken, so one key press gives one screenshot.
    state->PrintScreenPressed() = 0;
    const float presentDt = s_session.presentDt;
    // The shot is taken with a present step of zero, so it does not advance anything timed by
    // presentDt; the real step is put back afterwards.
    s_session.presentDt = 0.0f;
    TakeScreenshot();
    s_session.presentDt = presentDt;
}

// Frozen branch of a paused or finished local game: input, free camera, render.
void RunFrozenFrame(float realDt) {
    ++s_session.frameCounts.frozenFrames;
    // Item timers go on after the end of the game, but not during a plain pause.
    if (s_session.gameOver) UpdateItemTimers();
    CameraManager* cameras = GetCameraManager();
    if (cameras != nullptr) cameras->ClearShakes();
    OvInputManager::UpdateControllers(realDt);
    ServeScreenshotRequest();
    // Only a free camera moves in a frozen frame; the others stay where they are.
    if (cameras != nullptr && cameras->IsFreeCameraCurrent(0)) cameras->Update(realDt);
    UpdateHudEditorWhilePaused(realDt);
    RenderFrame();
}

// One tick of the world: the controllers and the primary schedules (host
// ticks, the host's late-move replays and a client's predicted ticks). A
// client's first step of a tick also runs the extra schedule, where the
// session start put its camera manager.
void SimulateTicks(float seconds, bool includeExtra) {
    TeamUnitRegistry::MarkAllStale();
    UpdateControllers(seconds);
    // During an in-game movie the controllers are still updated, but the world's schedules stand
    // still.
    if (!GameMovie::IsInGameMoviePlaying()) RunThreadSchedules(false, includeExtra, seconds);
}

void SimulateTick(float seconds) { SimulateTicks(seconds, false); }

void SimulateClientTick(float seconds, bool newTick) { SimulateTicks(seconds, newTick); }

// Adds the frame's time to the accumulator and turns it into client ticks. It runs before
// RunWorldSimulation and RunPresentation, which work with the controller states and the tick
// fraction left here.
void RunClientTicks() {
    // A clock reset drops the time saved up so far, before this frame's share is added.
    if (TakeNetClockReset()) s_session.tickAccumulator = 0.0f;
    s_session.tickAccumulator += GetNetClockRate() * s_session.simDt + TakeNetClockBonus();
    NetSetFrameTime(s_session.simDt);
    if (IsNetGameRunning()) {
        // A local game does not split its time into fixed ticks: the whole accumulator goes to the
        // controllers, one step follows, and nothing is carried over, hence the fraction of 0.
        if (!IsNetworkGame()) {
            OvInputManager::UpdateControllers(s_session.tickAccumulator);
            s_session.tickAccumulator = 0.0f;
            NetClientStepTicks(1);
            SetNetTickFraction(0.0f);
        } else {
            const float length = GetNetTickLength();
            const ClientTicks t = TickAccumulator::TakeClientTicks(&s_session.tickAccumulator, length, GetNetFrameLock());
            // A frame too short for a tick polls no input and receives nothing here; it only moves
            // the fraction on.
            if (t.ticks > 0) {
                OvInputManager::UpdateControllers(static_cast<float>(t.ticks) * length);
                NetClientStepTicks(t.ticks);
                NetBeginClientView();
                NetClientReceive();
                NetEndClientView();
            }
            SetNetTickFraction(t.fraction);
        }
        NetClientSendUpdate();
        ServeScreenshotRequest();
    } else if (IsDedicatedServer()) {
        // A dedicated server makes the same calls even when n is 0, then with a time of zero.
        const float length = GetNetTickLength();
        const int n = TickAccumulator::TakeDedicatedTicks(&s_session.tickAccumulator, length);
        OvInputManager::UpdateControllers(static_cast<float>(n) * length);
        NetClientStepTicks(n);
    }
}

// The world simulation; yields whether the end was reached in this frame.
bool RunWorldSimulation(float frameSimDt) {
    bool justEnded = false;
    // A machine that does not take part as host runs no host ticks. It reads the winner mask
    // inside the client view and reports the end once, as gameOver is then set.
    if (!IsNetParticipant()) {
        NetBeginClientView();
        if (!s_session.gameOver && GetWinnerMask() != 0) {
            s_session.gameOver = true;
            justEnded = true;
        }
        NetEndClientView();
        return justEnded;
    }
    // Received input comes first, so that the replays and the ticks below can work with it.
    NetHostReceive();
    NetReplayLateMoves();
    NetSetFrameTime(frameSimDt);
    int ticks = 0;
    // The limit is tested first, so no tick is begun that would not be run: each successful
    // NetBeginHostTick is matched by NetEndHostTick in the same pass.
    while (ticks < GetHostTicksPerFrame() && NetBeginHostTick()) {
        // Holds the tick's length while ticks run; the frame's own step is put back after the loop
        // for the steps that follow.
        s_session.simDt = GetNetTickSeconds();
        NetRecordControlledStates();
        SimulateTick(s_session.simDt);
        NetEndHostTick();
        // Receiving between ticks lets input that has just arrived count for the next tick instead
        // of the next frame.
        NetHostReceive();
        NetHostPerPlayerUpdates();
        ++ticks;
    }
    s_session.frameCounts.hostTicks += static_cast<uint32_t>(ticks);
    NetHostCheckTiming();
    // The mask is looked at only after a tick has run. The two flags make justEnded true for one
    // frame, although the mask stays set.
    if (ticks > 0 && !s_session.endMarked && !s_session.gameOver && GetWinnerMask() != 0) {
        s_session.gameOver = true;
        justEnded = true;
    }
    NetHostSend();
    s_session.simDt = frameSimDt;
    if (IsNetworkGame()) RunThreadSchedules(true, false, s_session.simDt);
    return justEnded;
}

void Present(float realDt) {
    NetBeginPresent();
    UpdateTargetTrackers();
    UpdateHudEditor(realDt);
    // A paused game is still drawn, but its HUD events and tool tips stand still.
    if (!IsGamePaused()) {
        UpdateHudGameEvents();
        UpdateToolTipsDisplays(realDt);
    }
    RenderFrame();
    NetEndPresent();
    ++s_session.frameCounts.presentedFrames;
}

// Presents unless the client prediction had nothing to show.
void RunPresentation(float frameSimDt, float realDt) {
    if (IsNetGameRunning()) {
        // A host that shares one world with its client draws that world directly, with no
        // prediction.
        if (IsNetworkGame() && IsNetParticipant() && IsSingleWorldNet()) {
            Present(realDt);
            return;
        }
        if (IsNetworkGame()) {
            const float now = GetNetSimTime();
            // The step shown follows the network's simulation time, not the frame time. From 10.00
            // to 10.05 it is 0.05; if the clock goes back to 9.90 it is 0, and the next step
            // counts from 9.90.
            s_session.presentDt = std::max(0.0f, now - s_session.lastClientTime);
            s_session.lastClientTime = now;
        }
        NetBeginClientView();
        const bool present = NetClientPredict();
        s_session.simDt = frameSimDt;
        NetBeginPresent();
        // These schedules run even when prediction has nothing to show; only Present depends on
        // it.
        RunThreadSchedules(true, false, s_session.simDt);
        NetEndPresent();
        if (present) Present(realDt);
        NetEndClientView();
    } else if (IsDedicatedServer()) {
        NetBeginPresent();
        UpdateHudEditor(realDt);
        if (!IsGamePaused()) UpdateHudGameEvents();
        // View 0's scene is off for this call only, as in the results screen's frame.
        SetViewSceneEnabled(0, false);
        RenderFrame();
        SetViewSceneEnabled(0, true);
        NetEndPresent();
    }
}

void LeaveSessionToShell() {
    CloseNetSession();
    GameState::SetState(GameState::kShellId);
}

// A script's quit to the front end, taken at the next mission frame.
bool s_quitToShellRequested = false;

}  // namespace

// Only notes the wish, so the script that asked can return before its session is closed. Repeated
// requests before it is taken change nothing, and the input is flushed once.
void RequestQuitToShell() {
    if (s_quitToShellRequested) return;
    OvInputManager::FlushInput();
    s_quitToShellRequested = true;
}

bool IsQuitToShellRequested() { return s_quitToShellRequested; }

// Builds a mission in a fixed order: shared state and teams, the client view's objects, pool
// sizes, the script's ScriptInit, the resources that follow it, and last the clock and a clean
// session state. FinishMissionLoad does the rest, and EndMission takes the objects down.
void StartMission() {
    // A request left over from an earlier mission must not end this one in its first frame.
    s_quitToShellRequested = false;
    // The network code calls back into this file for its ticks; the client's callback also learns
    // whether a tick is new, which decides on the extra schedule.
    SetNetTickSimulation(SimulateTick);
    SetNetClientSimulation(SimulateClientTick);
    s_session.missionClockRunning = false;
    NetClearHeroFlags();
    s_session.lastBattleVictory = -1;
    s_session.missionLoaded = false;
    CreateEndDisplay();
    SetWorldName(nullptr);
    SetTerrainName(nullptr);
    s_session.frameCounts = {};
    s_session.waitGroup = MissionTextGroup();
    s_session.demoGroup = MissionTextGroup();

    EventManager::Init();
    CreateTeams();
    if (CameraManager* cameras = GetCameraManager()) {
        // Going through 0 makes the single view start from no views, whatever count the last
        // mission left.
        cameras->SetViewCount(0);
        cameras->SetViewCount(1);
    }
    CreateSpawnManager();
    CreateSpawnDisplay();
    CreatePAManager();
    ResetMissionClock();
    CreateSpaceAssault();

    // A listening host with a client-view world of its own gets its teams
    // and spawn manager there too.
    ResetObjectiveLists();
    if (IsNetworkGame()) CreateClientViewTeams();
    // What is created from here to NetEndClientView belongs to the client's view, so a call moved
    // across either line would act on the other side.
    NetBeginClientView();
    if (IsNetworkGame()) CreateClientViewSpawnManager();
    ResetMissionClock();
    CreateScreenEffectRenderables();
    StartHudEventQueue();
    ResetMapModel();
    NetResetReplication();
    CreateMissionDisplays();
    CreateBootDisplay();
    CreateToolTipsDisplays();
    CreateChatMessageDisplay();
    CreateCaptureDisplay();
    CreateBonusManager();
    ResetScriptTimers();
    FlagItem::ResetAll();
    NetCreateQualityDisplay();
    CreateVoiceOverManager();
    CreateLevelBoundary();
    CreateSoundDebugDisplay();
    ResetAIAgentParameters();
    NetEndClientView();

    SetPoolCapacities();

    ObjectIdTable::Clear();
    TeamUnitRegistry::Reset();
    ResetSoldierAnimationBanks();
    ResetDoorRegistry();

    if (Snd::Bus* bus = Snd::FindBus(GameState::kFadeBusId)) bus->FadeTo(0.0f, 0.0f, -1.0f);

    SetupAI();
    // The state has to be open before ScriptInit can be called in it.
    OpenLuaState();
    CallLuaGlobal("ScriptInit");

    ResizeSoldierPool();
    SetupShadowProxies();
    UpdateTerrainDetail();
    ResetGuiManager();
    CreateTerrainCollision();
    ResolveDeferredSoundRefs();
    LoadDisplay::Hide();
    WeaponMelee::SetupTrails();
    PrepareSoldierAnimator();
    LoadFirstPersonModels([](const char* path) { return ReadLevelFile(path, nullptr, 0); });
    ReleaseTempHeap();
    NetBeginSession();

    // A host sharing one world sets its displays up directly; all others, local games included, do
    // it within the client view. NetEndClientView below depends on the same value, so the pair
    // stays balanced.
    const bool direct = IsNetworkGame() && IsNetParticipant() && IsSingleWorldNet();
    if (!direct) NetBeginClientView();
    SetupMissionDisplays(ViewCount());
    if (EndDisplay* end = GetEndDisplay()) end->InitBanner();
    NetSetupQualityDisplay();
    SetupEffectRenderData();
    SetupCableRenderResources();
    CreateGrapplingHookShader();
    SetupSoundDebugDisplay();
    SkyDome::Setup();
    if (!direct) NetEndClientView();
    NetFinishQualityDisplay();

    // Started after the setup above, so that the time spent there is not mission time.
    s_session.missionTimer.Start(GameState::GetGameClock());
    s_session.missionClockRunning = true;
    s_session.simDt = 0.0f;
    s_session.presentDt = 0.0f;
    s_session.tickAccumulator = 0.0f;
    s_session.lastClientTime = 0.0f;
    // These flags steer GameUpdate: a leftover gameOver would freeze a local game, and a leftover
    // endScreenShown would lead to the results screen.
    s_session.gameOver = false;
    s_session.endScreenShown = false;
    s_session.netGameOver = false;
    s_session.endMarked = false;

    ResetSoundEntities();
    StartAllEntitySounds();
    OvInputManager::SelectPrimaryDevice(-1);
    // A step of zero brings the controller states up without letting time pass.
    OvInputManager::UpdateControllers(0.0f);
    ApplyProfileToController0();
    OvInputManager::ClearNoticeOwner();
}

// Completes the mission: team setup for the host world, the client view or both, then displays and
// cameras, and then ScriptPostLoad. Order matters, as the script must find the teams, spawn
// managers and scene in place.
void FinishMissionLoad() {
    ResolveDirectionalLightRegions();
    ShowMouseCursor();
    NetPrepareMissionLoad();
    PrepareFirstPersonRenderable();

    // The host world's pass: everywhere but on a client that shares one world.
    const bool hostWorld = !(IsNetworkGame() && !IsNetParticipant() && IsSingleWorldNet());
    if (hostWorld) StartBonusManager();
    // Comes after SetPoolCapacities in StartMission, whose counts it is meant to use.
    MemoryPool::ReserveAll();
    if (hostWorld) {
        LoadTeamSideNames();
        SpawnManager::Begin();
        FinishTeamSetup();
    }
    // The client view's pass. A host with a separate client world runs both passes, a host sharing
    // one world only the first, a client sharing one world only this one; a local game runs only
    // the first.
    if (IsNetworkGame() && !(IsNetParticipant() && IsSingleWorldNet())) {
        NetBeginClientView();
        LoadTeamSideNames();
        // The teams are copied before the spawn manager begins and the team setup is finished on
        // them.
        CopyTeamsToClientView();
        SpawnManager::Begin();
        FinishTeamSetup();
        NetEndClientView();
    }
    NotifyVehicleSpawnsMissionStarted(0);

    NetBeginClientView();
    CreateTargetTrackers();
    if (!(IsNetworkGame() && IsDedicatedServer())) {
        // Only view 0 has a controller slot.
        PlayerProfile* profile = GetProfile(0);
        // Hints follow the profile in a local game and are switched off in a network game. Without
        // a controller, a profile or a hint object the setting is not touched.
        if (OvInputManager::GetControllerState(0) != nullptr && profile != nullptr && HasSoldierHintObject(0))
            SetSoldierHintsEnabled(0, !IsNetworkGame() && profile->GetHintsOn());
    }
    PrepareSpawnDisplay();
    ResetTextPopup();
    CreateTeamAssistManager();
    NetEndClientView();

    // A demo shows its text group and starts its countdown instead of applying the camera views.
    if (s_session.demoMode) {
        s_session.demoCountdown = kDemoSeconds;
        s_session.demoGroup = MissionTextGroup();
        s_session.demoGroup.built = true;
        s_session.demoGroup.onScreen = true;
        s_session.demoGroup.shown = true;
        s_session.demoGroup.x = 0.5f;
        s_session.demoGroup.y = 0.5f;
        s_session.demoGroup.textKey = kDemoContinueKey;
        s_session.demoGroup.textVisible = true;
    } else if (CameraManager* cameras = GetCameraManager()) {
        cameras->ApplyViews();
    }
    if (IsDedicatedServer()) BuildDedicatedTitle();
    BuildSoldierAnimatorPools();
    RefreshSkinningSetup();
    BuildSceneTree();

    s_session.waitGroup = MissionTextGroup();
    // From here on UpdateWaitForHostGroup may change the group.
    s_session.waitGroup.built = true;
    s_session.waitGroup.onScreen = true;
    s_session.waitGroup.y = -30.0f;
    s_session.waitGroup.textVisible = true;

    // Set before ScriptPostLoad, so whatever the script calls finds the mission marked as loaded.
    s_session.missionLoaded = true;
    CallLuaGlobal("ScriptPostLoad");
    ClearRunningLuaScript();
    // The view before the first spawn: the last camera shot the script added.
    if (CameraManager* cameras = GetCameraManager()) cameras->PlaceLastShot(0);
    OvInputManager::UpdateControllers(0.0f);
    NetFinishLoad();
    NetFinishLoadSchedules();
}

// One frame. A movie, a quit request or the results screen takes the whole frame and returns
// early. Otherwise a local game that is paused or over runs a frozen frame, and any other goes
// through client ticks, world simulation and presentation; menus, leaving and the end sequence
// follow.
void GameUpdate(float gameDt, float realDt) {
    ++s_session.frameCounts.frames;
    // Tested before the quit request, which therefore waits until the movie is over.
    if (GameMovie::IsInGameMoviePlaying()) {
        OvInputManager::UpdateControllers(realDt);
        RenderFrame();
        return;
    }
    if (s_quitToShellRequested) {
        s_quitToShellRequested = false;
        // Marks the mission as over for whatever else looks at the session before the shell takes
        // over.
        s_session.gameOver = true;
        LeaveSessionToShell();
        return;
    }
    LuaCollectGarbage(false);
    if (IsNetworkGame()) UpdateWaitForHostGroup(gameDt, realDt);

    // A local game paused by player 0 falls through to the normal frame even with the end screen
    // up, and so does a network game that is over.
    if (s_session.endScreenShown && !s_session.netGameOver && (IsNetworkGame() || !PauseMenu::IsPlayerPaused(0))) {
        UpdateMissionEnd(realDt);
        return;
    }
    ScreenTransition::Update(realDt);
    if (s_session.demoMode) {
        s_session.demoCountdown -= gameDt;
        if (s_session.demoCountdown < 0.0f) {
            StopAllSounds();
            // The frame is not cut short here; with gameOver set, a local game passes through the
            // frozen branch below.
            s_session.gameOver = true;
            GameState::SetState(GameState::kShellId);
        }
    }
    if (IsDedicatedServer()) UpdateDedicatedDisplay(realDt);

    MotionBlurEffect::Cancel(0);
    s_session.simDt = gameDt;
    s_session.presentDt = gameDt;
    UpdateSound();
    UpdateTextPopup(realDt);

    bool justEnded = false;
    // A network game is never frozen: the world runs on behind a pause and after the end.
    const bool frozen = (IsGamePaused() || s_session.gameOver) && !IsNetworkGame();
    if (frozen) {
        RunFrozenFrame(realDt);
    } else {
        // The order counts: input and client ticks first, then the host's world, then the picture
        // drawn from both.
        RunClientTicks();
        const float frameSimDt = gameDt;
        justEnded = RunWorldSimulation(frameSimDt);
        RunPresentation(frameSimDt, realDt);
    }
    // The frames that went through RunClientTicks on other machines do not step the menus and
    // flashy texts at this point.
    if (IsDedicatedServer() || frozen) {
        PauseMenu::UpdateAll(realDt);
        UpdateFlashyTextManager(realDt);
    }

    SaveFsm::Update(s_session.simDt);
    NetBeginClientView();
    GuiManager::Instance().Update(realDt);
    NetEndClientView();
    SaveFsm::Update(s_session.simDt);

    // A session that has ended leaves at once; a network game that is merely over waits for
    // NetEndMayProceed.
    if (NetSessionEnded()) {
        LeaveSessionToShell();
    } else if (s_session.netGameOver && NetEndMayProceed()) {
        LeaveSessionToShell();
        // With no result yet, the victory goes to the other team: for local team 1 it becomes 2,
        // for team 2 it becomes 1.
        if (GetSideChoiceFlag() && s_session.lastBattleVictory < 0) s_session.lastBattleVictory = 3 - GetLocalPlayerTeam();
        if (s_session.endScreenShown && !IsNetworkGame()) SaveAllCharacterAwards();
    }

    // Entities the scripts deleted this frame.
    FreeQueuedEntities();

    // Keeps RunWorldSimulation from reporting the same end again in a later frame.
    if (justEnded) s_session.endMarked = true;
    const bool direct = IsDedicatedServer() && IsNetParticipant() && IsSingleWorldNet();
    if (!direct) NetBeginClientView();
    // Comes last, so it sees the winner and the flags as this frame leaves them. It is called
    // every normal frame, since it needs many to finish; justEnded only starts it.
    RunMissionEndSequence(justEnded, realDt);
    if (!direct) NetEndClientView();
}
