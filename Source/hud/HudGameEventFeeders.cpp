// The per-frame feeders of the HUD game event catalogue (UpdateHudGameEvents,
// HudLevelServices.h): the level hint and "initialize" once after set-up,
// the mission time, the HUD timer and the mission clock; the local player's
// map toggle and map mode, then (small map only) its health, weapon slots 1
// and 2 (change, ammunition, heat and refire, target, lock-on point, hits)
// with the profile's reticule alpha, the vehicle's health, seating diagram and
// hacked time, the jet pack, the energy bar, a shield in the jet pack's
// gauge, the tracker's lock-on and the missile warning, both displayed teams'
// numbers, the player's statistics with their deltas and the flag counts;
// and the reset and "die" every frame while the player has no unit.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/hud/TargetTracker.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/core/ProfileServices.h"
#include "Source/hud/ElementVehicleSeating.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudManager.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/ScopeDisplay.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedTexture.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/objects/Team.h"
#include "Source/posts/FlagItem.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "Source/vehicles/VehicleClasses.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/Timer.h"
#include "base/Localize.h"
#include "base/LocalizedFormat.h"
#include "base/NameHash.h"
#include "base/WideString.h"

namespace {

// The key hash of "level.NAME.hints" when that key has a text, else 0.
uint32_t LevelHintKey(const char* name) {
    if (name == nullptr || name[0] == 0) return 0;
    char key[256];
    std::snprintf(key, sizeof key, "level.%s.hints", name);
    const uint32_t hash = HashName(key);
    return Localize(hash, true) != nullptr ? hash : 0;
}

Character* LocalPlayerCharacter() {
    if (GetLocalPlayerCount() < 1) return nullptr;
    const int slot = GetLocalPlayerSlot(0);
    if (Character* c = Character::GetActive(slot); c != nullptr) return c;   // the record of the slot's number
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        Character* c = GetCharacter(i);
        if (c != nullptr && c->playerIndex == slot) return c;
    }
    return nullptr;
}

// The HUD timer (hidden while the one view's map is large) and the mission clock.
void FeedTimers(const HUD::ElementMap* map) {
    Timer* timer = GetHudTimer();
    const CameraManager* cameras = GetCameraManager();
    const bool oneView = cameras == nullptr || cameras->GetViewCount() == 1;
    if ((oneView && map != nullptr && map->GetMode() != 0) || timer == nullptr) {
        FireHudTrigger(GetHudGlobalEvent(kHudObjectiveTimerDisable));
    } else {
        const float v = timer->GetValue() + 0.5f;
        if (v <= 0.0f) SetHudTimer(nullptr);
        FireHudFloat(GetHudGlobalEvent(kHudObjectiveTimer), v);
    }
    Timer* clock = GetMissionClockTimer();
    if (clock == nullptr) return;
    const float r = clock->GetValue() > 0.0f ? clock->GetValue() : 0.0f;
    const Character* c = LocalPlayerCharacter();
    if (c == nullptr) return;
    switch (GetMissionClockKindForTeam(c->team)) {
    case -1: FireHudFloat(GetHudGlobalEvent(kHudDefeatTimer), r); break;
    case 0: FireHudFloat(GetHudGlobalEvent(kHudObjectiveTimer), r); break;
    case 1: FireHudFloat(GetHudGlobalEvent(kHudVictoryTimer), r); break;
    default: break;
    }
}

HUD::Event* P(int index) { return GetHudPlayerEvent(index); }

// The control record's map toggle.
constexpr int kMapToggleControl = 28;

// A count from 64 bits, held to the 32-bit range.
int32_t Clamp32(double v) {
    if (!(v > -2147483648.0)) return std::isnan(v) ? 0 : INT32_MIN;
    return v < 2147483647.0 ? static_cast<int32_t>(v) : INT32_MAX;
}

// The relation colour of `team` as seen from `viewerTeam` (team 0: the default colour).
uint32_t RelationColour(int32_t viewerTeam, int32_t team) {
    if (team == 0) return kHudDefaultColor;
    return TeamRelationColor(GameObject::GetTeamRelationRow(viewerTeam, team));
}

// The hack time of an object (a vehicle's seize progress) against its class's
// maximum: the time left and the localized percentage text while above 0.1 s,
// the disable when it stops showing. Hacked: the player's own vehicle;
// hacking: the enemy a repair-type weapon aims at.
void UpdateHackTimeEvents(HudPlayerFeed& feed, GameObject* object, bool hacking) {
    const int timeEvent = hacking ? kHudVehicleHackingTime : kHudVehicleHackedTime;
    bool& cache = hacking ? feed.hackingTimeShown : feed.hackedTimeShown;
    float t = object != nullptr ? object->GetSeizeProgress() : 0.0f;
    const bool shown = t > 0.1f;
    if (!shown) {
        if (cache) FireHudTrigger(P(timeEvent + 2));
        cache = false;
        return;
    }
    cache = true;
    const GameObjectClass* cls = object->GetObjectClass();
    const float m = cls != nullptr ? cls->GetVehicleValueA() : 0.0f;
    t = std::min(t, m);
    const int32_t percent = m > 0.0f ? Clamp32(std::trunc(static_cast<double>(t) / m * 100.0)) : 0;
    char16_t text[128];
    FormatLocalizedText(text, 128, Localize(hacking ? 0x6D2F8D98u : 0x67FDFE71u), {FormatArg::Integer(percent)});
    FireHudText(P(timeEvent + 1), text);
    FireHudFloat(P(timeEvent), m - t);
}

// The shield (while one shows; a shield of 0.0001 or less does not) or else
// the health of a target into its health events on change; the shield's name
// every frame it shows, its disable every frame it does not.
void FeedTargetHealth(float& cache, GameObject& target, int health, int share, int shieldName, int noShieldName) {
    const float shield = target.GetShield();
    if (shield > 0.0001f) {
        if (shield != cache) {
            const float maximum = target.GetMaxShield();
            FireHudInt(P(health), Clamp32(std::trunc(static_cast<double>(shield))));
            FireHudFloat(P(share), maximum != 0.0f ? shield / maximum : 0.0f);
            cache = shield;
        }
        FireHudText(P(shieldName), Localize(0x66049AA8u));
        return;
    }
    FireHudTrigger(P(noShieldName));
    const GameObjectClass* cls = target.GetObjectClass();
    if (cls != nullptr && (cls->classFlags & GameObjectClass::kClassFlagNoHealthShown) != 0) return;
    const float h = std::max(target.GetHealth(), 0.0f);
    if (h == cache) return;
    const float maximum = target.GetMaxHealth();
    FireHudInt(P(health), Clamp32(std::trunc(static_cast<double>(h))));
    FireHudFloat(P(share), maximum != 0.0f ? h / maximum : 0.0f);
    cache = h;
}

// A target's pilot name (when it has a pilot) and class name into two text events.
void FireTargetNames(GameObject* target, int name, int className) {
    KtlHandleRef<GameObject> ref(target);
    const char16_t* pilot = nullptr;
    char16_t cls[256] = {};
    GetTargetNames(ref, &pilot, cls);
    if (pilot != nullptr) FireHudText(P(name), pilot);
    FireHudText(P(className), cls);
}

// The soldier's jet pack where its class has one: the threshold when it comes
// into use, the fuel and the warning below the threshold on change.
void FeedJetFuelEvents(HudPlayerFeed& feed, GameObject& entity) {
    const EntitySoldier* soldier =
        entity.IsKindOf(EntitySoldier::kTypeId) ? static_cast<const EntitySoldier*>(&entity) : nullptr;
    const EntitySoldierClass* cls = soldier != nullptr ? soldier->GetSoldierClass() : nullptr;
    const bool inUse = cls != nullptr && cls->JetFuelRecharge > 0.0f && cls->JetJumpSpeed > 0.0f;
    if (inUse != feed.jetInUse) {
        if (inUse) {
            FireHudFloat(P(kHudJetFuelThreshold), cls->JetMinFuel);
        } else {
            FireHudTrigger(P(kHudJetDisable));
            feed.jetFuel = -1.0f;
        }
        feed.jetInUse = inUse;
    }
    if (!inUse) return;
    const float f = soldier->GetJetFuel();
    if (f == feed.jetFuel) return;
    const float threshold = cls->JetMinFuel;
    FireHudFloat(P(kHudJetFuelWarning), f > threshold ? 0.0f : 1.0f - f / threshold);
    FireHudFloat(P(kHudJetFuelFraction), f);
    feed.jetFuel = f;
}

// The lock-on of the player's target tracker, for a flyer or a remote-kind
// armed building: its names and colour on a change, its shield or health,
// its distance every frame, whether it lies clearly above or below, whether
// it carries a flag.
void FeedLockOnEvents(HudPlayerFeed& feed, const Controllable& controlled, GameObject* object) {
    GameObject* target = nullptr;
    const bool locks = object->IsKindOf(HashName("EntityFlyer")) ||
                       (object->IsKindOf(HashName("EntityBuildingArmed")) && controlled.IsRemoteKind());
    if (locks)
        if (TargetTracker* tracker = GetTargetTracker(0); tracker != nullptr) target = tracker->GetLockTarget();
    if (feed.lockOnTarget.Get() != target) {
        feed.lockOnTarget.Set(target);
        feed.lockOnHealth = -1.0f;
        feed.directionShown = 0;
        feed.flagCarrierShown = false;
        for (int e : {kHudLockOnDisable, kHudLockOnDisableShieldName, kHudLockOnDirectionDisable,
                      kHudLockOnFlagCarrierDisable})
            FireHudTrigger(P(e));
        if (target != nullptr) {
            FireTargetNames(target, kHudLockOnName, kHudLockOnClassName);
            FireHudColor(P(kHudLockOnTeamColor), RelationColour(object->GetTeam(), target->GetTeam()));
        }
    }
    if (target == nullptr) return;
    FeedTargetHealth(feed.lockOnHealth, *target, kHudLockOnHealth, kHudLockOnHealthFraction, kHudLockOnShieldName,
                     kHudLockOnDisableShieldName);
    const Vector3 to = target->GetPosition() - object->GetPosition();
    const float d = D3DXVec3Length(&to);
    FireHudFloat(P(kHudLockOnDistance), d);
    const Vector3 up = object->GetMatrix().Row(1);
    const float v = d > 0.0f ? D3DXVec3Dot(&to, &up) / d : 0.0f;
    const int8_t direction = v > 0.2f ? 1 : (v < -0.2f ? -1 : 0);
    if (direction != feed.directionShown) {
        if (direction == 0)
            FireHudTrigger(P(kHudLockOnDirectionDisable));
        else
            FireHudVector(P(kHudLockOnDirection), 0.0f, 0.0f, direction > 0 ? 0.0f : 180.0f);
        feed.directionShown = direction;
    }
    const bool carrying = target->GetCarriedFlag() != nullptr;
    if (carrying != feed.flagCarrierShown) FireHudTrigger(P(carrying ? kHudLockOnFlagCarrier : kHudLockOnFlagCarrierDisable));
    feed.flagCarrierShown = carrying;
}

// A flyer's or mounted turret's incoming-missile warning and the locking missile's distance.
void FeedMissileLockEvents(HudPlayerFeed& feed, const Controllable& controlled, const GameObject& object) {
    const Controllable::IncomingMissile& missile = controlled.GetIncomingMissile();
    const bool warned = missile.state > 0.0f &&
                        (object.IsKindOf(HashName("EntityFlyer")) || object.IsKindOf(HashName("MountedTurret")));
    if (warned != feed.missileWarningShown) FireHudTrigger(P(warned ? kHudMissileLock : kHudMissileLockDisable));
    feed.missileWarningShown = warned;
    if (warned) FireHudInt(P(kHudMissileLockDistance), Clamp32(std::trunc(static_cast<double>(missile.nearestDistance))));
}

void FeedHealthValues(HudPlayerFeed& feed, const Character& c, GameObject& entity) {
    float h = entity.GetHealth();
    if (h < 0.0f) h = 0.0f;
    const bool hero = IsHeroClass(entity.GetClass());
    if (hero != feed.hero) {
        FireHudTrigger(P(hero ? kHudHeroHealthDisable : kHudHealthDisable));
        feed.hero = hero;
    }
    if (BonusManager::IsBonusActive(c.GetTeamIndex(), 0xC10B9CDCu))
        FireHudFloat(P(kHudHealthRegenPulseRate), h > feed.unitHealth ? 0.5f : FLT_MAX);
    if (feed.hudHidden) {
        feed.unitHealth = 0.0f;
        FireHudTrigger(P(hero ? kHudHeroHealthDisable : kHudHealthDisable));
        return;
    }
    if (h == feed.unitHealth) return;   // a NaN always differs
    const float maximum = entity.GetMaxHealth();
    const float fraction = maximum != 0.0f ? h / maximum : 0.0f;
    const float bonus = fraction > 1.0f && !hero ? std::fmin(fraction - 1.0f, 1.0f) : 0.0f;
    if (feed.unitHealth == -1.0f) FireHudTrigger(P(kHudSpawn));
    const bool inVehicle = c.GetVehicle() != nullptr;
    const int value = hero ? kHudHeroHealth : (inVehicle ? kHudHealthInVehicle : kHudHealth);
    const int share = hero ? kHudHeroHealthFraction : (inVehicle ? kHudHealthInVehicleFraction : kHudHealthFraction);
    FireHudInt(P(value), Clamp32(std::trunc(static_cast<double>(h))));
    FireHudFloat(P(share), fraction);
    FireHudFloat(P(kHudBonusHealthFraction), bonus);
    feed.unitHealth = h;
    if (h == 0.0f) ResetPlayerHudEventsAndDie(0);
}

void FeedHealthEvents(HudPlayerFeed& feed, const Character& c, GameObject& entity) {
    FeedHealthValues(feed, c, entity);
    // A soldier that may change class at the friendly post it stands at keeps its tip up (the rolling
    // robot changes class nowhere here).
    constexpr int32_t kClassChangeTip = 5;
    constexpr uint8_t kAtFriendlyPost = 0x02;
    if (entity.IsKindOf(EntitySoldier::kTypeId) &&
        (static_cast<const EntitySoldier&>(entity).GetViewFlags() & kAtFriendlyPost) != 0 &&
        GetToolTipsDisplayCount() > 0) {
        ToolTipsDisplay::KeepTip5();
        ToolTipsDisplay::RequestTip(kClassChangeTip);
    }
}

// The vehicle the character sits in: entering and leaving switch the health
// read-outs, its hacked time, the vehicle's health on change, and its seating
// diagram.
void FeedVehicleEvents(HudPlayerFeed& feed, const Character& c) {
    Controllable* vehicle = c.GetVehicle();
    GameObject* v = vehicle != nullptr ? vehicle->GetEntity() : nullptr;
    const bool in = v != nullptr;
    const bool changed = in != feed.inVehicle;
    if (changed) {
        if (in) {
            FireHudTrigger(P(kHudHealthDisable));
        } else {
            FireHudTrigger(P(kHudVehicleHealthDisable));
            FireHudTrigger(P(kHudHealthInVehicleDisable));
            feed.vehicleHealth = -1.0f;
        }
        feed.unitHealth = -1.0f;
        feed.inVehicle = in;
    }
    UpdateHackTimeEvents(feed, v, false);
    if (!in) return;
    const float h = v->GetHealth() > 0.0f ? v->GetHealth() : 0.0f;
    if (feed.hudHidden) {
        FireHudTrigger(P(kHudVehicleHealthDisable));
        feed.vehicleHealth = -1.0f;
    } else if (h != feed.vehicleHealth) {
        const float maximum = v->GetMaxHealth();
        FireHudInt(P(kHudVehicleHealth), Clamp32(std::trunc(static_cast<double>(h))));
        FireHudFloat(P(kHudVehicleHealthFraction), maximum != 0.0f ? h / maximum : 0.0f);
        feed.vehicleHealth = h;
        if (h == 0.0f) ResetPlayerHudEventsAndDie(0);
    }
    HUD::ElementVehicleSeating* seating = HUD::ElementVehicleSeating::FindForPlayer(0);
    const bool refresh = seating != nullptr && seating->TakeSeatsChanged();
    if (changed || refresh) {
        const uint32_t mesh = GetSeatingMeshHash(v->GetClass());
        FireHudPointer(P(kHudVehicleSeatingMesh), mesh != 0 ? RedModel::Find(mesh) : nullptr);
    }
}

// A shield on the controlled object shows in the jet pack's gauge: its share
// as the fuel, the rest as the warning, no threshold.
void FeedShieldGaugeEvents(HudPlayerFeed& feed, GameObject& object) {
    const float maximum = object.GetMaxShield();
    const float shield = object.GetShield();
    const bool inUse = maximum > 0.0f && shield > 0.0001f;
    if (!inUse) {
        if (feed.shieldGaugeInUse) FireHudTrigger(P(kHudJetDisable));
        feed.shieldGaugeInUse = false;
        feed.shield = -1.0f;
        return;
    }
    feed.shieldGaugeInUse = true;
    if (feed.hudHidden) {
        FireHudTrigger(P(kHudJetDisable));
        feed.shield = -1.0f;
        return;
    }
    if (shield == feed.shield) return;
    const float x = std::fmin(std::fmax(shield / maximum, 0.0f), 1.0f);
    FireHudFloat(P(kHudJetFuelFraction), x);
    FireHudFloat(P(kHudJetFuelWarning), 1.0f - x);
    FireHudFloat(P(kHudJetFuelThreshold), 0.0f);
    feed.shield = shield;
}

// The controllable's energy bar: its value and share on change, the overburn
// (below 0) where its class allows one, the team bonus's regeneration pulse.
void FeedEnergyEvents(HudPlayerFeed& feed, const Character& c, Controllable& controllable) {
    const EnergyBar* bar = controllable.GetEnergyBar();
    if (bar == nullptr) return;
    const EnergyBarLimits* limits = bar->GetLimits();
    const float maximum = limits != nullptr ? limits->maximum : 0.0f;
    if (!(maximum > 0.0f)) {
        if (feed.energyInUse) FireHudTrigger(P(kHudEnergyDisable));
        feed.energyInUse = false;
        feed.energy = -1.0f;
        return;
    }
    feed.energyInUse = true;
    const float e = bar->GetValue();
    if (BonusManager::IsBonusActive(c.GetTeamIndex(), 0x85AD826Du))
        FireHudFloat(P(kHudEnergyRegenPulseRate), e > feed.energy ? 0.5f : FLT_MAX);
    if (feed.hudHidden) {
        FireHudTrigger(P(kHudEnergyDisable));
        feed.energy = -1.0f;
        return;
    }
    if (e == feed.energy) return;
    FireHudFloat(P(kHudEnergy), e);
    FireHudFloat(P(kHudEnergyFraction), std::fabs(e / maximum));
    if (limits->minimum < 0.0f) FireHudFloat(P(kHudEnergyOverburn), e < 0.0f ? 1.0f : 0.0f);
    feed.energy = e;
}

// Own team (displayed team 1) and the opposing one (2): the team icons on a
// team change, then points (while shown) or reinforcements, and the bleed rate.
void FeedTeamEvents(HudPlayerFeed& feed, const Character& c) {
    const int32_t own = c.GetTeamIndex();
    const int32_t teams[2] = {own, own == 1 ? 2 : 1};
    if (own != feed.teamIndex) {
        for (int n = 0; n < 2 && own >= 1; ++n) {
            const Team* team = Team::GetByIndex(teams[n]);
            if (team == nullptr) continue;
            if (SpaceAssault::Get().IsEnabled()) {
                SetTeamPointsVisible(teams[n], true);
            } else if (FlagItem::GetGameType() == 2 || FlagItem::GetGameType() == 3) {
                RedTexture* t = RedTexture::Find(team->GetIcon(feed.teams[n].pointsShown ? 2 : 1));
                if (t == nullptr) t = RedTexture::Find(team->GetIcon(0));
                if (t != nullptr) FireHudPointer(P(kHudTeam1Texture + n * kHudTeamEventCount), t);
            }
        }
        for (HudPlayerFeed::Team& t : feed.teams) {
            const bool shown = t.pointsShown;
            t = HudPlayerFeed::Team();
            t.pointsShown = shown;   // the script's choice outlives the team change
        }
        feed.teamIndex = own;
    }
    if (own < 1) return;
    for (int n = 0; n < 2; ++n) {
        const Team* team = Team::GetByIndex(teams[n]);
        if (team == nullptr) continue;
        HudPlayerFeed::Team& cache = feed.teams[n];
        const int o = n * kHudTeamEventCount;
        if (cache.pointsShown) {
            const int32_t points = team->GetPoints();
            if (points == cache.points) continue;
            FireHudInt(P(kHudTeam1Points + o), points);
            const int32_t goal = GetTeamPointsGoal(SpaceAssault::Get().IsEnabled());
            char text[256];
            if (goal != 0)
                std::snprintf(text, sizeof text, "%d/%d", points, goal);
            else
                std::snprintf(text, sizeof text, "%d", points);
            char16_t wide[256];
            AsciiToWide(wide, text, 256);
            FireHudText(P(kHudTeam1PointsText + o), wide);
            cache.points = points;
            continue;
        }
        const int32_t maximum = team->GetStartingReinforcements();
        const int32_t count = maximum == Team::kUnlimited ? Team::kUnlimited : team->GetReinforcements();
        if (count != cache.reinforcements) {
            FireHudInt(P(kHudTeam1Reinforcements + o), count);
            FireHudFloat(P(kHudTeam1ReinforcementsFraction + o),
                         maximum != 0 ? static_cast<float>(count) / static_cast<float>(maximum) : 0.0f);
            cache.reinforcements = count;
        }
        const float bleed = team->GetBleedRate();
        if (bleed != cache.bleedRate) {
            FireHudFloat(P(kHudTeam1BleedRate + o), bleed != 0.0f ? 1.0f / bleed : FLT_MAX);
            cache.bleedRate = bleed;
        }
    }
}

// Points, kills, deaths, hero points and captures, each with its delta text ("+2", "-2").
void FeedStatisticEvents(HudPlayerFeed& feed, const Character& c) {
    const CharacterStats* stats = c.GetStats();
    if (stats == nullptr) return;
    const int32_t values[5] = {stats->GetPoints(true) + stats->GetPoints(false), stats->GetKills(-1, -1),
                               stats->GetDeaths(-1, -1), stats->GetPoints(false),
                               stats->GetPostCaptures(-1) + stats->GetFlagCaptures(-1, -1)};
    bool changed = false;
    for (int i = 0; i < 5; ++i) {
        int32_t& cache = feed.statistics[i];
        if (values[i] == cache) continue;
        if (cache == -1) cache = 0;
        FireHudInt(P(kHudStatisticPoints + 2 * i), values[i]);
        char text[128] = "";
        const int64_t d = static_cast<int64_t>(values[i]) - cache;
        if (d != 0) std::snprintf(text, sizeof text, "%s%lld", d >= 1 ? "+" : "", static_cast<long long>(d));
        char16_t wide[128];
        AsciiToWide(wide, text, 128);
        FireHudText(P(kHudStatisticPointsDelta + 2 * i), wide);
        cache = values[i];
        changed = true;
    }
    if (changed) FireHudTrigger(P(kHudStatisticChanged));
}

// One of the four flag counts on a change: 0 both disables, 1 the state
// alone, 2 or more the state and the number.
void FeedFlagCount(int32_t& cache, int32_t n, int state) {
    if (n == cache) return;
    cache = n;
    FireHudTrigger(P(n == 0 ? state + 1 : state));
    if (n >= 2)
        FireHudInt(P(state + 2), n);
    else
        FireHudTrigger(P(state + 3));
}

// The flags by the relation of the player's team to each flag's team; a
// neutral carried flag counts by its carrier's team, a neutral one lying
// away as an enemy flag dropped; flags at home count nowhere.
void FeedFlagEvents(HudPlayerFeed& feed, const Character& c) {
    const Team* own = Team::GetByIndex(c.GetTeamIndex());
    int32_t friendCarried = 0, friendDropped = 0, enemyCarried = 0, enemyDropped = 0;
    for (int i = 0; i < FlagItem::GetCount(); ++i) {
        const FlagItem* flag = FlagItem::Get(i);
        if (flag == nullptr) continue;
        const Character* carrier = flag->GetCarrier();
        const bool dropped = carrier == nullptr && flag->IsAway();
        if (carrier == nullptr && !dropped) continue;
        int relation = own != nullptr ? own->GetRelation(flag->GetTeam()) : 0;
        if (relation == 0 && carrier != nullptr)
            relation = own != nullptr && own->GetRelation(carrier->GetTeamIndex()) > 0 ? -1 : 1;
        if (relation == 0) relation = -1;
        int32_t& n = relation > 0 ? (carrier != nullptr ? friendCarried : friendDropped)
                                  : (carrier != nullptr ? enemyCarried : enemyDropped);
        ++n;
    }
    FeedFlagCount(feed.friendCarried, friendCarried, kHudFlagFriendCarried);
    FeedFlagCount(feed.friendDropped, friendDropped, kHudFlagFriendDropped);
    FeedFlagCount(feed.enemyCarried, enemyCarried, kHudFlagEnemyCarried);
    FeedFlagCount(feed.enemyDropped, enemyDropped, kHudFlagEnemyDropped);
    const bool carries = c.GetCarriedFlag() != nullptr && IsFirstPersonView(c.playerIndex);
    if (carries != feed.playerCarries) FireHudTrigger(P(carries ? kHudFlagPlayerCarried : kHudFlagPlayerDisable));
    feed.playerCarries = carries;
}

// The ammunition of a weapon slot: on change, and every frame while the clip is at most 0.4 full.
void FeedWeaponAmmo(HudPlayerFeed::Weapon& cache, int o, const Weapon& weapon, const WeaponClass* cls, bool plain) {
    const AmmoCounter* ammo = weapon.GetAmmoCounter();
    if (ammo == nullptr) return;
    const float spare = ammo->GetStock();
    float fill = ammo->GetClip();
    const int32_t rounds = ammo->GetData() != nullptr ? ammo->GetData()->clipSize : 1;
    const bool infinite = rounds == AmmoData::kUnlimited || (cls != nullptr && cls->ammoPerShot == 0.0f);
    float fraction;
    if (infinite) {
        fraction = 1.0f;
        fill = 0.0f;
    } else {
        const float maximum = ammo->GetMaximum();
        fraction = spare == FLT_MAX ? 1.0f : (maximum != 0.0f ? (spare + fill) / maximum : 0.0f);
    }
    if (fraction == cache.ammoFraction && fill == cache.clipFill && fill > 0.4f) return;
    const bool unlimitedStock = spare == FLT_MAX;
    const int32_t total = infinite || unlimitedStock
                              ? -1
                              : Clamp32(std::trunc((static_cast<double>(fill) + spare) * static_cast<double>(rounds)));
    const int32_t clip = infinite ? -1 : Clamp32(std::trunc(static_cast<double>(fill) * rounds));
    if (plain) {
        FireHudInt(P(kHudWeapon1TotalAmmoBullets + o), total);
        FireHudFloat(P(kHudWeapon1TotalAmmoFraction + o), fraction);
    }
    FireHudInt(P(kHudWeapon1TotalClipBullets + o), clip);
    FireHudFloat(P(kHudWeapon1TotalClipFraction + o), fill);
    if (total == -1) FireHudTrigger(P(kHudWeapon1AmmoInfinite + o));
    cache.ammoFraction = fraction;
    cache.clipFill = fill;
}

// The fire state's progress: the charge, the refire wait of a reload, the
// overheat's recovery; an infinite-ammunition weapon shows its heat bar instead.
void FeedWeaponHeat(int o, const Weapon& weapon, const WeaponClass* cls) {
    const int32_t s = weapon.GetWeaponState();
    const float e = weapon.GetTimer(), d = weapon.GetDuration();
    const EnergyBar* bar = weapon.GetHeatBar();
    const EnergyBarLimits* limits = bar != nullptr ? bar->GetLimits() : nullptr;
    const float c = bar != nullptr ? bar->GetValue() : 0.0f;
    const float maximum = limits != nullptr ? limits->maximum : 0.0f;
    const float threshold = limits != nullptr ? limits->threshold : 0.0f;
    float charge = 0.0f, refire = 0.0f;
    if (s == Weapon::kStateCharging) {
        charge = d != 0.0f ? e / d : 0.0f;
    } else if (s == Weapon::kStateReloading) {
        refire = d != 0.0f ? 1.0f - std::clamp(e / d, 0.0f, 1.0f) : 0.0f;
    } else if (s == Weapon::kStateOverheated && c < threshold) {
        FireHudTrigger(P(kHudWeaponsOverheat));
        refire = maximum - c != 0.0f ? 1.0f - std::clamp((maximum - threshold) / (maximum - c), 0.0f, 1.0f) : 0.0f;
    }
    const AmmoCounter* ammo = weapon.GetAmmoCounter();
    const bool infinite = ammo == nullptr || (ammo->GetData() != nullptr && ammo->GetData()->clipSize == AmmoData::kUnlimited) ||
                          (cls != nullptr && cls->ammoPerShot == 0.0f);
    if (!infinite) {
        FireHudFloat(P(kHudWeapon1Heat + o), charge);
        FireHudFloat(P(kHudWeapon1Refire + o), refire);
        return;
    }
    FireHudFloat(P(kHudWeapon1Heat + o), maximum != 0.0f ? std::clamp(1.0f - c / maximum, 0.0f, 1.0f) : 0.0f);
    FireHudFloat(P(kHudWeapon1Refire + o), c <= threshold ? refire : 0.0f);
}

// The weapon's target: its names on a change, its team colours every frame,
// its shield or health on change, the hacking time of an enemy a repair-type
// weapon aims at.
void FeedWeaponTarget(HudPlayerFeed& feed, HudPlayerFeed::Weapon& cache, int o, Weapon& weapon,
                      Controllable& controllable, const GameObject* self, int slot) {
    GameObject* target = weapon.GetLockedTarget();
    if (target == nullptr) target = controllable.GetAutoAimTarget(slot - 1);
    if (target != nullptr) {
        const GameObjectClass* cls = target->GetObjectClass();
        const bool building = (target->GetCategoryMask() & 1u) != 0;
        if ((cls != nullptr && (cls->classFlags & GameObjectClass::kClassFlagNoHealthShown) != 0) ||
            (!building && !target->IsTargetable()))
            target = nullptr;
    }
    const uint32_t handle = target != nullptr ? static_cast<uint32_t>(target->GetHandleId()) : 0;
    if (cache.target.Get() != target || cache.targetHandle != handle) {
        FireHudTrigger(P(kHudWeapon1TargetDisable + o));
        FireHudTrigger(P(kHudWeapon1TargetDisableShieldName + o));
        cache.targetHealth = -1.0f;
        cache.target.Set(target);
        cache.targetHandle = handle;
        if (target != nullptr) {
            FireTargetNames(target, kHudWeapon1TargetName + o, kHudWeapon1TargetClassName + o);
        } else {
            FireHudColor(P(kHudWeapon1TargetTeamColor + o), kHudDefaultColor);
            FireHudColor(P(kHudWeapon1TargetTeamColorBright + o), kHudDefaultColor);
            UpdateHackTimeEvents(feed, nullptr, true);
        }
    }
    if (target == nullptr) return;
    const uint32_t colour = RelationColour(self != nullptr ? self->GetTeam() : 0, target->GetTeam());
    FireHudColor(P(kHudWeapon1TargetTeamColor + o), colour);
    FireHudColor(P(kHudWeapon1TargetTeamColorBright + o), HudBrightColour(colour));
    FeedTargetHealth(cache.targetHealth, *target, kHudWeapon1TargetHealth + o, kHudWeapon1TargetHealthFraction + o,
                     kHudWeapon1TargetShieldName + o, kHudWeapon1TargetDisableShieldName + o);
    if (weapon.IsKindOf(HashName("WeaponRepair")))
        UpdateHackTimeEvents(feed, self != nullptr && self->IsEnemyOf(target) ? target : nullptr, true);
}

// A charging launcher's locked target as a point of view 0's screen; behind
// the camera, or gone, the disable.
void FeedWeaponLockOn(HudPlayerFeed::Weapon& cache, int o, Weapon& weapon) {
    GameObject* locked = weapon.IsKindOf(HashName("WeaponLauncher")) && weapon.GetWeaponState() == Weapon::kStateCharging
                             ? weapon.GetLockedTarget()
                             : nullptr;
    if (locked == nullptr) {
        if (cache.lockedTarget.Get() != nullptr) FireHudTrigger(P(kHudWeapon1LockOnDisable + o));
        cache.lockedTarget.Set(nullptr);
        return;
    }
    cache.lockedTarget.Set(locked);
    CameraManager* cameras = GetCameraManager();
    const ViewCamera* view = cameras != nullptr ? cameras->GetViewCamera(0) : nullptr;
    if (view == nullptr) return;
    const Vector3 point = locked->GetPosition();
    Vector3 inView, projected;
    D3DXVec3TransformCoord(&inView, &point, &view->renderCamera.GetViewMatrix());
    if (!(inView.z < 0.0f)) {
        FireHudTrigger(P(kHudWeapon1LockOnDisable + o));
        return;
    }
    view->renderCamera.ProjectPoint(&projected, inView);
    FireHudVector(P(kHudWeapon1LockOnPosition + o), projected.x * 0.5f + 0.5f, projected.y * 0.5f + 0.5f, 0.0f);
}

// The player's hits of this frame (the character's hit indicators): critical
// when a hit's damage multiplier exceeded 1, coloured friendly before enemy.
void FeedHitEvents(const Character& c, int o) {
    const float friendly = c.GetHitIndicatorAlpha(1), neutral = c.GetHitIndicatorAlpha(0), enemy = c.GetHitIndicatorAlpha(-1);
    if (friendly == 0.0f && neutral == 0.0f && enemy == 0.0f) return;
    float strongest = 0.0f;   // of the relations hit: a faded one keeps its last multiplier
    for (int relation = -1; relation <= 1; ++relation)
        if (c.GetHitIndicatorAlpha(relation) != 0.0f) strongest = std::max(strongest, c.GetHitIndicatorStrength(relation));
    FireHudTrigger(P(strongest > 1.0f ? kHudWeapon1TargetHitCritical + o : kHudWeapon1TargetHit + o));
    const uint32_t colour =
        friendly != 0.0f ? TeamRelationColor(1) : (enemy != 0.0f ? TeamRelationColor(-1) : kHudDefaultColor);
    FireHudColor(P(kHudWeapon1TargetHitColor + o), colour);
}

// Weapon slot 1 or 2 of the controllable: the change, the profile's reticule
// alpha, the ammunition, heat and refire, the target, the lock-on point, the hits.
void FeedWeaponEvents(HudPlayerFeed& feed, const Character& c, Controllable& controllable, const GameObject* self,
                      int slot) {
    HudPlayerFeed::Weapon& cache = feed.weapons[slot - 1];
    const int o = (slot - 1) * kHudWeaponEventCount;
    const int32_t index = controllable.GetWeaponIndex(slot - 1);
    Weapon* weapon = index >= 0 ? controllable.GetWeapon(index) : nullptr;
    WeaponClass* cls = weapon != nullptr ? weapon->GetClass() : nullptr;
    const auto marker = reinterpret_cast<uintptr_t>(cls != nullptr ? cls->ordnanceClass : nullptr);
    const bool plain = !feed.scopeOn && !feed.hudHidden;
    if (weapon != cache.weapon || cls != cache.weaponClass || marker != cache.changeMarker) {
        for (int e : {kHudWeapon1Disable, kHudWeapon1LockOnDisable, kHudWeapon1TargetDisable,
                      kHudWeapon1TargetDisableShieldName})
            FireHudTrigger(P(e + o));
        UpdateHackTimeEvents(feed, nullptr, true);
        if (weapon != nullptr && plain) {
            const OrdnanceClass* ordnance = cls != nullptr ? cls->ordnanceClass : nullptr;
            FireHudInt(P(kHudWeapon1Change + o), ordnance != nullptr ? static_cast<int32_t>(ordnance->GetTypeNameHash()) : 0);
            char16_t name[256] = {};
            const char16_t* display = cls != nullptr ? cls->displayName : nullptr;
            for (int i = 0; display != nullptr && display[i] != 0 && i < 255; ++i) name[i] = display[i];
            FireHudText(P(kHudWeapon1Name + o), name);
        }
        cache.weapon = weapon;
        cache.weaponClass = cls;
        cache.changeMarker = marker;
        cache.ammoFraction = cache.clipFill = -1.0f;
        cache.lockedTarget = KtlHandleRef<GameObject>();
        feed.reticuleAlpha = -1.0f;
    }
    if (const PlayerProfile* profile = c.GetProfile(); profile != nullptr) {
        feed.reticuleAlpha = GetProfileReticuleAlpha(profile);
        FireHudFloat(P(kHudReticuleAlpha), feed.reticuleAlpha);
    }
    const bool usable = weapon != nullptr && self != nullptr && self->IsActive();
    if (cache.reticuleShown && !usable) FireHudTrigger(P(kHudWeapon1ReticuleDisable + o));
    cache.reticuleShown = usable;
    if (weapon == nullptr) return;
    FeedWeaponAmmo(cache, o, *weapon, cls, plain);
    FeedWeaponHeat(o, *weapon, cls);
    FeedWeaponTarget(feed, cache, o, *weapon, controllable, self, slot);
    FeedWeaponLockOn(cache, o, *weapon);
    FeedHitEvents(c, o);
}

// The map toggle's press (an edge of control 28) and the map element's mode:
// a large map resets the read-outs and offers its objective and hint lines.
// Answers the mode.
int32_t FeedMapEvents(HudPlayerFeed& feed, const HUD::ElementMap* map) {
    const ControlRecord* record = OvInputManager::GetControlRecord(0);
    const bool down = record != nullptr && record->TestBit(kMapToggleControl);
    if (down && !feed.mapToggleDown) {
        FireHudTrigger(P(kHudMapModeToggle));
        FireHudTrigger(P(kHudObjectivesUpdatedDisable));
    }
    feed.mapToggleDown = down;
    const int32_t m = map != nullptr ? map->GetMode() : 0;
    if (m == feed.mapMode) return m;
    if (m != 0) {
        ResetPlayerHudEvents(0);
        DisableTeamHudEvents(0);
    }
    if (m == 1) {
        FireHudTrigger(P(kHudPressSelectToReturn));
        if (GetLocalPlayerCount() == 1) {
            if (GetActiveObjectiveTarget() != 0) FireHudTrigger(P(kHudObjectiveDetails));
            if (GetMissionHintCount() > 0) FireHudTrigger(P(kHudHintsAvailable));
        }
    } else {
        DisableObjectiveHintEvents(0);
    }
    feed.mapMode = m;
    return m;
}

// The first local player: the map, then (small map only) its read-outs while
// it has a unit and the spawn display is closed; else the reset and "die"
// (each frame while the caches are not 0, which the reset itself leaves at -1).
void FeedLocalPlayer(const HUD::ElementMap* map) {
    HudPlayerFeed& feed = GetHudPlayerFeed();
    const Character* c = LocalPlayerCharacter();
    if (c == nullptr) return;
    Controllable* controlled = c->GetControllable();
    Controllable* unit = c->GetUnit();
    const bool spawnDisplay = IsSpawnDisplayShown();
    if (controlled != nullptr && unit != nullptr && !spawnDisplay) {
        if (FeedMapEvents(feed, map) != 0) return;
        FeedTeamEvents(feed, *c);
        GameObject* self = controlled->GetEntity();
        if (self == nullptr) return;
        // The scope and the HUD-hide toggle (the input manager's display switch) hide the read-outs.
        const bool scope = IsScopeDisplayOn(0);
        const bool hidden = OvInputManager::GetLcdViewFlag() != 0;
        if (scope != feed.scopeOn || hidden != feed.hudHidden) {
            ResetPlayerHudEvents(0);
            feed.scopeOn = scope;
            feed.hudHidden = hidden;
        }
        FeedStatisticEvents(feed, *c);
        FeedLockOnEvents(feed, *controlled, self);
        FeedMissileLockEvents(feed, *controlled, *self);
        FeedWeaponEvents(feed, *c, *controlled, self, 1);
        FeedWeaponEvents(feed, *c, *controlled, self, 2);
        const bool w = (feed.weapons[0].weapon == nullptr && feed.weapons[1].weapon == nullptr) || feed.scopeOn ||
                       feed.hudHidden;
        if (w != feed.weaponsDisabled) FireHudTrigger(P(w ? kHudWeaponsDisable : kHudWeaponsEnable));
        feed.weaponsDisabled = w;
        if (!feed.scopeOn) {
            FeedVehicleEvents(feed, *c);
            FeedEnergyEvents(feed, *c, *controlled);
        }
        if (GameObject* entity = unit->GetEntity(); entity != nullptr) {
            if (!feed.scopeOn) {
                FeedHealthEvents(feed, *c, *entity);
                FeedJetFuelEvents(feed, *entity);
            }
            FeedShieldGaugeEvents(feed, *self);
            FeedFlagEvents(feed, *c);
        }
        return;
    }
    DisableTeamHudEvents(0);
    if (feed.unitHealth != 0.0f || feed.vehicleHealth != 0.0f || spawnDisplay) ResetPlayerHudEventsAndDie(0);
}

}  // namespace

uint32_t HudBrightColour(uint32_t c) {
    const float r = static_cast<float>((c >> 16) & 0xFFu), g = static_cast<float>((c >> 8) & 0xFFu),
                b = static_cast<float>(c & 0xFFu);
    const float top = std::max({r, g, b});
    const float scale = top > 0.0f ? 382.5f / top : 0.0f;
    const auto channel = [scale](float v) { return static_cast<uint32_t>(std::clamp(v * scale, 0.0f, 255.0f)); };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

void UpdateHudGameEvents() {
    if (!AreHudGameEventsCreated()) return;
    if (IsHudFirstFeederRun()) {
        uint32_t hint = LevelHintKey(GetWorldName());
        if (hint == 0) hint = LevelHintKey(GetTerrainName());
        if (hint != 0) FireHudTrigger(GetHudGlobalEvent(kHudLevelHintText), static_cast<int32_t>(hint));
        FireHudTrigger(GetHudGlobalEvent(kHudInitialize));
        SetHudFirstFeederRunDone();
    }
    FireHudFloat(GetHudGlobalEvent(kHudTime), GetMissionTime());
    const HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(0);   // the player's map element, if any
    FeedTimers(map);
    FeedLocalPlayer(map);
}
