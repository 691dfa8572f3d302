// The per-frame feeders of the HUD game event catalogue (UpdateHudGameEvents,
// HudLevelServices.h): the level hint and "initialize" once after set-up,
// the mission time, the HUD timer and the mission clock.
#include <cstdio>

#include "Source/core/MissionSession.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudManager.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/Timer.h"
#include "base/Localize.h"
#include "base/NameHash.h"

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
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        Character* c = GetCharacter(i);
        if (c != nullptr && c->playerIndex == slot) return c;
    }
    return nullptr;
}

void FeedTimers() {
    Timer* timer = GetHudTimer();
    if (timer == nullptr) {
        // (the map element's mode, which also hides the timer, is not built)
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

}  // namespace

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
    FeedTimers();
}
