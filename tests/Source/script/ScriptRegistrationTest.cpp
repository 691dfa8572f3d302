/*
 * Checks how natives are registered in a Lua state and how they read their arguments. The small
 * natives at the top wrap the argument helpers and store the reading in the Lua global "got", or
 * return it, so a test can compare a script call with the text of its result. The fixture opens a
 * fresh state, registers the real callbacks and then these natives; the tests run Lua text and
 * look at globals, the captured log or the runtime's sound state. The last two tests watch the
 * collector through Lua's memory count, so the order of allocations and calls matters there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "support/CapturedLog.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityEx.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptRegistration.h"
#include "ScriptTestFixture.h"

namespace {

// Test natives built on the argument helpers; each reports what it read in
// the global "got" (nil for a rejected argument).
void SetGot(lua_State* L, bool accepted, float value) {
    // One value is pushed on either branch and lua_setglobal pops it, so a native calling this can
    // return 0 with its stack balanced.
    if (accepted)
        LuaPushFloat(L, value);
    else
        lua_pushnil(L);
    lua_setglobal(L, "got");
}

int TestTeam(lua_State* L) {
    int team = -1;
    const bool ok = LuaArgTeam(L, 1, &team);
    SetGot(L, ok, static_cast<float>(team));
    return 0;
}

int TestMask(lua_State* L) {
    uint32_t mask = 0;
    // The mask has the bit of the number modulo 32: 3 gives 1 << 3 = 8, and 33 gives 1 << 1 = 2.
    // Numbers past 7 are therefore accepted, unlike in LuaArgTeam.
    const bool ok = LuaArgTeamMask(L, 1, &mask);
    SetGot(L, ok, static_cast<float>(mask));
    return 0;
}

int TestCharacter(lua_State* L) {
    int index = -1;
    // The 4 is an exclusive limit: 3 passes and 4 does not. The fraction is dropped before the
    // range check, so -0.5 becomes 0 and passes.
    const bool ok = LuaArgCharacter(L, 1, 4, &index);
    SetGot(L, ok, static_cast<float>(index));
    return 0;
}

int TestBool(lua_State* L) {
    SetGot(L, true, LuaArgBool(L, 1) ? 1.0f : 0.0f);
    return 0;
}

int TestFlag(lua_State* L) {
    SetGot(L, true, LuaArgNumberFlag(L, 1) ? 1.0f : 0.0f);
    return 0;
}

int TestMatrix(lua_State* L) {
    Matrix4 m;
    const bool ok = LuaArgMatrix(L, 1, &m);
    // The cell is read only after success. TestMakeMatrix writes the same cell, which makes the
    // round trip through the userdata visible.
    SetGot(L, ok, ok ? m.m[3][2] : 0.0f);
    return 0;
}

int TestMakeMatrix(lua_State* L) {
    Matrix4 m;
    m.m[3][2] = LuaToFloat(L, 1);
    LuaPushMatrix(L, m);
    return 1;
}

int TestClass(lua_State* L) {
    LuaPushPointerOrNil(L, LuaArgClass(L, 1));
    return 1;
}

int TestLength(lua_State* L) {
    LuaPushInt(L, LuaTableLength(L, 1));
    // The table stays at index 1 while the length lies on top of it, so this still reads item 2 of
    // the argument. {5, 6, 7} gives 3 and 6; a plain number gives 0 and nil.
    LuaPushTableItem(L, 1, 2);
    return 2;
}

// A class kind of its own for the class arguments.
class ScriptTestClass : public EntityClass {
public:
    // The label hash is the name by which scripts find the class. The factories return null
    // because the test builds its entity directly.
    explicit ScriptTestClass(uint32_t labelHash) : EntityClass(labelHash) {}
    EntityClass* CreateDerivedClass(uint32_t) override { return nullptr; }
    Entity* CreateObject(const EntityDesc&) override { return nullptr; }
};

class ScriptRegistration : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterScriptCallbacks();
        for (auto [name, fn] : {std::pair{"TestTeam", &TestTeam}, {"TestMask", &TestMask},
                                {"TestCharacter", &TestCharacter}, {"TestBool", &TestBool},
                                {"TestFlag", &TestFlag}, {"TestMatrix", &TestMatrix},
                                {"TestMakeMatrix", &TestMakeMatrix}, {"TestClass", &TestClass},
                                {"TestLength", &TestLength}})
            RegisterLuaFunction(name, fn, 0);
    }

    // "got" after running the call.
    std::string Got(const std::string& call) {
        // The marker tells a native that stored nothing from one that rejected its argument: the
        // first leaves 'untouched', the second nil.
        Run("got = 'untouched'");
        if (Run(call.c_str()) != 0) return "error: " + lastError;
        return Eval("got");
    }
};

TEST_F(ScriptRegistration, EveryLoadSeesTheDistinctNamesOfTheNineTables) {
    std::set<std::string> names;
    int total = 0;
    for (int t = 0; t < static_cast<int>(ScriptTable::Count); ++t) {
        int rows = 0;
        const ScriptFunctionRow* table = GetScriptTable(static_cast<ScriptTable>(t), &rows);
        total += rows;
        for (int i = 0; i < rows; ++i) names.insert(table[i].name);
    }
    // The nine counts below add up to 823. ScriptCB_SetNumBots and ScriptCB_EnableCursor stand in
    // two tables each, which leaves 821 distinct globals. A new row changes the total, its table's
    // count and, if its name is new, both 821s.
    EXPECT_EQ(total, 823);
    EXPECT_EQ(names.size(), 821u);
    int rows = 0;
    const int expected[] = {87, 64, 61, 220, 150, 53, 134, 18, 36};
    for (int t = 0; t < 9; ++t) {
        GetScriptTable(static_cast<ScriptTable>(t), &rows);
        EXPECT_EQ(rows, expected[t]) << t;
    }
    // Each of them is a C function global of the state.
    int registered = 0;
    for (const std::string& name : names) {
        lua_getglobal(L, name.c_str());
        registered += lua_iscfunction(L, -1) ? 1 : 0;
        lua_pop(L, 1);
    }
    EXPECT_EQ(registered, 821);
}

TEST_F(ScriptRegistration, TheLaterTableWinsADoubledName) {
    auto rowIndex = [](ScriptTable table, const char* name) {
        int rows = 0;
        const ScriptFunctionRow* t = GetScriptTable(table, &rows);
        for (int i = 0; i < rows; ++i)
            if (std::strcmp(t[i].name, name) == 0) return i;
        return -1;
    };
    EXPECT_GE(rowIndex(ScriptTable::Option, "ScriptCB_SetNumBots"), 0);
    EXPECT_GE(rowIndex(ScriptTable::Network, "ScriptCB_SetNumBots"), 0);
    EXPECT_GE(rowIndex(ScriptTable::Interface, "ScriptCB_EnableCursor"), 0);
    EXPECT_EQ(rowIndex(ScriptTable::PcOptions, "ScriptCB_EnableCursor"), 35);
    // Later registration replaces the earlier global.
    static const ScriptFunctionRow first[] = {{"Twice", &TestBool}};
    static const ScriptFunctionRow second[] = {{"Twice", &TestFlag}};
    RegisterScriptTable(first, 1);
    RegisterScriptTable(second, 1);
    EXPECT_EQ(Got("Twice(0)"), "0");   // the number flag reading: 0 is false
}

TEST_F(ScriptRegistration, PlaceholdersSayOnceThatTheyAreNotAvailable) {
    CapturedLog log;
    // The table constructor collects whatever a call returns, so a length of 0 means no result.
    // The middle call repeats the first name and must not add a third log entry.
    EXPECT_EQ(Run("r = {ScriptCB_GetMouseSensitivity(1, 2)} n1 = #r ScriptCB_GetMouseSensitivity() "
                  "r = {ScriptCB_GetDeadZone('r', 1)} n2 = #r"),
              0)
        << lastError;
    EXPECT_EQ(Eval("n1"), "0");
    EXPECT_EQ(Eval("n2"), "0");
    EXPECT_TRUE(log.Contains("ScriptCB_GetMouseSensitivity not available")) << log.All();
    EXPECT_TRUE(log.Contains("ScriptCB_GetDeadZone not available")) << log.All();
    EXPECT_EQ(log.Count(), 2u) << log.All();
}

TEST_F(ScriptRegistration, TheSoundTableStartsFromAResetScriptSoundState) {
    ScriptSoundState& sound = GetLuaRuntime().sound;
    // SetUp has already registered the callbacks, so the state goes back to its defaults before
    // the test plants values that a registration must clear or keep.
    sound = ScriptSoundState{};
    sound.soundEnabled = false;
    sound.shellMusic = HashName("shell_theme");
    sound.shellMusicTimer = 3.0f;
    sound.shellMusicInterval = 25.0f;
    sound.musicFadeTimes[1] = 2.0f;
    RegisterSoundCallbacks();
    EXPECT_TRUE(sound.soundEnabled);
    EXPECT_EQ(sound.shellMusic, 0u);
    EXPECT_EQ(sound.shellMusicTimer, 0.0f);
    EXPECT_EQ(sound.shellMusicInterval, 25.0f);   // kept: scripts set it
    EXPECT_EQ(sound.musicFadeTimes[0], 15.0f);
    EXPECT_EQ(sound.musicFadeTimes[1], 15.0f);
    EXPECT_EQ(sound.musicHandlesMade, 1u);
}

TEST_F(ScriptRegistration, MissionTableIsRegisteredAgainAfterTheScriptBody) {
    ReadScripts({{"tst1", "function ReadDataFile() scriptVersion = true end "
                          "function ScriptPreInit() ReadDataFile('absent.lvl') end"}});
    CapturedLog log;
    // The body replaces the native ReadDataFile with a Lua function. Registering the mission table
    // after the body puts the native back, so scriptVersion stays nil and the log names the absent
    // file. ScriptPreInit still succeeds, as an unreadable file raises no Lua error.
    EXPECT_TRUE(RunMissionScriptBody("tst1"));
    EXPECT_TRUE(CallLuaGlobal("ScriptPreInit"));
    EXPECT_EQ(Eval("scriptVersion"), "nil");
    EXPECT_TRUE(log.Contains("ReadDataFile: could not read absent.lvl")) << log.All();
    EXPECT_FALSE(RunMissionScriptBody("tst1"));
}

TEST_F(ScriptRegistration, ArgumentConventions) {
    struct Case {
        const char* call;
        const char* got;
    };
    // Fractions are cut toward zero, so 7.9 is team 7. 1e30 and the NaN of 0/0 have to be turned
    // away before a conversion to int, which C++ leaves undefined for them. A boolean is no
    // number, so TestFlag(true) reads as 0. The matrix cell prints as 0.10000000149011612 because
    // 0.1 was stored as a float and Eval shows 17 digits.
    const Case cases[] = {
        // Teams: numbers 0..7, numeric strings count as numbers.
        {"TestTeam('2')", "2"},
        {"TestTeam(2)", "2"},
        {"TestTeam(7.9)", "7"},
        {"TestTeam(0)", "0"},
        {"TestTeam(8)", "nil"},
        {"TestTeam(-1)", "nil"},
        {"TestTeam(1e30)", "nil"},
        {"TestTeam(0/0)", "nil"},
        {"TestTeam('two')", "nil"},
        {"TestTeam()", "nil"},
        {"TestMask(3)", "8"},
        {"TestMask(33)", "2"},
        {"TestMask('x')", "nil"},
        {"TestCharacter(3)", "3"},
        {"TestCharacter(4)", "nil"},
        {"TestCharacter(-0.5)", "0"},
        // Booleans follow Lua truth, number flags compare with 0.
        {"TestBool(0)", "1"},
        {"TestBool(false)", "0"},
        {"TestBool(nil)", "0"},
        {"TestBool('')", "1"},
        {"TestFlag(0)", "0"},
        {"TestFlag('0')", "0"},
        {"TestFlag(0.5)", "1"},
        {"TestFlag(true)", "0"},
        // Matrices: a full userdata of exactly 64 bytes.
        {"TestMatrix(TestMakeMatrix(0.1))", "0.10000000149011612"},
        {"TestMatrix(io.stdout)", "nil"},
        {"TestMatrix(GetEntityPtr('e1'))", "nil"},
        {"TestMatrix({})", "nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(Got(c.call), c.got) << c.call;
    EXPECT_EQ(Run("n, second = TestLength({5, 6, 7})"), 0);
    EXPECT_EQ(Eval("n"), "3");
    EXPECT_EQ(Eval("second"), "6");
    EXPECT_EQ(Run("n, second = TestLength(4)"), 0);
    EXPECT_EQ(Eval("n"), "0");
    EXPECT_EQ(Eval("second"), "nil");
}

TEST_F(ScriptRegistration, ObjectArgumentsNameLiveObjectsOfTheirKind) {
    ScriptTestClass cls(HashName("test_prop"));
    auto* entity = new EntityEx(HashName("e1"), &cls);
    lua_pushlightuserdata(L, entity);
    lua_setglobal(L, "entityPointer");
    lua_pushlightuserdata(L, reinterpret_cast<char*>(entity) + 8);
    lua_setglobal(L, "forged");

    EXPECT_EQ(Eval("GetEntityPtr('e1') == entityPointer"), "true");
    EXPECT_EQ(Eval("GetEntityPtr(entityPointer) == entityPointer"), "true");
    // Not a game object: as an unknown name.
    EXPECT_EQ(Eval("GetObjectPtr('e1')"), "nil");
    EXPECT_EQ(Eval("GetObjectPtr(entityPointer)"), "nil");
    EXPECT_EQ(Eval("GetEntityPtr('nobody')"), "nil");
    EXPECT_EQ(Eval("GetEntityPtr(forged)"), "nil");
    EXPECT_EQ(Eval("GetEntityPtr(12)"), "nil");
    EXPECT_EQ(Eval("GetEntityPtr()"), "nil");

    // Classes: by name, or a light userdata that is a listed class.
    lua_pushlightuserdata(L, &cls);
    lua_setglobal(L, "classPointer");
    EXPECT_EQ(Eval("TestClass('test_prop') == classPointer"), "true");
    EXPECT_EQ(Eval("TestClass(classPointer) == classPointer"), "true");
    EXPECT_EQ(Eval("TestClass(forged)"), "nil");
    EXPECT_EQ(Eval("TestClass(entityPointer)"), "nil");
    EXPECT_EQ(Eval("FindEntityClass('test_prop') == classPointer"), "true");
    // Unlike TestClass, a miss gives a userdata and not nil, so a script can't detect it by
    // comparing with nil.
    EXPECT_EQ(Eval("type(FindEntityClass('none'))"), "userdata");

    // A stale pointer is rejected once the object is gone.
    delete entity;
    // The global still holds the old address; both it and the name must have left the lookup when
    // the entity was destroyed.
    EXPECT_EQ(Eval("GetEntityPtr(entityPointer)"), "nil");
    EXPECT_EQ(Eval("GetEntityPtr('e1')"), "nil");
}

TEST_F(ScriptRegistration, ThingsWithoutARegisteredLookupAreNotFound) {
    static int timer = 0;
    lua_pushlightuserdata(L, &timer);
    EXPECT_EQ(LuaArgTimer(L, -1), nullptr);
    // A kind takes two functions: one finds a thing by the hash of its name, the other says
    // whether an address is a live one.
    SetScriptThingLookup(ScriptThingKind::Timer,
                         [](uint32_t hash) -> void* { return hash == HashName("t1") ? &timer : nullptr; },
                         [](const void* p) { return p == &timer; });
    EXPECT_EQ(LuaArgTimer(L, -1), &timer);
    lua_pushstring(L, "t1");
    EXPECT_EQ(LuaArgTimer(L, -1), &timer);
    EXPECT_EQ(LuaArgRegion(L, -1), nullptr);
    lua_pushlightuserdata(L, &timer + 1);
    EXPECT_EQ(LuaArgTimer(L, -1), nullptr);
    lua_pop(L, 3);
    // The lookup is not part of the Lua state that the fixture closes, so it is removed by hand to
    // keep it out of later tests.
    SetScriptThingLookup(ScriptThingKind::Timer, nullptr, nullptr);
}

TEST_F(ScriptRegistration, SimpleNatives) {
    ReadScripts({{"helper", "helperRan = (helperRan or 0) + 1"}});
    EXPECT_EQ(Eval("ScriptCB_GetPlatform()"), "PC");
    EXPECT_EQ(Eval("ScriptCB_IsPAL()"), "0");
    // A second argument, or a number as the name, makes the call do nothing without raising an
    // error.
    EXPECT_EQ(Run("ScriptCB_DoFile('helper', 2) ScriptCB_DoFile(1)"), 0);
    EXPECT_EQ(Eval("helperRan"), "nil");
    EXPECT_EQ(Run("ScriptCB_DoFile('helper') ScriptCB_DoFile('helper')"), 0);
    EXPECT_EQ(Eval("helperRan"), "1");
    EXPECT_EQ(Eval("select('#', SetPS2ModelMemory(4))"), "0");
}

TEST_F(ScriptRegistration, CollectGarbageRunsEveryCallWhenForcedElseEvery64th) {
    LuaCollectGarbage(true);
    ASSERT_EQ(Run("junk = {} for i = 1, 5000 do junk[i] = {i} end junk = nil"), 0);
    const int before = lua_gc(L, LUA_GCCOUNT, 0);
    int collectedAt = -1;
    for (int i = 0; i < 64 && collectedAt < 0; ++i) {
        LuaCollectGarbage(false);
        if (lua_gc(L, LUA_GCCOUNT, 0) < before) collectedAt = i;
    }
    EXPECT_GE(collectedAt, 0);
    ASSERT_EQ(Run("junk = {} for i = 1, 5000 do junk[i] = {i} end junk = nil"), 0);
    const int again = lua_gc(L, LUA_GCCOUNT, 0);
    LuaCollectGarbage(false);   // the call after a collection only counts
    EXPECT_GE(lua_gc(L, LUA_GCCOUNT, 0), again);
    LuaCollectGarbage(true);
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), again);
}

// A periodic collection with no block made since the last one is skipped: the
// garbage of a reference dropped without allocating waits for the collection
// after the next allocation.
TEST_F(ScriptRegistration, APeriodicCollectionWaitsForAnAllocation) {
    auto collectsWithin64 = [&] {
        const int before = lua_gc(L, LUA_GCCOUNT, 0);
        bool collected = false;
        // The loop goes on after a drop, so each use passes a full period of 64 calls wherever the
        // count stood before.
        for (int i = 0; i < 64; ++i) {
            LuaCollectGarbage(false);
            collected = collected || lua_gc(L, LUA_GCCOUNT, 0) < before;
        }
        return collected;
    };
    ASSERT_EQ(Run("junk = {} for i = 1, 5000 do junk[i] = {i} end"), 0);
    LuaCollectGarbage(true);
    const uint64_t made = GetLuaBlocksMade();
    // Set through the C API, because Run would load a chunk and so make blocks.
    lua_pushnil(L);
    lua_setglobal(L, "junk");   // the name exists: no block made
    ASSERT_EQ(GetLuaBlocksMade(), made);
    EXPECT_FALSE(collectsWithin64());
    EXPECT_EQ(GetLuaBlocksMade(), made);
    // Loading and running this text makes new blocks, so the next periodic collection runs and
    // frees the 5000 tables.
    ASSERT_EQ(Run("more = 'a' .. 'b'"), 0);
    EXPECT_TRUE(collectsWithin64());
}

}  // namespace
