// User events through their script functions: registration order, match
// filters, the values handlers receive, releases (stale, forged, double,
// during a delivery) and the Lua state a user event belongs to.
#include <cstring>
#include <string>

#include "Source/script/Event.h"
#include "Source/script/LuaObject.h"
#include "tests/Source/script/EventTestFixture.h"

namespace {

using UserEvent = EventManager::Event<EventManager::LuaObject, EventManager::LuaObject>;

class UserEventTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        ASSERT_EQ(Run("log = {} "
                      "function rec(text) log[#log + 1] = text end "
                      "function logged() local s = table.concat(log, ',') log = {} return s end "
                      "CreateUserEvent('E')"),
                  "");
    }
    std::string Logged() {
        EXPECT_EQ(Run("result = logged()"), "");
        return Global("result");
    }
    // The user event behind a trigger function.
    UserEvent* EventOf(const char* trigger) {
        lua_getglobal(L, trigger);
        const char* name = lua_getupvalue(L, -1, 1);
        void* event = name != nullptr ? lua_touserdata(L, -1) : nullptr;
        lua_settop(L, 0);
        return static_cast<UserEvent*>(event);
    }
    static int Members(EventManager::Node* list) {
        int n = 0;
        for (EventManager::Node* m = list->GetFirst(); m != nullptr; m = m->GetNext()) ++n;
        return n;
    }
};

TEST_F(UserEventTest, CreateDefinesFourFunctionsAndTriggerCallsNewestFirst) {
    ASSERT_EQ(Run("kinds = type(ReleaseE) .. type(OnE) .. type(OnEMatch) .. type(TriggerE)"), "");
    EXPECT_EQ(Global("kinds"), "functionfunctionfunctionfunction");
    ASSERT_EQ(Run("t = {} "
                  "h1 = OnE(function(a, b) rec('f' .. a .. tostring(b == t)) end) "
                  "h2 = OnE(function(a, b) rec('g' .. a .. tostring(b == t)) end) "
                  "TriggerE(1, t, 'ignored')"),
              "");
    EXPECT_EQ(Logged(), "g1true,f1true");
    ASSERT_EQ(Run("handleKind = type(h1) ok = h1 ~= h2"), "");
    EXPECT_EQ(Global("handleKind"), "userdata");
    EXPECT_EQ(Global("ok"), "true");
    EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore + 2);
}

TEST_F(UserEventTest, ArgumentsReachHandlersAsGiven) {
    ASSERT_EQ(Run("OnE(function(a, b) rec(type(a) .. ':' .. tostring(a) .. '/' .. type(b) .. ':' .. tostring(b)) end)"),
              "");
    struct Case {
        const char* trigger;
        const char* expected;
    } cases[] = {
        {"TriggerE()", "nil:nil/nil:nil"},
        {"TriggerE(nil, 2)", "nil:nil/number:2"},
        {"TriggerE('x', true)", "string:x/boolean:true"},
        {"TriggerE(0.5)", "number:0.5/nil:nil"},
        {"TriggerE(false, 'y')", "boolean:false/string:y"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.trigger), "") << c.trigger;
        EXPECT_EQ(Logged(), c.expected) << c.trigger;
    }
}

TEST_F(UserEventTest, MatchFiltersShareKeysAndFilterOnTheFirstValue) {
    UserEvent* event = EventOf("TriggerE");
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(Run("OnEMatch(function(a, b) rec('f' .. a .. tostring(b)) end, 1) "
                  "OnEMatch(function(a, b) rec('g' .. a .. tostring(b)) end, 1)"),
              "");
    EXPECT_EQ(Members(&event->GetRoot()), 1);
    ASSERT_EQ(Run("TriggerE(1)"), "");
    EXPECT_EQ(Logged(), "g1nil,f1nil");
    ASSERT_EQ(Run("TriggerE(2)"), "");
    EXPECT_EQ(Logged(), "");

    // nil as key: a trigger without values, or with nil first.
    ASSERT_EQ(Run("OnEMatch(function() rec('n') end, nil)"), "");
    ASSERT_EQ(Run("TriggerE() TriggerE(nil, 5) TriggerE(1)"), "");
    EXPECT_EQ(Logged(), "n,n,g1nil,f1nil");

    // Tables match by identity: two tables make two filters, the same twice one.
    ASSERT_EQ(Run("t, u = {}, {} "
                  "OnEMatch(function() rec('t1') end, t) "
                  "OnEMatch(function() rec('t2') end, t) "
                  "OnEMatch(function() rec('u') end, u)"),
              "");
    EXPECT_EQ(Members(&event->GetRoot()), 4);   // 1, nil, t, u
    ASSERT_EQ(Run("TriggerE(t) TriggerE(u) TriggerE({})"), "");
    EXPECT_EQ(Logged(), "t2,t1,u");
}

TEST_F(UserEventTest, ReleasingTheLastHandlerOfAFilterPrunesIt) {
    UserEvent* event = EventOf("TriggerE");
    ASSERT_EQ(Run("a = OnEMatch(function() rec('a') end, 7) "
                  "b = OnEMatch(function() rec('b') end, 7) "
                  "c = OnE(function() rec('c') end)"),
              "");
    EXPECT_EQ(Members(&event->GetRoot()), 2);
    ASSERT_EQ(Run("ReleaseE(b) TriggerE(7)"), "");
    EXPECT_EQ(Logged(), "c,a");
    EXPECT_EQ(Members(&event->GetRoot()), 2);
    ASSERT_EQ(Run("ReleaseE(a)"), "");
    EXPECT_EQ(Members(&event->GetRoot()), 1);   // the filter went with its last handler
    ASSERT_EQ(Run("d = OnEMatch(function() rec('d') end, 7) TriggerE(7)"), "");
    EXPECT_EQ(Logged(), "d,c");                 // a fresh filter at the head
}

TEST_F(UserEventTest, StaleForgedAndRepeatedReleasesDoNothing) {
    ASSERT_EQ(Run("CreateUserEvent('F') "
                  "a = OnE(function() rec('a') end) "
                  "b = OnE(function() rec('b') end) "
                  "f = OnF(function() rec('f') end)"),
              "");
    // Forged light userdata: a null one, a small number, an address of the program.
    static char someByte;
    const void* forged[] = {nullptr, reinterpret_cast<void*>(uintptr_t{3}), &someByte,
                            reinterpret_cast<void*>(uintptr_t{0x7fffffff0000})};
    for (const void* p : forged) {
        lua_getglobal(L, "ReleaseE");
        lua_pushlightuserdata(L, const_cast<void*>(p));
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0);
    }
    ASSERT_EQ(Run("ReleaseE(nil) ReleaseE(3) ReleaseE('a') ReleaseE({}) ReleaseE()"), "");
    ASSERT_EQ(Run("TriggerE() TriggerF()"), "");
    EXPECT_EQ(Logged(), "b,a,f");

    // A second release of a handle, also through another event's release function.
    ASSERT_EQ(Run("ReleaseE(a) ReleaseE(a) ReleaseF(a) TriggerE()"), "");
    EXPECT_EQ(Logged(), "b");
    // Any release function releases any event's handle.
    ASSERT_EQ(Run("ReleaseE(f) TriggerF() TriggerE()"), "");
    EXPECT_EQ(Logged(), "b");
    // A handle made after a release is a new one, not the old one again.
    ASSERT_EQ(Run("c = OnE(function() rec('c') end) same = (c == a) ReleaseE(a) TriggerE()"), "");
    EXPECT_EQ(Global("same"), "false");
    EXPECT_EQ(Logged(), "c,b");
}

TEST_F(UserEventTest, ReleasesAndRegistrationsDuringADelivery) {
    // Handlers in call order: h5 .. h1 (newest first).
    ASSERT_EQ(Run("h1 = OnE(function() rec('1') end) "
                  "h2 = OnE(function() rec('2') end) "
                  "h3 = OnE(function() rec('3') end) "
                  "h4 = OnE(function() rec('4') ReleaseE(h4) ReleaseE(h3) ReleaseE(h2) end) "
                  "h5 = OnE(function() rec('5') OnE(function() rec('new') end) end)"),
              "");
    ASSERT_EQ(Run("TriggerE()"), "");
    EXPECT_EQ(Logged(), "5,4,1");   // the new handler waits for the next delivery
    ASSERT_EQ(Run("TriggerE()"), "");
    EXPECT_EQ(Logged(), "new,5,1");
}

TEST_F(UserEventTest, NestedTriggerAndErrorsInHandlers) {
    ASSERT_EQ(Run("depth = 0 "
                  "OnE(function(n) rec('a' .. n) end) "
                  "OnE(function(n) error('boom') end) "
                  "OnE(function(n) rec('c' .. n) if n < 2 then TriggerE(n + 1) end end)"),
              "");
    ASSERT_EQ(Run("TriggerE(1)"), "");
    EXPECT_EQ(Logged(), "c1,c2,a2,a1");
}

TEST_F(UserEventTest, HandlerReleasingEveryoneDuringItsOwnCallEndsTheWalk) {
    ASSERT_EQ(Run("hs = {} "
                  "for i = 1, 4 do hs[i] = OnE(function() rec(tostring(i)) end) end "
                  "OnE(function() rec('x') for i = 1, 4 do ReleaseE(hs[i]) end end)"),
              "");
    EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore + 5);
    ASSERT_EQ(Run("TriggerE()"), "");
    EXPECT_EQ(Logged(), "x");
    EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore + 1);
}

TEST_F(UserEventTest, RecreatingAnEventRebindsTheNames) {
    ASSERT_EQ(Run("old = OnE(function() rec('old') end) CreateUserEvent('E') "
                  "OnE(function() rec('new') end) TriggerE()"),
              "");
    EXPECT_EQ(Logged(), "new");
    // The old registration still exists and is released by any release function.
    ASSERT_EQ(Run("ReleaseE(old)"), "");
    EXPECT_EQ(EventManager::UserEventCount(), 2u);
}

TEST_F(UserEventTest, LongNamesAreCutTo63Characters) {
    const std::string name(60, 'n');
    ASSERT_EQ(Run(("CreateUserEvent('" + name + "')").c_str()), "");
    const std::string match = ("On" + name + "Match").substr(0, 63);
    const std::string trigger = "Trigger" + name.substr(0, 56);
    lua_getglobal(L, match.c_str());
    lua_getglobal(L, trigger.c_str());
    EXPECT_TRUE(lua_isfunction(L, -2));
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_settop(L, 0);
}

TEST_F(UserEventTest, CreateWithoutANameRaisesTheArgumentError) {
    EXPECT_NE(Run("CreateUserEvent({})"), "");
    EXPECT_NE(Run("CreateUserEvent()"), "");
    ASSERT_EQ(Run("r = OnE(5)"), "");   // not a function: nothing registered
    EXPECT_EQ(Global("r"), "nil");
    EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore);
}

TEST_F(UserEventTest, EventsOfAClosedLuaStateAreFreedAtTheNextInit) {
    ASSERT_EQ(Run("OnE(function() rec('a') end) OnEMatch(function() rec('m') end, {})"), "");
    EXPECT_EQ(EventManager::UserEventCount(), 1u);
    UserEvent* event = EventOf("TriggerE");
    ASSERT_NE(event, nullptr);
    CloseLuaState();
    // The registrations of the closed state are never called.
    EventManager::LuaObject none;
    event->GetRoot().Dispatch(&none, &none);
    OpenLuaState();
    L = GetLuaState();
    EventManager::Init();
    EXPECT_EQ(EventManager::UserEventCount(), 0u);
    EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore);
    // The new state works as before.
    ASSERT_EQ(Run("log = {} function rec(t) log[#log + 1] = t end "
                  "CreateUserEvent('E') OnE(function() rec('b') end) TriggerE() result = log[1]"),
              "");
    EXPECT_EQ(Global("result"), "b");
}

TEST_F(UserEventTest, CreatingUserEventsWithoutEndIsBoundedByTheHeaps) {
    const uint32_t before = EventManager::UserEventCount();
    // The loop ends by a failed call, or by the Lua heap filling up around it.
    const std::string outer = Run("made = 0 for i = 1, 3000000 do "
                                  "  local ok, err = pcall(CreateUserEvent, 'U' .. i) "
                                  "  if not ok then failure = err break end made = made + 1 end");
    EXPECT_TRUE(outer.empty() || outer == "not enough memory") << outer;
    const int made = std::stoi(Global("made"));
    EXPECT_GT(made, 1000);
    EXPECT_LT(made, 3000000);
    EXPECT_LE(EventManager::UserEventCount(), before + static_cast<uint32_t>(made) + 1);
    EXPECT_TRUE(!outer.empty() || Global("failure") != "nil");
    // A full heap refuses further events and handlers as script errors.
    EXPECT_NE(Run("CreateUserEvent('Again')"), "");
    EventManager::FreeUserEvents(false);
}

}  // namespace
