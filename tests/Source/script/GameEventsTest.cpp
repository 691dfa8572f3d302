// The game events scripts see: values handlers receive, shared filters, keys
// that name nothing, and the multiplayer-client rule.
#include <memory>
#include <string>

#include "Source/net/NetRoles.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/Team.h"
#include "Source/objects/Timer.h"
#include "Source/posts/CommandPost.h"
#include "Source/script/EventNode.h"
#include "Source/script/GameEvents.h"
#include "Source/world/RedRegion.h"
#include "base/MemoryPool.h"
#include "base/StringPool.h"
#include "tests/Source/script/EventTestFixture.h"

namespace {

// Registers Lua handlers on the game events, fires the events from C++ with real characters,
// posts, regions, timers and teams, and compares the log the handlers wrote. The script function
// rec turns its arguments into one entry, with tables in braces, and Logged returns the entries
// joined by commas and clears them. OwnerOf leads from a handle to the owner of its node, which
// shows whether two registrations share a filter. Characters, command posts and pooled strings
// outlast a single test, so SetUp clears them first.
class GameEventsTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        Character::ResetAll();
        DeleteCommandPosts();
        StringPool::Reset();
        // rec counts with select, not with the length of a table, so that a nil argument is logged
        // too, as in "any 6 nil".
        ASSERT_EQ(Run("log = {} "
                      "function rec(...) local t = {} for i = 1, select('#', ...) do "
                      "  local v = select(i, ...) "
                      "  if type(v) == 'table' then v = '{' .. table.concat(v, ' ') .. '}' "
                      "  elseif type(v) == 'userdata' then v = 'ud' end "
                      "  t[#t + 1] = tostring(v) end log[#log + 1] = table.concat(t, ' ') end "
                      "function logged() local s = table.concat(log, ',') log = {} return s end"),
                  "");
    }
    void TearDown() override {
        NetCloseShell(1);
        DeleteCommandPosts();
        EventTest::TearDown();
        StringPool::Free();
        GetTimerPool()->Release();
    }
    std::string Logged() {
        EXPECT_EQ(Run("result = logged()"), "");
        return Global("result");
    }
    // Expects the name of a Lua global that holds a handle, and gives null when the handle finds
    // no node. For a handler registered with a key, the owner is its innermost filter.
    EventManager::Node* OwnerOf(const char* global) {
        lua_getglobal(L, global);
        EventManager::Node* node = EventManager::FindHandle(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return node != nullptr ? node->GetOwner() : nullptr;
    }
};

TEST_F(GameEventsTest, CharacterEventsAndTheirFilters) {
    Character* victim = Character::Get(5);
    victim->team = 2;
    Character* teamOne = Character::Get(6);
    teamOne->team = 1;
    // Class and character names that match nothing are accepted without an error; their handlers
    // stay silent in the checks below.
    ASSERT_EQ(Run("OnCharacterDeath(function(c, k) rec('any', c, k) end) "
                  "f = OnCharacterDeathTeam(function(c) rec('f', c) end, 2) "
                  "g = OnCharacterDeathTeam(function(c) rec('g', c) end, 2) "
                  "OnCharacterSpawnTeam(function(c) rec('spawn', c) end, 1.9) "
                  "OnCharacterDeathClass(function(c) rec('class', c) end, 'no_such_class') "
                  "OnCharacterDeathName(function(c) rec('name', c) end, 'nobody')"),
              "");
    EXPECT_EQ(OwnerOf("f"), OwnerOf("g"));   // one filter for team 2
    DamageOwner killer(Character::Get(3), nullptr, 1, nullptr, nullptr);
    FireCharacterDeath(victim, &killer);
    // The team 2 filter is newer than the plain handler, so its members g and f run first, newest
    // first, and only the plain one logs the killer, character 3.
    EXPECT_EQ(Logged(), "g 5,f 5,any 5 3");
    // A damage owner without a character reaches the script as nil.
    DamageOwner none;
    FireCharacterDeath(teamOne, &none);
    EXPECT_EQ(Logged(), "any 6 nil");
    FireCharacterSpawn(teamOne);
    FireCharacterSpawn(victim);
    // The key 1.9 was cut to 1, so the spawn on team 1 passes and the victim's on team 2 does not.
    EXPECT_EQ(Logged(), "spawn 6");
    // A key of the wrong type is the Lua argument error.
    EXPECT_NE(Run("OnCharacterDeathTeam(function() end, {})"), "");
    // Nil is an error here, whereas a string that names nobody is accepted.
    EXPECT_NE(Run("OnCharacterDeathName(function() end, nil)"), "");
}

TEST_F(GameEventsTest, PostEventsGiveTheNameAndTheCharacterSet) {
    GameObjectClass hostClass(HashName("events_post_host"));
    CommandPostClass postClass;
    EntityDesc desc;
    desc.objectId = HashName("cp_north");
    // The post is identified by a hash, so the text must be interned for handlers to receive
    // "cp_north". The filter key 'CP_NORTH' finds the same post, as case does not matter.
    InternName(desc.objectId, "cp_north");
    auto host = std::make_unique<PlainObject>(&hostClass, desc);
    host->SetTeam(2);
    CommandPost& post = *CreateCommandPost(host.get(), &postClass);
    // This host has a team but no name, so it would pass the team 2 filter.
    auto unnamed = std::make_unique<PlainObject>(&hostClass, EntityDesc());
    unnamed->SetTeam(2);
    CommandPost& nameless = *CreateCommandPost(unnamed.get(), &postClass);
    ASSERT_EQ(Run("OnBeginCaptureTeam(function(p, set) rec(p, set) end, 2) "
                  "OnBeginCaptureName(function(p) rec('byname', p) end, 'CP_NORTH') "
                  "OnBeginCaptureName(function(p) rec('nothing') end, 'cp_south') "
                  "OnCommandPostRespawn(function(p) rec('respawn', p) end)"),
              "");
    // Bits 63 and 0 are set, which the script sees as {0 63}. The handler by name logs only its
    // first argument and is newer, so it comes first.
    FireBeginCapture(&post, (1ull << 63) | 1ull);
    EXPECT_EQ(Logged(), "byname cp_north,cp_north {0 63}");
    FireBeginCapture(&post, 0);
    EXPECT_EQ(Logged(), "byname cp_north,cp_north {}");
    FireBeginCapture(&nameless, 1);
    FireCommandPostRespawn(&nameless);
    // The post has no name to pass on, so no handler runs, not even the unfiltered one for
    // respawns.
    EXPECT_EQ(Logged(), "");
    // A host that is gone belongs to no team.
    host.reset();
    unnamed.reset();
    // The name filter still matches without the host, while the team 2 filter no longer does.
    FireBeginCapture(&post, 2);
    EXPECT_EQ(Logged(), "byname cp_north");
}

TEST_F(GameEventsTest, RegionFiltersAreSharedPerRegion) {
    RedRegion bunker;
    bunker.SetId(HashName("bunker"));
    Character* red = Character::Get(1);
    red->team = 2;
    Character* blue = Character::Get(2);
    blue->team = 1;
    lua_pushlightuserdata(L, &bunker);
    lua_setglobal(L, "bunker");
    // The region is given once by handle and once by name, and both must lead to the same filter.
    // An unknown region name raises no error.
    ASSERT_EQ(Run("f = OnEnterRegion(function(r, c) rec('f', c) end, bunker) "
                  "g = OnEnterRegionTeam(function(r, c) rec('g', c) end, 'bunker', 2) "
                  "OnEnterRegion(function() rec('lost') end, 'no_region')"),
              "");
    EXPECT_EQ(OwnerOf("f"), OwnerOf("g")->GetOwner());   // g's team filter sits in f's region filter
    FireEnterRegion(&bunker, red);
    FireEnterRegion(&bunker, blue);
    FireLeaveRegion(&bunker, red);
    // Red is on team 2 and passes both filters, with g first because its team filter is newer than
    // f. Blue on team 1 reaches f alone, and leaving calls none of the enter handlers.
    EXPECT_EQ(Logged(), "g 1,f 1,f 2");
    EXPECT_EQ(Run("x = OnEnterRegionAll"), "");
    EXPECT_EQ(Global("x"), "nil");
}

TEST_F(GameEventsTest, TimerHandlersNeedARegisteredTimer) {
    Timer* timer = CreateTimer("countdown");
    ASSERT_NE(timer, nullptr);
    // An object that is no timer, used to check that its pointer is not taken for a timer's
    // handle.
    auto object = std::make_unique<GameObject>();
    lua_pushlightuserdata(L, timer);
    lua_setglobal(L, "timer");
    lua_pushlightuserdata(L, object.get());
    lua_setglobal(L, "object");
    ASSERT_EQ(Run("OnTimerElapse(function(t) rec('byname') end, 'countdown') "
                  "OnTimerElapse(function(t) rec('byhandle') end, timer) "
                  "OnTimerElapse(function(t) rec('unknown') end, 'no_timer') "
                  "OnTimerElapse(function(t) rec('object') end, object)"),
              "");
    // The name and the handle mean the same timer, so both handlers run, newest first. The unknown
    // name and the plain object raised no error but get no call.
    FireTimerElapse(timer);
    EXPECT_EQ(Logged(), "byhandle,byname");
    Timer* other = CreateTimer("other");
    FireTimerElapse(other);
    EXPECT_EQ(Logged(), "");
    EXPECT_EQ(CreateTimer("countdown"), timer);   // one name, one timer
}

TEST_F(GameEventsTest, TeamEventsAndTheClientRule) {
    CreateTeams();
    ASSERT_EQ(Run("OnTicketCountChangeTeam(function(t, n) rec('tickets', t, n) end, 1) "
                  "OnTeamPointsChange(function(t, n) rec('points', t, n) end)"),
              "");
    // Only team 1 passes the ticket filter, so the 30 set for team 2 leaves no entry, while the
    // points handler has no filter and hears team 2.
    Team::GetByIndex(1)->SetReinforcementCount(40);
    Team::GetByIndex(2)->SetReinforcementCount(30);
    Team::GetByIndex(2)->AddPoints(5);
    EXPECT_EQ(Logged(), "tickets 1 40,points 2 5");
    // From here on the game is not the host, and the setter that logged "tickets 1 40" above no
    // longer reaches the handler.
    SetAmHost(false);
    Team::GetByIndex(1)->SetReinforcementCount(10);
    EXPECT_EQ(Logged(), "");
    EXPECT_EQ(Team::GetByIndex(1)->GetReinforcements(), 10);   // stored all the same
    NetCloseShell(1);
    DestroyTeams();
}

}  // namespace
