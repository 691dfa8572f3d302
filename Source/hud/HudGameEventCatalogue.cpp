/*
 * Creates the fixed set of HUD events and gives game code the helpers that fire them. Two tables
 * supply names and value types; creation stores each event at its table index, so the tables'
 * order must agree with the kHud index constants. The fire helpers skip an event that is null or
 * has no listener, then deliver synchronously with the value on the stack. The reset functions
 * fire disable triggers and bring the shared feed state back in step; they act for local player 0
 * alone, since the player events are made with the number 1.
 */
#include "Source/hud/HudGameEventCatalogue.h"

#include <cstdio>
#include <initializer_list>
#include <new>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/HudGameEvents.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/Entity.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"
#include "Source/objects/Timer.h"
#include "base/Log.h"
#include "base/Localize.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

// One table row. For player events the name is a printf format with one %d; for global events it
// is plain text.
struct EventSpec {
    const char* name;
    int32_t type;
};

// A row's position is the index GetHudGlobalEvent takes, so inserting or moving a row shifts the
// events behind it and the index constants must follow.
const EventSpec kGlobalEvents[kHudGlobalEventCount] = {
    {"objectivetimer", HUD::kEventFloat},          {"objectivetimer.disable", HUD::kEventTrigger},
    {"victorytimer", HUD::kEventFloat},            {"victorytimer.disable", HUD::kEventTrigger},
    {"defeattimer", HUD::kEventFloat},             {"defeattimer.disable", HUD::kEventTrigger},
    {"hintPopup", HUD::kEventValue},               {"hintPopup.disable", HUD::kEventTrigger},
    {"hintPopup.pageNumber", HUD::kEventText},     {"objectivePopup", HUD::kEventValue},
    {"objectivePopup.disable", HUD::kEventTrigger}, {"selectionPopup", HUD::kEventValue},
    {"selectionPopup.disable", HUD::kEventTrigger}, {"targetResetCommon", HUD::kEventValue},
    {"levelHintText", HUD::kEventTrigger},         {"initialize", HUD::kEventTrigger},
    {"time", HUD::kEventFloat},
};

// The per-player formats in creation order, weapon and team numbers in place.
const EventSpec kPlayerEvents[kHudPlayerEventCount] = {
    {"player%d.spawn", 1},
    {"player%d.die", 1},
    {"player%d.health", 3},
    {"player%d.healthDisable", 1},
    {"player%d.healthFraction", 4},
    {"player%d.bonusHealthFraction", 4},
    {"player%d.healthRegenPulseRate", 4},
    {"player%d.healthInVehicle", 3},
    {"player%d.healthInVehicleDisable", 1},
    {"player%d.healthInVehicleFraction", 4},
    {"player%d.hero.health", 3},
    {"player%d.hero.healthFraction", 4},
    {"player%d.hero.healthDisable", 1},
    {"player%d.vehicle.health", 3},
    {"player%d.vehicle.healthFraction", 4},
    {"player%d.vehicle.healthDisable", 1},
    {"player%d.vehicle.seatingMesh", 5},
    {"player%d.jetDisable", 1},
    {"player%d.jetFuelFraction", 4},
    {"player%d.jetFuelWarning", 4},
    {"player%d.jetFuelThreshold", 4},
    {"player%d.energy", 4},
    {"player%d.energyFraction", 4},
    {"player%d.energyOverburn", 4},
    {"player%d.energyRegenPulseRate", 4},
    {"player%d.energyDisable", 1},
    {"player%d.objectivelist.enable", 1},
    {"player%d.objectivelist.disable", 1},
    {"player%d.objectivesUpdated", 1},
    {"player%d.objectivesUpdated.disable", 1},
    {"player%d.objectiveDetails", 1},
    {"player%d.objectiveDetails.disable", 1},
    {"player%d.hintsAvailable", 1},
    {"player%d.hintsAvailable.disable", 1},
    {"player%d.pressSelectToReturn", 1},
    {"player%d.pressSelectToReturn.disable", 1},
    {"player%d.spaceAssaultStatus", 1},
    {"player%d.spaceAssaultStatus.disable", 1},
    {"player%d.vehicle.hackingTime", 4},
    {"player%d.vehicle.hackingTimeFraction", 8},
    {"player%d.vehicle.hackingTimeDisable", 1},
    {"player%d.vehicle.hackedTime", 4},
    {"player%d.vehicle.hackedTimeFraction", 8},
    {"player%d.vehicle.hackedTimeDisable", 1},
    {"player%d.weapon1.change", 3},
    {"player%d.weapon1.disable", 1},
    {"player%d.weapon1.totalAmmoBullets", 3},
    {"player%d.weapon1.totalAmmoFraction", 4},
    {"player%d.weapon1.totalClipBullets", 3},
    {"player%d.weapon1.totalClipFraction", 4},
    {"player%d.weapon1.ammoInfinite", 1},
    {"player%d.weapon1.heat", 4},
    {"player%d.weapon1.charge", 4},
    {"player%d.weapon1.refire", 4},
    {"player%d.weapon1.name", 8},
    {"player%d.weapon1.target.name", 8},
    {"player%d.weapon1.target.className", 8},
    {"player%d.weapon1.target.shieldName", 8},
    {"player%d.weapon1.target.health", 3},
    {"player%d.weapon1.target.healthFraction", 4},
    {"player%d.weapon1.target.disable", 1},
    {"player%d.weapon1.target.disableShieldName", 1},
    {"player%d.weapon1.target.teamColor", 7},
    {"player%d.weapon1.target.teamColorBright", 7},
    {"player%d.weapon1.target.hit", 1},
    {"player%d.weapon1.target.hitCritical", 1},
    {"player%d.weapon1.target.hitColor", 7},
    {"player%d.weapon1.reticule.disable", 1},
    {"player%d.weapon1.reticule.position", 9},
    {"player%d.weapon1.lockOnPosition", 9},
    {"player%d.weapon1.lockOnDisable", 1},
    {"player%d.weapon2.change", 3},
    {"player%d.weapon2.disable", 1},
    {"player%d.weapon2.totalAmmoBullets", 3},
    {"player%d.weapon2.totalAmmoFraction", 4},
    {"player%d.weapon2.totalClipBullets", 3},
    {"player%d.weapon2.totalClipFraction", 4},
    {"player%d.weapon2.ammoInfinite", 1},
    {"player%d.weapon2.heat", 4},
    {"player%d.weapon2.charge", 4},
    {"player%d.weapon2.refire", 4},
    {"player%d.weapon2.name", 8},
    {"player%d.weapon2.target.name", 8},
    {"player%d.weapon2.target.className", 8},
    {"player%d.weapon2.target.shieldName", 8},
    {"player%d.weapon2.target.health", 3},
    {"player%d.weapon2.target.healthFraction", 4},
    {"player%d.weapon2.target.disable", 1},
    {"player%d.weapon2.target.disableShieldName", 1},
    {"player%d.weapon2.target.teamColor", 7},
    {"player%d.weapon2.target.teamColorBright", 7},
    {"player%d.weapon2.target.hit", 1},
    {"player%d.weapon2.target.hitCritical", 1},
    {"player%d.weapon2.target.hitColor", 7},
    {"player%d.weapon2.reticule.disable", 1},
    {"player%d.weapon2.reticule.position", 9},
    {"player%d.weapon2.lockOnPosition", 9},
    {"player%d.weapon2.lockOnDisable", 1},
    {"player%d.weaponsOverheat", 1},
    {"player%d.weaponsEnable", 1},
    {"player%d.weaponsDisable", 1},
    {"player%d.map.hideCPs", 1},
    {"player%d.map.mode", 2},
    {"player%d.map.modeToggle", 1},
    {"player%d.map.enable", 1},
    {"player%d.map.disable", 1},
    {"player%d.map.spawn", 1},
    {"player%d.map.spawnLarge", 1},
    {"player%d.map.spawnLargeDisable", 1},
    {"player%d.index", 2},
    {"player%d.map.refreshTarget", 3},
    {"player%d.map.refreshPost", 3},
    {"player%d.map.refreshMarker", 3},
    {"player%d.targetResetPlayer", 3},
    {"player%d.spawnDisplay.enable", 1},
    {"player%d.spawnDisplay.disable", 1},
    {"player%d.spawnDisplay.message", 3},
    {"player%d.spawnDisplay.vehicle", 8},
    {"player%d.spawnDisplay.spawninfo", 8},
    {"player%d.tooltips", 3},
    {"player%d.tooltips.disable", 1},
    {"player%d.message", 8},
    {"player%d.message.color", 7},
    {"player%d.message.disable", 1},
    {"player%d.team1.points", 2},
    {"player%d.team1.pointsDisable", 1},
    {"player%d.team1.pointsText", 8},
    {"player%d.team1.reinforcements", 2},
    {"player%d.team1.reinforcementsFraction", 4},
    {"player%d.team1.reinforcementsDisable", 1},
    {"player%d.team1.texture", 6},
    {"player%d.team1.textureDisable", 1},
    {"player%d.team1.bleedRate", 4},
    {"player%d.team2.points", 2},
    {"player%d.team2.pointsDisable", 1},
    {"player%d.team2.pointsText", 8},
    {"player%d.team2.reinforcements", 2},
    {"player%d.team2.reinforcementsFraction", 4},
    {"player%d.team2.reinforcementsDisable", 1},
    {"player%d.team2.texture", 6},
    {"player%d.team2.textureDisable", 1},
    {"player%d.team2.bleedRate", 4},
    {"player%d.statistic.points", 2},
    {"player%d.statistic.pointsDelta", 8},
    {"player%d.statistic.kills", 2},
    {"player%d.statistic.killsDelta", 8},
    {"player%d.statistic.deaths", 2},
    {"player%d.statistic.deathsDelta", 8},
    {"player%d.statistic.heropoints", 2},
    {"player%d.statistic.heropointsDelta", 8},
    {"player%d.statistic.captures", 2},
    {"player%d.statistic.capturesDelta", 8},
    {"player%d.statistic.changed", 1},
    {"player%d.statistic.disable", 1},
    {"player%d.heroSelect.timerFraction", 4},
    {"player%d.heroSelect.timer", 4},
    {"player%d.heroSelect.message", 8},
    {"player%d.heroSelect.disable", 1},
    {"player%d.flag.friend.carried", 1},
    {"player%d.flag.friend.carried.disable", 1},
    {"player%d.flag.friend.carried.number", 2},
    {"player%d.flag.friend.carried.number.disable", 1},
    {"player%d.flag.friend.dropped", 1},
    {"player%d.flag.friend.dropped.disable", 1},
    {"player%d.flag.friend.dropped.number", 2},
    {"player%d.flag.friend.dropped.number.disable", 1},
    {"player%d.flag.player.carried", 1},
    {"player%d.flag.player.dropped", 1},
    {"player%d.flag.player.disable", 1},
    {"player%d.flag.enemy.carried", 1},
    {"player%d.flag.enemy.carried.disable", 1},
    {"player%d.flag.enemy.carried.number", 2},
    {"player%d.flag.enemy.carried.number.disable", 1},
    {"player%d.flag.enemy.dropped", 1},
    {"player%d.flag.enemy.dropped.disable", 1},
    {"player%d.flag.enemy.dropped.number", 2},
    {"player%d.flag.enemy.dropped.number.disable", 1},
    {"player%d.commandPost.charge", 4},
    {"player%d.commandPost.disable", 1},
    {"player%d.commandPost.color", 7},
    {"player%d.commandPost.disputeColor", 7},
    {"player%d.commandPost.disputeEnable", 1},
    {"player%d.commandPost.disputeDisable", 1},
    {"player%d.lockOnName", 8},
    {"player%d.lockOnClassName", 8},
    {"player%d.lockOnHealth", 3},
    {"player%d.lockOnHealthFraction", 4},
    {"player%d.lockOnDisable", 1},
    {"player%d.lockOnShieldName", 8},
    {"player%d.lockOnDisableShieldName", 1},
    {"player%d.lockOnDistance", 4},
    {"player%d.lockOnDirection", 9},
    {"player%d.lockOnDirectionDisable", 1},
    {"player%d.lockOnTeamColor", 7},
    {"player%d.lockOnFlagCarrier", 1},
    {"player%d.lockOnFlagCarrierDisable", 1},
    {"player%d.missileLock", 1},
    {"player%d.missileLockDisable", 1},
    {"player%d.missileLockDistance", 3},
    {"player%d.reticule.alpha", 4},
};

// Filled by CreateHudGameEvents and deleted by DeleteHudGameEvents; an entry is null before
// creation, after deletion, or when its event could not be allocated.
HUD::Event* s_global[kHudGlobalEventCount] = {};
bool s_created = false;
// True from each creation until SetHudFirstFeederRunDone is called, so a new set of events gets a
// first run of its own.
bool s_firstRun = true;
// What the displays were last told, for local player 0. Code that hides a display through its
// event has to reset the matching field here too.
HudPlayerFeed s_feed;
// Borrowed: this code stores and clears the pointer but does not delete the timer.
Timer* s_hudTimer = nullptr;

HUD::Event* P(int index) { return GetHudPlayerEvent(index); }
// An index out of range gives null, which the fire helpers accept, so callers need no check of
// their own.
HUD::Event* G(int index) { return GetHudGlobalEvent(index); }

// The character of a local player (its player slot), or null.
Character* LocalCharacter(int32_t localPlayer) {
    // The index is checked before it is turned into a player slot; the slot, not the local index,
    // is what characters carry in playerIndex.
    if (localPlayer < 0 || localPlayer >= GetLocalPlayerCount()) return nullptr;
    const int slot = GetLocalPlayerSlot(localPlayer);
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        Character* c = GetCharacter(i);
        if (c != nullptr && c->playerIndex == slot) return c;
    }
    return nullptr;
}

}  // namespace

// Creation fills the first kHudPlayerEventCount entries; entries beyond that stay null, and
// deletion walks the whole array.
HUD::Event* g_hudPlayerEvents[kHudPlayerEventSlots] = {};

void CreateHudGameEvents() {
    // A second call replaces the old set. Without the deletion the old events would stay in the
    // global list, and a search by name would find them before the new ones.
    if (s_created) DeleteHudGameEvents();
    s_firstRun = true;
    for (int i = 0; i < kHudGlobalEventCount; ++i)
        s_global[i] = HUD::Event::Create(kGlobalEvents[i].type, "%s", kGlobalEvents[i].name);
    // The table name is itself the format here, with player number 1: "player%d.energy" becomes
    // "player1.energy". Global names go through "%s" above because they are text, not formats.
    for (int i = 0; i < kHudPlayerEventCount; ++i)
        g_hudPlayerEvents[i] = HUD::Event::Create(kPlayerEvents[i].type, kPlayerEvents[i].name, 1);
    // The feed starts from its defaults, since nothing has been sent through the new events yet.
    s_feed = HudPlayerFeed();
    s_created = true;
}

// May be called twice or after a partly failed creation, because deleting null does nothing. Each
// event's destructor unlinks its listeners and frees its delayed firings, so no separate clean-up
// of those is needed here.
void DeleteHudGameEvents() {
    for (HUD::Event*& e : s_global) {
        delete e;
        e = nullptr;
    }
    for (HUD::Event*& e : g_hudPlayerEvents) {
        delete e;
        e = nullptr;
    }
    s_hudTimer = nullptr;
    s_feed = HudPlayerFeed();
    s_created = false;
}

bool AreHudGameEventsCreated() { return s_created; }

// For events whose memory is about to be discarded as a block: the pointers are cleared and no
// destructor runs. This covers just the two arrays; the global event list has its own
// Event::ForgetIn.
void ForgetHudGameEventsIn(const void* begin, const void* end) {
    bool any = false;
    auto forget = [&](HUD::Event*& event) {
        if (LiesInSpan(event, begin, end)) {
            event = nullptr;
            any = true;
        }
    };
    for (HUD::Event*& event : s_global) forget(event);
    for (HUD::Event*& event : g_hudPlayerEvents) forget(event);
    // One event in the span is enough to count the whole set as gone, so the timer and feed are
    // dropped and the next creation does not try to delete the set first. With no hit, all state
    // stays as it was.
    if (any) {
        s_hudTimer = nullptr;
        s_feed = HudPlayerFeed();
        s_created = false;
    }
}

HUD::Event* GetHudGlobalEvent(int index) {
    return index >= 0 && index < kHudGlobalEventCount ? s_global[index] : nullptr;
}

HudPlayerFeed& GetHudPlayerFeed() { return s_feed; }
bool IsHudFirstFeederRun() { return s_firstRun; }
void SetHudFirstFeederRunDone() { s_firstRun = false; }

namespace {

// A firing without listeners reaches nothing: the displays' per-frame disables cost no call chain.
bool Heard(const HUD::Event* event) { return event != nullptr && event->GetListenerCount() != 0; }

}  // namespace

// Nothing is kept for later: a value fired while no listener is attached is not delivered to one
// that attaches afterwards.
void FireHudInt(HUD::Event* event, int32_t value) {
    if (!Heard(event)) return;
    HUD::EventData d;
    d.SetInt(event, value);
    d.Fire();
}

void FireHudFloat(HUD::Event* event, float value) {
    if (!Heard(event)) return;
    HUD::EventData d;
    d.SetFloat(event, value);
    d.Fire();
}

void FireHudColor(HUD::Event* event, uint32_t colour) {
    if (!Heard(event)) return;
    HUD::EventData d;
    // The address is that of the by-value parameter, which lives until this function returns.
    // Delivery is synchronous, so listeners can read it in their callback but must copy the colour
    // to keep it.
    d.SetColor(event, &colour);
    d.Fire();
}

// The text is borrowed and not checked: a null text still reaches the listeners, as a null
// pointer.
void FireHudText(HUD::Event* event, const char16_t* text) { FireHudPointer(event, text); }

void FireHudVector(HUD::Event* event, float x, float y, float z) {
    // The array lives on this stack frame, so a listener must copy the three floats during its
    // callback.
    const float v[3] = {x, y, z};
    FireHudPointer(event, v);
}

void FireHudPointer(HUD::Event* event, const void* pointer) {
    if (!Heard(event)) return;
    HUD::EventData d;
    d.SetPointer(event, pointer);
    d.Fire();
}

// Services ---------------------------------------------------------------

void FireHudEvent(const char* name, float value) {
    if (!s_created || name == nullptr) return;
    // The name is hashed as given, so it must be the finished one, such as "player1.health". An
    // unknown name finds no event and FireHudNumber then does nothing. The search walks the event
    // list, so the indexed helpers are cheaper for frequent firing.
    FireHudNumber(HUD::Event::FindByHash(HashName(name)), value);
}

void FireToolTipHudEvent(int view, bool show, uint32_t textId) {
    // The cast keeps all 32 bits of the text id, and a listener gets the same id back from
    // GetValue. Hiding uses a separate event instead of an id of 0.
    if (show) FireHudInt(GetHudLocalPlayerEvent(view, kHudTooltips), static_cast<int32_t>(textId));
    else FireHudTrigger(GetHudLocalPlayerEvent(view, kHudTooltipsDisable), 0);
}

void FireHudNumber(HUD::Event* e, float value) {
    if (e == nullptr) return;
    switch (e->GetType()) {
    case HUD::kEventTrigger:
    case HUD::kEventCount:
    case HUD::kEventValue:
        // The fraction is cut off toward zero: 74.9 arrives as 74, and 0.5 sent to a trigger
        // arrives as 0, which reads as false.
        FireHudInt(e, static_cast<int32_t>(value));
        break;
    case HUD::kEventFloat:
        FireHudFloat(e, value);
        break;
    default:
        break;   // a number cannot stand for a pointer
    }
}

void FireHudDeathEvents(int32_t localPlayer) {
    if (localPlayer < 0) return;
    // The displays are disabled and the die event fired before the hint events are turned off.
    // Both calls ignore local players other than 0.
    ResetPlayerHudEventsAndDie(localPlayer);
    DisableObjectiveHintEvents(localPlayer);
}

void SetHudTimer(Timer* timer) {
    // The disable trigger fires just on the change from a timer to none. Swapping one timer for
    // another, or clearing twice, sends nothing more.
    if (s_hudTimer != nullptr && timer == nullptr) FireHudTrigger(G(kHudObjectiveTimerDisable));
    s_hudTimer = timer;
}

Timer* GetHudTimer() { return s_hudTimer; }

void PostHudMessage(int32_t localPlayer, const char16_t* text, const uint32_t* colour) {
    // Colour goes first: delivery is synchronous, so its listeners have already run when the text
    // arrives. With a null colour no colour event is sent.
    if (colour != nullptr) FireHudColor(GetHudLocalPlayerEvent(localPlayer, kHudMessageColor), *colour);
    FireHudText(GetHudLocalPlayerEvent(localPlayer, kHudMessage), text);
}

void ShowMessageTextToTeams(uint32_t textKeyHash, uint32_t teamMask, const uint32_t* colour) {
    SK_LOG(LOG_INFORM, "message %08x to teams 0x%08x", textKeyHash, teamMask);
    for (int32_t l = 0; l < GetLocalPlayerCount(); ++l) {
        const Character* c = LocalCharacter(l);
        // Bit n of the mask stands for team n: team 2 tests 1 << 2 = 4, so mask 0x6 reaches teams
        // 1 and 2. The & 31 keeps the shift within the word's width; a team of -1 tests bit 31.
        // Local players without a character get no message.
        if (c == nullptr || (teamMask & (1u << (static_cast<uint32_t>(c->team) & 31u))) == 0) continue;
        PostHudMessage(l, Localize(textKeyHash, false), colour);
    }
}

void SetTeamPointsVisible(int32_t team, bool visible) {
    for (int32_t l = 0; l < GetLocalPlayerCount(); ++l) {
        const Character* c = LocalCharacter(l);
        if (c == nullptr || l != 0) continue;   // the feeder state is local player 0's
        // In a network game the team comes from the net player record of the slot, otherwise from
        // the character.
        const int32_t own = IsNetworkGame() ? GetNetPlayerTeam(GetLocalPlayerSlot(l)) : c->team;
        // The feed is ordered by point of view, not by team number: entry 0 is the player's own
        // team, entry 1 the opponent. With own team 2, a call for team 1 changes entry 1. The
        // opponent is 2 for own team 1 and 1 for any other own team; calls for further teams
        // change nothing.
        if (team == own)
            s_feed.teams[0].pointsShown = visible;
        else if (team == (own == 1 ? 2 : 1))
            s_feed.teams[1].pointsShown = visible;
    }
}

bool IsTeamPointsVisible(int displayedTeam) {
    // Takes the display position, 1 for the own team and 2 for the opponent, not a team number.
    // Other values give false before the array is indexed.
    return displayedTeam >= 1 && displayedTeam <= 2 && s_feed.teams[displayedTeam - 1].pointsShown;
}

// Works in two halves that belong together: first the listeners are told to hide or go back to
// defaults, then the feed forgets what had been shown. Changing one half without the other would
// leave the feed describing displays that are no longer there.
void ResetPlayerHudEvents(int32_t localPlayer) {
    if (localPlayer != 0) return;
    for (int i : {kHudHealthDisable, kHudHealthInVehicleDisable, kHudJetDisable, kHudEnergyDisable,
                  kHudVehicleHealthDisable, kHudHeroHealthDisable, kHudVehicleHackingTimeDisable,
                  kHudVehicleHackedTimeDisable})
        FireHudTrigger(P(i));
    for (int slot = 0; slot < 2; ++slot) {
        // The weapon2 rows repeat the weapon1 rows in the same order, 27 per weapon, so adding one
        // block's length to a weapon1 index gives the same event of weapon2. A row added to one
        // block must be added to the other.
        const int w = slot * kHudWeaponEventCount;
        FireHudTrigger(P(kHudWeapon1Disable + w));
        FireHudTrigger(P(kHudWeapon1ReticuleDisable + w));
        // The target's team colours have no disable event, so they are set to the default colour
        // instead.
        FireHudColor(P(kHudWeapon1TargetTeamColor + w), kHudDefaultColor);
        FireHudColor(P(kHudWeapon1TargetTeamColorBright + w), kHudDefaultColor);
        FireHudTrigger(P(kHudWeapon1TargetDisable + w));
        FireHudTrigger(P(kHudWeapon1TargetDisableShieldName + w));
        FireHudTrigger(P(kHudWeapon1LockOnDisable + w));
    }
    for (int i : {kHudWeaponsDisable, kHudFlagFriendCarriedDisable, kHudFlagFriendCarriedNumberDisable,
                  kHudFlagFriendDroppedDisable, kHudFlagFriendDroppedNumberDisable, kHudFlagEnemyCarriedDisable,
                  kHudFlagEnemyCarriedNumberDisable, kHudFlagEnemyDroppedDisable, kHudFlagEnemyDroppedNumberDisable,
                  kHudFlagPlayerDisable, kHudStatisticDisable, kHudLockOnDisable, kHudLockOnDisableShieldName,
                  kHudLockOnDirectionDisable, kHudMissileLockDisable})
        FireHudTrigger(P(i));
    HudPlayerFeed& f = s_feed;
    // The target references are cleared as well as the numbers, so the feed does not go on
    // pointing at objects the player had aimed at or locked.
    for (HudPlayerFeed::Weapon& w : f.weapons) {
        w.ammoFraction = -1.0f;
        w.clipFill = -1.0f;
        w.target.Set(nullptr);
        w.targetHandle = 0;
        w.targetHealth = -1.0f;
        w.reticuleShown = false;
        w.lockedTarget.Set(nullptr);
    }
    f.unitHealth = f.vehicleHealth = -1.0f;
    f.jetInUse = false;
    f.jetFuel = -1.0f;
    f.shieldGaugeInUse = false;
    f.shield = -1.0f;
    f.energyInUse = false;
    f.energy = -1.0f;
    f.inVehicle = false;
    f.teamIndex = -1;
    // True, unlike the flags around it, because the weapons' disable trigger was fired above.
    f.weaponsDisabled = true;
    f.hero = false;
    f.friendCarried = f.friendDropped = f.enemyCarried = f.enemyDropped = 0;
    f.playerCarries = false;
    f.hackedTimeShown = f.hackingTimeShown = false;
    f.lockOnTarget.Set(nullptr);
    f.lockOnHealth = -1.0f;
    f.reticuleAlpha = -1.0f;
    f.directionShown = 0;
    f.flagCarrierShown = f.missileWarningShown = false;
}

void ResetPlayerHudEventsAndDie(int32_t localPlayer) {
    if (localPlayer != 0) return;
    ResetPlayerHudEvents(localPlayer);
    // Fired last, so that listeners of the die event run after the displays have been disabled and
    // the feed reset.
    FireHudTrigger(P(kHudDie));
}

void DisableTeamHudEvents(int32_t localPlayer) {
    if (localPlayer != 0) return;
    for (int t = 0; t < 2; ++t) {
        // Team 2's rows follow team 1's in the same order, 9 per team, so the offset turns a team
        // 1 index into the team 2 one.
        const int o = t * kHudTeamEventCount;
        FireHudTrigger(P(kHudTeam1TextureDisable + o));
        FireHudTrigger(P(kHudTeam1PointsDisable + o));
        FireHudTrigger(P(kHudTeam1ReinforcementsDisable + o));
        // The remembered numbers are replaced along with the disables. pointsShown is left alone,
        // so a choice made through SetTeamPointsVisible outlasts this call.
        s_feed.teams[t].points = -99999;
        s_feed.teams[t].reinforcements = -1;
        s_feed.teams[t].bleedRate = -1.0f;
    }
}

void DisableObjectiveHintEvents(int32_t localPlayer) {
    if (localPlayer != 0) return;
    FireHudTrigger(P(kHudPressSelectToReturnDisable));
    FireHudTrigger(P(kHudObjectiveDetailsDisable));
    FireHudTrigger(P(kHudHintsAvailableDisable));
}

// Hides the player's displays, map, tooltips and objective timer. The team displays go just on
// request, as they have their own feed entries to reset.
void HideHudForPlayer(int32_t localPlayer, bool alsoTeams) {
    if (localPlayer != 0) return;
    ResetPlayerHudEvents(localPlayer);
    if (alsoTeams) DisableTeamHudEvents(localPlayer);
    FireHudTrigger(P(kHudMapDisable));
    FireHudTrigger(P(kHudTooltipsDisable));
    s_feed.mapMode = 3;   // the next feeder run sees a change
    // Only the display is told; the timer set by SetHudTimer stays registered.
    FireHudTrigger(G(kHudObjectiveTimerDisable));
}

void HudPlayerDied(GameObject* controlledObject) {
    if (controlledObject == nullptr) return;
    const Controllable* object = controlledObject->GetControllable();
    for (int32_t l = 0; l < GetLocalPlayerCount(); ++l) {
        const Character* c = LocalCharacter(l);
        // Either pointer may match, the object the character controls or its unit, so the death of
        // each is recognised. An object without a Controllable matches nobody.
        if (c == nullptr || object == nullptr || (c->GetControllable() != object && c->GetUnit() != object)) continue;
        FireHudDeathEvents(l);
        // The first matching local player ends the search, so one death fires one set of events.
        return;
    }
}

void GetTargetNames(KtlHandleRef<GameObject>& target, const char16_t** pilotName, char16_t (&className)[256]) {
    *pilotName = nullptr;
    // Both outputs are emptied first, so the early returns below leave a null pilot name and an
    // empty class name. The pilot name is borrowed from the character; the class name is copied
    // into the caller's buffer.
    className[0] = 0;
    GameObject* object = target.Get();
    if (object == nullptr) return;
    if (const Controllable* c = object->GetControllable())
        if (const Character* pilot = c->GetCharacter()) *pilotName = pilot->GetName();
    const EntityClass* cls = object->GetClass();
    const char16_t* wide = cls != nullptr ? cls->displayName : nullptr;
    if (wide == nullptr) return;
    char narrow[256];
    int n = 0;
    // The display name serves as a localization key, so it is narrowed to 8-bit characters for
    // hashing. Stopping at 255 leaves room for the terminator in the 256-byte buffer; a longer
    // name is hashed from its first 255 characters.
    for (; wide[n] != 0 && n < 255; ++n) narrow[n] = static_cast<char>(wide[n]);
    narrow[n] = 0;
    const char16_t* text = Localize(HashName(narrow), true);
    // If the look-up gives null, the class's display name itself is used.
    if (text == nullptr) text = wide;
    int i = 0;
    // Cut at 255 characters, so that the terminator fits even for the longest text.
    for (; text[i] != 0 && i < 255; ++i) className[i] = text[i];
    className[i] = 0;
}
