// The HUD game event catalogue: the named events layouts bind to, made at
// HUD set-up (HUD::Manager::Setup) and deleted at teardown. 17 global events
// and 200 of local player 1 ("player1.health" ...; "weapon%d" 1 and 2,
// "team%d" 1 own and 2 opposing), kept by index so no name is formatted or
// looked up per frame; and the per-player feeder state that makes the
// feeders fire on change (UpdateHudGameEvents, HudLevelServices.h).
//
//   FireHudFloat(GetHudPlayerEvent(kHudHealthFraction), 0.5f);     // nothing before set-up
//   int i = kHudWeapon1Heat + (slot - 1) * kHudWeaponEventCount;    // a weapon slot's event
//   HudPlayerFeed& feed = GetHudPlayerFeed();                       // the caches
//
// The services other subsystems call are in HudGameEventServices.h. Main
// thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudEvent.h"
#include "base/KtlHandleRef.h"

class GameObject;
class Timer;

enum HudGlobalEvent : int {
    kHudObjectiveTimer,
    kHudObjectiveTimerDisable,
    kHudVictoryTimer,
    kHudVictoryTimerDisable,
    kHudDefeatTimer,
    kHudDefeatTimerDisable,
    kHudHintPopup,
    kHudHintPopupDisable,
    kHudHintPopupPageNumber,
    kHudObjectivePopup,
    kHudObjectivePopupDisable,
    kHudSelectionPopup,
    kHudSelectionPopupDisable,
    kHudTargetResetCommon,
    kHudLevelHintText,
    kHudInitialize,
    kHudTime,
    kHudGlobalEventCount
};

// The events of local player 1, in creation order.
enum HudPlayerEvent : int {
    kHudSpawn,   // 0
    kHudDie,
    kHudHealth,
    kHudHealthDisable,
    kHudHealthFraction,
    kHudBonusHealthFraction,
    kHudHealthRegenPulseRate,
    kHudHealthInVehicle,
    kHudHealthInVehicleDisable,
    kHudHealthInVehicleFraction,
    kHudHeroHealth,   // 10
    kHudHeroHealthFraction,
    kHudHeroHealthDisable,
    kHudVehicleHealth,
    kHudVehicleHealthFraction,
    kHudVehicleHealthDisable,
    kHudVehicleSeatingMesh,
    kHudJetDisable,
    kHudJetFuelFraction,
    kHudJetFuelWarning,
    kHudJetFuelThreshold,   // 20
    kHudEnergy,
    kHudEnergyFraction,
    kHudEnergyOverburn,
    kHudEnergyRegenPulseRate,
    kHudEnergyDisable,
    kHudObjectivelistEnable,
    kHudObjectivelistDisable,
    kHudObjectivesUpdated,
    kHudObjectivesUpdatedDisable,
    kHudObjectiveDetails,   // 30
    kHudObjectiveDetailsDisable,
    kHudHintsAvailable,
    kHudHintsAvailableDisable,
    kHudPressSelectToReturn,
    kHudPressSelectToReturnDisable,
    kHudSpaceAssaultStatus,
    kHudSpaceAssaultStatusDisable,
    kHudVehicleHackingTime,
    kHudVehicleHackingTimeFraction,
    kHudVehicleHackingTimeDisable,   // 40
    kHudVehicleHackedTime,
    kHudVehicleHackedTimeFraction,
    kHudVehicleHackedTimeDisable,
    kHudWeapon1Change,
    kHudWeapon1Disable,
    kHudWeapon1TotalAmmoBullets,
    kHudWeapon1TotalAmmoFraction,
    kHudWeapon1TotalClipBullets,
    kHudWeapon1TotalClipFraction,
    kHudWeapon1AmmoInfinite,   // 50
    kHudWeapon1Heat,
    kHudWeapon1Charge,
    kHudWeapon1Refire,
    kHudWeapon1Name,
    kHudWeapon1TargetName,
    kHudWeapon1TargetClassName,
    kHudWeapon1TargetShieldName,
    kHudWeapon1TargetHealth,
    kHudWeapon1TargetHealthFraction,
    kHudWeapon1TargetDisable,   // 60
    kHudWeapon1TargetDisableShieldName,
    kHudWeapon1TargetTeamColor,
    kHudWeapon1TargetTeamColorBright,
    kHudWeapon1TargetHit,
    kHudWeapon1TargetHitCritical,
    kHudWeapon1TargetHitColor,
    kHudWeapon1ReticuleDisable,
    kHudWeapon1ReticulePosition,
    kHudWeapon1LockOnPosition,
    kHudWeapon1LockOnDisable,   // 70
    kHudWeapon2Change,
    kHudWeapon2Disable,
    kHudWeapon2TotalAmmoBullets,
    kHudWeapon2TotalAmmoFraction,
    kHudWeapon2TotalClipBullets,
    kHudWeapon2TotalClipFraction,
    kHudWeapon2AmmoInfinite,
    kHudWeapon2Heat,
    kHudWeapon2Charge,
    kHudWeapon2Refire,   // 80
    kHudWeapon2Name,
    kHudWeapon2TargetName,
    kHudWeapon2TargetClassName,
    kHudWeapon2TargetShieldName,
    kHudWeapon2TargetHealth,
    kHudWeapon2TargetHealthFraction,
    kHudWeapon2TargetDisable,
    kHudWeapon2TargetDisableShieldName,
    kHudWeapon2TargetTeamColor,
    kHudWeapon2TargetTeamColorBright,   // 90
    kHudWeapon2TargetHit,
    kHudWeapon2TargetHitCritical,
    kHudWeapon2TargetHitColor,
    kHudWeapon2ReticuleDisable,
    kHudWeapon2ReticulePosition,
    kHudWeapon2LockOnPosition,
    kHudWeapon2LockOnDisable,
    kHudWeaponsOverheat,
    kHudWeaponsEnable,
    kHudWeaponsDisable,   // 100
    kHudMapHideCPs,
    kHudMapMode,
    kHudMapModeToggle,
    kHudMapEnable,
    kHudMapDisable,
    kHudMapSpawn,
    kHudMapSpawnLarge,
    kHudMapSpawnLargeDisable,
    kHudIndex,
    kHudMapRefreshTarget,   // 110
    kHudMapRefreshPost,
    kHudMapRefreshMarker,
    kHudTargetResetPlayer,
    kHudSpawnDisplayEnable,
    kHudSpawnDisplayDisable,
    kHudSpawnDisplayMessage,
    kHudSpawnDisplayVehicle,
    kHudSpawnDisplaySpawninfo,
    kHudTooltips,
    kHudTooltipsDisable,   // 120
    kHudMessage,
    kHudMessageColor,
    kHudMessageDisable,
    kHudTeam1Points,
    kHudTeam1PointsDisable,
    kHudTeam1PointsText,
    kHudTeam1Reinforcements,
    kHudTeam1ReinforcementsFraction,
    kHudTeam1ReinforcementsDisable,
    kHudTeam1Texture,   // 130
    kHudTeam1TextureDisable,
    kHudTeam1BleedRate,
    kHudTeam2Points,
    kHudTeam2PointsDisable,
    kHudTeam2PointsText,
    kHudTeam2Reinforcements,
    kHudTeam2ReinforcementsFraction,
    kHudTeam2ReinforcementsDisable,
    kHudTeam2Texture,
    kHudTeam2TextureDisable,   // 140
    kHudTeam2BleedRate,
    kHudStatisticPoints,
    kHudStatisticPointsDelta,
    kHudStatisticKills,
    kHudStatisticKillsDelta,
    kHudStatisticDeaths,
    kHudStatisticDeathsDelta,
    kHudStatisticHeropoints,
    kHudStatisticHeropointsDelta,
    kHudStatisticCaptures,   // 150
    kHudStatisticCapturesDelta,
    kHudStatisticChanged,
    kHudStatisticDisable,
    kHudHeroSelectTimerFraction,
    kHudHeroSelectTimer,
    kHudHeroSelectMessage,
    kHudHeroSelectDisable,
    kHudFlagFriendCarried,
    kHudFlagFriendCarriedDisable,
    kHudFlagFriendCarriedNumber,   // 160
    kHudFlagFriendCarriedNumberDisable,
    kHudFlagFriendDropped,
    kHudFlagFriendDroppedDisable,
    kHudFlagFriendDroppedNumber,
    kHudFlagFriendDroppedNumberDisable,
    kHudFlagPlayerCarried,
    kHudFlagPlayerDropped,
    kHudFlagPlayerDisable,
    kHudFlagEnemyCarried,
    kHudFlagEnemyCarriedDisable,   // 170
    kHudFlagEnemyCarriedNumber,
    kHudFlagEnemyCarriedNumberDisable,
    kHudFlagEnemyDropped,
    kHudFlagEnemyDroppedDisable,
    kHudFlagEnemyDroppedNumber,
    kHudFlagEnemyDroppedNumberDisable,
    kHudCommandPostCharge,
    kHudCommandPostDisable,
    kHudCommandPostColor,
    kHudCommandPostDisputeColor,   // 180
    kHudCommandPostDisputeEnable,
    kHudCommandPostDisputeDisable,
    kHudLockOnName,
    kHudLockOnClassName,
    kHudLockOnHealth,
    kHudLockOnHealthFraction,
    kHudLockOnDisable,
    kHudLockOnShieldName,
    kHudLockOnDisableShieldName,
    kHudLockOnDistance,   // 190
    kHudLockOnDirection,
    kHudLockOnDirectionDisable,
    kHudLockOnTeamColor,
    kHudLockOnFlagCarrier,
    kHudLockOnFlagCarrierDisable,
    kHudMissileLock,
    kHudMissileLockDisable,
    kHudMissileLockDistance,
    kHudReticuleAlpha,
    kHudPlayerEventCount
};
static_assert(kHudPlayerEventCount == 200, "the catalogue holds 200 events per player");
constexpr int kHudPlayerEventSlots = 202;
constexpr int kHudWeaponEventCount = kHudWeapon2Change - kHudWeapon1Change;
constexpr int kHudTeamEventCount = kHudTeam2Points - kHudTeam1Points;
constexpr uint32_t kHudDefaultColor = 0xFFFFFFFFu;

// What the feeders sent last, so they fire on change (start values as set
// up; the resets return groups of them to start).
struct HudPlayerFeed {
    struct Weapon {
        const void* weapon = nullptr;
        const void* weaponClass = nullptr;
        uintptr_t changeMarker = 0;
        float ammoFraction = -1.0f;
        float clipFill = -1.0f;
        KtlHandleRef<GameObject> target;
        uint32_t targetHandle = 0;
        float targetHealth = -1.0f;
        bool reticuleShown = false;
        KtlHandleRef<GameObject> lockedTarget;
    };
    struct Team {
        int32_t points = -99999;
        int32_t reinforcements = -1;
        bool pointsShown = false;
        float bleedRate = -1.0f;
    };
    Weapon weapons[2];
    Team teams[2];
    int32_t mapMode = 2;
    float unitHealth = -1.0f;
    float vehicleHealth = -1.0f;
    bool jetInUse = false;
    float jetFuel = -1.0f;
    bool shieldGaugeInUse = false;
    float shield = -1.0f;
    bool energyInUse = false;
    float energy = -1.0f;
    bool inVehicle = false;
    int32_t teamIndex = -1;
    bool weaponsDisabled = true;
    bool hero = false;
    int32_t statistics[5] = {-1, -1, -1, -1, -1};
    int32_t friendCarried = 0, friendDropped = 0, enemyCarried = 0, enemyDropped = 0;
    bool playerCarries = false;
    bool hackedTimeShown = false;
    bool hackingTimeShown = false;
    KtlHandleRef<GameObject> lockOnTarget;
    float lockOnHealth = -1.0f;
    float reticuleAlpha = -1.0f;
    int8_t directionShown = 0;   // 1 above, -1 below, 0 within or none
    bool flagCarrierShown = false;
    bool missileWarningShown = false;
    bool scopeOn = false;
    bool hudHidden = false;
    bool mapToggleDown = false;
};

// Set-up and teardown (HUD::Manager).
void CreateHudGameEvents();
void DeleteHudGameEvents();
bool AreHudGameEventsCreated();
// Forgets the catalogue when its events lie in [begin, end) (level discard).
void ForgetHudGameEventsIn(const void* begin, const void* end);

// Null before set-up, after teardown, or where creation failed.
HUD::Event* GetHudGlobalEvent(int index);
// The player events by index, read inline by the displays' every-frame firings.
extern HUD::Event* g_hudPlayerEvents[kHudPlayerEventSlots];
inline HUD::Event* GetHudPlayerEvent(int index) {
    return index >= 0 && index < kHudPlayerEventSlots ? g_hudPlayerEvents[index] : nullptr;
}
// The per-player events of a local player (only local player 0 has events).
inline HUD::Event* GetHudLocalPlayerEvent(int localPlayer, int index) {
    return localPlayer == 0 ? GetHudPlayerEvent(index) : nullptr;
}
HudPlayerFeed& GetHudPlayerFeed();
// Whether the first feeder run after set-up is still to come (and its setter).
bool IsHudFirstFeederRun();
void SetHudFirstFeederRunDone();

// Firing through an event pointer; a null event, or one nothing listens to, fires nothing.
void FireHudInt(HUD::Event* event, int32_t value);
inline void FireHudTrigger(HUD::Event* event, int32_t value = 1) {
    if (event != nullptr && event->GetListenerCount() != 0) FireHudInt(event, value);
}
void FireHudFloat(HUD::Event* event, float value);
// A number as the event's type takes it (a count, value or trigger truncated, a float as it is; nothing for pointer types).
void FireHudNumber(HUD::Event* event, float value);
void FireHudColor(HUD::Event* event, uint32_t colour);
// A colour scaled until its largest channel reaches 382.5, each channel held to 255, alpha 255 (black stays black).
uint32_t HudBrightColour(uint32_t colour);
void FireHudText(HUD::Event* event, const char16_t* text);
void FireHudVector(HUD::Event* event, float x, float y, float z);
void FireHudPointer(HUD::Event* event, const void* pointer);
