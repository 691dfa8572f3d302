#include "Source/core/StaticRegistration.h"

#include <optional>

#include "Graphics/PC/HardwareDetection.h"
#include "Graphics/PC/HardwareProfile.h"
#include "Graphics/PC/RenderDevice.h"
#include "Source/ai/AIGoal.h"
#include "Source/ai/AIVision.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/ConnectivityGraphFollower.h"
#include "Source/collision/TreeGrid.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/PlayerProfile.h"
#include "Source/effects/DecalClass.h"
#include "Source/effects/LightFlash.h"
#include "Source/effects/LightningBoltEffectObject.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/OvEffectThread.h"
#include "Source/effects/ShieldEffect.h"
#include "Source/gamesound/Music.h"
#include "Source/net/NetJournal.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetNearObjects.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/QosTextSwitch.h"
#include "Source/net/VoiceTalker.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/posts/EntityBuildingArmedDynamic.h"
#include "Source/posts/EntityLight.h"
#include "Source/posts/EntityDefenseGridTurret.h"
#include "Source/posts/EntityMine.h"
#include "Source/posts/Asteroid.h"
#include "Source/posts/EntityPortableTurret.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/hud/FlashyTextManager.h"
#include "Source/hud/HudEditor.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/PauseReverbSwitch.h"
#include "Source/soldier/SoldierDraw.h"
#include "Source/soldier/TentacleSimulator.h"
#include "Source/vehicles/EntityAutomek.h"
#include "Source/vehicles/EntityCarrier.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/VehicleSpawn.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/OrdnanceSticky.h"
#include "Source/world/PAManagerInterpolator.h"
#include "Source/world/PropGeneratorThread.h"
#include "Source/world/TriggerSoundGroup.h"
#include "Source/world/TriggerSoundRegion.h"
#include "base/Console.h"
#include "base/ConsoleEntry.h"
#include "base/Log.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"

namespace {

// Element size of the stand-in pools of kinds that are not built yet, where
// the kind's size is not known (known sizes are given in their rows). Code
// that takes elements from a pool found by name must still check
// GetElementSize against its object. The module that builds a kind defines
// its pool itself and turns its row into an owner row, as "TreeGridStack".
constexpr uint32_t kStandInElementSize = 64;

struct PoolRow {
    const char* name;
    uint32_t elementSize;       // 0: the pool belongs to its module
    MemoryPool* (*owner)();     // links the owning module in; null for stand-ins
};

// Order of registration. The names are what mission scripts pass to resize a
// pool: keep their spelling.
constexpr PoolRow kPools[] = {
    {"AIGoal", 0, [] { return &AI::AIGoal::GetPool(); }},
    {"Aimer", 0, [] { return &Aimer::GetPool(); }},
    {"AmmoCounter", 0, [] { return &GetAmmoCounterPool(); }},
    {"Asteroid", 0, [] { return &Asteroid::GetPool(); }},
    {"BaseHint", 0, [] { return &GetHintPool(); }},
    {"ConnectivityGraphFollower", 0, [] { return &ConnectivityGraphFollower::GetPool(); }},
    {"Decal", 0, [] { return &DecalClass::Pool(); }},
    {"EntityAutomek", 0, [] { return &EntityAutomek::GetPool(); }},
    {"EntityBuildingArmedDynamic", 0, [] { return &EntityBuildingArmedDynamic::GetPool(); }},
    {"EntityCarrier", 0, [] { return &EntityCarrier::GetPool(); }},
    {"EntityDefenseGridTurret", 0, [] { return &EntityDefenseGridTurret::GetPool(); }},
    {"EntityFlyer", 0, [] { return &EntityFlyer::GetPool(); }},
    {"EntityHover", 0, [] { return &EntityHover::GetPool(); }},
    {"EntityLight", 0, [] { return &EntityLight::GetPool(); }},
    {"EntityMine", 0, [] { return &EntityMine::GetPool(); }},
    {"EntityPortableTurret", 0, [] { return &EntityPortableTurret::GetPool(); }},
    {"EntityRemoteTerminal", 0, [] { return &EntityRemoteTerminal::GetPool(); }},
    {"EntityRollgard", kStandInElementSize, nullptr},
    {"EntityWalker", 0, [] { return &EntityWalker::GetPool(); }},
    {"OvEffectObject::OffsetMatrix", 0, [] { return &OvEffectObject::GetOffsetMatrixPool(); }},
    {"GuiManager::Event", 0, &GetGuiEventPool},
    {"LightFlash", 0, [] { return &GetLightFlashPool(); }},
    {"LightningBoltEffectObject", 0, [] { return &LightningBoltEffectObject::Pool(); }},
    {"MountedTurret", 0, [] { return &MountedTurret::GetPool(); }},
    {"Music", 0, [] { return &GetMusicPool(); }},
    {"RayRequest", 0, [] { return &GetRayRequestPool(); }},
    {"ShieldEffect", 0, [] { return &ShieldEffect::Pool(); }},
    {"SoldierAnimation", kStandInElementSize, nullptr},
    {"SpaceAssault::ViewportData", kStandInElementSize, nullptr},
    {"StickInfo", 0, &OrdnanceSticky::GetStickPool},
    {"TeamAssist", kStandInElementSize, nullptr},
    {"TentacleSimulator", 0, &TentacleSimulator::GetPool},
    {"Timer", 0, &GetTimerPool},
    {"TreeGridStack", 0, &TreeGrid::GetBlockPool},
    {"TriggerSoundRegion", 0, [] { return &GetTriggerSoundRegionPool(); }},
    {"TriggerSoundRegion::Group", 0, [] { return &GetTriggerSoundGroupPool(); }},
    {"TriggerSoundRegion::Properties", 0, [] { return &GetTriggerSoundSetPool(); }},
    {"VehicleSpawn::VehicleTracker", 0, [] { return &VehicleSpawn::GetTrackerPool(); }},
    {"WalkerBlend", 0, [] { return &WalkerBlend::GetPool(); }},
    {"WalkerBlendUnit", 0, [] { return &WalkerBlend::GetUnitPool(); }},
    {"WalkerLegPair", 0, [] { return &WalkerLegPair::GetPool(); }},
};
constexpr int kPoolCount = sizeof(kPools) / sizeof(kPools[0]);
static_assert(kPoolCount == 41);

// Type ids. None of these classes is built yet; a class that is built keeps
// its own constexpr kTypeId (HashName of its name), and its row stays here so
// the registry keeps answering for it:
//   Agent AIGoal Asteroid AsteroidClass ConquestGoal Controller CTFGoal
//   CTFGoalD DeathmatchGoal DefendGoal DestroyGoal EntityTrap EntityTrapClass
//   EntityWalker EntityWalkerClass FollowGoal GameObject GameObjectClass
//   IFaceSoldierAnimator RotatingModel
// "white" is the colour name of the default colour record.
constexpr const char* kTypeNames[] = {
    "Agent",          "AIGoal",          "Asteroid",        "AsteroidClass",        "ConquestGoal",
    "Controller",     "CTFGoal",         "CTFGoalD",        "DeathmatchGoal",       "DefendGoal",
    "DestroyGoal",    "EntityTrap",      "EntityTrapClass", "EntityWalker",         "EntityWalkerClass",
    "FollowGoal",     "GameObject",      "GameObjectClass", "IFaceSoldierAnimator", "RotatingModel",
    "white",
};
constexpr int kTypeIdCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);
static_assert(kTypeIdCount == 21);

constinit bool s_registered = false;
constinit int s_typeIdCount = 0;
constinit StaticTypeId s_typeIds[kTypeIdCount] = {};
constinit uint32_t s_defaultColorName = 0;
constinit uint32_t s_dummyRootBone = 0;
constinit std::optional<MemoryPool> s_pools[kPoolCount];

void RegisterPools() {
    for (int i = 0; i < kPoolCount; ++i) {
        const PoolRow& row = kPools[i];
        if (row.owner != nullptr) {   // its module's own pool, made at its first use
            row.owner();
            continue;
        }
        if (MemoryPool::Find(row.name) != nullptr) continue;
        s_pools[i].emplace(row.name, row.elementSize);
    }
}

void RegisterTypeIds() {
    for (const char* name : kTypeNames) s_typeIds[s_typeIdCount++] = {name, HashName(name)};
    s_defaultColorName = HashName("white");
    s_dummyRootBone = HashNameCrc("DummyRoot");
}

// The object-id table and the door, hologram and light registries start empty.
void ClearObjectRegistries() {
    ObjectIdTable::Clear();
    ResetDoorRegistry();
    ClearLightAndHologramTables();
}

void RegisterConsoleEntries() {
    ConsoleRegisterCommand("Hardware", &HardwareConsoleCommand);
    ConsoleRegisterCommand("render.ShadowDetail", &ShadowDetailConsoleCommand);
    ConsoleRegisterVariable("walker.ShowDamage", {ConsoleTypeWord(kConsoleBool, 1), &WalkerShowDamageSwitch()});
    ConsoleRegisterVariable("debug.TogglePauseReverb", {ConsoleTypeWord(kConsoleBool, 1), &PauseReverbSwitch()});
    ConsoleRegisterVariable("SoldierPolyCount", {ConsoleTypeWord(kConsoleBool, 1), &SoldierPolyCountSwitch()});
    ConsoleRegisterVariable("spawn.Auto", {ConsoleTypeWord(kConsoleInt8, 1), &SpawnDisplayAutoSwitch()});
    ConsoleRegisterVariable("hud.Editor", {ConsoleTypeWord(kConsoleBool, 1), &HudEditorSwitch()});
    ConsoleRegisterCommand("net.toggleqostext", &ToggleQosConsoleCommand);
    ConsoleRegisterCommand("debugmenu.ToggleQosDisplay", &ToggleQosConsoleCommand);
    // The same switch set outright ("net.qostext 1"), as console lines run at every load would need.
    ConsoleRegisterVariable("net.qostext", {ConsoleTypeWord(kConsoleBool, 1), &QosTextSwitch()});
    ConsoleRegisterCommand("net.nearobjects", &NearObjectsConsoleCommand);
    ConsoleRegisterCommand("net.sendjournal", &SendJournalConsoleCommand);
    ConsoleRegisterCommand("net.acceptjournals", &AcceptJournalsConsoleCommand);
    ConsoleRegisterCommand("voice.speak", &VoiceSpeakConsoleCommand);
    ConsoleRegisterCommand("voice.sendpreset", &VoiceSendPresetConsoleCommand);
    ConsoleRegisterCommand("voice.receivepreset", &VoiceReceivePresetConsoleCommand);
}

void RegisterTaskSingletons() {
    FlashyTextManager::Instance();
    OvEffectThread::Instance();
    PAManagerInterpolator::Instance();
    PropGeneratorThread::Instance();
}

void RegisterThreadSchedules() {
    for (ThreadScheduleId id : {ThreadScheduleId::MainPrimary, ThreadScheduleId::MainSecondary,
                                ThreadScheduleId::ClientPrimary, ThreadScheduleId::ClientSecondary,
                                ThreadScheduleId::Extra})
        GetThreadSchedule(id);
}

}  // namespace

void RegisterStaticObjects() {
    if (s_registered) return;
    s_registered = true;
    RegisterPools();
    RegisterTypeIds();
    ClearObjectRegistries();
    RegisterConsoleEntries();
    RegisterTaskSingletons();
    RegisterThreadSchedules();
}

bool AreStaticObjectsRegistered() { return s_registered; }

int GetStaticPoolNameCount() { return kPoolCount; }

const char* GetStaticPoolName(int index) { return index >= 0 && index < kPoolCount ? kPools[index].name : nullptr; }

int GetStaticTypeIdCount() { return s_typeIdCount; }

const StaticTypeId* GetStaticTypeId(int index) {
    return index >= 0 && index < s_typeIdCount ? &s_typeIds[index] : nullptr;
}

uint32_t FindStaticTypeId(const char* name) {
    const uint32_t hash = HashName(name);
    for (int i = 0; i < s_typeIdCount; ++i)
        if (s_typeIds[i].id == hash && hash != 0) return hash;
    return 0;
}

uint32_t DefaultColorNameHash() { return s_defaultColorName; }

uint32_t DummyRootBoneHash() { return s_dummyRootBone; }

uint8_t& WalkerShowDamageSwitch() {
    static uint8_t s_switch = 0;
    return s_switch;
}

int HardwareConsoleCommand(Console* console, uint32_t, const char*) {
    if (console == nullptr) return 0;
    const D3DADAPTER_IDENTIFIER9& adapter = GetAdapterInfo();
    console->Printf("Vendor Id 0x%X\n", adapter.VendorId);
    console->Printf("Device Id 0x%X\n", adapter.DeviceId);
    if (IsDeviceListedInDeviceDef())
        console->Printf("Device match found in device.def ... override options used \n");
    else
        console->Printf("No match found in device.def ... override options not used! \n");
    if (IsAthlonCpu())
        console->Printf("Processor Speed %d Mhz (Athlon ~%d Mhz)\n", int(GetCpuMhz()), int(GetCpuSpeed()));
    else
        console->Printf("Processor Speed %d Mhz\n", int(GetCpuMhz()));
    return 0;
}

int ToggleQosConsoleCommand(Console*, uint32_t, const char*) {
    ToggleQOSDisplay();
    return 0;
}

int NearObjectsConsoleCommand(Console*, uint32_t, const char*) {
    NetRequestNearObjects();
    return 0;
}

int SendJournalConsoleCommand(Console*, uint32_t, const char*) {
    NetStartJournal();
    SK_LOG(LOG_INFORM, "net.sendjournal: sending journal files to the host");
    return 0;
}

// The first local player's voice switched on ("voice.speak 1") or off ("voice.speak 0"), as the
// shell's voice switch does.
int VoiceSpeakConsoleCommand(Console*, uint32_t, const char* arguments) {
    const char* text = arguments != nullptr ? arguments : "";
    while (*text == ' ' || *text == '\t') ++text;
    const bool on = text[0] != '0';
    // The profile's voice switch too, so that applying the profile keeps the binding.
    if (PlayerProfile* profile = GetProfile(0)) {
        profile->voiceChat = on ? 1 : 0;
        profile->UpdateChecksum();
    }
    // Only a network game's player has a slot to speak for.
    const int slot = IsNetworkGame() ? GetLocalPlayerSlot(0) : -1;
    SetLocalVoicePlayer(!on || slot < 0 ? VoiceTalker::kNoSlot : slot);
    return 0;
}

namespace {

// A voice preset stored and applied at once (1 own team, 2 other team, 3 friends, 4 everyone, 5 nobody).
int VoicePresetConsoleCommand(const char* arguments, bool sending) {
    VoiceTalker* talker = GetLocalVoiceTalker();
    const char* text = arguments != nullptr ? arguments : "";
    while (*text == ' ' || *text == '\t') ++text;
    if (talker == nullptr || text[0] < '1' || text[0] > '6' || (text[1] != 0 && text[1] != ' ')) return 0;
    if (sending)
        talker->SetSendPreset(text[0] - '0');
    else
        talker->SetReceivePreset(text[0] - '0');
    ApplyVoicePresets(talker);
    return 0;
}

}  // namespace

int VoiceSendPresetConsoleCommand(Console*, uint32_t, const char* arguments) {
    return VoicePresetConsoleCommand(arguments, true);
}
int VoiceReceivePresetConsoleCommand(Console*, uint32_t, const char* arguments) {
    return VoicePresetConsoleCommand(arguments, false);
}

int AcceptJournalsConsoleCommand(Console*, uint32_t, const char* arguments) {
    const char* text = arguments != nullptr ? arguments : "";
    while (*text == ' ' || *text == '\t') ++text;
    // "0" or "1" sets the switch (console lines run at every load); nothing flips it.
    const bool on = text[0] == '0' || text[0] == '1' ? text[0] == '1' : !GetJournalUploadsAccepted();
    SetJournalUploadsAccepted(on);
    SK_LOG(LOG_INFORM, "net.acceptjournals: journal uploads %s", GetJournalUploadsAccepted() ? "accepted" : "refused");
    return 0;
}
