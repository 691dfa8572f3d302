// The health and ammunition feeders through UpdateHudGameEvents: the local
// player's unit health as a number, a fraction and a bonus (spawn first after
// a reset), the rounds of weapon slot 1 from its ammunition counter, the
// infinite weapon, a low clip fed every frame, the profile's reticule alpha
// every frame per weapon slot, and the reset and "die" every frame while the
// player has no unit; both teams' numbers, the statistics with their signed
// deltas, and the flag counts; a weapon's heat and refire, its target and
// hits, a flyer's lock-on and missile warning, the hacked time, the jet pack,
// the map toggle and the large map.
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "Graphics/interface/RedInterface.h"
#include "Source/core/PlayerProfile.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudManager.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Team.h"
#include "Source/posts/FlagItem.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/TargetTracker.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/MissionRules.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "support/FedUnit.h"
#include "support/LocaleTexts.h"
#include "support/ObjectWorldTest.h"

namespace {

// Every firing of the player's events by name, with the last value as a float.
struct EventLog {
    // One per event, held by unique_ptr so that its address stays valid when the vector grows: the
    // address is the callback's context. The pointer back to the log means the log must not move
    // either.
    struct Probe {
        HUD::EventListener listener;
        std::string name;
        EventLog* log = nullptr;
    };
    std::map<std::string, int> calls;
    // Indexing this map gives 0 for an event that has not fired, so where 0 is expected it is
    // Calls that tells a sent 0 from silence.
    std::map<std::string, float> last;
    // Copies of what the events point at, so they can be compared after the fire, when the
    // sender's data may have changed.
    std::map<std::string, std::u16string> texts;
    std::map<std::string, uint32_t> colours;
    std::map<std::string, std::array<float, 3>> vectors;
    std::vector<std::unique_ptr<Probe>> probes;
    // Names in firing order across the events, which the separate maps cannot show.
    std::vector<std::string> order;

    // Takes the events that exist at the time of the call, so it has to run after the HUD's
    // set-up; an event created later goes unrecorded.
    void AttachAll() {
        for (HUD::Event* e = HUD::Event::First(); e != nullptr; e = e->Next()) {
            auto p = std::make_unique<Probe>();
            p->name = e->GetName();
            p->log = this;
            p->listener.Init(
                [](const HUD::EventData& d, void* c) {
                    auto* probe = static_cast<Probe*>(c);
                    ++probe->log->calls[probe->name];
                    // A float event is read by its bits, the other types through AsFloat, which
                    // turns whole numbers into floats and gives 0 for a colour or a text.
                    probe->log->last[probe->name] = d.GetEvent()->GetType() == HUD::kEventFloat ? d.GetFloatBits() : d.AsFloat();
                    probe->log->order.push_back(probe->name);
                    const int type = d.GetEvent()->GetType();
                    if (type == HUD::kEventText && d.GetPointer() != nullptr)
                        probe->log->texts[probe->name] = static_cast<const char16_t*>(d.GetPointer());
                    if (type == HUD::kEventColor && d.GetPointer() != nullptr)
                        probe->log->colours[probe->name] = *static_cast<const uint32_t*>(d.GetPointer());
                    if (type == HUD::kEventPosition && d.GetPointer() != nullptr) {
                        const auto* v = static_cast<const float*>(d.GetPointer());
                        probe->log->vectors[probe->name] = {v[0], v[1], v[2]};
                    }
                },
                p.get());
            HUD::EventListener::AttachByName(e->GetName(), &p->listener);
            probes.push_back(std::move(p));
        }
    }
    // Drops the recordings and keeps the probes attached, so the next update can be read by
    // itself.
    void Clear() {
        calls.clear();
        last.clear();
        texts.clear();
        colours.clear();
        vectors.clear();
        order.clear();
    }
    int Calls(const char* name) const {
        auto it = calls.find(name);
        return it != calls.end() ? it->second : 0;
    }
};

class HudHealthAmmoFeed : public ObjectWorldTest {
protected:
    // The HUD is set up before the probes attach, because its events must exist, and one update
    // runs in between so that the first-run events stay out of the log. The unit is made here but
    // not given to the character before Spawn, which leaves a player without a unit for the tests
    // that want one.
    void SetUp() override {
        ObjectWorldTest::SetUp();
        RedInterface::Screen().SetScreenSize(640, 480);
        HUD::Manager::Setup();
        UpdateHudGameEvents();   // the first run's "initialize"
        events.AttachAll();
        character = Character::TakeFreeRecord();   // record 0, in use
        ASSERT_NE(character, nullptr);
        // Team 1 in local slot 0: the tests count team 1 as the player's own side and team 2 as
        // the enemy.
        character->Setup(1, u"tst_player", GetLocalPlayerSlot(0));
        rifleClass = std::make_unique<WeaponClass>(HashName("tst_feed_rifle"));
        // The rounds expected below rest on this: four clips of 30 are 120 rounds.
        rifleClass->ammoData.clipSize = 30;
        unit = std::make_unique<FedUnit>(cls.get());
    }
    // Order matters. The character lets go of the unit before it is deleted, the listeners are
    // unlinked while their events still exist, and the rifle ends by an explicit destructor call
    // because it was built in place. Its counter goes with it, after which the pool can be
    // released.
    void TearDown() override {
        character->SetUnit(nullptr);
        unit.reset();
        events.probes.clear();
        HUD::Manager::Teardown();
        RedInterface::Screen().SetScreenSize(0, 0);
        Character::ResetAll();
        if (rifle != nullptr) rifle->~Weapon();
        rifle = nullptr;
        ammo = nullptr;   // the weapon held the only reference
        GetAmmoCounterPool().Release();
        ObjectWorldTest::TearDown();
    }
    void ReleaseTestObjects() override { rifleClass.reset(); }
    // Links both ways, since the character refers to its unit and the unit to its character; the
    // health is in place before the link.
    void Spawn(float health, float maximum) {
        unit->SetMaxHealth(maximum);
        unit->SetHealth(health, false);
        character->SetUnit(unit.get());
        unit->SetCharacter(character);
    }
    // The clips include the one in the weapon, and fill is the share of that clip still loaded, so
    // 4 and 1.0 mean 30 rounds loaded and three clips in stock. The counter belongs to the weapon
    // from SetAmmoCounter on, so a test must not free it. Call this once per test, as the storage
    // holds one weapon.
    void ArmRifle(int32_t clips, float fill) {
        rifle = new (rifleStore) Weapon();   // in place: weapons otherwise come from their pool
        rifle->SetClass(rifleClass.get());
        ammo = new (std::nothrow) AmmoCounter(&rifleClass->ammoData, clips);
        ASSERT_NE(ammo, nullptr);
        ammo->SetClip(fill);
        rifle->SetAmmoCounter(ammo);
        unit->weapons[0] = rifle;
    }

    std::unique_ptr<FedUnit> unit;
    EventLog events;
    Character* character = nullptr;
    std::unique_ptr<WeaponClass> rifleClass;
    // Raw storage of the right size and alignment, so the weapon's life is controlled by hand:
    // placement new in ArmRifle, the destructor in TearDown.
    alignas(Weapon) unsigned char rifleStore[sizeof(Weapon)];
    Weapon* rifle = nullptr;
    AmmoCounter* ammo = nullptr;
};

TEST_F(HudHealthAmmoFeed, HealthGoesOutAsNumberFractionAndBonusSpawnFirst) {
    Spawn(100.0f, 100.0f);
    UpdateHudGameEvents();
    ASSERT_EQ(events.Calls("player1.spawn"), 1);
    const auto spawnAt = std::find(events.order.begin(), events.order.end(), "player1.spawn");
    const auto healthAt = std::find(events.order.begin(), events.order.end(), "player1.health");
    EXPECT_LT(spawnAt, healthAt) << "spawn before the value";
    EXPECT_FLOAT_EQ(events.last["player1.health"], 100.0f);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.health"), 0) << "no change, nothing sent";

    struct Case {
        float health, maximum;
        float number, fraction, bonus;
    };
    // The number drops the fraction, 99.6 to 99, while healthFraction keeps 0.996. The bonus is
    // the share above the maximum, held to 1: 150 of 100 gives 0.5 and 250 of 100 gives 1.0, not
    // 1.5. A negative health counts as 0.
    const Case cases[] = {
        {99.6f, 100.0f, 99.0f, 0.996f, 0.0f},
        {150.0f, 100.0f, 150.0f, 1.5f, 0.5f},
        {250.0f, 100.0f, 250.0f, 2.5f, 1.0f},
        {-3.0f, 100.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        unit->SetMaxHealth(c.maximum);
        unit->SetHealth(c.health, false);
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.spawn"), 0);
        EXPECT_FLOAT_EQ(events.last["player1.health"], c.number);
        EXPECT_FLOAT_EQ(events.last["player1.healthFraction"], c.fraction);
        EXPECT_FLOAT_EQ(events.last["player1.bonusHealthFraction"], c.bonus);
    }
    // Reads the log of the last case, where the health was -3; the Clear comes afterwards.
    EXPECT_GE(events.Calls("player1.die"), 1) << "health 0 resets and dies";
    // The reset at health 0 made the feeder forget what it had sent, so 50 counts as a new spawn.
    unit->SetHealth(50.0f, false);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.spawn"), 1) << "the first value after a reset";
}

TEST_F(HudHealthAmmoFeed, WithoutAUnitTheResetAndDieFireEveryFrame) {
    // The fixture's unit exists but is not the character's. The reset does not wait for a change
    // here: each cleared frame holds one die and one disable, and no health.
    for (int frame = 0; frame < 3; ++frame) {
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.die"), 1) << frame;
        EXPECT_EQ(events.Calls("player1.healthDisable"), 1) << frame;
        EXPECT_EQ(events.Calls("player1.health"), 0);
    }
}

TEST_F(HudHealthAmmoFeed, TheRiflesRoundsAndALowClipEveryFrame) {
    Spawn(100.0f, 100.0f);
    ArmRifle(4, 1.0f);   // a full clip and three in stock
    UpdateHudGameEvents();
    // Clip and stock are counted together in the ammo total: one clip of 30 loaded and three more
    // make 120, and both fractions are 1 at full.
    EXPECT_FLOAT_EQ(events.last["player1.weapon1.totalClipBullets"], 30.0f);
    EXPECT_FLOAT_EQ(events.last["player1.weapon1.totalAmmoBullets"], 120.0f);
    EXPECT_FLOAT_EQ(events.last["player1.weapon1.totalClipFraction"], 1.0f);
    EXPECT_FLOAT_EQ(events.last["player1.weapon1.totalAmmoFraction"], 1.0f);
    EXPECT_EQ(events.Calls("player1.weapon1.ammoInfinite"), 0);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.weapon1.totalClipBullets"), 0) << "a full clip unchanged sends nothing";

    // 9 of 30 rounds count as a low clip, and all four ammunition events are then sent each frame
    // without a change.
    ammo->SetClip(0.3f);
    for (int frame = 0; frame < 2; ++frame) {
        events.Clear();
        UpdateHudGameEvents();
        for (const char* e : {"player1.weapon1.totalClipBullets", "player1.weapon1.totalClipFraction",
                              "player1.weapon1.totalAmmoBullets", "player1.weapon1.totalAmmoFraction"})
            EXPECT_EQ(events.Calls(e), 1) << e << " frame " << frame;
        EXPECT_FLOAT_EQ(events.last["player1.weapon1.totalClipBullets"], 9.0f);
    }

    // A stock past 32 bits of rounds is held to the range.
    ammo->SetMaximum(1e12f);
    // 1e11 is past the largest 32-bit integer even before it is multiplied by 30 rounds a clip;
    // the maximum goes up first so that the stock lies below it.
    ammo->SetStock(1e11f);
    events.Clear();
    UpdateHudGameEvents();
    // As a float this literal is 2147483648, the nearest value a float can hold, so the check is
    // on the top of the range and not on the last unit.
    EXPECT_FLOAT_EQ(events.last["player1.weapon1.totalAmmoBullets"], 2147483647.0f);
}

TEST_F(HudHealthAmmoFeed, TheProfilesReticuleAlphaGoesOutForBothSlotsEveryFrameWhileThePlayerHasAUnit) {
    PlayerProfile* profile = character->GetProfile();
    ASSERT_NE(profile, nullptr) << "local player 0 plays with profile 0";
    const float saved = profile->reticuleAlpha;
    profile->reticuleAlpha = 0.25f;
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.reticule.alpha"), 0) << "no unit, no reticule";
    Spawn(100.0f, 100.0f);
    ArmRifle(4, 1.0f);
    for (int frame = 0; frame < 2; ++frame) {
        events.Clear();
        UpdateHudGameEvents();
        // Two calls a frame, one for each weapon slot, though slot 1 alone holds a weapon.
        EXPECT_EQ(events.Calls("player1.reticule.alpha"), 2) << "frame " << frame;
        EXPECT_FLOAT_EQ(events.last["player1.reticule.alpha"], 0.25f);
    }
    profile->reticuleAlpha = 0.8f;   // an options change shows in the next frame
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_FLOAT_EQ(events.last["player1.reticule.alpha"], 0.8f);
    profile->reticuleAlpha = saved;
}

TEST_F(HudHealthAmmoFeed, AnInfiniteWeaponSendsMinusOneAndAmmoInfinite) {
    Spawn(100.0f, 100.0f);
    rifleClass->ammoData.clipSize = AmmoData::kUnlimited;
    ArmRifle(4, 1.0f);
    UpdateHudGameEvents();
    EXPECT_FLOAT_EQ(events.last["player1.weapon1.totalAmmoBullets"], -1.0f);
    EXPECT_FLOAT_EQ(events.last["player1.weapon1.totalClipBullets"], -1.0f);
    EXPECT_GE(events.Calls("player1.weapon1.ammoInfinite"), 1);
}

// Both displayed teams: reinforcements once per change, the bleed rate's
// reciprocal (none bleeding: the largest float), points with their goal
// while the script shows them.
TEST_F(HudHealthAmmoFeed, BothTeamsNumbersGoOutOncePerChange) {
    CreateTeams();
    Team* own = Team::GetByIndex(1);
    Team* other = Team::GetByIndex(2);
    ASSERT_NE(own, nullptr);
    // 37 of 50 left gives the fraction 0.74; team 2's unlimited count goes out as that constant
    // itself.
    own->SetStartingReinforcements(50);
    own->SetReinforcementCount(37);
    other->SetStartingReinforcements(Team::kUnlimited);
    // The event carries the reciprocal, 1 / 0.5 = 2. Team 1 has no rate set, and instead of a
    // division by 0 the largest float is sent.
    other->SetBleedRate(0.5f);
    Spawn(100.0f, 100.0f);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.team1.reinforcements"), 1);
    EXPECT_FLOAT_EQ(events.last["player1.team1.reinforcements"], 37.0f);
    EXPECT_FLOAT_EQ(events.last["player1.team1.reinforcementsFraction"], 0.74f);
    EXPECT_FLOAT_EQ(events.last["player1.team1.bleedRate"], FLT_MAX) << "no bleeding";
    EXPECT_FLOAT_EQ(events.last["player1.team2.reinforcements"], static_cast<float>(Team::kUnlimited));
    EXPECT_FLOAT_EQ(events.last["player1.team2.bleedRate"], 2.0f);
    events.Clear();
    UpdateHudGameEvents();
    for (const char* e : {"player1.team1.reinforcements", "player1.team1.reinforcementsFraction", "player1.team1.bleedRate",
                          "player1.team2.reinforcements"})
        EXPECT_EQ(events.Calls(e), 0) << e << ": unchanged, not again";

    // Points shown for team 1 with the hunt score limit as the goal; team 2's stay reinforcements.
    SetTeamPointsVisible(1, true);
    // The goal of 50 is what follows the slash in the text; with the limits back at 0 the text is
    // the points alone.
    SetHuntScoreLimits(50, 1);
    own->SetPoints(12);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_FLOAT_EQ(events.last["player1.team1.points"], 12.0f);
    EXPECT_EQ(events.texts["player1.team1.pointsText"], u"12/50");
    EXPECT_EQ(events.Calls("player1.team1.reinforcements"), 0);
    SetHuntScoreLimits(0, 0);
    own->SetPoints(13);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.texts["player1.team1.pointsText"], u"13") << "no goal";
    // The shown points and the teams are global and would reach the next test.
    SetTeamPointsVisible(1, false);
    DestroyTeams();
}

TEST_F(HudHealthAmmoFeed, StatisticsSendTheirValuesWithSignedDeltas) {
    Spawn(100.0f, 100.0f);
    CharacterStats* stats = character->GetStats();
    ASSERT_NE(stats, nullptr);
    stats->SetNetStats(3, 0, 0, 0);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_FLOAT_EQ(events.last["player1.statistic.kills"], 3.0f);
    EXPECT_EQ(events.texts["player1.statistic.killsDelta"], u"+3") << "the first value after set-up";
    EXPECT_EQ(events.Calls("player1.statistic.changed"), 1);
    struct Case {
        int32_t kills;
        const char16_t* delta;
    };
    // Each delta is against the value sent before: 7 - 3 = +4, 5 - 7 = -2, 7 - 5 = +2. The plus is
    // written out, and the order of the cases matters.
    const Case cases[] = {{7, u"+4"}, {5, u"-2"}, {7, u"+2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        stats->SetNetStats(c.kills, 0, 0, 0);
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_FLOAT_EQ(events.last["player1.statistic.kills"], static_cast<float>(c.kills));
        EXPECT_EQ(events.texts["player1.statistic.killsDelta"], c.delta);
        EXPECT_EQ(events.Calls("player1.statistic.deaths"), 0) << "unchanged statistics stay quiet";
    }
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.statistic.changed"), 0);
}

TEST_F(HudHealthAmmoFeed, FlagsCountByTheirTeamsRelationAndTheirNumberShowsFromTwo) {
    CreateTeams();
    auto flagRoot = std::make_unique<FlagItemClass>(HashName("tst_feed_flag"));
    std::vector<FlagItem*> flags;
    for (int i = 0; i < 3; ++i) {
        auto* f = static_cast<FlagItem*>(flagRoot->CreateObject(EntityDesc()));
        ASSERT_NE(f, nullptr);
        f->SetTeam(1);
        flags.push_back(f);
    }
    // A second character of team 2 without a local slot (-1), who can carry several flags at once.
    Character* carrier = Character::TakeFreeRecord();
    ASSERT_NE(carrier, nullptr);
    carrier->Setup(2, u"tst_trooper", -1);
    Spawn(100.0f, 100.0f);
    // The flags are team 1's, the player's own, so a carrier makes them friend flags carried. Two
    // of three are out, and from two the number is shown.
    flags[0]->SetCarrier(carrier);
    flags[1]->SetCarrier(carrier);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.flag.friend.carried"), 1);
    EXPECT_FLOAT_EQ(events.last["player1.flag.friend.carried.number"], 2.0f);
    EXPECT_EQ(events.Calls("player1.flag.enemy.carried"), 0) << "the third flag lies at home";
    // With one flag still carried the carried event goes on, but a count of one is not shown, so
    // the number is disabled.
    flags[1]->SetCarrier(nullptr);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.flag.friend.carried"), 1);
    EXPECT_EQ(events.Calls("player1.flag.friend.carried.number.disable"), 1);
    EXPECT_EQ(events.Calls("player1.flag.friend.carried.number"), 0);
    // A neutral flag carried by the opponent counts as a friend flag carried.
    flags[2]->SetTeam(0);
    // The first flag is still with the carrier, so the neutral one makes two.
    flags[2]->SetCarrier(carrier);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_FLOAT_EQ(events.last["player1.flag.friend.carried.number"], 2.0f);
    // Taken from the carrier before deletion, so that no flag ends while it is being carried.
    for (FlagItem* f : flags) {
        f->SetCarrier(nullptr);
        delete f;
    }
    FlagItem::ReleaseAll();
    DestroyTeams();
}

TEST_F(HudHealthAmmoFeed, AVehiclesHealthReplacesTheUnitsWhileThePlayerSitsInIt) {
    Spawn(100.0f, 100.0f);
    // Sends the unit's own health first, so that the disable on entering is seen as a change.
    UpdateHudGameEvents();
    // On the stack, which is why the character leaves it further down, before the test ends.
    FedUnit hover(cls.get());
    hover.SetMaxHealth(500.0f);
    hover.SetHealth(250.0f, false);
    character->SetVehicle(&hover);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.healthDisable"), 1) << "entering";
    EXPECT_FLOAT_EQ(events.last["player1.vehicle.health"], 250.0f);
    EXPECT_FLOAT_EQ(events.last["player1.vehicle.healthFraction"], 0.5f);
    EXPECT_EQ(events.Calls("player1.vehicle.seatingMesh"), 1) << "no class names a diagram: none, once";
    EXPECT_FLOAT_EQ(events.last["player1.healthInVehicle"], 100.0f) << "the unit's health in its vehicle form";
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.vehicle.health"), 0);
    EXPECT_EQ(events.Calls("player1.vehicle.seatingMesh"), 0);
    // Leaving brings the unit's health out again although it is still 100, since entering had
    // disabled its read-out.
    character->SetVehicle(nullptr);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.vehicle.healthDisable"), 1) << "leaving";
    EXPECT_EQ(events.Calls("player1.healthInVehicleDisable"), 1);
    EXPECT_FLOAT_EQ(events.last["player1.health"], 100.0f) << "the unit's own read-out again";
}

// The unit's energy bar: value and share on change, the overburn where the
// class lets it fall below 0, nothing while unchanged, the disable when the
// bar has no maximum; a shield on the controlled object in the jet gauge.
TEST_F(HudHealthAmmoFeed, EnergyAndAShieldFeedTheirBarsOnChange) {
    // Returns the test's bar in place of the unit's own; the pointer is the test's to release.
    struct EnergyUnit : FedUnit {
        using FedUnit::FedUnit;
        EnergyBar* GetEnergyBar() override { return bar; }
        EnergyBar* bar = nullptr;
    };
    // The bar keeps referring to these limits: setting maximum to 0 further down changes the bar.
    // They are declared first so that they outlive it.
    EnergyBarLimits limits;
    limits.Set(100.0f, 20.0f);
    limits.ExtendMinimum(10.0f);
    auto energetic = std::make_unique<EnergyUnit>(cls.get());
    energetic->bar = EnergyBar::Create(&limits);
    ASSERT_NE(energetic->bar, nullptr);
    energetic->SetMaxHealth(100.0f);
    energetic->SetHealth(100.0f, false);
    character->SetUnit(energetic.get());
    energetic->SetCharacter(character);
    // Below 0 the fraction is taken from the size of the value, 5 / 100 = 0.05, and the overburn
    // goes to 1.
    struct Case {
        float value, fraction, overburn;
    } cases[] = {{75.0f, 0.75f, 0.0f}, {-5.0f, 0.05f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        energetic->bar->SetFromNet(c.value, c.value < 0.0f);
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_FLOAT_EQ(events.last["player1.energy"], c.value);
        EXPECT_FLOAT_EQ(events.last["player1.energyFraction"], c.fraction);
        EXPECT_FLOAT_EQ(events.last["player1.energyOverburn"], c.overburn);
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.energy"), 0) << "unchanged";
    }
    EXPECT_EQ(events.Calls("player1.jetFuelFraction"), 0) << "no shield: no gauge";
    // A shield goes out in the jet gauge's events: 50 / 200 = 0.25 as the fuel and 1 - 0.25 = 0.75
    // as the warning.
    energetic->SetMaxShield(200.0f);
    energetic->SetShield(50.0f);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_FLOAT_EQ(events.last["player1.jetFuelFraction"], 0.25f);
    EXPECT_FLOAT_EQ(events.last["player1.jetFuelWarning"], 0.75f);
    EXPECT_EQ(events.Calls("player1.jetFuelThreshold"), 1);
    energetic->SetShield(0.0f);
    limits.maximum = 0.0f;
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.jetDisable"), 1) << "the shield is down";
    EXPECT_EQ(events.Calls("player1.energyDisable"), 1) << "a bar without a maximum";
    // The character drops the unit before the bar and the unit go, as both are the test's own and
    // the fixture's tear-down knows neither.
    character->SetUnit(nullptr);
    energetic->bar->Release();
    energetic.reset();
}


// A weapon whose fire state, timer and heat bar the test sets.
struct StateWeapon : Weapon {
    void Put(int32_t state, float elapsed, float duration) {
        state_ = state;
        timer_ = elapsed;
        duration_ = duration;
    }
    void SetHeatBar(EnergyBar* bar) { heat_ = bar; }
};
// StateWeapon is built in rifleStore, which is sized for Weapon, so it may add no fields.
static_assert(sizeof(StateWeapon) == sizeof(Weapon));

// Heat and refire by the fire state: a charge's progress, a reload's wait, an
// overheat's recovery below its threshold (with weaponsOverheat every frame);
// an infinite weapon shows its heat bar instead of the charge.
TEST_F(HudHealthAmmoFeed, TheFireStateGivesHeatAndRefire) {
    Spawn(100.0f, 100.0f);
    ArmRifle(4, 1.0f);
    // Ends the plain rifle before another object is built in the same storage. Its counter goes
    // with it, which is why a new one is made below.
    rifle->~Weapon();
    auto* w = new (rifleStore) StateWeapon();
    // TearDown destroys whatever rifle points at, so the replacement must be stored here too.
    rifle = w;
    w->SetClass(rifleClass.get());
    ammo = new (std::nothrow) AmmoCounter(&rifleClass->ammoData, 4);
    ASSERT_NE(ammo, nullptr);
    w->SetAmmoCounter(ammo);
    EnergyBarLimits limits;
    limits.Set(10.0f, 6.0f);   // maximum 10, usable again from 6
    w->SetHeatBar(EnergyBar::Create(&limits));
    ASSERT_NE(w->GetHeatBar(), nullptr);
    unit->weapons[0] = w;
    struct Case {
        int32_t state;
        float elapsed, duration, bar;
        bool infinite;
        float heat, refire;
        int overheat;
    };
    // A charge shows the share done, 0.5 / 2.0 = 0.25. A reload shows the share left, 1 - 0.3 /
    // 1.2 = 0.75, and 0 once the elapsed 3.0 passes the duration. The last case gives both at
    // once: heat 1 - 2 / 10 = 0.8 and refire 0.5.
    const Case cases[] = {
        {Weapon::kStateCharging, 0.5f, 2.0f, 10.0f, false, 0.25f, 0.0f, 0},
        {Weapon::kStateCharging, 0.5f, 0.0f, 10.0f, false, 0.0f, 0.0f, 0},   // no duration divides nothing
        {Weapon::kStateReloading, 0.3f, 1.2f, 10.0f, false, 0.0f, 0.75f, 0},
        {Weapon::kStateReloading, 3.0f, 1.2f, 10.0f, false, 0.0f, 0.0f, 0},
        {Weapon::kStateOverheated, 0.0f, 1.0f, 2.0f, false, 0.0f, 0.5f, 1},   // 1 - (10 - 6) / (10 - 2)
        {Weapon::kStateOverheated, 0.0f, 1.0f, 8.0f, false, 0.0f, 0.0f, 0},   // above the threshold
        {Weapon::kStateIdle, 0.0f, 1.0f, 2.5f, true, 0.75f, 0.0f, 0},         // 1 - 2.5 / 10
        {Weapon::kStateOverheated, 0.0f, 1.0f, 2.0f, true, 0.8f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " bar " << c.bar << " infinite " << c.infinite);
        // A weapon that uses no ammunition per shot counts as infinite.
        rifleClass->ammoPerShot = c.infinite ? 0.0f : 1.0f;
        w->Put(c.state, c.elapsed, c.duration);
        w->GetHeatBar()->SetValue(c.bar);
        for (int frame = 0; frame < 2; ++frame) {   // sent every frame
            events.Clear();
            UpdateHudGameEvents();
            EXPECT_FLOAT_EQ(events.last["player1.weapon1.heat"], c.heat);
            EXPECT_FLOAT_EQ(events.last["player1.weapon1.refire"], c.refire);
            EXPECT_EQ(events.Calls("player1.weaponsOverheat"), c.overheat);
        }
    }
    EXPECT_EQ(events.Calls("player1.weapon1.charge"), 0) << "never fired";
}

TEST(HudBrightColour, TheLargestChannelReachesFullAndBlackStaysBlack) {
    // The expected words fit each channel times 255 / largest times 1.5, held to 255: with 0x80
    // the largest, 0x40 gives 64 * 255 / 128 * 1.5 = 191, or 0xBF. Alpha comes out full whatever
    // goes in, as 0x40 in the third case shows, and black has no largest channel to divide by.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x00000000u, 0xFF000000u}, {0xFF804000u, 0xFFFFBF00u}, {0x40FFFFFFu, 0xFFFFFFFFu}, {0xFF0156D5u, 0xFF019AFFu}};
    for (const auto& [colour, bright] : cases) EXPECT_EQ(HudBrightColour(colour), bright) << std::hex << colour;
}

// The weapon's target: names once on a change, the relation colours every
// frame, health on change (a shield instead while one is up, its name every
// frame), and the default colours once it is gone.
TEST_F(HudHealthAmmoFeed, AWeaponsTargetSendsNamesOnceColoursEveryFrameAndHealthOnChange) {
    CreateTeams();
    Spawn(100.0f, 100.0f);
    unit->SetTeam(1);
    ArmRifle(4, 1.0f);
    LoadLocaleTexts({{0x66049AA8u, u"Shield"}});
    FedUnit target(cls.get());
    target.SetTeam(2);
    target.SetMaxHealth(200.0f);
    target.SetHealth(150.0f, false);
    // Slot 0 here is weapon1 in the event names. The target is a local, so it is taken off again
    // before the test ends.
    unit->SetAutoAim(0, &target, nullptr, -1);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.weapon1.target.className"), 1);
    EXPECT_FLOAT_EQ(events.last["player1.weapon1.target.health"], 150.0f);
    EXPECT_FLOAT_EQ(events.last["player1.weapon1.target.healthFraction"], 0.75f);
    const uint32_t enemy = TeamRelationColor(-1);
    EXPECT_EQ(events.colours["player1.weapon1.target.teamColor"], enemy);
    EXPECT_EQ(events.colours["player1.weapon1.target.teamColorBright"], HudBrightColour(enemy));
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.weapon1.target.className"), 0) << "the same target";
    EXPECT_EQ(events.Calls("player1.weapon1.target.health"), 0) << "unchanged";
    EXPECT_EQ(events.Calls("player1.weapon1.target.teamColor"), 1) << "every frame";
    EXPECT_EQ(events.Calls("player1.weapon1.target.disableShieldName"), 1) << "no shield: every frame";
    // With a shield up the health events carry the shield instead: 40 / 100 = 0.4, not 150 / 200 =
    // 0.75. The name goes out in both frames, the value in the first.
    target.SetMaxShield(100.0f);
    target.SetShield(40.0f);
    for (int frame = 0; frame < 2; ++frame) {
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.texts["player1.weapon1.target.shieldName"], u"Shield") << frame;
        EXPECT_EQ(events.Calls("player1.weapon1.target.health"), frame == 0 ? 1 : 0);
        if (frame == 0) {
            EXPECT_FLOAT_EQ(events.last["player1.weapon1.target.healthFraction"], 0.4f);
        }
    }
    // Losing the target is a change: one frame with the disable and the default colours, then
    // silence.
    unit->SetAutoAim(0, nullptr, nullptr, 0);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.weapon1.target.disable"), 1);
    EXPECT_EQ(events.colours["player1.weapon1.target.teamColor"], kHudDefaultColor);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.weapon1.target.teamColor"), 0) << "no target: nothing more";
    ClearLocale();
    DestroyTeams();
}

// A flyer's lock-on from the player's target tracker: names and colour on a
// change, the distance every frame, above / below / within on change, and the
// incoming-missile warning with its distance.
TEST_F(HudHealthAmmoFeed, AFlyersLockOnAndMissileWarningFollowTheTarget) {
    struct Flyer : FedUnit {
        using FedUnit::FedUnit;
        // Claims the flyer's type by name hash; the feeder takes the lock-on from units of that
        // kind, and a plain unit gets none, as the soldier test shows.
        bool IsKindOf(uint32_t typeId) const override { return typeId == HashName("EntityFlyer") || FedUnit::IsKindOf(typeId); }
    };
    CreateTeams();
    SetTargetTrackerPresent(0, true);
    Flyer flyer(cls.get());
    flyer.SetMaxHealth(100.0f);
    flyer.SetHealth(100.0f, false);
    flyer.SetTeam(1);
    character->SetUnit(&flyer);
    flyer.SetCharacter(character);
    FedUnit target(cls.get());
    target.SetTeam(2);
    target.SetMaxHealth(100.0f);
    target.SetHealth(60.0f, false);
    // The flyer is at the origin, so the distance is sqrt(30 * 30 + 40 * 40) = 50, and the y of 30
    // puts the target above.
    target.SetPosition(Vector3(0.0f, 30.0f, 40.0f));
    GetTargetTracker(0)->SetLockTarget(&target);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.lockOnClassName"), 1);
    EXPECT_EQ(events.colours["player1.lockOnTeamColor"], TeamRelationColor(-1));
    EXPECT_FLOAT_EQ(events.last["player1.lockOnHealth"], 60.0f);
    EXPECT_FLOAT_EQ(events.last["player1.lockOnDistance"], 50.0f);
    EXPECT_EQ(events.vectors["player1.lockOnDirection"], (std::array<float, 3>{0.0f, 0.0f, 0.0f})) << "above";
    struct Step {
        float y;
        int direction, disable;
    };
    // The direction is sent when it changes: 30 was already above, -30 is new and goes out once,
    // and 2 is near enough to count as neither, which sends the disable.
    const Step steps[] = {{30.0f, 0, 0}, {-30.0f, 1, 0}, {2.0f, 0, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.y);
        target.SetPosition(Vector3(0.0f, step.y, 40.0f));
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.lockOnDirection"), step.direction);
        EXPECT_EQ(events.Calls("player1.lockOnDirectionDisable"), step.disable);
        EXPECT_EQ(events.Calls("player1.lockOnDistance"), 1);
        EXPECT_EQ(events.Calls("player1.lockOnClassName"), 0);
    }
    // The last step left the direction off, so below is a change again. The vector's third number
    // is 0 for above and 180 for below.
    target.SetPosition(Vector3(0.0f, -30.0f, 40.0f));
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.vectors["player1.lockOnDirection"], (std::array<float, 3>{0.0f, 0.0f, 180.0f})) << "below";

    // The warning goes out on the change alone, its distance in each frame, cut to a whole number:
    // 123.7 becomes 123.
    flyer.GetIncomingMissile().state = Controllable::IncomingMissile::kIncoming;
    flyer.GetIncomingMissile().nearestDistance = 123.7f;
    for (int frame = 0; frame < 2; ++frame) {
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.missileLock"), frame == 0 ? 1 : 0);
        EXPECT_FLOAT_EQ(events.last["player1.missileLockDistance"], 123.0f);
    }
    flyer.GetIncomingMissile().state = 0.0f;
    GetTargetTracker(0)->SetLockTarget(nullptr);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.missileLockDisable"), 1);
    EXPECT_EQ(events.Calls("player1.lockOnDisable"), 1);
    EXPECT_EQ(events.Calls("player1.lockOnDistance"), 0);
    // The flyer is a local, so the character has to let go of it while it still exists.
    character->SetUnit(nullptr);
    SetTargetTrackerPresent(0, false);
    DestroyTeams();
}

// A unit on foot locks nothing: the tracker's target is not its lock-on.
TEST_F(HudHealthAmmoFeed, ASoldiersTrackerLockIsNoLockOn) {
    SetTargetTrackerPresent(0, true);
    Spawn(100.0f, 100.0f);
    FedUnit target(cls.get());
    target.SetMaxHealth(100.0f);
    target.SetHealth(60.0f, false);
    // The tracker holds a target just as it does for the flyer, so it is the unit's kind that
    // keeps the events away.
    GetTargetTracker(0)->SetLockTarget(&target);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.lockOnClassName"), 0);
    EXPECT_EQ(events.Calls("player1.lockOnDistance"), 0);
    SetTargetTrackerPresent(0, false);
}

// The vehicle's hacked time: the time left and the localized percentage while above 0.1 s, the disable once after.
TEST_F(HudHealthAmmoFeed, AHackedVehicleShowsItsTimeLeftAndPercentage) {
    struct SeizeClass : GameObjectClass {
        using GameObjectClass::GameObjectClass;
        // The whole time of the seizure, 4 seconds; the time left and the percentage are worked
        // out against it.
        float GetVehicleValueA() const override { return 4.0f; }
    };
    struct Hackable : FedUnit {
        using FedUnit::FedUnit;
        float GetSeizeProgress() const override { return progress; }
        float progress = 0.0f;
    };
    LoadLocaleTexts({{0x67FDFE71u, u"Hacked %d"}});
    SeizeClass seizeClass(HashName("tst_feed_hover"));
    Hackable hover(&seizeClass);
    hover.SetMaxHealth(100.0f);
    hover.SetHealth(100.0f, false);
    Spawn(100.0f, 100.0f);
    character->SetVehicle(&hover);
    struct Case {
        float progress;
        int shown, disable;
        float left;
        const char16_t* text;
    };
    // At 1.0 of 4.0 there are 3.0 left and 25 percent done. 9.0 runs past the end and is held to 0
    // left and 100 percent. The two passes at 0.05 lie under the limit: the first sends the
    // disable, the second nothing.
    const Case cases[] = {{1.0f, 1, 0, 3.0f, u"Hacked 25"}, {9.0f, 1, 0, 0.0f, u"Hacked 100"}, {0.05f, 0, 1, 0.0f, nullptr},
                          {0.05f, 0, 0, 0.0f, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        hover.progress = c.progress;
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.vehicle.hackedTime"), c.shown);
        EXPECT_EQ(events.Calls("player1.vehicle.hackedTimeDisable"), c.disable);
        if (c.text == nullptr) continue;
        EXPECT_FLOAT_EQ(events.last["player1.vehicle.hackedTime"], c.left);
        EXPECT_EQ(events.texts["player1.vehicle.hackedTimeFraction"], c.text);
    }
    // The vehicle is a local; one more update lets the feeder see that it was left.
    character->SetVehicle(nullptr);
    UpdateHudGameEvents();
    ClearLocale();
}

// The map toggle fires on the press of control 28, not while it is held.
TEST_F(HudHealthAmmoFeed, TheMapToggleFiresOnItsPressOnly) {
    Spawn(100.0f, 100.0f);
    ControlRecord* record = OvInputManager::GetControlRecord(0);
    ASSERT_NE(record, nullptr);
    // The record belongs to the input manager, so its bits are restored at the end, and bit 28 is
    // the one touched in between.
    const uint32_t saved = record->bits;
    // Held in the second frame and up in the third, so the toggle comes with the first frame's
    // press and again with the fourth's. The same press sends the disable of objectivesUpdated.
    const bool downs[] = {true, true, false, true};
    const int toggles[] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        record->bits = downs[i] ? (saved | 1u << 28) : (saved & ~(1u << 28));
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.map.modeToggle"), toggles[i]) << i;
        EXPECT_EQ(events.Calls("player1.objectivesUpdated.disable"), toggles[i]) << i;
    }
    record->bits = saved;
}


// A soldier whose class has a jet pack: the threshold once it comes into use,
// the fuel and its warning below the threshold on change, the disable when
// the unit has none.
TEST_F(HudHealthAmmoFeed, AJetPackSendsItsFuelAndTheWarningBelowTheThreshold) {
    // Declared in the test and so alive until after the soldier, its object, is deleted in the
    // last line.
    EntitySoldierClass jetClass(HashName("tst_feed_jet_trooper"));
    jetClass.JetFuelRecharge = 0.1f;
    jetClass.JetMinFuel = 0.4f;
    auto* soldier = static_cast<EntitySoldier*>(jetClass.CreateObject(EntityDesc()));
    ASSERT_NE(soldier, nullptr);
    soldier->SetMaxHealth(100.0f);
    soldier->SetHealth(100.0f, false);
    character->SetUnit(soldier);
    soldier->SetCharacter(character);
    struct Case {
        float fuel, warning;
    };
    // The warning is the share missing below the threshold of 0.4: 1 - 0.3 / 0.4 = 0.25, and 1
    // when empty. A full tank lies above it and gives 0.
    const Case cases[] = {{1.0f, 0.0f}, {0.3f, 0.25f}, {0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuel);
        soldier->SetJetFuel(c.fuel);
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_FLOAT_EQ(events.last["player1.jetFuelFraction"], c.fuel);
        EXPECT_FLOAT_EQ(events.last["player1.jetFuelWarning"], c.warning);
        EXPECT_EQ(events.Calls("player1.jetFuelThreshold"), c.fuel == 1.0f ? 1 : 0) << "once, on coming into use";
        if (c.fuel == 1.0f) {
            EXPECT_FLOAT_EQ(events.last["player1.jetFuelThreshold"], 0.4f);
        }
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.jetFuelFraction"), 0) << "unchanged";
    }
    // Swaps in the fixture's plain unit, so the missing jet pack, not a missing unit, is what
    // brings the disable.
    character->SetUnit(unit.get());
    unit->SetCharacter(character);
    unit->SetMaxHealth(100.0f);
    unit->SetHealth(100.0f, false);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.jetDisable"), 1) << "no jet pack";
    EXPECT_EQ(events.Calls("player1.jetFuelFraction"), 0);
    character->SetUnit(nullptr);
    delete soldier;
}


// The large map resets the read-outs and offers its return line once; back on
// the small map its lines go and the read-outs come again.
TEST_F(HudHealthAmmoFeed, ALargeMapResetsTheReadOutsAndOffersItsReturnLine) {
    HUD::ElementMap map("tst_feed_map", nullptr, nullptr);
    // Constructing the map is enough for FindForPlayer to give it for player 0.
    ASSERT_EQ(HUD::ElementMap::FindForPlayer(0), &map);
    map.SetMode(HUD::ElementMap::kSmall);
    Spawn(100.0f, 100.0f);
    // Brings the read-outs up on the small map first, so the large one has something to reset.
    UpdateHudGameEvents();
    struct Step {
        int32_t mode;
        int ret, retDisable, reset, health;
    };
    // Going large offers the line and resets once; staying large is silent; going small takes the
    // line away, and the health comes again though it has not changed, because the reset forgot
    // it.
    const Step steps[] = {{HUD::ElementMap::kLarge, 1, 0, 1, 0},
                          {HUD::ElementMap::kLarge, 0, 0, 0, 0},
                          {HUD::ElementMap::kSmall, 0, 1, 0, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mode);
        map.SetMode(step.mode);
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.pressSelectToReturn"), step.ret);
        EXPECT_EQ(events.Calls("player1.pressSelectToReturn.disable"), step.retDisable);
        EXPECT_EQ(events.Calls("player1.healthDisable"), step.reset) << "the reset";
        EXPECT_EQ(events.Calls("player1.health"), step.health);
        EXPECT_EQ(events.Calls("objectivetimer.disable"), 1) << "no timer, or hidden by the large map";
    }
}


// The player's hits: critical when a hit's multiplier exceeded 1, the hit
// colour friendly before enemy, nothing without hits.
TEST_F(HudHealthAmmoFeed, HitsAreCriticalAboveAMultiplierOfOneAndColouredFriendlyFirst) {
    CreateTeams();
    Spawn(100.0f, 100.0f);
    ArmRifle(4, 1.0f);
    events.Clear();
    UpdateHudGameEvents();
    EXPECT_EQ(events.Calls("player1.weapon1.target.hit") + events.Calls("player1.weapon1.target.hitCritical"), 0);
    struct Case {
        int32_t victimTeam;
        float multiplier;
        int hit, critical;
        uint32_t colour;
    };
    // The hits are not forgotten between the cases, so their order counts. The second raises the
    // multiplier above 1 and turns hit into hitCritical; the third adds a friendly hit at 1, which
    // changes the colour but not the critical.
    const Case cases[] = {{2, 1.0f, 1, 0, TeamRelationColor(-1)}, {2, 2.0f, 0, 1, TeamRelationColor(-1)},
                          {1, 1.0f, 0, 1, TeamRelationColor(1)}};   // the enemy's critical still shows
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.victimTeam << " x" << c.multiplier);
        character->NoteDamageDealt(c.victimTeam, c.multiplier);
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.weapon1.target.hit"), c.hit);
        EXPECT_EQ(events.Calls("player1.weapon1.target.hitCritical"), c.critical);
        EXPECT_EQ(events.colours["player1.weapon1.target.hitColor"], c.colour);
    }
    DestroyTeams();
}


// A charging launcher's locked target as a point of view 0's screen: the
// centre straight ahead, the disable behind the camera and once the charge ends.
TEST_F(HudHealthAmmoFeed, AChargingLaunchersLockShowsWhereTheTargetIsOnScreen) {
    // Adds a field to StateWeapon, so it is larger than rifleStore allows for and gets storage of
    // its own in the test.
    struct Launcher : StateWeapon {
        bool IsKindOf(uint32_t typeId) const override { return typeId == HashName("WeaponLauncher") || Weapon::IsKindOf(typeId); }
        GameObject* GetLockedTarget() override { return locked; }
        GameObject* locked = nullptr;
    };
    Spawn(100.0f, 100.0f);
    alignas(Launcher) unsigned char store[sizeof(Launcher)];
    auto* launcher = new (store) Launcher();
    launcher->SetClass(rifleClass.get());
    // Goes into the unit's slot without touching rifle, so TearDown will not destroy it; the test
    // does that at its end, after emptying the slot.
    unit->weapons[0] = launcher;
    FedUnit target(cls.get());
    launcher->locked = &target;
    CreateCameraManager(1);
    ViewCamera* view = GetCameraManager()->GetViewCamera(0);
    view->matrix = Matrix4::Identity();   // at the origin, looking along -z
    // Comes after the matrix is set, so the render camera takes over the new one.
    SyncRenderCamera(*view);
    UpdateHudGameEvents();   // the weapon change's disables
    struct Step {
        int32_t state;
        float z;
        int position, disable;
    };
    // Ahead and charging gives the position. At z 20 the target is behind the camera, and in the
    // last step it is ahead again but no charge runs; both send the disable, though the lock was
    // already off after the second.
    const Step steps[] = {{Weapon::kStateCharging, -20.0f, 1, 0},
                          {Weapon::kStateCharging, 20.0f, 0, 1},
                          {Weapon::kStateIdle, -20.0f, 0, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.state << " at z " << step.z);
        launcher->Put(step.state, 0.0f, 1.0f);
        target.SetPosition(Vector3(0.0f, 0.0f, step.z));
        events.Clear();
        UpdateHudGameEvents();
        EXPECT_EQ(events.Calls("player1.weapon1.lockOnPosition"), step.position);
        EXPECT_EQ(events.Calls("player1.weapon1.lockOnDisable"), step.disable);
        if (step.position == 0) continue;
        const std::array<float, 3> p = events.vectors["player1.weapon1.lockOnPosition"];
        // Positions are shares of the screen: a target on the view axis lies at (0.5, 0.5), with 0
        // as the third number.
        EXPECT_NEAR(p[0], 0.5f, 1e-4f);
        EXPECT_NEAR(p[1], 0.5f, 1e-4f);
        EXPECT_EQ(p[2], 0.0f);
    }
    unit->weapons[0] = nullptr;
    launcher->~Launcher();
    DestroyCameraManager();
}

}  // namespace
