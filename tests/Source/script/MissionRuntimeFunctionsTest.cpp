// The mission-script functions of objectives, messages, timers, space
// assault, objects, entities, classes and matrices, called from Lua on the
// teams, objects and HUD of a mission.
#include <cmath>
#include <cstring>
#include <string>

#include "Graphics/scene/RedDebug.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ChaseCamera.h"
#include "Source/control/MapCamera.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/hud/MapDisplayServices.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/FlyerPathFollower.h"
#include "Source/world/PAAnimationGroup.h"
#include "Source/world/RedRegion.h"
#include "Source/core/PlayerProfile.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/EndDisplay.h"
#include "Source/hud/HudEventQueue.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/HudObjectiveList.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/net/NetMessageServices.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/objects/LiveEntityTable.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/posts/FlagItem.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptRegistration.h"
#include "base/Localize.h"
#include "base/ThreadScheduler.h"
#include "base/StringPool.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

// Sets up a mission with the script functions registered and the displays, space assault,
// animations and network records reset. Run gives an empty string for success and the error text
// otherwise, which is why the tests compare it with "".
class MissionRuntimeTest : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        StringPool::Reset();
        RegisterMissionScriptApi();
        ResetObjectiveDisplays();
        ResetMapDisplay();
        PAAnimationGroup::ClearAll();
        ResetNetMessageRecord();
        SpaceAssault::Get().Reset();
        FlagItem::SetGameType(0);
    }
    void TearDown() override {
        // Entities that a test deleted without reaching the frame's end are freed here, so that
        // the queue starts empty for the next test.
        FreeQueuedEntities();
        // The network flags are put back for tests that switched to a host or a client.
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetAmHost(true);
        ResetObjectiveDisplays();
        ClearObjectiveLists();
        ResetMapDisplay();
        PAAnimationGroup::ClearAll();
        OvEffectObject::DestroyAll();
        SpaceAssault::Get().Reset();
        ResetLanguageSelection();
        MissionRulesTest::TearDown();
        StringPool::Free();
    }
    // Gives the value as Lua prints it, or the error text behind a prefix, so a failing expression
    // cannot be mistaken for a nil.
    std::string Eval(const std::string& expression) {
        const std::string error = Run(("result = tostring(" + expression + ")").c_str());
        return error.empty() ? Global("result") : "error: " + error;
    }
    // The matrix userdata of a global.
    Matrix4 MatrixGlobal(const char* name) {
        // Identity stays when the global is not a userdata of 64 bytes, the size of 16 floats; a
        // missing matrix then shows up as a wrong position.
        Matrix4 m = Matrix4::Identity();
        lua_getglobal(L, name);
        if (lua_type(L, -1) == LUA_TUSERDATA && lua_objlen(L, -1) == 64) std::memcpy(&m, lua_touserdata(L, -1), 64);
        lua_pop(L, 1);
        return m;
    }
    void SetPointer(const char* name, void* p) {
        lua_pushlightuserdata(L, p);
        lua_setglobal(L, name);
    }
    // A named plain object of the test class on the team.
    std::unique_ptr<PlainObject> Named(const char* name, int32_t team) {
        auto o = Make(team);
        // The id table gets a plain pointer, while the caller owns the object and has to keep it
        // for as long as scripts look it up.
        ObjectIdTable::Insert(HashName(name), o.get());
        return o;
    }
};

TEST_F(MissionRuntimeTest, TheLevelsTimersAndItsClockGoWithItsHeaps) {
    // One timer is the mission clock and the HUD's timer at once, so both references have to be
    // dropped with the level.
    ASSERT_EQ(Run("a = CreateTimer('clock') CreateTimer('other') StartTimer(a) SetVictoryTimer(a, 1) ShowTimer(a)"), "");
    ASSERT_EQ(GetTimerCount(), 2u);
    ASSERT_NE(GetMissionClockTimer(), nullptr);
    // The script's own handle is given up first, before the heaps are laid out again.
    Run("a = nil collectgarbage()");
    ClearAllThreadSchedules();   // as the level's unload does
    SetupLevelHeaps(false);      // and the next level's load
    EXPECT_EQ(GetTimerCount(), 0u);
    EXPECT_EQ(FindTimer("clock"), nullptr);
    EXPECT_EQ(GetMissionClockTimer(), nullptr);
    EXPECT_EQ(GetHudTimer(), nullptr);
    // The name is free again: a timer is created instead of the old address being found.
    Timer* again = CreateTimer("clock");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FindTimer("clock"), again);
    ClearTimerTable();   // as the mission's end does; nothing of the old level is touched
    EXPECT_EQ(GetTimerCount(), 0u);
}

TEST_F(MissionRuntimeTest, TimersAreFoundCreatedOnceAndStartAgainAfterDestroy) {
    // Timer functions take a handle or a name, and creating a name twice gives the first timer
    // back. The value is read between DestroyTimer and the new start, so stopped shows that
    // destroying keeps the 30.
    ASSERT_EQ(Run("a = CreateTimer('clock') b = CreateTimer('clock') SetTimerValue(a, 30) SetTimerRate('clock', 2) "
                  "StartTimer(a) DestroyTimer('clock') stopped = GetTimerValue(a) StartTimer('clock')"),
              "");
    struct Case {
        const char* expression;
        const char* value;
    } cases[] = {
        {"a == b", "true"},
        {"FindTimer('clock') == a", "true"},
        {"FindTimer('nope')", "nil"},
        {"GetTimerValue('nope')", "nil"},
        {"GetTimerRate('nope')", "nil"},
        {"GetTimerName('nope')", "nil"},
        {"GetTimerName(a)", "clock"},
        {"GetTimerRate(a)", "2"},
        {"stopped", "30"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
    Timer* t = FindTimer("clock");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsRunning()) << "DestroyTimer stops; StartTimer runs the same timer again";
    // Non-finite numbers change nothing.
    ASSERT_EQ(Run("SetTimerRate(a, 0/0) SetTimerRate(a, 1/0)"), "");
    // In Lua 0/0 is not a number and 1/0 is infinity; the rate keeps the 2 set above.
    EXPECT_EQ(t->GetRate(), 2.0f);

    ASSERT_EQ(Run("SetVictoryTimer(a, 2)"), "");
    EXPECT_EQ(GetMissionClockTimer(), t);
    EXPECT_EQ(GetMissionClockKind(), 1);
    // The team given to SetVictoryTimer is kept beside the clock.
    EXPECT_EQ(GetMissionClockTeam(), 2);
    // SetMissionTimer turns the same timer into a clock of kind 0 and team 0, so the victory team
    // 2 must not linger.
    ASSERT_EQ(Run("SetDefeatTimer('nope') SetMissionTimer(a)"), "");
    EXPECT_EQ(GetMissionClockKind(), 0) << "an unknown timer sets no clock";
    EXPECT_EQ(GetMissionClockTeam(), 0);
    ASSERT_EQ(Run("ShowTimer(a)"), "");
    EXPECT_EQ(GetHudTimer(), t);
    ASSERT_EQ(Run("ShowTimer()"), "");
    EXPECT_EQ(GetHudTimer(), nullptr);
    // The HUD timer and the clock refer to the timer from outside the table and are let go here.
    SetHudTimer(nullptr);
    ResetMissionClock();
}

TEST_F(MissionRuntimeTest, ObjectivesGoToEveryDisplayAndActivationQueuesTheUpdateEventsOnce) {
    SetLocalPlayerCount(1);
    // The events have to exist before an objective is activated, since the queue refers to them.
    CreateHudGameEvents();
    HUD::ElementMap map("map", nullptr, nullptr);
    // The two players' objective lists, as the HUD layouts make them (the registry owns them).
    new HUD::ObjectiveList("player1objectives", nullptr, nullptr);
    new HUD::ObjectiveList("player2objectives", nullptr, nullptr);
    HUD::EventQueue& queue = HUD::EventQueue::Instance();
    queue.Clear();
    ASSERT_EQ(Run("AddMissionObjective(1, 'level.obj.a', 'level.obj.a.popup') AddMissionObjective(2, 'level.obj.b') "
                  "ActivateObjective('level.obj.a')"),
              "");
    // The script names no display, so both objectives have to arrive on each one.
    for (int d = 0; d < kObjectiveDisplays; ++d) {
        EXPECT_EQ(GetObjectiveCountOnDisplay(d), 2);
        // An added objective is in state 1, an activated one in 2 and a completed one in 3.
        EXPECT_EQ(GetObjectiveStateOnDisplay(d, HashName("level.obj.a")), 2);
        EXPECT_EQ(GetObjectiveStateOnDisplay(d, HashName("level.obj.b")), 1);
    }
    // One event announces the update and a second one switches the announcement off.
    EXPECT_EQ(queue.GetPendingCount(), 2u);
    float dues[2] = {};
    int n = 0;
    // A slot in use has a due time of 0 or more; the limit on n keeps the two-element array from
    // overflowing.
    for (int i = 0; i < HUD::EventQueue::kSlots && n < 2; ++i)
        if (queue.GetSlot(i).due >= 0.0f) {
            EXPECT_TRUE(queue.GetSlot(i).event == GetHudLocalPlayerEvent(0, kHudObjectivesUpdated) ||
                        queue.GetSlot(i).event == GetHudLocalPlayerEvent(0, kHudObjectivesUpdatedDisable));
            dues[n++] = queue.GetSlot(i).due - GetMissionTime();
        }
    // The slot order is not relied on, so the smaller and larger due times are compared: 0.25 s
    // and 6 s after the activation.
    EXPECT_NEAR(std::fmin(dues[0], dues[1]), 0.25f, 1e-4f);
    EXPECT_NEAR(std::fmax(dues[0], dues[1]), 6.0f, 1e-4f);
    ASSERT_EQ(Run("ActivateObjective('level.obj.a') ActivateObjective('level.unknown')"), "");
    EXPECT_EQ(queue.GetPendingCount(), 2u) << "an active objective queues nothing again";
    // A map that shows the objectives needs no update events.
    HUD::ElementMap::FindForPlayer(0)->SetObjectivesShown(true);
    // Both calls change an objective, yet the count stays at the two events queued at the start.
    ASSERT_EQ(Run("ActivateObjective('level.obj.b') CompleteObjective('level.obj.a')"), "");
    EXPECT_EQ(queue.GetPendingCount(), 2u);
    EXPECT_EQ(GetObjectiveStateOnDisplay(0, HashName("level.obj.a")), 3);
    HUD::ElementMap::FindForPlayer(0)->SetObjectivesShown(false);
    // The queue is emptied before the events its slots refer to are deleted.
    queue.Clear();
    ClearObjectiveLists();
    DeleteHudGameEvents();
}

TEST_F(MissionRuntimeTest, PopupsHintsMessagesAndTheFlagTypeFollowTheirOptionsAndKeywords) {
    ResetProfiles();
    ASSERT_EQ(Run("ShowObjectiveTextPopup('level.obj.a')"), "");
    EXPECT_EQ(GetTextPopupRecord().count, 0) << "no profile: no objective pop-up";
    SetProfileCount(1);
    // The pop-up depends on the profile's option as well as on a profile being present.
    GetProfile(0)->objectiveDetails = 0;
    ASSERT_EQ(Run("ShowObjectiveTextPopup('level.obj.a')"), "");
    EXPECT_EQ(GetTextPopupRecord().count, 0) << "the option off shows nothing";
    GetProfile(0)->objectiveDetails = 1;
    ASSERT_EQ(Run("ShowObjectiveTextPopup('level.obj.a') ShowSelectionTextPopup('level.sel')"), "");
    // One objective pop-up and one selection pop-up; the record keeps the kind and text of the
    // latter, which came last.
    EXPECT_EQ(GetTextPopupRecord().count, 2);
    EXPECT_EQ(GetTextPopupRecord().kind, 3);
    EXPECT_EQ(GetTextPopupRecord().textHash, HashName("level.sel"));
    ResetProfiles();

    ASSERT_EQ(Run("for i = 1, 70 do AddMissionHint('level.hint' .. i) end ShowPopup('x', 1)"), "");
    // Of the 70 hints, those above the limit are dropped without an error.
    EXPECT_EQ(GetMissionHintCount(), kMaxMissionHints);

    // A network host sends the message on; a client only shows it.
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    ASSERT_EQ(Run("ShowMessageText('level.msg', 1) BroadcastVoiceOver('level.vo')"), "");
    EXPECT_EQ(GetNetMessageRecord().showMessages, 1);
    EXPECT_EQ(GetNetMessageRecord().voiceOvers, 1);
    // The voice-over names no team and so goes to all of them, even though the message before it
    // was for team 1 alone.
    EXPECT_EQ(GetNetMessageRecord().lastMask, kAllTeamsMask);
    // The bit is chosen by the team number modulo 32: 33 leaves 1, and 1 shifted by 1 is 2.
    ASSERT_EQ(Run("ShowMessageText('level.msg', 33)"), "");
    EXPECT_EQ(GetNetMessageRecord().lastMask, 0x2u) << "team 33 is bit 1 of the mask";
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    ASSERT_EQ(Run("ShowMessageText('level.msg')"), "");
    // The two messages counted are those of the host above, for teams 1 and 33.
    EXPECT_EQ(GetNetMessageRecord().showMessages, 2) << "a client sends nothing";
    NetSetAmHost(true);
    SetNetGamePending(false);
    SetNetGameActive(false);

    struct Case {
        const char* keyword;
        int32_t type;
    } cases[] = {{"1flag", 2}, {"campaign", 1}, {"2flag", 3}, {"CAMPAIGN", 1}, {"ctf", 0}};
    for (const Case& c : cases) {
        // Keywords match in either case. An unknown one sets type 0 and does not keep the previous
        // type, which is 1 when 'ctf' is tried.
        ASSERT_EQ(Run((std::string("SetFlagGameplayType('") + c.keyword + "')").c_str()), "");
        EXPECT_EQ(FlagItem::GetGameType(), c.type) << c.keyword;
    }

    struct Movie {
        int language;
        const char* file;
    } movies[] = {{3, "ingamefr.mvs"}, {4, "ingamegr.mvs"}, {0, "ingame.mvs"}, {1, "ingame.mvs"}};
    CreateEndDisplay();   // the mission start's
    for (const Movie& m : movies) {
        // Dropping the language already chosen makes the next override take part in the choice.
        ResetLanguageSelection();
        SetLanguageOverride(m.language);
        ASSERT_EQ(Run("SetMissionEndMovie('set', 'outro')"), "");
        // Languages 3 and 4 add a suffix to the set name; the others here use the name alone.
        EXPECT_STREQ(GetEndDisplay()->GetMissionEndMovieFile(), m.file) << m.language;
        EXPECT_STREQ(GetEndDisplay()->GetMissionEndMovie(), "outro");
    }
    DestroyEndDisplay();
}

TEST_F(MissionRuntimeTest, SpaceAssaultRegistersNamedSystemsAndChainsThemInOrder) {
    auto engine = Named("sa_engine", 2), bridge = Named("sa_bridge", 2), shield = Named("sa_shield", 1);
    // Of the four systems two are kept. The bridge passes false as its last argument and the
    // engine leaves it out, which later shows the default.
    ASSERT_EQ(Run("SpaceAssaultEnable(0) SpaceAssaultSetupTeamNumbers(1, 2) "
                  "SpaceAssaultAddCriticalSystem('sa_engine', 70000, 0.5, 0.25) "
                  "SpaceAssaultAddCriticalSystem('sa_bridge', 20, 0.1, 0.2, false) "
                  "SpaceAssaultAddCriticalSystem('sa_shield', 10, 0/0, 0.2) "
                  "SpaceAssaultAddCriticalSystem('nobody', 10, 0, 0) "
                  "SpaceAssaultSetupBitmaps('a', nil, 'c') limit = SpaceAssaultGetScoreLimit()"),
              "");
    SpaceAssault& sa = SpaceAssault::Get();
    EXPECT_TRUE(sa.IsEnabled()) << "Lua truth: 0 enables";
    ASSERT_EQ(sa.GetSystemCount(), 2) << "a NaN position and an unknown name add nothing";
    // The points keep their low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(sa.GetSystem(0)->points, 70000 & 0xFFFF);
    EXPECT_EQ(sa.GetSystem(0)->team, 2);
    EXPECT_FALSE(sa.GetSystem(1)->shown);
    EXPECT_EQ(sa.GetBitmap(0), HashName("a"));
    // A nil bitmap leaves its place at 0 and does not shift the ones after it.
    EXPECT_EQ(sa.GetBitmap(1), 0u);
    EXPECT_EQ(sa.GetBitmap(2), HashName("c"));
    EXPECT_EQ(Global("limit"), "180");

    // 33 names are refused whole; a repeated name ends the chain.
    ASSERT_EQ(Run("t = {} for i = 1, 33 do t[i] = 'sa_engine' end t[2] = 'sa_bridge' "
                  "SpaceAssaultLinkCriticalSystems(t)"),
              "");
    // Had the list been accepted, its first two names would have linked the engine to the bridge;
    // -1 shows that nothing was taken from it.
    EXPECT_EQ(sa.GetSystem(0)->next, -1);
    ASSERT_EQ(Run("SpaceAssaultLinkCriticalSystems({'sa_engine', 'sa_bridge', 'sa_engine', 'sa_shield'})"), "");
    // next holds an index into the systems, and -1 ends the chain.
    EXPECT_EQ(sa.GetSystem(0)->next, 1);
    EXPECT_EQ(sa.GetSystem(1)->next, -1) << "the repeat ends the chain: no loop";
    // Clears the links made above, so that the next list starts from unlinked systems.
    sa.Reset();
    ASSERT_EQ(Run("SpaceAssaultAddCriticalSystem('sa_engine', 1, 0, 0) SpaceAssaultAddCriticalSystem('sa_bridge', 1, 0, 0) "
                  "SpaceAssaultLinkCriticalSystems({'sa_engine', 'nobody', 'sa_bridge'})"),
              "");
    EXPECT_EQ(sa.GetSystem(0)->next, -1) << "an unknown name ends the chain";
    // Without the optional last argument a system is shown.
    EXPECT_TRUE(sa.GetSystem(1)->shown);
}

TEST_F(MissionRuntimeTest, ObjectQueriesAnswerZeroOrNilForUnknownNamesAndWrongKinds) {
    auto bunker = Named("rt_bunker", 2);
    bunker->SetShield(0.0f);
    bunker->SetMaxShield(50.0f);
    bunker->SetShield(40.0f);
    bunker->SetHealthRegen(3.0f);
    // select(n, ...) passes on the results from the nth, of which tostring takes the first, so a
    // single result can be checked. select('#', ...) counts them and so tells no result from a
    // nil.
    struct Case {
        const char* expression;
        const char* value;
    } cases[] = {
        {"GetObjectTeam('nobody')", "0"},
        {"IsObjectAlive('nobody')", "nil"},
        {"select('#', GetObjectLastHitWeaponClass('rt_bunker'))", "0"},
        {"GetObjectTeam('rt_bunker')", "2"},
        {"IsObjectAlive('rt_bunker')", "true"},
        {"select(3, GetObjectHealth('rt_bunker'))", "3"},
        {"select(2, GetObjectHealth('rt_bunker'))", "100"},
        {"select(1, GetObjectShield('nobody'))", "0"},
        {"select('#', GetObjectHealth('nobody'))", "3"},
        {"GetEntityName('rt_bunker')", "nil"},   // the id's text is not in the string pool
        {"GetEntityClassPtr('object_test_class') ~= nil", "true"},
        {"GetEntityClassPtr('rt_bunker')", "nil"},   // an object is no class
        {"GetEntityClass('rt_bunker') == GetEntityClassPtr('object_test_class')", "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;

    // The strength is added to the maximum: 50 - 20 = 30, which also pulls the current 40 down to
    // 30.
    ASSERT_EQ(Run("AddShieldStrength('rt_bunker', -20) SetObjectTeam('rt_bunker', 1) SetAIDamageThreshold('rt_bunker', 7)"), "");
    EXPECT_EQ(bunker->GetMaxShield(), 30.0f);
    EXPECT_EQ(bunker->GetShield(), 30.0f) << "the shield is lowered to the new maximum";
    EXPECT_EQ(bunker->GetTeam(), 1);
    // The threshold is stored as given; 7 is not limited to 1.
    EXPECT_EQ(bunker->GetFloorFraction(), 7.0f);
    ASSERT_EQ(Run("AddShieldStrength('rt_bunker', -100) AddShieldStrength('rt_bunker', 0/0)"), "");
    // 30 - 100 stops at 0, and the call with a NaN then changes nothing.
    EXPECT_EQ(bunker->GetMaxShield(), 0.0f);

    // The lock-on category of buildings only.
    const int32_t category = bunker->GetLockOnCategory();
    ASSERT_EQ(Run("EnableBuildingLockOn('rt_bunker')"), "");
    EXPECT_EQ(bunker->GetLockOnCategory(), category) << "not a building";
    // Category 4 makes the object a building for the lock-on function.
    bunker->SetDamageCategory(4);
    ASSERT_EQ(Run("EnableBuildingLockOn('rt_bunker', false)"), "");
    EXPECT_EQ(bunker->GetLockOnCategory(), 8);
    ASSERT_EQ(Run("EnableBuildingLockOn('rt_bunker', 0)"), "");
    // The number 0 is true in Lua, so it enables the lock-on and gives 3, where false gave 8.
    EXPECT_EQ(bunker->GetLockOnCategory(), 3);

    // KillObject does nothing while the mission loads ("ScriptInit"); the sample's run kills after loading.
    ASSERT_FALSE(IsMissionLoaded());
    ASSERT_EQ(Run("KillObject('rt_bunker')"), "");
    EXPECT_TRUE(bunker->IsAlive());
    // Killed directly, because the script function refuses while the mission loads.
    bunker->SetHealth(0.0f, true, nullptr);
    // A dead object is still known and answers false, while an unknown name answers nil.
    EXPECT_EQ(Eval("IsObjectAlive('rt_bunker')"), "false");
}

// An object that records its instance properties.
class PropertyObject : public PlainObject {
public:
    using PlainObject::PlainObject;
    // Keeps the latest call, so a test can see the name hash and the text as the script function
    // passed them.
    void SetInstanceProperty(uint32_t nameHash, const char* value) override {
        last = nameHash;
        text = value;
    }
    uint32_t last = 0;
    std::string text;
};

TEST_F(MissionRuntimeTest, SetPropertyPassesBooleansAsOneAndZero) {
    EntityDesc desc;
    PropertyObject o(cls.get(), desc);
    // The table holds the address of a local, which is why the object is removed again at the end.
    ObjectIdTable::Insert(HashName("rt_prop"), &o);
    struct Case {
        // Lua source text, pasted into the call; the quotes of 'abc' are part of it.
        const char* value;
        const char* text;
    } cases[] = {{"true", "1"}, {"false", "0"}, {"12.5", "12.5"}, {"'abc'", "abc"}};
    for (const Case& c : cases) {
        ASSERT_EQ(Run((std::string("SetProperty('rt_prop', 'MaxHealth', ") + c.value + ")").c_str()), "");
        EXPECT_EQ(o.last, HashName("MaxHealth"));
        EXPECT_EQ(o.text, c.text) << c.value;
    }
    EXPECT_NE(Run("SetProperty('rt_prop', 'MaxHealth')"), "") << "a missing value is the argument error";
    ASSERT_EQ(Run("SetClassProperty('object_test_class', 'MaxHealth', '250')"), "");
    // The text '250' arrives as a number on the class.
    EXPECT_EQ(cls->maxHealth, 250.0f);
    ObjectIdTable::Remove(HashName("rt_prop"), &o);
}

TEST_F(MissionRuntimeTest, CreateMatrixRotatesThenPlacesAndAppliesTheBaseAfterIt) {
    // The arguments are an angle in radians, an axis, a position and an optional base matrix. q is
    // a quarter turn about y with a base moved 10 along x.
    ASSERT_EQ(Run("m = CreateMatrix(0, 0, 1, 0, 1, 2, 3) "
                  "q = CreateMatrix(1.5707963, 0, 1, 0, 0, 0, 0, CreateMatrix(0, 0, 1, 0, 10, 0, 0)) "
                  "z = CreateMatrix(1, 0, 0, 0, 4, 5, 6) n = CreateMatrix(1, 0/0, 1, 0, 4, 5, 6)"),
              "");
    lua_getglobal(L, "m");
    ASSERT_EQ(lua_objlen(L, -1), 64u);
    Matrix4 m;
    std::memcpy(&m, lua_touserdata(L, -1), 64);
    lua_pop(L, 1);
    // Row vectors: the position is in the fourth row, elements 12 to 14.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ((&m.m[0][0])[i], expected[i]) << i;
    lua_getglobal(L, "q");
    std::memcpy(&m, lua_touserdata(L, -1), 64);
    lua_pop(L, 1);
    // Applied in the other order, the quarter turn would have carried the base's (10, 0, 0) to (0,
    // 0, -10).
    EXPECT_NEAR(m.m[3][0], 10.0f, 1e-5f) << "the base's translation after the rotation";
    EXPECT_NEAR(m.m[0][2], -1.0f, 1e-5f);
    // An axis of length zero gives no direction to turn about, so the angle 1 has no effect, while
    // the position still applies.
    lua_getglobal(L, "z");
    std::memcpy(&m, lua_touserdata(L, -1), 64);
    lua_pop(L, 1);
    EXPECT_EQ(m.m[0][0], 1.0f) << "a zero axis rotates by identity";
    EXPECT_EQ(m.m[3][2], 6.0f);
    EXPECT_EQ(Global("n"), "nil") << "a non-finite number gives no matrix";
}

TEST_F(MissionRuntimeTest, CreatedEntitiesStandAtTheirPlacementAndDeleteAtTheFramesEnd) {
    // The class is given by name or by pointer; placement and object name are optional, and a
    // itself has neither.
    ASSERT_EQ(Run("a = CreateEntity('object_test_class') "
                  "b = CreateEntity(GetEntityClassPtr('object_test_class'), CreateMatrix(0, 0,1,0, 5,0,7), 'rt_crate') "
                  "none = CreateEntity('nobody')"),
              "");
    EXPECT_EQ(Global("none"), "nil");
    lua_getglobal(L, "a");
    // Script handles are bare addresses, so the live table has to confirm one before it is used as
    // an entity.
    Entity* a = FindLiveEntity(lua_touserdata(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(a, nullptr);
    auto* ga = static_cast<GameObject*>(a);
    EXPECT_EQ(ga->GetMatrix().Row(3), Vector3(0, 0, 0));
    EXPECT_EQ(ga->GetMatrix().m[0][0], 1.0f);
    // An entity created without a name has id 0.
    EXPECT_EQ(ga->GetObjectId(), 0u);
    Entity* b = FindObjectById(HashName("rt_crate"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<GameObject*>(b)->GetMatrix().Row(3), Vector3(5, 0, 7));
    EXPECT_EQ(Eval("GetEntityName(b)"), "rt_crate");
    EXPECT_EQ(Eval("GetEntityMatrix('rt_crate', 'no_such_point') ~= nil"), "true");
    ASSERT_EQ(Run("p = GetEntityMatrix('rt_crate', 'no_such_point')"), "");
    lua_getglobal(L, "p");
    Matrix4 p;
    std::memcpy(&p, lua_touserdata(L, -1), 64);
    lua_pop(L, 1);
    EXPECT_EQ(p.Row(3), Vector3(5, 0, 7)) << "an unknown point gives the object's matrix";
    ASSERT_EQ(Run("SetEntityMatrix(b, CreateMatrix(0, 0,1,0, 1,1,1))"), "");
    EXPECT_EQ(static_cast<GameObject*>(b)->GetMatrix().Row(3), Vector3(1, 1, 1));

    // Deleted in its own kill handler: gone for every lookup at once, freed at the frame's end.
    ASSERT_EQ(Run("OnObjectKill(function(o) if o == b then DeleteEntity(o) "
                  "  seen = {alive = IsObjectAlive(o), team = GetObjectTeam(o), name = GetEntityName(o), "
                  "          matrix = GetEntityMatrix(o)} "
                  "  DeleteEntity(o) end end)"),
              "");
    // The kill handler runs inside this call and deletes the object while its own kill is still
    // being handled.
    static_cast<GameObject*>(b)->SetHealth(0.0f, true, nullptr);   // the kill KillObject makes
    for (const char* field : {"alive", "name", "matrix"}) EXPECT_EQ(Eval(std::string("seen.") + field), "nil") << field;
    // For a deleted object the team is 0, the same answer as for an unknown name.
    EXPECT_EQ(Eval("seen.team"), "0");
    EXPECT_EQ(FindObjectById(HashName("rt_crate")), nullptr);
    // The handler deleted the object twice, but it is queued once; a second entry would free it
    // twice.
    EXPECT_EQ(GetQueuedEntityCount(), 1u);
    // Queued again (as a replica removed twice is): still the queue's to free, not the caller's.
    EXPECT_TRUE(QueueEntityDelete(b));
    EXPECT_EQ(GetQueuedEntityCount(), 1u);
    // The memory of b goes here, so the C++ pointer must not be followed from now on.
    FreeQueuedEntities();
    EXPECT_EQ(GetQueuedEntityCount(), 0u);
    // The script's b is now a stale address. The functions check it against the live entities and
    // do nothing, so no error is raised and nothing is queued.
    ASSERT_EQ(Run("KillObject(b) DeleteEntity(b) SetProperty(b, 'x', 1) SetEntityMatrix(b, CreateMatrix(0,0,1,0,0,0,0))"), "");
    EXPECT_EQ(GetQueuedEntityCount(), 0u);
    ASSERT_EQ(Run("DeleteEntity(a)"), "");
    FreeQueuedEntities();
    // The address is compared without being followed, since a is already freed.
    EXPECT_FALSE(IsLiveEntity(a));
}

TEST_F(MissionRuntimeTest, ACharactersUnitIsNotDeleted) {
    BeginMission(1, 0);
    // Two seconds of frames give character 1 the time to get its unit.
    Frames(2.0f);
    Controllable* u = GetCharacter(1)->GetUnit();
    ASSERT_NE(u, nullptr);
    lua_pushlightuserdata(L, u->GetEntity());
    lua_setglobal(L, "unit");
    ASSERT_EQ(Run("DeleteEntity(unit)"), "");
    EXPECT_EQ(GetQueuedEntityCount(), 0u);
    // The unit belongs to a character, so DeleteEntity passes it by instead of leaving the
    // character with a freed unit.
    EXPECT_TRUE(IsLiveEntity(u->GetEntity()));
}

TEST_F(MissionRuntimeTest, CameraShotsAndTheChaseCameraTakeOnlyFiniteNumbersAndAtMostSixteenShots) {
    CameraManager* cameras = GetCameraManager();
    ASSERT_NE(cameras, nullptr);
    // The seventeenth shot is one too many and is dropped without a script error.
    ASSERT_EQ(Run("for i = 1, 17 do AddCameraShot(1, 0, 0, 0, i, 0, 0) end AddCameraShot(0/0, 0, 0, 0, 1, 2, 3)"), "");
    EXPECT_EQ(cameras->GetShotCount(), CameraManager::kMaxShots);
    ChaseCamera* chase = cameras->GetChaseCamera(0);
    // The rotation is a quaternion with its scalar first. (0, 0, 2, 0) has length 2 and is scaled
    // to (0, 0, 1, 0), which turns x and z round and leaves y.
    ASSERT_EQ(Run("SetCameraPosition(4, 5, 6) SetCameraRotation(0, 0, 2, 0)"), "");
    EXPECT_EQ(chase->GetMatrix().Row(3), Vector3(4, 5, 6));
    EXPECT_NEAR(chase->GetMatrix().m[0][0], -1.0f, 1e-5f) << "a half turn about y, normalised";
    EXPECT_NEAR(chase->GetMatrix().m[1][1], 1.0f, 1e-5f);
    // The matrix to hold on to: a zero quaternion cannot be normalised, and the other two calls
    // carry a NaN and an infinity.
    const Matrix4 before = chase->GetMatrix();
    ASSERT_EQ(Run("SetCameraRotation(0, 0, 0, 0) SetCameraRotation(1, 0/0, 0, 0) SetCameraPosition(1/0, 0, 0)"), "");
    for (int i = 0; i < 16; ++i) EXPECT_EQ((&chase->GetMatrix().m[0][0])[i], (&before.m[0][0])[i]) << i;

    // The current camera looks along the object turned half round.
    auto crate = Named("rt_cam_crate", 1);
    Matrix4 at = Matrix4::Identity();
    at.Row(3) = Vector3(7, 0, 9);
    crate->SetMatrix(at);
    ASSERT_EQ(Run("MoveCameraToEntity('rt_cam_crate') x, y, z = GetWorldPosition('rt_cam_crate') "
                  "n = select('#', GetWorldPosition('nobody')) s = select('#', GetScreenPosition('nobody'))"),
              "");
    EXPECT_EQ(chase->GetMatrix().Row(3), Vector3(7, 0, 9));
    // The object has an identity rotation, so the half turn shows as -1 on both the x and the z
    // axis.
    EXPECT_EQ(chase->GetMatrix().m[0][0], -1.0f);
    EXPECT_EQ(chase->GetMatrix().m[2][2], -1.0f);
    EXPECT_EQ(Global("x") + " " + Global("y") + " " + Global("z"), "7 0 9");
    EXPECT_EQ(Global("n"), "0") << "no value at all for an unknown name";
    EXPECT_EQ(Global("s"), "0");
    RedDebug::ClearFrame();
    ASSERT_EQ(Run("Print3D(CreateMatrix(0, 0,1,0, 1,2,3), 'here') Print3D('no matrix', 'x')"), "");
    // Of the two calls the one with a matrix drew; its text stands at the matrix's position.
    ASSERT_EQ(RedDebug::GetTextCount(), 1);
    EXPECT_EQ(RedDebug::GetTextPositions()[0], Vector3(1, 2, 3));
    RedDebug::ClearFrame();
}

TEST_F(MissionRuntimeTest, TheMapCameraTakesItsModesOffsetsAndPitchesAndAReversedZoomBlendsBack) {
    MapCamera* map = GetCameraManager()->GetMapCamera();
    ASSERT_NE(map, nullptr);
    // The offsets and pitches are shared tables that outlive the camera, so they are reset at both
    // ends of the test.
    MapCamera::ResetTables();
    // The position blends to the one set; the script reads where the camera is now.
    ASSERT_EQ(Run("SetMapCameraPosition(10, 20, 30)"), "");
    map->Update(1.0f);
    ASSERT_EQ(Run("x, y, z = GetMapCameraPosition()"), "");
    const Vector3 now = map->GetMatrix().Row(3);
    // Lua prints 14 significant digits, enough to read the same float back, so an exact comparison
    // works.
    EXPECT_EQ(std::stof(Global("x")), now.x);
    EXPECT_EQ(std::stof(Global("z")), now.z);
    // A NaN and a missing coordinate are both ignored without an error.
    EXPECT_EQ(Run("SetMapCameraPosition(0/0, 1, 2) SetMapCameraPosition(1, 2)"), "");
    // Modes other than 0 and 1 take no offset, pitches only modes 0 to 2; bad numbers nothing.
    for (const char* call : {"SetMapCameraOffset(-1, 1, 2, 3)", "SetMapCameraOffset(3, 1, 2, 3)",
                             "SetMapCameraOffset(9, 1, 2, 3)", "SetMapCameraOffset(1, 0/0, 2, 3)",
                             "SetMapCameraPitch(-1, 1)", "SetMapCameraPitch(3, 1)", "SetMapCameraPitch(2, 0/0)",
                             "SetMapCameraZoom(3)", "SetMapCameraZoom(-1)"})
        EXPECT_EQ(Run(call), "") << call;
    // Zoom modes 3 and -1 were refused, so the camera is still at mode 1.
    EXPECT_EQ(map->GetZoomLevel(), 1);

    ASSERT_EQ(Run("SetMapCameraZoom(2)"), "");
    map->Update(0.5f);   // a quarter of the 2 s blend
    ASSERT_EQ(Run("m, step, blend = GetMapCameraZoom()"), "");
    EXPECT_EQ(Global("m"), "2");
    EXPECT_EQ(Global("step"), "1");
    // Half a second of the 2 s blend: 0.5 / 2 = 0.25.
    EXPECT_EQ(Global("blend"), "0.25");
    ASSERT_EQ(Run("SetMapCameraZoom(1) m, step, blend = GetMapCameraZoom()"), "");
    // The step gives the direction, 1 towards mode 2 and -1 back to mode 1.
    EXPECT_EQ(Global("step"), "-1");
    // The progress of 0.25 turns into 1 - 0.25 = 0.75, so the view goes on from where it was and
    // does not jump.
    EXPECT_EQ(Global("blend"), "0.75") << "the reversal blends back from 1 minus its progress";
    ASSERT_EQ(Run("SnapMapCamera() m, step, blend = GetMapCameraZoom()"), "");
    // Snapping ends the blend at once, without an update.
    EXPECT_EQ(Global("blend"), "1");

    ASSERT_EQ(Run("SetMapNorthAngle(90) ShowAllUnitsOnMinimap(0) DisableSmallMapMiniMap()"), "");
    // The script gives degrees and the map keeps radians: 90 degrees are about 1.5708.
    EXPECT_NEAR(GetMapNorthAngle(), 1.5708f, 1e-4f);
    EXPECT_FALSE(GetMapNorthFlag());
    EXPECT_TRUE(IsMapShowingAllUnits()) << "Lua truth: 0 is true";
    EXPECT_EQ(GetMapDisplayFlags(0), 1u << 2);
    MapCamera::ResetTables();
}

TEST_F(MissionRuntimeTest, MarkersNeedAKindAndASizeTeamZeroMarksAllAndNoTeamRemovesForAll) {
    auto post = Named("rt_post", 1);
    // The calls run in this order on one marker, so each mask builds on the one before. A team's
    // bit is 1 shifted by its number.
    struct Case {
        const char* call;
        // The first four calls lack a size, an icon, a finite size or a known object and leave the
        // marker empty. Teams 2 and 1 then share it until one is removed.
        uint32_t mask;   // of marker 0 afterwards
    } cases[] = {
        {"MapAddEntityMarker('rt_post', 'icon', 0, 1)", 0},
        {"MapAddEntityMarker('rt_post', nil, 3, 1)", 0},
        {"MapAddEntityMarker('rt_post', 'icon', 0/0, 1)", 0},
        {"MapAddEntityMarker('nobody', 'icon', 3, 1)", 0},
        {"MapAddEntityMarker('rt_post', 'icon', 3, 2)", 1u << 2},
        {"MapAddEntityMarker('rt_post', 'icon', 3, 1, 'red', false)", (1u << 2) | (1u << 1)},
        {"MapRemoveEntityMarker('rt_post', 2)", 1u << 1},
        {"MapAddEntityMarker('rt_post', 'icon', 3, 0)", kAllTeamsMask},
        {"MapRemoveEntityMarker('rt_post')", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ(GetMapMarker(0).teamMask, c.mask) << c.call;
    }
    // The last flag is nil and the one before it true, and both bits are set.
    ASSERT_EQ(Run("MapAddEntityMarker('rt_post', 'icon', 2, 1, 'red', false, true, nil)"), "");
    EXPECT_EQ(GetMapMarker(0).icon, HashName("icon"));
    EXPECT_EQ(GetMapMarker(0).colourName, HashName("red"));
    EXPECT_FALSE(GetMapMarker(0).markAsTarget);
    EXPECT_EQ(GetMapMarker(0).flags, 3u) << "an absent flag is true";
    EXPECT_FLOAT_EQ(GetMapMarker(0).pulseAmplitude, 0.6f);
    ASSERT_EQ(Run("MapAddClassMarker('object_test_class', 'icon', 2, 0) MapAddClassMarker('object_test_class', nil, 2, 0)"), "");
    EXPECT_EQ(GetMapClassRule(0).classHash, HashName("object_test_class"));
    EXPECT_EQ(GetMapClassRule(0).teamMask, kAllTeamsMask);
    // The second call has no icon, so it adds no rule and the next place stays empty.
    EXPECT_EQ(GetMapClassRule(1).classHash, 0u);
    ASSERT_EQ(Run("MapRemoveClassMarker('object_test_class')"), "");
    EXPECT_EQ(GetMapClassRule(0).classHash, 0u);

    // Regions by name or address; without a team the marker goes for every team.
    RedRegion zone;
    zone.SetId(HashName("rt_zone"));
    SetPointer("zone", &zone);
    // The post's marker is removed first, which frees place 0 for the region.
    ASSERT_EQ(Run("MapRemoveEntityMarker('rt_post') MapAddRegionMarker('rt_zone', 'icon', 2, 1) "
                  "MapAddRegionMarker(zone, 'icon', 2, 2) MapAddRegionMarker('nowhere', 'icon', 2, 2)"),
              "");
    EXPECT_EQ(GetMapMarker(0).region, &zone);
    // Name and address lead to the same region, so the second call adds its team's bit to the
    // marker that is there.
    EXPECT_EQ(GetMapMarker(0).teamMask, (1u << 1) | (1u << 2));
    EXPECT_EQ(GetMapMarker(1).teamMask, 0u);
    ASSERT_EQ(Run("MapRemoveRegionMarker(zone)"), "");
    EXPECT_EQ(GetMapMarker(0).teamMask, 0u);
}

TEST_F(MissionRuntimeTest, AnimationsPlayOnlyForwardRangesAndRewindKeepsPlaying) {
    PAAnimationGroup* g = PAAnimationGroup::Add(HashName("rt_door"), 2);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(Run("PlayAnimation('rt_door') SetAnimationStartPoint('rt_door') PlayAnimation('nothing')"), "");
    EXPECT_TRUE(g->IsPlaying());
    // SetAnimationStartPoint captured once, and playing alone captures nothing.
    EXPECT_EQ(g->GetCaptureCount(), 1u);
    ASSERT_EQ(Run("PlayAnimationFromTo('rt_door', 1, 4)"), "");
    // Playing a range puts the time at its start and stores its end as the stop time.
    EXPECT_EQ(g->GetSlotTime(1), 1.0f);
    EXPECT_EQ(g->GetStopTime(), 4.0f);
    // An end before the start, a negative start, numbers that are not finite and an empty range
    // are refused; the range from 1 to 4 stays in force.
    for (const char* call : {"PlayAnimationFromTo('rt_door', 5, 2)", "PlayAnimationFromTo('rt_door', -1, 2)",
                             "PlayAnimationFromTo('rt_door', 0/0, 2)", "PlayAnimationFromTo('rt_door', 1, 1/0)",
                             "PlayAnimationFromTo('rt_door', 2, 2)"}) {
        ASSERT_EQ(Run(call), "") << call;
        EXPECT_EQ(g->GetSlotTime(0), 1.0f) << call;
        EXPECT_EQ(g->GetStopTime(), 4.0f) << call;
    }
    ASSERT_EQ(Run("RewindAnimation('rt_door')"), "");
    EXPECT_TRUE(g->IsPlaying());
    EXPECT_EQ(g->GetSlotTime(0), 0.0f);
    // Rewinding also drops the end of the range: a stop time of -1 stands for none.
    EXPECT_EQ(g->GetStopTime(), -1.0f);
    ASSERT_EQ(Run("PauseAnimation('rt_door')"), "");
    EXPECT_FALSE(g->IsPlaying());
}

TEST_F(MissionRuntimeTest, FlyersAndFlyerPathsObeyOnlyFlyersAndTwoArguments) {
    EntityDesc desc;
    EntityFlyer flyer(cls.get(), desc);
    // Registered by address although it is a local, so it is removed again before the test
    // returns.
    ObjectIdTable::Insert(HashName("rt_flyer"), &flyer);
    auto walker = Named("rt_walker", 1);
    // The walker is found by name but is no flyer; the call passes over it without an error.
    ASSERT_EQ(Run("EntityFlyerTakeOff('rt_flyer') EntityFlyerTakeOff('rt_walker')"), "");
    EXPECT_EQ(flyer.GetFlightState(), EntityFlyer::kFlightTakingOff) << "landed: it takes off";
    ASSERT_EQ(Run("EntityFlyerLand('rt_flyer')"), "");
    // The landing starts from the take-off, before the flyer has reached full flight.
    EXPECT_EQ(flyer.GetFlightState(), EntityFlyer::kFlightLanding);
    ASSERT_EQ(Run("EntityFlyerInitAsFlying('rt_flyer')"), "");
    EXPECT_TRUE(flyer.IsFlying());
    ASSERT_EQ(Run("EntityFlyerInitAsLanded('rt_flyer')"), "");
    // The two Init calls set the state directly, with no take-off or landing in between.
    EXPECT_EQ(flyer.GetFlightState(), EntityFlyer::kFlightLanded);

    // Followers are matched by the hash of their path's name; b is there to show that other paths
    // are left alone.
    FlyerPathFollower a(HashName("rt_flight")), b(HashName("rt_other"));
    ASSERT_EQ(Run("EnableFlyerPath('rt_flight')"), "");
    EXPECT_EQ(a.GetFlags(), 0u) << "one argument does nothing";
    ASSERT_EQ(Run("EnableFlyerPath('rt_flight', 0.5)"), "");
    EXPECT_EQ(a.GetFlags(), 0u) << "0.5 truncates to 0: cleared";
    ASSERT_EQ(Run("EnableFlyerPath('rt_flight', 2)"), "");
    // After truncation any value but zero would enable; 2 sets the same single flag.
    EXPECT_EQ(a.GetFlags(), FlyerPathFollower::kEnabled);
    EXPECT_EQ(b.GetFlags(), 0u);
    ObjectIdTable::Remove(HashName("rt_flyer"), &flyer);
}

TEST_F(MissionRuntimeTest, EffectsAreLiveInstancesOnlyAndARemovedOneDoesNothing) {
    OvEffectClass smoke(HashName("rt_smoke"));
    auto crate = Named("rt_fx_crate", 1);
    Matrix4 at = Matrix4::Identity();
    at.Row(3) = Vector3(3, 0, 4);
    crate->SetMatrix(at);
    // An unknown effect returns no value. Assigned to a variable that reads as nil, so the count
    // of results is checked as well.
    ASSERT_EQ(Run("none = CreateEffect('nothing') n = select('#', CreateEffect('nothing')) fx = CreateEffect('rt_smoke')"), "");
    EXPECT_EQ(Global("none"), "nil");
    EXPECT_EQ(Global("n"), "0");
    ASSERT_EQ(Run("AttachEffectToMatrix(fx, CreateMatrix(0, 0,1,0, 1,2,3)) m = GetEffectMatrix(fx)"), "");
    EXPECT_EQ(MatrixGlobal("m").Row(3), Vector3(1, 2, 3));
    ASSERT_EQ(Run("SetEffectMatrix(fx, CreateMatrix(0, 0,1,0, 5,6,7)) m = GetEffectMatrix(fx)"), "");
    EXPECT_EQ(MatrixGlobal("m").Row(3), Vector3(5, 6, 7));
    ASSERT_EQ(Run("AttachEffectToObject(fx, 'rt_fx_crate') m = GetEffectMatrix(fx)"), "");
    // The matrix follows the attachment: it is now the crate's, and the one set before no longer
    // counts.
    EXPECT_EQ(MatrixGlobal("m").Row(3), Vector3(3, 0, 4));
    // The second call passes 0, which is true in Lua and switches the effect on.
    ASSERT_EQ(Run("SetEffectActive(fx, false) off = IsEffectActive(fx) SetEffectActive(fx, 0) on = IsEffectActive(fx)"), "");
    EXPECT_EQ(Global("off"), "false");
    EXPECT_EQ(Global("on"), "true");

    // Removed, a made-up address, a userdata of another kind: nothing and no result.
    ASSERT_EQ(Run("RemoveEffect(fx)"), "");
    // A valid address that no effect lives at; a lookup among live instances has to turn it down
    // without reading it as an effect.
    int dummy = 0;
    SetPointer("bogus", &dummy);
    // Each text is pasted in as the handle. Effects are known by handle alone, so the class name
    // 'rt_smoke' is refused like the others.
    for (const char* h : {"fx", "bogus", "'rt_smoke'", "nil"}) {
        const std::string calls = std::string("a = select('#', GetEffectMatrix(") + h + ")) b = select('#', IsEffectActive(" + h +
                                  ")) SetEffectMatrix(" + h + ", CreateMatrix(0,0,1,0,9,9,9)) SetEffectActive(" + h +
                                  ", true) AttachEffectToObject(" + h + ", 'rt_fx_crate') RemoveEffect(" + h + ")";
        ASSERT_EQ(Run(calls.c_str()), "") << h;
        // The getters return no value at all for such a handle, while the setters return quietly.
        EXPECT_EQ(Global("a"), "0") << h;
        EXPECT_EQ(Global("b"), "0") << h;
    }
}

TEST_F(MissionRuntimeTest, AICommandsAndForcingATeamOutOfVehicles) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {{4, "waitforpickup"},   {16, "followchr"},          {18, "stopfollowchr"},
                 {19, "getintovehicle"}, {20, "getoutofvehicle"},    {17, "Invalid AI Command"},
                 {0, "Invalid AI Command"}};
    // Codes without a name, 17 between two valid ones and 0, share one fixed text.
    for (const Case& c : cases) EXPECT_EQ(Eval("TranslateAICommand(" + std::to_string(c.code) + ")"), c.name) << c.code;
    // The first row depends on the defaults, 70 for the snipe distance and 50 for the radius.
    ResetAIMissionSettings();
    struct Setting {
        const char* call;
        // The values expected after the call. The rows are not reset in between, so a setting a
        // call does not touch keeps its value from the row above.
        float view, snipe, radius;
    } settings[] = {
        {"SetAIViewMultiplier(0.5)", 0.5f, 70.0f, 50.0f},
        {"SetAIViewMultiplier(0.01) AISnipeSuitabilityDist(250)", 0.1f, 100.0f, 50.0f},
        {"SetAIViewMultiplier(3) AISnipeSuitabilityDist(-4) SetAIVehicleNotifyRadius(20)", 1.0f, 0.0f, 20.0f},
        {"SetAIViewMultiplier(0/0) AISnipeSuitabilityDist(0/0) SetAIVehicleNotifyRadius(1/0)", 1.0f, 0.0f, 20.0f},
        {"SetAIVehicleNotifyRadius(5000)", 1.0f, 0.0f, 1000.0f},
        {"SetAIVehicleNotifyRadius(-1)", 1.0f, 0.0f, 0.0f},
    };
    for (const Setting& c : settings) {
        ASSERT_EQ(Run(c.call), "") << c.call;
        // The multiplier is kept between 0.1 and 1: 0.01 becomes 0.1 and 3 becomes 1, while a NaN
        // leaves the 1 in place.
        EXPECT_EQ(GetAIMissionSettings().viewMultiplier, c.view) << c.call;
        // Kept between 0 and 100: 250 becomes 100 and -4 becomes 0.
        EXPECT_EQ(GetAIMissionSettings().snipeSuitabilityDistance, c.snipe) << c.call;
        // Kept between 0 and 1000: 5000 becomes 1000 and -1 becomes 0, and an infinity leaves the
        // 20.
        EXPECT_EQ(GetAIMissionSettings().vehicleNotifyRadius, c.radius) << c.call;
    }
    ResetAIMissionSettings();
    // There is no team 9 here; that call has no effect and raises no error.
    ASSERT_EQ(Run("ForceAIOutOfVehicles(2, true) ForceAIOutOfVehicles(9, true)"), "");
    EXPECT_TRUE(Team::GetByIndex(2)->GetForceOutOfVehicles());
    // A nil clears the flag, following Lua truth.
    ASSERT_EQ(Run("ForceAIOutOfVehicles(2, nil)"), "");
    EXPECT_FALSE(Team::GetByIndex(2)->GetForceOutOfVehicles());
}

TEST_F(MissionRuntimeTest, AIDifficultyPairsFollowTheKeywordAndGoalsNeedTheirArguments) {
    // The friendly and enemy offsets of each difficulty, as the AI reads them.
    auto offsets = [] {
        // Takes the base level off each result, so only what the script set is left, written as
        // friendly/enemy for the three difficulties.
        std::string out;
        for (int i = 1; i <= 3; ++i) {
            // The levels are read for the current difficulty, so it is switched each time and left
            // at 3 afterwards.
            AIDifficulty::SetIndex(i);
            out += std::to_string(AIDifficulty::GetLevel(AIDifficulty::kFriendly, false) - AIDifficulty::kFriendlyBase[i]) +
                   "/" + std::to_string(AIDifficulty::GetLevel(AIDifficulty::kEnemy, false) - AIDifficulty::kEnemyBase[i]) + " ";
        }
        return out;
    };
    AIDifficulty::Setup();
    // The offsets after Setup, expected again where the table has no text of its own.
    const std::string start = offsets();
    struct Case {
        const char* call;
        const char* offsets;   // of difficulties 1, 2 and 3 afterwards
    } cases[] = {
        {"SetAIDifficulty(3)", nullptr},   // one argument: nothing
        {"SetAIDifficulty(1.9, -2.9)", "1/-2 1/-2 1/-2 "},
        {"SetAIDifficulty(4, 5, 'easy')", "4/5 1/-2 1/-2 "},
        {"SetAIDifficulty(6, 7, 'medium')", "4/5 6/7 1/-2 "},
        {"SetAIDifficulty(8, 9, 'hard')", "4/5 6/7 8/9 "},
        {"SetAIDifficulty(0, 0, 'other')", "0/0 0/0 0/0 "},
        {"SetAIDifficulty(1, 1, 'easy', 4)", "0/0 0/0 0/0 "},   // four arguments: nothing
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.call), "") << c.call;
        // The rows build on each other: a keyword changes the pair of its own difficulty, and no
        // keyword or an unknown one changes all three. 1.9 and -2.9 are cut to 1 and -2.
        EXPECT_EQ(offsets(), c.offsets != nullptr ? c.offsets : start) << c.call;
    }
    // The offsets outlive the test, so they are set up afresh.
    AIDifficulty::Setup();
    // A refused goal returns no value, not a nil. This call has its three arguments but starts
    // with 8; the next one starts with 1 and lacks the third.
    EXPECT_EQ(Eval("select('#', AddAIGoal(8, 'Conquest', 1))"), "0");
    EXPECT_EQ(Eval("select('#', AddAIGoal(1, 'Conquest'))"), "0");
}

}  // namespace
