// Event lists with typed subjects and arguments: filters shared by key and
// kind, two-level filters and their pruning, conversions of the values
// handlers receive, argument errors, emptying, and the walk's stop flag.
#include <cmath>
#include <string>

#include "Source/script/Event.h"
#include "Source/script/EventNode.h"
#include "Source/script/LuaNumbers.h"
#include "tests/Source/script/EventTestFixture.h"

namespace {

// Subject equals the integer key (argument `index`).
template <const char* KindText>
struct SubjectIs {
    // Returns the template argument itself, so a filter's kind can be compared with kKindTeam by
    // address.
    static const char* Kind() { return KindText; }
    // LuaCheckInt raises a Lua error for a value that is no number, so the return is reached only
    // with a key. A fraction is cut off: 2.9 gives key 2.
    bool Build(lua_State* L, int index) {
        key = LuaCheckInt(L, index);
        return true;
    }
    // Decides whether a new registration joins an existing filter. Keys given as 2 and 2.9 are
    // both stored as 2 and so share one.
    bool SameKey(SubjectIs& other) { return key == other.key; }
    bool Accept(int32_t* subject, float*) { return subject != nullptr && *subject == key; }
    void ReleaseKey() {}
    int32_t key = 0;
};
// Argument above the number key.
struct ArgAbove {
    // The kind supplies the ending of the function name, here OnZoneName, even though the key is a
    // number.
    static const char* Kind() { return EventManager::kKindName; }
    bool Build(lua_State* L, int index) {
        key = LuaCheckFloat(L, index);
        return true;
    }
    bool SameKey(ArgAbove& other) { return key == other.key; }
    // The comparison is strict: with key 0.5 an argument of 0.75 passes, while 0.25 and 0.5 itself
    // do not. A missing argument is rejected.
    bool Accept(int32_t*, float* arg) { return arg != nullptr && *arg > key; }
    void ReleaseKey() {}
    float key = 0.0f;
};

using TeamIs = SubjectIs<EventManager::kKindTeam>;
using RegionIs = SubjectIs<EventManager::kKindRegion>;
using TestEvent = EventManager::Event<int32_t, float>;

// The text becomes part of the Lua names, as in OnTest and ReleaseTest. These events live as long
// as the program, so handlers stay on them until they are released or the event is emptied.
TestEvent s_test("Test");
TestEvent s_zone("Zone");
EventManager::Event<int32_t, uint64_t> s_set("Set");
EventManager::Event<int32_t, char> s_plain("Plain");

class EventListTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        s_test.RegisterRelease();
        s_test.RegisterOn();
        s_test.RegisterOnKind<TeamIs>();
        s_zone.RegisterRelease();
        s_zone.RegisterOnKind<RegionIs>();
        s_zone.RegisterOnNested<RegionIs, ArgAbove>();
        s_set.RegisterOn();
        s_plain.RegisterOn();
        ASSERT_EQ(Run("log = {} "
                      "function rec(text) log[#log + 1] = text end "
                      "function logged() local s = table.concat(log, ',') log = {} return s end"),
                  "");
    }
    void TearDown() override {
        // Emptied before the base class tears down, because ReleaseTestObjects expects the handle
        // count to be back at handlesBefore.
        s_test.Empty();
        s_zone.Empty();
        s_set.Empty();
        s_plain.Empty();
        EventTest::TearDown();
    }
    // Returns the entries joined by commas and clears them, so each check sees only what ran since
    // the previous one.
    std::string Logged() {
        EXPECT_EQ(Run("result = logged()"), "");
        return Global("result");
    }
    // Passes the addresses of its own parameters, which are valid only until the call returns.
    static void Fire(TestEvent& event, int32_t subject, float arg) { event.Fire(&subject, &arg); }
    // Counts direct members only: a filter counts as one, however many handlers sit under it.
    static int Members(EventManager::Node* list) {
        int n = 0;
        for (EventManager::Node* m = list->GetFirst(); m != nullptr; m = m->GetNext()) ++n;
        return n;
    }
};

TEST_F(EventListTest, FunctionsAreNamedAfterTheEventAndItsKinds) {
    // A nested registration is named after its inner kind alone, hence OnZoneName. No team filter
    // was registered for Zone, so OnZoneTeam is nil.
    ASSERT_EQ(Run("k = type(ReleaseTest) .. type(OnTest) .. type(OnTestTeam) .. type(ReleaseZone) .. "
                  "type(OnZone) .. type(OnZoneName) .. type(OnZoneTeam)"),
              "");
    EXPECT_EQ(Global("k"), "functionfunctionfunctionfunctionfunctionfunctionnil");
}

TEST_F(EventListTest, HandlersReceiveSubjectAndArgumentNewestFirst) {
    ASSERT_EQ(Run("OnTest(function(s, a) rec('f' .. s .. ':' .. a) end) "
                  "OnTest(function(s, a) rec('g' .. s .. ':' .. a) end)"),
              "");
    Fire(s_test, 2, 0.5f);
    EXPECT_EQ(Logged(), "g2:0.5,f2:0.5");
    // Numbers reach scripts as 32-bit floats.
    ASSERT_EQ(Run("OnTest(function(s, a) exact = a end)"), "");
    Fire(s_test, 1, 0.1f);
    // Read as a number rather than as text, because 0.1f widened to double is about 0.1000000015
    // and the test wants exactly that value.
    lua_getglobal(L, "exact");
    EXPECT_EQ(lua_tonumber(L, -1), static_cast<double>(0.1f));
    lua_settop(L, 0);
    // Drops the entries that the first two handlers wrote for the last Fire.
    Logged();
    // An event without argument passes the subject alone.
    ASSERT_EQ(Run("OnPlain(function(...) rec(select('#', ...) .. ':' .. ...) end)"), "");
    int32_t subject = 9;
    // The handler counts its arguments, so a nil passed in second place would show as 2 instead of
    // 1.
    s_plain.Fire(&subject, &g_eventNoArgument);
    EXPECT_EQ(Logged(), "1:9");
}

TEST_F(EventListTest, FiltersAreSharedByKindAndKeyNewestFirst) {
    ASSERT_EQ(Run("OnTestTeam(function() rec('f') end, 2) "
                  "OnTestTeam(function() rec('g') end, 2.9) "
                  "OnTest(function() rec('all') end) "
                  "OnTestTeam(function() rec('h') end, 3)"),
              "");
    EventManager::Node& root = s_test.GetRoot();
    ASSERT_EQ(Members(&root), 3);   // team 3, the plain handler, team 2
    EXPECT_EQ(root.GetFirst()->GetFilterKind(), EventManager::kKindTeam);
    EXPECT_EQ(root.GetFirst()->GetNext()->GetFilterKind(), nullptr);
    EXPECT_EQ(Members(root.GetFirst()->GetNext()->GetNext()), 2);
    // The walk meets team 3 first, which rejects 2, then the plain handler, then team 2 with g
    // before f. Adding g to the existing team 2 filter did not move that filter forward.
    Fire(s_test, 2, 0.0f);
    EXPECT_EQ(Logged(), "all,g,f");
    Fire(s_test, 3, 0.0f);
    EXPECT_EQ(Logged(), "h,all");
    Fire(s_test, 4, 0.0f);
    EXPECT_EQ(Logged(), "all");
}

TEST_F(EventListTest, TwoLevelFiltersShareTheOuterFilterAndArePrunedOnRelease) {
    ASSERT_EQ(Run("f = OnZone(function() rec('f') end, 1) "
                  "g = OnZoneName(function() rec('g') end, 1, 0.5) "
                  "h = OnZoneName(function() rec('h') end, 2, 0.5)"),
              "");
    EventManager::Node& root = s_zone.GetRoot();
    // Three handlers give two members, because f and g both go under the filter for zone 1. In
    // there g's number filter is newer than f, so g runs first.
    EXPECT_EQ(Members(&root), 2);   // zones 2 and 1
    Fire(s_zone, 1, 0.25f);
    EXPECT_EQ(Logged(), "f");
    Fire(s_zone, 1, 0.75f);
    EXPECT_EQ(Logged(), "g,f");
    Fire(s_zone, 2, 0.75f);
    EXPECT_EQ(Logged(), "h");

    // The last handler of a character filter takes the filter with it, and
    // the zone filter too when it was that filter's last member.
    ASSERT_EQ(Run("ReleaseZone(h)"), "");
    EXPECT_EQ(Members(&root), 1);
    ASSERT_EQ(Run("ReleaseZone(g)"), "");
    ASSERT_EQ(Members(&root), 1);
    EXPECT_EQ(Members(root.GetFirst()), 1);   // f alone under zone 1
    ASSERT_EQ(Run("ReleaseTest(f)"), "");     // any release function
    EXPECT_TRUE(s_zone.IsEmpty());
}

TEST_F(EventListTest, KeyArgumentErrorsRegisterNothing) {
    // A key of the wrong type raises an error, also when only the inner key is bad and the outer
    // one was fine. A missing or non-function handler just returns nil.
    EXPECT_NE(Run("OnTestTeam(function() end, {})"), "");
    EXPECT_NE(Run("OnZoneName(function() end, 1, 'x')"), "");
    EXPECT_NE(Run("OnZoneName(function() end, {}, 1)"), "");
    ASSERT_EQ(Run("a = OnTestTeam(nil, 2) b = OnZone('f', 1) c = OnTest()"), "");
    EXPECT_EQ(Global("a") + Global("b") + Global("c"), "nilnilnil");
    EXPECT_TRUE(s_test.IsEmpty());
    EXPECT_TRUE(s_zone.IsEmpty());
    EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore);
}

TEST_F(EventListTest, EmptyingInvalidatesEveryHandle) {
    ASSERT_EQ(Run("a = OnTest(function() rec('a') end) b = OnTestTeam(function() rec('b') end, 1)"), "");
    // Handles are counted per handler: the team filter above b adds none.
    EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore + 2);
    s_test.Empty();
    EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore);
    // Both handles are stale by now; releasing them must be ignored and must not disturb the new
    // handler.
    ASSERT_EQ(Run("ReleaseTest(a) ReleaseTest(b) c = OnTest(function() rec('c') end)"), "");
    Fire(s_test, 1, 0.0f);
    EXPECT_EQ(Logged(), "c");
}

TEST_F(EventListTest, CharacterSetsBecomeTablesOfBitNumbers) {
    // The set arrives as an array of bit numbers in rising order, counted from 0: 0b1011 becomes
    // 0, 1, 3. The last row crosses the 32-bit boundary with bits 31, 32 and 63.
    ASSERT_EQ(Run("OnSet(function(s, set) rec(#set .. ':' .. table.concat(set, ' ')) end)"), "");
    struct Case {
        uint64_t bits;
        const char* expected;
    } cases[] = {
        {0, "0:"},
        {0b1011, "3:0 1 3"},
        {uint64_t{1} << 63 | uint64_t{1} << 32 | uint64_t{1} << 31, "3:31 32 63"},
    };
    for (const Case& c : cases) {
        int32_t subject = 0;
        uint64_t bits = c.bits;
        s_set.Fire(&subject, &bits);
        EXPECT_EQ(Logged(), c.expected);
    }
}

TEST_F(EventListTest, UnconvertibleValuesSkipTheHandlerAndLeaveTheStack) {
    ASSERT_EQ(Run("OnTest(function() rec('called') end)"), "");
    // A marker on the stack: if a skipped handler left its function or a value behind, the height
    // checked below would not be 1.
    lua_pushinteger(L, 42);
    float arg = 1.0f;
    s_test.Fire(nullptr, &arg);
    int32_t subject = 1;
    s_test.Fire(&subject, nullptr);
    EXPECT_EQ(lua_gettop(L), 1);
    // Run expects an empty stack, so the marker has to go before Logged calls it.
    lua_settop(L, 0);
    EXPECT_EQ(Logged(), "");
}

TEST_F(EventListTest, WalkStopsAtAChildWithoutTheWalkFlag) {
    ASSERT_EQ(Run("OnTest(function() rec('old') end) h = OnTest(function() rec('new') end)"), "");
    lua_getglobal(L, "h");
    EventManager::Node* node = EventManager::FindHandle(lua_touserdata(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsHandler());
    Fire(s_test, 1, 0.0f);
    EXPECT_EQ(Logged(), "new,old");
    // The newest handler is visited first, so clearing its flag ends the walk before it runs and
    // before "old" is reached.
    node->ClearFlagBit1();
    Fire(s_test, 1, 0.0f);
    EXPECT_EQ(Logged(), "");
}

TEST_F(EventListTest, NodesAttachOnceAndDetachWithoutOwnerIsHarmless) {
    auto* a = new TestEvent::Callback;
    auto* b = new TestEvent::Callback;
    EXPECT_TRUE(a->Attach(b));
    EXPECT_FALSE(a->Attach(b));   // already linked
    EXPECT_FALSE(b->Attach(b));
    // One reference from creation and one held by the owner b.
    EXPECT_EQ(a->RefCount(), 2u);
    a->Release();                 // the list holds it now
    b->DetachAll();               // destroys a
    EXPECT_EQ(b->GetFirst(), nullptr);
    b->Detach();                  // no owner: untouched
    EXPECT_EQ(b->RefCount(), 1u);
    b->Release();
}

}  // namespace
