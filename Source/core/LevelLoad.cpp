/*
 * Builds the run-time state of a shell or mission level and takes it down again. GameState::Load
 * lays out the heaps, starts the process-wide systems through Init when they are not running,
 * opens the script state, runs the mission script, registers classes and factories, then reads
 * core.lvl and common.lvl. GameState::Unload deletes live objects before the tables and pools
 * behind them. Both need the same kind, since the mission managers are made and destroyed on that
 * value alone. GetLevelResourceCounts lets a caller compare totals around an Unload.
 */
#include "Source/core/LevelLoad.h"

#include <unistd.h>

#include <cstdio>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedInterfaceElement.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedDebug.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/WaterData.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/control/InputDevices.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/AddOn.h"
#include "Source/core/ConsoleEnvironment.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/LevelLoader.h"
#include "base/ChunkTag.h"
#include "base/ConfinedPath.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSessionLocal.h"
#include "Source/core/ProcessStart.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/UpdateRates.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/hud/EndDisplay.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/LoadDisplay.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/Leaderboard.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetObjectiveServices.h"
#include "online/TzOnline.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/objects/ClothData.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/objects/PlayerView.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptChunk.h"
#include "Source/script/ScriptLoadServices.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/shell/PauseMenu.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/soldier/SoldierFlyHeight.h"
#include "Source/vehicles/FlyHeightLimits.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/weapons/OrdnanceSticky.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/world/DamageRegion.h"
#include "Source/world/EntityFormation.h"
#include "Source/world/EntityPath.h"
#include "Source/world/EntityPathBranch.h"
#include "Source/world/FlyRegionManager.h"
#include "Source/world/GamePathFactory.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/RumbleRegionManager.h"
#include "Source/world/SkyDome.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/TriggerRegionManager.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/WorldLevelServices.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"
#include "base/StringPool.h"
#include "base/ThreadSchedule.h"
#include "base/ThreadScheduler.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"
#include "Source/gamesound/SoundRef.h"

namespace {


constexpr int32_t kDefaultWorldExtent = 1024;
constexpr int kFlyRegionCells = 80;
constexpr int kGlyphCacheEntries = 6000;
constexpr int kMissionPathCapacity = 256;   // 255 characters and the terminator

bool s_systemsStarted = false;
bool s_soundsPlayable = false;
bool s_flyerShadows = true;
// Half the side of the world square: the default 1024 gives x and z from -1024 to 1024.
// CreateMissionManagers reads it once, so a later SetWorldExtent does not move the collision box.
int32_t s_worldExtent = kDefaultWorldExtent;
float s_collisionMin[3] = {};
float s_collisionMax[3] = {};
uint32_t s_loads = 0;
uint32_t s_unloads = 0;

// Must be kept in step with the region factories CreateLevelFactories makes: a type missing here
// goes uncounted in GetLevelResourceCounts and could outlive an unload unnoticed.
const char* const kRegionFactoryTypes[] = {"soundstatic", "soundstream", "soundspace", "soundtrigger", "foleyfx",
                                           "danger",      "rumble",      "damage",     "aivis",        "entitypathbranch"};

// The mission's own section of "mission.lvl", its script, else the file
// "MISSION\<name>.lvl"; then "ScriptPreInit".
void LoadMissionScript() {
    const char* name = GetMissionName();
    const uint32_t section = GetMissionNameHash();
    // Without the "Lua" heap no script can be held or run: that is the cause to name.
    if (MemHeapSize(kHeapLua) == 0) SK_FATAL("out of memory: the Lua arena could not be reserved");
    if (!IsPathInsideWorkingFolder(name))
        SK_FATAL("mission name refused: it leads outside the game's folder ('%.64s')", name);
    if (!ReadLevelFile("MISSION.lvl", &section, 1)) {
        InitTextures();
        ApplyDisplayMode();
        char cwd[1024];
        SK_FATAL("Could not open mission.lvl: %s (looked in data/_lvl_pc/ below %s)", LevelFileFailureText(),
                 getcwd(cwd, sizeof cwd) != nullptr ? cwd : "the working folder");
    }
    // RunMissionScriptBody registers the mission-script table again after the body ran.
    bool ran = RunMissionScriptBody(name);
    // No script ran from the mission.lvl section, so the mission's own file is tried: a mission
    // named "abc" gives "MISSION\abc.lvl", read without a section list.
    if (!ran) {
        char path[kMissionPathCapacity];
        const int n = std::snprintf(path, sizeof path, "MISSION\\%s.lvl", name);
        // snprintf returns the length it needed, so 256 or more means the path was cut. The fixed
        // parts take 12 characters, which leaves 243 for the name: 243 gives 255 and fits, 244
        // gives 256 and is refused before any read.
        if (n < 0 || n >= static_cast<int>(sizeof path) || !ReadLevelFile(path, nullptr, 0))
            SK_FATAL("Could not open %s: %s", path, LevelFileFailureText());
        ran = RunMissionScriptBody(name);
    }
    // Reset after the script body and before ScriptPreInit: an extent set in the body is lost, one
    // set in ScriptPreInit reaches CreateMissionManagers. If neither attempt ran a script, the
    // load goes on with the default.
    s_worldExtent = kDefaultWorldExtent;
    if (ran) CallLuaGlobal("ScriptPreInit");
}

// Needs the extent settled by LoadMissionScript, so Load calls it later and for missions only. The
// box is flat, with both heights 0; the static copy is what GetMissionCollisionBox hands out, and
// a shell load leaves it unchanged.
void CreateMissionManagers() {
    const float e = static_cast<float>(s_worldExtent);
    s_collisionMin[0] = -e; s_collisionMin[1] = 0.0f; s_collisionMin[2] = -e;
    s_collisionMax[0] = e;  s_collisionMax[1] = 0.0f; s_collisionMax[2] = e;
    CreateCollisionManager(Vector3(-e, 0.0f, -e), Vector3(e, 0.0f, e));
    CreateChunkClusterManager();
    CreateTriggerRegionManager();
    DamageRegion::StartUpdateThread();
    InitCommandPostTables();
    CreateMuzzleFlashRenderer();
    CreateLeafParticles();
    CreateBirdParticles();
    CreateFishParticles();
    ControllerRegistry::Create();
    ForgetPlanningGraph();
}

// "core.lvl", and for an add-on mission the add-on's own copy (skipped when missing).
void ReadCoreLevel() {
    // A failed read is only a warning here, unlike mission.lvl: the load goes on without the
    // file's contents.
    if (!ReadLevelFile("core.lvl", nullptr, 0))
        SK_LOG(LOG_WARNING, "core.lvl could not be read: %s", LevelFileFailureText());
    if (!HasCurrentAddOn()) return;
    char path[kMissionPathCapacity];
    if (!BuildDataPath("core", kDataPathLevel, path, sizeof path, true)) return;
    FileStream stream;
    if (stream.Open(path, false, false, true)) {
        ReadLevelStream(stream);
        stream.Close();
    }
}

// The sound configuration of "core.lvl" alone, after the engine restarted with another output.
void ReloadSoundConfiguration() {
    // Init installs this function through SetSoundReloadHook. The two tags limit the read to those
    // chunks, so the rest of core.lvl is not loaded a second time into a running level.
    static const uint32_t kTags[] = {0x5E262256u, ChunkTag("snd_")};
    ReadLevelFileWithHeap("core.lvl", -1, kTags, 2, nullptr, 0);
}

}  // namespace

int32_t GetWorldExtent() { return s_worldExtent; }
void SetWorldExtent(int32_t extent) { s_worldExtent = extent; }

void GetMissionCollisionBox(float minCorner[3], float maxCorner[3]) {
    for (int i = 0; i < 3; ++i) {
        minCorner[i] = s_collisionMin[i];
        maxCorner[i] = s_collisionMax[i];
    }
}

bool AreGameSystemsStarted() { return s_systemsStarted; }
bool AreSoundsPlayable() { return s_soundsPlayable; }
void SetSoundsPlayable(bool playable) { s_soundsPlayable = playable; }
void SetFlyerShadowsEnabled(bool enabled) { s_flyerShadows = enabled; }
bool AreFlyerShadowsEnabled() { return s_flyerShadows; }
uint32_t GetLevelLoadCount() { return s_loads; }
uint32_t GetLevelUnloadCount() { return s_unloads; }

LevelResourceCounts GetLevelResourceCounts() {
    LevelResourceCounts c = {};
    for (MemoryPool* p = MemoryPool::GetPoolList().first; p != nullptr; p = p->GetNext())
        if (p->HoldsMemory()) ++c.poolsHoldingMemory;
    c.entityClasses = EntityClassList().Count();
    c.weaponClasses = CountWeaponClasses();
    c.ordnanceClasses = CountOrdnanceClasses();
    c.explosionClasses = CountExplosionClasses();
    // FindRegionFactory answers an unknown type with the default factory, so a type counts as
    // registered only when the result differs from it.
    RedRegionFactory* none = &GetDefaultRegionFactory();
    for (const char* type : kRegionFactoryTypes)
        if (FindRegionFactory(type) != none) ++c.regionFactories;
    c.pathFactories = CountGamePathFactories();
    c.objectIds = ObjectIdTable::Count();
    c.pooledNames = StringPool::Count();
    const ThreadScheduleId schedules[] = {ThreadScheduleId::MainPrimary, ThreadScheduleId::MainSecondary,
                                          ThreadScheduleId::ClientPrimary, ThreadScheduleId::ClientSecondary,
                                          ThreadScheduleId::Extra};
    for (ThreadScheduleId id : schedules) c.scheduledTasks += GetThreadSchedule(id).TaskCount();
    c.luaStateOpen = IsLuaStateOpen() ? 1u : 0u;
    c.terrainBytes = TerrainHeightField::Get().GetMemoryCount();
    c.regions = GetRegionCount();
    c.terrainObjects = (GetTerrainObject() != nullptr ? 1u : 0u) + (GetWaterObject() != nullptr ? 1u : 0u);
    return c;
}

namespace GameState {

// Every Load calls this, but the flag keeps the body from running again until Shutdown clears it.
// g_startupOptions and g_hWnd must therefore be filled in before the first load; later loads do
// not read them here.
void Init() {
    if (s_systemsStarted) return;
    s_systemsStarted = true;
    InitProfiles();
    NetInit();
    InitInputDevices();
    RenderDeviceOptions device;
    device.window = g_hWnd;
    device.headless = g_startupOptions.headless;
    device.forbidShaders = g_startupOptions.forbidShaders;
    device.noPresentWait = g_startupOptions.noPresentPause;
    device.fixedFrameRate = g_startupOptions.fixedFrameRate;
    CreateRenderDevice(device);
    SetRenderClock(GetGameClock());
    SoundStartSettings sound;
    sound.silent = g_startupOptions.soundOff;
    sound.bufferLengthMs = g_startupOptions.soundBufferMs;
    sound.sampleRate = g_startupOptions.soundSampleRate;
    sound.voices = g_startupOptions.soundVoices;
    SetSoundStartSettings(sound);
    SetSoundReloadHook(&ReloadSoundConfiguration);
    if (!StartSound(0, true)) SK_FATAL("Could not initialize sound engine!");
    InitFlyRegionGrid(kFlyRegionCells, kFlyRegionCells);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Ticks per second turn counter differences into seconds: at 10000000, a difference of 166667
    // is about 1/60 s. The value comes from the system even when SetTimingHooks has replaced the
    // counter.
    SetFrameFrequency(static_cast<uint64_t>(frequency.QuadPart));
    SetUpdateRates();
}

// Ends the sound, device and input parts of Init. It does not unload the level; that takes a
// separate Unload. With the flag cleared, a second call returns at once and a later Init starts
// everything again.
void Shutdown() {
    if (!s_systemsStarted) return;
    s_systemsStarted = false;
    StopSound(true);
    ReleaseDevice();
    ShutdownInputDevices();
}

// Any kind other than kLoadMission is loaded as the shell. The steps depend on one another: heaps
// before allocations, script callbacks before the script, class registration before the level
// files.
void Load(int kind) {
    const bool mission = kind == kLoadMission;
    ++s_loads;
    SetupLevelHeaps(!mission);
    // Init runs once but its systems serve later levels, so the application heap is current for
    // it; the per-level work below uses the runtime heap.
    MemHeapSelect(kHeapApplication);
    Init();
    SkipDemoTimer();
    s_flyerShadows = true;
    // The same start state on each load makes the random sequence begin alike every time.
    g_GameRandom.SetState(0);
    MemHeapSelect(kHeapRuntime);
    ApplyCurrentProfileDisplayMode();
    SelectAddOnForMission(GetMissionNameHash());

    OpenLuaState();
    HUD::Manager::Setup();
    // The callbacks have to be registered before LoadMissionScript runs the script body, which may
    // call them at once.
    RegisterScriptCallbacks();
    StringPool::Reset();

    if (mission) LoadMissionScript();

    InitTextures();
    ApplyDisplayMode();
    FillProfileVideoSettingsFromHardware();

    ResetSoundForLevel();
    SetVoiceOverSwitches(true, true, true);
    CreateSpecialFont();
    CreateSystemFont();
    CreateGlyphCache(kGlyphCacheEntries);
    if (!mission) GameMovie::CreateShellMovie();

    SaveFsm::Reset();
    SetFogEnable(true);
    ResetParticleRenderer();
    ResetWater();
    CreateDropShadows();
    OvInputManager::ResetForLevel();
    ResetGuiManager();
    CreateScreenTransition();
    ResetLeaderboards();
    ResetParticleEmitterSettings();
    ResetClothForLoad();
    ResetBoneChains();
    OrdnanceSticky::ResetStickPool();
    ResetSkarrowPool();
    ResetMaxPlayerFlyHeight();   // the mission script sets its own
    // This group of resets comes after LoadMissionScript, so a value the body or ScriptPreInit
    // stored in these settings is overwritten; what the script wants to keep has to be set by a
    // later call.
    ResetFlyHeightLimits();
    ResetAIMissionSettings();
    ResetDangerRegions();

    RegisterExplosionClasses();
    RegisterOrdnanceClasses();
    RegisterWeaponClasses();
    // Done before core.lvl and common.lvl are read, so that the root classes are in place when
    // level data refers to them.
    RegisterObjectClasses();
    WeaponMelee::ResetTrails();
    CreateLevelFactories();

    ControllerRegistry::Clear();
    NetLevelLoad(mission);

    if (mission) CreateMissionManagers();
    UpdateFriendlyFireScale();

    // Each NetBeginClientView in Load and Unload is closed by a NetEndClientView before the next
    // opens. An early return added between the two would break that pairing.
    NetBeginClientView();
    StartFlashyTextManager(kind);
    if (mission) {
        PauseMenu::InitAll();
        PropGenerator::Init();
    }
    NetEndClientView();

    NetBeginClientView();
    RendererStartup(GetUberMode());
    // After the renderer's start-up, which empties the render layers: the dome
    // and its sky fog layer activate themselves when made.
    SkyDome::Reset();
    RunEnvironmentConsoleLines();
    CreateCameraManager(1);
    CreateAllEffects();
    NetEndClientView();

    CreateCommandPostManager();
    RedDebug::Init();
    ResetFirstPersonTable();

    if (mission && HasCurrentAddOn()) SetLocaleSkipCount(1);
    ReadCoreLevel();
    ReadLevelFile("common.lvl", nullptr, 0);

    SetDefaultFont();
    InitSoundVolumes();
    s_soundsPlayable = true;
    LoadDisplay::Create();
    LoadDisplay::Show();
    BeginDeferredSoundRefs();
    NetBeginClientView();
    NetEndClientView();
    SetFogEnable(mission);
}

// Expects the kind given to the matching Load. It clears registries and deletes objects but does
// not lay out the heaps again; the next Load does that through SetupLevelHeaps.
void Unload(int kind) {
    const bool mission = kind == kLoadMission;
    ++s_unloads;
    SkipDemoTimer();
    // Shots in flight refer to their classes and the collision manager: they go first.
    DeleteAllOrdnance();
    s_soundsPlayable = false;

    // The posts point at regions, paths and classes: they go first.
    DeleteCommandPosts();
    DamageRegion::DeleteAll();
    DeleteLevelPaths();
    DeleteAllEntityPaths();
    DeleteAllFormations();
    DeleteAllBranches();
    ClearPathFollowers();
    ClearGamePathFactories();
    NetClearLoadCounter();
    ClearParticleBatches();

    NetBeginClientView();
    UnloadGameSound();
    NetEndClientView();

    StringPool::Free();
    ClearLocale();
    CloseLuaState();
    // A load that never reached "ScriptPostLoad" must not keep its script marked as run.
    ClearRunningLuaScript();
    // Closing a Lua state frees its objects through the state's allocator, so the pools may go
    // only after CloseLuaState.
    DestroyLuaPools();
    tz::friends::reset();
    ResetNetErrorBoxState();
    DeleteSoundDebugDisplay();
    FreeLowResAnimators();
    OvInputManager::ResetShellFlags();
    ClearAnimationTable();
    GuiManager::Instance().Reset();
    RedDebug::Shutdown();

    // Counterpart of CreateMissionManagers; a shell load never made these managers. The update
    // thread is stopped ahead of DestroyCollisionManager, because it runs alongside this code.
    if (mission) {
        DestroyChunkClusterManager();
        DestroyTriggerRegionManager();
        DamageRegion::StopUpdateThread();
        StopBonusManager();
        DestroyCollisionManager();
    }

    DestroyParticleManagers();
    ReleaseCableRenderResources();
    ReleaseGrapplingHookShader();
    ReleaseMotionBlurResources();
    CleanupClaims();
    SkyDome::Clear();
    DestroyLevelBoundary();
    DestroyLoadDisplay();
    DestroyFirstPersonRenderable();
    DestroyMissionDisplays();
    DestroyEndDisplay();
    ClearObjectiveLists();
    DestroyBootDisplay();
    DestroyToolTipsDisplayArray();   // no tip steps or fires outside its mission
    DestroyBonusManager();

    ClearPathList();
    ClearLevelClassLists();
    ClearLightAndHologramTables();
    CleanupAI();
    PauseMenu::ResetAll();
    ClearFlashyTextElements();
    ResetRumble();

    NetBeginClientView();
    SkyDome::Release();
    if (mission) ClearNameDisplaysAndItemTimers();
    NetDestroyQualityDisplay();
    DestroySpawnDisplay();
    NetEndClientView();

    ClearModelTable();
    ReleaseTerrain();
    ClearCollisionMeshTable();
    ClearCollisionPrimitiveTable();
    ClearScriptList();
    ClearPlayerViewTargets();
    PropGenerator::Shutdown();
    HUD::Manager::Teardown();
    // Ends what RendererStartup set up for the level. The device itself stays until Shutdown calls
    // ReleaseDevice, so the next Load does not create one.
    RendererShutdown();
    ShutDownCloth();
    ReleaseParticleEmitters();
    ClearGameModelTable();

    DestroyScreenTransition();
    NetBeginClientView();
    DestroyAllEffects();
    NetEndClientView();
    ClearVehicleSpawns();
    ReleaseEnvironmentPatches();
    ClearDeferredLuaEvents();
    // Deletion comes ahead of ClearRegionList: once the list is empty, no region can be found
    // through it. The factories are cleared too, or their registry would keep pointers into heap
    // memory the next load discards.
    DeletePlainRegions();
    ClearRegionList();
    ClearRegionFactories();
    ReleaseSoldierAnimator();
    ClearShadowProxies();
    FlagItem::ReleaseAll();
    ReleaseLeaderboards();
    SaveFsm::Reset();
    DestroyDropShadows();

    GameMovie::Close();
    ClearInterfaceScreens();
    RedInterfaceElement::ClearRegistry();
    RedInterface::RemoveAllGroups();
    DestroyFonts();
    DestroyAllTextures();
    ClearClothDataTable();
    ClearAllThreadSchedules();
    ReleaseDeviceObjects();

    if (!mission) SetLocalVoicePlayer(255);
    NetShutdown();
    // The objects the id table names lie in the level heaps the next load discards.
    ObjectIdTable::Clear();
    DestroyCameraManager();
    // Placed this late because the deletions above may still return items to their pools.
    MemoryPool::ReleaseAll();
    // The shell and the next load's set-up run without the mission's clock.
    if (mission) g_missionSession.missionClockRunning = false;
}

}  // namespace GameState
