// Active regions of a level built by the level builder, driven by the
// mission script's functions: one object per region, "EnterRegion" and
// "LeaveRegion" per character, a soldier counted through a vehicle's seat,
// the answers of "IsCharacterInRegion", region arguments that are no
// listed region, no events on a client, and the level end.
#include <gtest/gtest.h>

#include <memory>

#include "RegionRulesFixture.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/world/ActiveRegion.h"
#include "Source/world/RegionScripts.h"
#include "base/StringPool.h"
#include "tests/Source/objects/TestControllable.h"

namespace {

using namespace region_rules_test;

// Fixture for region tests played through Lua. SetUp loads two regions and hangs handlers on
// "tst_hall" that append to the global "log"; a test then activates regions, moves objects, steps
// with Frame and compares what Log returns. "tst_yard" gets no handlers, so nothing about it can
// reach the log.
class ActiveRegionsTest : public RegionRulesTest {
protected:
    void SetUp() override {
        RegionRulesTest::SetUp();
        StringPool::Reset();   // as a level load does: region names stay printable
        Load("region tst_hall box 0 0 0  5 5 5\nregion tst_yard box 50 0 0  5 5 5\n");
        ASSERT_EQ(Run("log = '' "
                      "OnEnterRegion(function(r, c) log = log .. 'in ' .. tostring(c) .. ' ' end, 'tst_hall') "
                      "OnLeaveRegion(function(r, c) log = log .. 'out ' .. tostring(c) .. ' ' end, 'tst_hall')"),
                  "");
    }
    // The active regions go first, while the seats and objects still exist, and the string pool
    // goes last. The network flags are global state: without the reset, the client test would
    // leave later tests running as a client.
    void ReleaseTestObjects() override {
        ClearActiveRegions();
        seats.clear();
        RegionRulesTest::ReleaseTestObjects();
        StringPool::Free();
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetAmHost(true);
    }
    // A seat of the object held by the character.
    TestControllable* Seat(GameObject* owner, Character* c) {
        // The seat list links to a node inside the seat, so seats are held by pointer: the vector
        // may grow without moving them.
        seats.push_back(std::make_unique<TestControllable>());
        TestControllable* s = seats.back().get();
        owner->GetSeatList().InsertHead(&s->GetSeatLink(), s);
        s->SetCharacter(c);
        return s;
    }
    // Reading also empties the log, so an expectation sees only the events since the previous
    // call.
    std::string Log() {
        std::string s = Global("log");
        Run("log = ''");
        return s;
    }
    std::vector<std::unique_ptr<TestControllable>> seats;
};

TEST_F(ActiveRegionsTest, CharactersEnteringAndLeavingRaiseOneEventEachAndAVehicleCarriesItsRiders) {
    Character* first = Character::TakeFreeRecord();
    Character* second = Character::TakeFreeRecord();
    ASSERT_NE(second, nullptr);
    PlacedObject* soldier = Unit(Vector3(20, 0, 0));
    TestControllable* own = Seat(soldier, first);
    PlacedObject* early = Unit(Vector3(1, 0, 0));   // inside at activation: never reported as entering
    Seat(early, second);
    // Activating by name and then by region value yields one object, and the unknown name adds
    // none and raises no error, hence the count of 1.
    ASSERT_EQ(Run("ActivateRegion('tst_hall') ActivateRegion(GetRegion('tst_hall')) ActivateRegion('no_region')"), "");
    EXPECT_EQ(ActiveRegions::GetCount(), 1);
    Frame(0.1f, 1.0f);
    EXPECT_EQ(Log(), "");

    soldier->MoveTo(Vector3(2, 0, 0));
    Frame(0.1f, 1.1f);
    EXPECT_EQ(Log(), "in 0 ");
    Frame(0.1f, 1.2f);
    EXPECT_EQ(Log(), "");
    ASSERT_EQ(Run("a = IsCharacterInRegion(0, 'tst_hall') b = IsCharacterInRegion(1, 'tst_hall') "
                  "c = IsCharacterInRegion(2, 'tst_hall') d = IsCharacterInRegion(700, 'tst_hall') "
                  "e = IsCharacterInRegion(0, 'tst_yard') f = IsCharacterInRegion(0.5, 'tst_hall')"),
              "");
    EXPECT_EQ(Global("a"), "true");
    // Character 1 counts as inside although no "in 1" was ever logged: the answer does not depend
    // on an enter event.
    EXPECT_EQ(Global("b"), "true");
    EXPECT_EQ(Global("c"), "false") << "a slot beyond the characters";
    EXPECT_EQ(Global("d"), "false");
    EXPECT_EQ(Global("e"), "nil") << "a region that is not active";
    EXPECT_EQ(Global("f"), "false");

    // Into a tank parked inside: still inside; the tank drives out: one "LeaveRegion".
    PlacedObject* tank = Vehicle(Vector3(-2, 0, 0));
    // The character changes seats entirely between two frames. A Frame before the tank's seat is
    // filled would find the character in no registered object's seat and could log a leave.
    soldier->GetSeatList().Remove(&own->GetSeatLink());
    Seat(tank, first);
    soldier->Unregister();
    Frame(0.1f, 1.3f);
    EXPECT_EQ(Log(), "");
    tank->MoveTo(Vector3(30, 0, 0));
    Frame(0.1f, 1.4f);
    EXPECT_EQ(Log(), "out 0 ");
    Frame(0.1f, 1.5f);
    EXPECT_EQ(Log(), "");

    // A dead object carries no one.
    early->Kill(nullptr, false);
    // The object stays at x = 1, so its death alone causes "out 1", a leave with no enter event
    // before it.
    Frame(0.1f, 1.6f);
    EXPECT_EQ(Log(), "out 1 ");

    ASSERT_EQ(Run("DeactivateRegion('tst_hall') g = IsCharacterInRegion(0, 'tst_hall')"), "");
    // After deactivation the answer is nil, as for a region never activated, and not false.
    EXPECT_EQ(Global("g"), "nil");
    EXPECT_EQ(ActiveRegions::GetCount(), 0);
}

TEST_F(ActiveRegionsTest, RegionArgumentsAreListedRegionsOrNames) {
    // The address of a local int gives Lua a pointer value that matches no listed region.
    int notARegion = 0;
    lua_pushlightuserdata(L, &notARegion);
    lua_setglobal(L, "bogus");
    // GetRegionName takes a region value or a name. The bad arguments must give nil or do nothing;
    // a script error would make the result of Run non-empty.
    ASSERT_EQ(Run("r = GetRegion('tst_hall') same = GetRegion(r) == r name = GetRegionName(r) "
                  "byName = GetRegionName('tst_yard') none = GetRegion('no_region') fake = GetRegion(bogus) "
                  "fakeName = GetRegionName(bogus) number = GetRegion(5) ActivateRegion(bogus) DeactivateRegion(bogus) "
                  "asked = IsCharacterInRegion(0, bogus)"),
              "");
    EXPECT_EQ(Global("same"), "true");
    EXPECT_EQ(Global("name"), "tst_hall");
    EXPECT_EQ(Global("byName"), "tst_yard");
    EXPECT_EQ(Global("none"), "nil");
    EXPECT_EQ(Global("fake"), "nil");
    EXPECT_EQ(Global("fakeName"), "nil");
    EXPECT_EQ(Global("number"), "nil");
    EXPECT_EQ(Global("asked"), "nil");
    EXPECT_EQ(ActiveRegions::GetCount(), 0);
}

TEST_F(ActiveRegionsTest, AClientRaisesNothingAndTheLevelEndDeletesEveryActiveRegion) {
    Character* first = Character::TakeFreeRecord();
    PlacedObject* soldier = Unit(Vector3(20, 0, 0));
    Seat(soldier, first);
    // Both regions are activated while still host; only then do the three flags turn the game into
    // a client's.
    ASSERT_EQ(Run("ActivateRegion('tst_hall') ActivateRegion('tst_yard')"), "");
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    ASSERT_TRUE(IsMultiplayerClient());
    // The same step from x = 20 into the hall logs "in 0 " on a host, so the empty log below comes
    // from the client role.
    soldier->MoveTo(Vector3(0, 0, 0));
    Frame(0.1f, 1.0f);
    EXPECT_EQ(Log(), "");
    // Being a client silences the events but leaves both region objects in place until
    // ClearActiveRegions.
    EXPECT_EQ(ActiveRegions::GetCount(), 2);
    ClearActiveRegions();
    EXPECT_EQ(ActiveRegions::GetCount(), 0);
    Frame(0.1f, 1.1f);   // no thread of theirs runs
}

}  // namespace
