// The HUD game event catalogue: its 217 events by name, type and creation
// order, the services that fire them (the HUD timer, messages, resets, a
// local player's death), FireHudEvent by name, and the feeders' first run,
// time and timers.
#include <gtest/gtest.h>

#include <string>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/HudGameEvents.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/Timer.h"
#include "base/NameHash.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

using HudCatalogue = HudFixture;

// The first 17 events, index 0 to 16, belong to no player; player 1's 200 follow from 17 in the
// order of the kHud constants. A constant is therefore also an offset: its event stands at 17 plus
// its value, and the last one at 216.
TEST_F(HudCatalogue, HoldsTheNamedEventsOfPlayerOneInCreationOrder) {
    ASSERT_EQ(HUD::Event::GetCount(), 217u);
    const HUD::Event* hit = HUD::Event::FindByHash(HashName("player1.weapon2.target.hitColor"));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetType(), HUD::kEventColor);
    EXPECT_EQ(hit, GetHudPlayerEvent(kHudWeapon2TargetHitColor));
    EXPECT_EQ(HUD::Event::FindByHash(HashName("player2.health")), nullptr);
    struct Case {
        int index;   // in creation order
        const char* name;
        int32_t type;
    };
    const Case cases[] = {
        {0, "objectivetimer", HUD::kEventFloat},
        {15, "initialize", HUD::kEventTrigger},
        {16, "time", HUD::kEventFloat},
        {17, "player1.spawn", HUD::kEventTrigger},
        {17 + kHudVehicleSeatingMesh, "player1.vehicle.seatingMesh", HUD::kEventMesh},
        {17 + kHudWeapon1Change, "player1.weapon1.change", HUD::kEventValue},
        {17 + kHudWeapon2ReticulePosition, "player1.weapon2.reticule.position", HUD::kEventPosition},
        {17 + kHudTeam2Texture, "player1.team2.texture", HUD::kEventTexture},
        {17 + kHudStatisticKillsDelta, "player1.statistic.killsDelta", HUD::kEventText},
        {17 + kHudLockOnTeamColor, "player1.lockOnTeamColor", HUD::kEventColor},
        {216, "player1.reticule.alpha", HUD::kEventFloat},
    };
    // Copies the linked list into an array so the cases can look an event up by its creation
    // index.
    std::vector<const HUD::Event*> order;
    for (const HUD::Event* e = HUD::Event::First(); e != nullptr; e = e->Next()) order.push_back(e);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops here on a short list, as the next lines would read past its end.
        ASSERT_LT(static_cast<size_t>(c.index), order.size());
        EXPECT_STREQ(order[c.index]->GetName(), c.name);
        EXPECT_EQ(order[c.index]->GetType(), c.type);
    }
    EXPECT_EQ(kHudWeaponEventCount, 27);
    EXPECT_EQ(kHudTeamEventCount, 9);
}

// The disable marks the change from a timer to none. Clearing when nothing is set, at the start
// and the second time in a row, sends nothing, which leaves one call.
TEST_F(HudCatalogue, ClearingTheHudTimerFiresItsDisableOnce) {
    HudProbe disable;
    ASSERT_TRUE(disable.Attach("objectivetimer.disable"));
    SetHudTimer(nullptr);
    EXPECT_EQ(disable.calls, 0) << "no timer was set";
    Timer* t = CreateTimer("tst_hud_timer");
    ASSERT_NE(t, nullptr);
    SetHudTimer(t);
    SetHudTimer(nullptr);
    SetHudTimer(nullptr);
    EXPECT_EQ(disable.calls, 1);
    // Set again so that this time the timer's own end, not a call with null, has to clear it and
    // send the second disable.
    SetHudTimer(t);
    ClearTimerTable();   // the timer's end clears it
    EXPECT_EQ(GetHudTimer(), nullptr);
    EXPECT_EQ(disable.calls, 2);
}

// The mission clock cleared (a script's SetVictoryTimer(nil) and the like)
// disables both clock displays; a clock that is set fires nothing.
TEST_F(HudCatalogue, ClearingTheMissionClockDisablesTheDefeatAndVictoryTimers) {
    HudProbe defeat, victory;
    ASSERT_TRUE(defeat.Attach("defeattimer.disable"));
    ASSERT_TRUE(victory.Attach("victorytimer.disable"));
    Timer* t = CreateTimer("tst_clock_timer");
    ASSERT_NE(t, nullptr);
    SetMissionClock(t, 1, 0);
    // One sum checks both displays: setting a clock must fire neither.
    EXPECT_EQ(defeat.calls + victory.calls, 0);
    SetMissionClock(nullptr, 1, 0);
    EXPECT_EQ(defeat.calls, 1);
    EXPECT_EQ(victory.calls, 1);
    EXPECT_EQ(defeat.last.AsInt(), 1);
    // The clock and the timer table are global, so both are emptied for the next test.
    ResetMissionClock();
    ClearTimerTable();
}

// With no HUD timer the feeder sends the timer's disable in each run; with one it sends the
// timer's value plus half a second: 0.3 goes out as 0.8 and -0.6 as -0.1.
TEST_F(HudCatalogue, TheFeedersFireTheLevelHintInitializeTimeAndTheTimer) {
    HudProbe init, time, timer, disable;
    ASSERT_TRUE(init.Attach("initialize"));
    ASSERT_TRUE(time.Attach("time"));
    ASSERT_TRUE(timer.Attach("objectivetimer"));
    ASSERT_TRUE(disable.Attach("objectivetimer.disable"));
    UpdateHudGameEvents();
    UpdateHudGameEvents();
    EXPECT_EQ(init.calls, 1) << "once after set-up";
    EXPECT_EQ(time.calls, 2);
    EXPECT_EQ(disable.calls, 2) << "no HUD timer: disabled every frame";
    Timer* t = CreateTimer("tst_feeder_timer");
    t->SetValue(0.3f);
    SetHudTimer(t);
    UpdateHudGameEvents();
    EXPECT_FLOAT_EQ(timer.last.GetFloatBits(), 0.8f);
    t->SetValue(-0.6f);
    // Drops the two calls of the first two runs, so the 1 below is the run-out alone.
    disable.calls = 0;
    UpdateHudGameEvents();
    EXPECT_EQ(disable.calls, 1) << "the timer ran out and was cleared";
    EXPECT_EQ(GetHudTimer(), nullptr);
    EXPECT_FLOAT_EQ(timer.last.GetFloatBits(), -0.1f) << "still sent in that frame";
    ClearTimerTable();
}

// The number is fitted to the event's type: 75.9 reaches health as 75, cut and not rounded, while
// healthFraction keeps 0.5. Names match in any case, and a text or an unknown name is passed over
// without effect.
TEST_F(HudCatalogue, FireHudEventByNameReachesItsListeners) {
    HudProbe spawn, health, fraction;
    ASSERT_TRUE(spawn.Attach("player1.spawn"));
    ASSERT_TRUE(health.Attach("player1.health"));
    ASSERT_TRUE(fraction.Attach("player1.healthFraction"));
    FireHudEvent("player1.spawn", 1.0f);
    FireHudEvent("PLAYER1.HEALTH", 75.9f);
    FireHudEvent("player1.healthFraction", 0.5f);
    FireHudEvent("player1.message", 3.0f);   // a text: no number stands for it
    FireHudEvent("no.such.event", 1.0f);
    EXPECT_EQ(spawn.calls, 1);
    EXPECT_EQ(health.last.AsInt(), 75);
    EXPECT_FLOAT_EQ(fraction.last.AsFloat(), 0.5f);
}

TEST_F(HudCatalogue, ADeathResetsThePlayersHudAndFiresDie) {
    HudProbe die, weapon2, colour, hints;
    ASSERT_TRUE(die.Attach("player1.die"));
    ASSERT_TRUE(weapon2.Attach("player1.weapon2.disable"));
    ASSERT_TRUE(colour.Attach("player1.weapon1.target.teamColor"));
    ASSERT_TRUE(hints.Attach("player1.hintsAvailable.disable"));
    // Values that differ from their reset state, so the -1 in each field afterwards shows that the
    // death cleared the feed and did not just fire events.
    GetHudPlayerFeed().unitHealth = 50.0f;
    GetHudPlayerFeed().teamIndex = 2;
    FireHudDeathEvents(-1);   // not a local player
    FireHudDeathEvents(1);    // a second local player has no events
    EXPECT_EQ(die.calls, 0);
    FireHudDeathEvents(0);
    EXPECT_EQ(die.calls, 1);
    EXPECT_EQ(weapon2.calls, 1);
    EXPECT_EQ(hints.calls, 1);
    // Asserted as exactly one call because the colour read next is the one kept from it.
    ASSERT_EQ(colour.calls, 1);
    EXPECT_EQ(colour.colour, 0xFFFFFFFFu);
    EXPECT_EQ(GetHudPlayerFeed().unitHealth, -1.0f);
    EXPECT_EQ(GetHudPlayerFeed().teamIndex, -1);
    EXPECT_TRUE(GetHudPlayerFeed().weaponsDisabled);
}

TEST_F(HudCatalogue, MessagesHideAndTeamResets) {
    HudProbe message, colour, mapOff, points;
    ASSERT_TRUE(message.Attach("player1.message"));
    ASSERT_TRUE(colour.Attach("player1.message.color"));
    ASSERT_TRUE(mapOff.Attach("player1.map.disable"));
    ASSERT_TRUE(points.Attach("player1.team2.pointsDisable"));
    const uint32_t red = 0xFFDF2020u;
    PostHudMessage(0, u"hello", &red);
    ASSERT_EQ(message.calls, 1);
    EXPECT_EQ(message.text, u"hello");
    EXPECT_EQ(colour.colour, red);
    // A null colour sends the text alone, so the colour count stays at 1 after the second message.
    PostHudMessage(0, u"plain", nullptr);
    EXPECT_EQ(colour.calls, 1);
    ShowMessageTextToTeams(HashName("tst.key"), 0, &red);   // a mask of 0 reaches nobody
    EXPECT_EQ(message.calls, 2);
    // The array counts from 0 while the event names count from 1: entry 1 is player1.team2. The 40
    // makes its reset to -99999 visible.
    GetHudPlayerFeed().teams[1].points = 40;
    HideHudForPlayer(0, true);
    EXPECT_EQ(mapOff.calls, 1);
    EXPECT_EQ(points.calls, 1);
    EXPECT_EQ(GetHudPlayerFeed().mapMode, 3);
    EXPECT_EQ(GetHudPlayerFeed().teams[1].points, -99999);
}

}  // namespace
