/*
 * Exercises the Lua runtime from reading script chunks to calls between C++ and script. Scripts
 * are read into a list, run by name at most once because a run uses up the body, and then
 * inspected by evaluating expressions in the same state. One slot holds the current mission script
 * and has to be cleared before another can run. The call helpers work in pairs, a begin that
 * pushes the function and an end that runs it under protection, and they must leave the Lua stack
 * and the pending call base as they found them. Failures are expected as statuses and log lines,
 * never as the end of the program.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/CapturedLog.h"
#include "base/NameHash.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaFields.h"
#include "Source/script/LuaNumbers.h"
#include "ScriptTestFixture.h"
#include "tests/Source/script/LuaBytecode.h"

namespace {

// Sends its argument through a float and back, so a script can see what the narrowing did to its
// number.
int Echo(lua_State* L) {
    LuaPushFloat(L, LuaToFloat(L, 1));
    return 1;
}

using LuaRuntimeTest = ScriptTest;

// A game function that makes a script call of its own while another is running.
int CallInner(lua_State*) {
    CallLuaFunction("inner");
    return 0;
}

TEST_F(LuaRuntimeTest, MissionScriptRunsOncePerLoad) {
    ReadScripts({{"tst1", "ran = (ran or 0) + 1"}, {"tst1", "ran = 100"}, {"other", "other = true"}});
    // Both scripts named tst1 are kept in the list; the duplicate is not merged or refused when it
    // is read.
    EXPECT_EQ(GetScriptCount(), 3u);
    EXPECT_FALSE(RunLuaScript("missing"));   // a miss leaves the slot free
    EXPECT_EQ(GetLuaRuntime().currentScript, 0u);
    EXPECT_TRUE(RunLuaScript("tst1"));
    EXPECT_EQ(Eval("ran"), "1");             // the one read first
    // The slot still holds tst1, so a second mission script is refused before any of its code
    // runs.
    EXPECT_FALSE(RunLuaScript("other"));
    EXPECT_EQ(Eval("other"), "nil");
    // The entry stays listed without its body. It still answers for its name, so the duplicate
    // read after it does not take its place in a later run.
    EXPECT_EQ(FindScriptChunk(HashName("tst1"))->body, nullptr);   // freed after the run
    // Clearing tells whether the slot was taken: true for the script just run, false for a slot
    // already empty.
    EXPECT_TRUE(ClearRunningLuaScript());
    EXPECT_FALSE(ClearRunningLuaScript());
    // A run body is gone: the name finds no body to run.
    EXPECT_FALSE(RunLuaScript("tst1"));
    EXPECT_TRUE(RunLuaScript("other"));
    EXPECT_EQ(Eval("other"), "true");
}

TEST_F(LuaRuntimeTest, ANewLevelLayoutForgetsTheStateAndItsScript) {
    ReadScripts({{"tst1", "ran = 1"}});
    ASSERT_TRUE(RunLuaScript("tst1"));
    SetupLevelHeaps(false);   // a load that was never unloaded: the old heap is gone
    EXPECT_FALSE(IsLuaStateOpen());
    EXPECT_EQ(GetLuaState(), nullptr);
    EXPECT_EQ(GetLuaRuntime().currentScript, 0u);
    // Without this the lookup would meet the used-up tst1 of the first load before the new one.
    ClearScriptList();
    ReadScripts({{"tst1", "ran = 2"}});
    EXPECT_TRUE(RunLuaScript("tst1"));   // opens a fresh state
    // The fixture's pointer still names the state of the old heap, so it is taken again before
    // Eval uses it.
    L = GetLuaState();
    EXPECT_EQ(Eval("ran"), "2");
}

TEST_F(LuaRuntimeTest, DoLuaFileRunsHeldScriptsAndNothingTwice) {
    // The script counts before it raises, so count shows that the body ran although the call
    // failed.
    ReadScripts({{"shell_interface", "count = (count or 0) + 1 error('dropped')"}, {"ok", "x = 1"}});
    const int32_t memory = GetScriptMemory();
    EXPECT_GT(memory, 0);
    CapturedLog log;
    EXPECT_NE(DoLuaFile("shell_interface"), 0);   // the error's status; the message is only logged
    EXPECT_TRUE(log.Contains("[WARNING]|shell_interface.lua: [string \"shell_interface.lua\"]:1: dropped"))
        << log.All();
    EXPECT_EQ(Eval("count"), "1");
    // The failed run used up the body as well, so the second call has nothing to run and reports
    // success.
    EXPECT_EQ(DoLuaFile("shell_interface"), 0);   // already run: an empty chunk
    EXPECT_EQ(Eval("count"), "1");
    EXPECT_EQ(DoLuaFile("nothing"), 0);
    EXPECT_LT(GetScriptMemory(), memory);
    FreeAllScriptBodies();
    EXPECT_EQ(GetScriptMemory(), 0);
    // A status of 0 does not mean that the script ran: the body of ok was freed above and x stays
    // nil.
    EXPECT_EQ(DoLuaFile("ok"), 0);
    EXPECT_EQ(Eval("x"), "nil");
}

TEST_F(LuaRuntimeTest, PrintWritesItsTextsToTheLog) {
    CapturedLog log;
    EXPECT_EQ(Run("print(1, 'a') print() print(nil, true, 2.5)"), 0) << lastError;
    // Values are joined by four spaces, where the stock print writes a tab.
    EXPECT_TRUE(log.Contains("1    a\n")) << log.All();
    EXPECT_TRUE(log.Contains("nil    true    2.5\n")) << log.All();
    // The function looks up the global tostring at each call, so a script that replaces it changes
    // print too, and a result that is no string is an error.
    EXPECT_EQ(Run("tostring = function() return {} end print(1)"), LUA_ERRRUN);
    EXPECT_NE(lastError.find("'tostring' must return a string to 'print'"), std::string::npos) << lastError;
}

TEST_F(LuaRuntimeTest, NumbersCrossTheBoundaryAsFloats) {
    RegisterLuaFunction("Echo", &Echo, 0);
    // 0.1 has no exact float; the nearest one, widened to a double again, prints as
    // 0.10000000149011612.
    EXPECT_EQ(Eval("Echo(0.1)"), "0.10000000149011612");
    // 16777217 is 2^24 + 1, one more than a float's 24 significant bits can tell apart, so it
    // rounds to 16777216.
    EXPECT_EQ(Eval("Echo(16777217)"), "16777216");
    EXPECT_EQ(Eval("Echo('2.5')"), "2.5");
    // 1e39 lies above the largest float, about 3.4e38, and becomes infinity.
    EXPECT_EQ(Eval("Echo(1e39)"), "inf");
    // The conversion cuts toward zero, where rounding down would give -3.
    EXPECT_EQ(LuaFloatToInt(-2.9f), -2);
    // 3e9 does not fit a 32-bit signed integer, whose maximum is 2147483647; such a value gives 0.
    EXPECT_EQ(LuaFloatToInt(3e9f), 0);
}

TEST_F(LuaRuntimeTest, ScriptsReachNoFiles) {
    for (const char* name : {"dofile", "loadfile", "require", "module", "package", "debug.debug", "io.open",
                             "io.lines", "io.popen", "io.write", "os.execute", "os.remove", "os.getenv",
                             "io.stdout.write", "io.stdin.read", "io.stdout.close"})
        EXPECT_EQ(Eval(name), "nil") << name;
    EXPECT_EQ(Eval("type(io.stdout)"), "userdata");
    EXPECT_EQ(Eval("type(os)"), "table");
    // The os table stays but is empty, so a script that indexes it gets nil instead of an error.
    EXPECT_EQ(Eval("next(os)"), "nil");
    EXPECT_EQ(Run("io.stdout:write('x')"), LUA_ERRRUN);
    // What scripts may use is there.
    for (const char* name : {"loadstring", "string.format", "table.insert", "math.floor", "coroutine.create",
                             "debug.traceback", "collectgarbage", "gcinfo"})
        EXPECT_EQ(Eval(("type(" + std::string(name) + ")").c_str()), "function") << name;
}

TEST_F(LuaRuntimeTest, CollectGarbageTakesThresholdsAndOptions) {
    // Stock Lua 5.1 takes only option names here and raises an error for a number; scripts may
    // also pass a threshold.
    EXPECT_EQ(Run("junk = {} for i = 1, 1000 do junk[i] = {} end junk = nil collectgarbage(0)"), 0) << lastError;
    EXPECT_EQ(Run("collectgarbage() collectgarbage(100000)"), 0) << lastError;
    EXPECT_EQ(Eval("collectgarbage('count') > 0"), "true");
    EXPECT_EQ(Eval("gcinfo() > 0"), "true");
}

TEST_F(LuaRuntimeTest, CallHelpersKeepTheStackAndDropErrors) {
    // The method stores x only when self is the table itself, so seen proves both the receiver and
    // the argument.
    ASSERT_EQ(Run("function f(a, b) got = tostring(a) .. ',' .. tostring(b) end "
                  "function bad() error('x') end "
                  "t = {} function t.m(self, x) seen = (self == t) and x end notfn = 1"),
              0);
    // The height before the calls; every helper below, successful or not, has to return to it.
    const int top = lua_gettop(L);
    EXPECT_TRUE(BeginLuaCall("f"));
    lua_pushnumber(L, 1);
    lua_pushstring(L, "z");
    // EndLuaCall is given no argument count: what was pushed since BeginLuaCall is the argument
    // list.
    EXPECT_EQ(EndLuaCall(), 0);
    EXPECT_EQ(Eval("got"), "1,z");
    EXPECT_TRUE(CallLuaFunction("bad"));           // called, whatever the outcome
    {
        CapturedLog log;
        EXPECT_TRUE(BeginLuaCall("bad"));
        EXPECT_EQ(EndLuaCall(), LUA_ERRRUN);
        EXPECT_TRUE(log.Contains("[WARNING]|script call of bad failed: [string")) << log.All();
    }
    {
        CapturedLog log;
        ASSERT_EQ(Run("function t.fail(self) error('y') end"), 0);
        EXPECT_TRUE(CallLuaMethod("t", "fail"));
        EXPECT_TRUE(log.Contains("script call of t:fail failed: ")) << log.All();
    }
    {
        CapturedLog log;
        ASSERT_EQ(Run("handler = function()\n error('z')\n end"), 0);
        lua_getglobal(L, "handler");
        // luaL_ref pops the function and keeps it in the registry under a number, which must be
        // released with luaL_unref or the function is never collected.
        const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        ASSERT_TRUE(BeginLuaCallByRef(ref));
        EXPECT_EQ(EndLuaCall(), LUA_ERRRUN);
        // A function held by reference has no name, so the warning gives its source and the line
        // where it starts. Lua shortens a source of several lines to its first line and dots.
        EXPECT_TRUE(log.Contains("script call of a handler defined at [string \"handler = function()...\"]:1 failed"))
            << log.All();
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
    // A global that is not a function, or is missing, counts as not called, unlike a function that
    // fails.
    EXPECT_FALSE(CallLuaFunction("notfn"));
    EXPECT_FALSE(CallLuaFunction("absent"));
    EXPECT_TRUE(CallLuaMethodNumber("t", "m", 0.1f));
    EXPECT_EQ(Eval("seen"), "0.10000000149011612");
    EXPECT_FALSE(CallLuaMethod("t", "absent"));
    EXPECT_FALSE(CallLuaMethod("notfn", "m"));
    EXPECT_TRUE(CallLuaFunctionBool("f", false));
    // One argument was passed, so the second parameter of f is nil.
    EXPECT_EQ(Eval("got"), "false,nil");
    EXPECT_TRUE(CallLuaGlobal("f"));
    EXPECT_EQ(lua_gettop(L), top);
    // A base of 0 means that no begun call is left waiting for its end.
    EXPECT_EQ(GetLuaRuntime().callBase, 0);
}

// The failure warning names the call that failed, though the callee began
// calls of its own (named ones, which write the pending call's name) first.
TEST_F(LuaRuntimeTest, AFailedCallIsNamedAfterTheCallsItMadeItself) {
    RegisterLuaFunction("CallInner", &CallInner, 0);
    ASSERT_EQ(Run("function inner() innerRan = (innerRan or 0) + 1 end "
                  "t = {} function t.outer(self) CallInner() error('after inner') end "
                  "function outer() CallInner() error('after inner') end "
                  "handler = function()\n CallInner()\n error('after inner')\n end"),
              0);
    const int top = lua_gettop(L);
    struct Case {
        const char* what;
        bool (*call)();
        const char* named;
    };
    const Case cases[] = {
        {"global", [] { return CallLuaFunction("outer"); }, "script call of outer failed: "},
        {"method", [] { return CallLuaMethod("t", "outer"); }, "script call of t:outer failed: "},
        {"handler", [] {
             // A lambda that captures nothing converts to the plain function pointer of Case, so
             // it fetches the state itself.
             lua_State* L = GetLuaState();
             lua_getglobal(L, "handler");
             const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
             const bool begun = BeginLuaCallByRef(ref);
             if (begun) EndLuaCall();
             luaL_unref(L, LUA_REGISTRYINDEX, ref);
             return begun;
         },
         "script call of a handler defined at [string \"function inner() innerRan"},
    };
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedLog log;
        EXPECT_TRUE(c.call());
        // Goes 1, 2, 3 over the cases: inner ran exactly once in each call before that call
        // failed.
        EXPECT_EQ(Eval("innerRan"), std::to_string(++ran));
        EXPECT_TRUE(log.Contains(c.named)) << log.All();
        EXPECT_FALSE(log.Contains("script call of inner")) << log.All();
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(GetLuaRuntime().callBase, 0);
    }
}

TEST_F(LuaRuntimeTest, ErrorsOutsideProtectedCallsDoNotEndTheProgram) {
    CapturedLog log;
    // Reading or writing a missing global now raises an error. The helpers touch globals before a
    // protected call begins, where Lua would call its panic function and then exit.
    ASSERT_EQ(Run("setmetatable(_G, {__index = function(t, k) error('no ' .. k) end, "
                  "__newindex = function(t, k, v) error('read-only') end})"),
              0);
    const int top = lua_gettop(L);
    EXPECT_FALSE(BeginLuaCall("Missing"));
    RegisterLuaFunction("Echo", &Echo, 0);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(log.Contains("outside a protected call")) << log.All();
    EXPECT_EQ(Run("setmetatable(_G, nil)"), 0);
    // The earlier registration was lost to __newindex; with the metatable gone the same call takes
    // effect.
    RegisterLuaFunction("Echo", &Echo, 0);
    EXPECT_EQ(Eval("Echo(2)"), "2");
}

TEST_F(LuaRuntimeTest, TableFieldsReadRawAndLeaveTheStack) {
    ASSERT_EQ(Run("t = setmetatable({n = '12', b = true, f = 2.75, s = 'text', num = 7}, "
                  "{__index = function() return 5 end})"),
              0);
    lua_getglobal(L, "t");
    const int top = lua_gettop(L);
    // The -1 is a value no getter below produces, so the first result shows that the output was
    // written.
    int n = -1;
    GetLuaFieldInt(L, "n", &n);
    EXPECT_EQ(n, 12);
    // A boolean is no number and reads as 0, in contrast to the text '12' above, which converts.
    GetLuaFieldInt(L, "b", &n);
    EXPECT_EQ(n, 0);
    GetLuaFieldInt(L, "missing", &n);   // raw: no __index
    EXPECT_EQ(n, 0);
    GetLuaFieldInt(L, "f", &n);
    EXPECT_EQ(n, 2);
    bool flag = false;
    GetLuaFieldBool(L, "b", &flag);
    EXPECT_TRUE(flag);
    // Four bytes hold three characters and the terminator, so 'text' is cut to 'tex'.
    char text[4];
    GetLuaFieldString(L, "s", text, sizeof text);
    EXPECT_STREQ(text, "tex");
    GetLuaFieldString(L, "num", text, sizeof text);
    EXPECT_STREQ(text, "7");
    SetLuaFieldFloat(L, "x", 0.1f);
    SetLuaFieldWideString(L, "w", u"ab");
    SetLuaFieldBool(L, "yes", true);
    EXPECT_EQ(lua_gettop(L), top);
    lua_pop(L, 1);
    EXPECT_EQ(Eval("type(t.num)"), "number");   // reading it as text left it a number
    EXPECT_EQ(Eval("t.x"), "0.10000000149011612");
    // The stored string includes its terminator: two characters and a zero of 2 bytes each make 6.
    EXPECT_EQ(Eval("#t.w"), "6");
    EXPECT_EQ(Eval("t.w == 'a\\0b\\0\\0\\0'"), "true");
    // Not a table on top: nothing happens.
    lua_pushnumber(L, 1);
    GetLuaFieldInt(L, "n", &n);
    // n held 2 from the field f, so the 0 shows that the getter writes its output even when the
    // top is no table.
    EXPECT_EQ(n, 0);
    SetLuaFieldInt(L, "n", 3);
    // The number took the place of the popped table, so the same height is expected.
    EXPECT_EQ(lua_gettop(L), top);
    lua_pop(L, 1);
}

TEST_F(LuaRuntimeTest, WideStringsRoundTrip) {
    PushLuaWideString(L, u"h\u00e9\u4e2d");
    size_t bytes = 0;
    lua_tolstring(L, -1, &bytes);
    // Three UTF-16 units and the terminator, 2 bytes each.
    EXPECT_EQ(bytes, 8u);
    char16_t out[8];
    EXPECT_EQ(ReadLuaWideString(L, -1, out, 8), 3);
    EXPECT_EQ(std::u16string(out), u"h\u00e9\u4e2d");
    // Room for 3 units means two characters and the terminator; the count returned leaves the
    // terminator out.
    EXPECT_EQ(ReadLuaWideString(L, -1, out, 3), 2);
    lua_pop(L, 1);
    lua_pushstring(L, "abc");   // odd length: the stray byte is ignored
    EXPECT_EQ(ReadLuaWideString(L, -1, out, 8), 1);
    lua_pop(L, 1);
}

TEST_F(LuaRuntimeTest, BinaryChunksAreRefusedInEveryForm) {
    CapturedLog log;
    const std::string lua51 = LuaBytecode("bytecodeRan = true");
    // LuaBytecode gives an empty string when the source fails to compile. More than the 12 header
    // bytes of a Lua 5.1 chunk means there is code behind the header.
    ASSERT_GT(lua51.size(), 12u);
    const std::string lua50("\033Lua\x50\x01\x04\x04\x04\x04", 10);
    // The escape byte alone marks a chunk as binary for Lua's loader, so a text that merely starts
    // with it is refused as well.
    ReadScripts({{"old", lua50}, {"new", lua51}, {"escape", "\033 = 1"}});
    for (const char* name : {"old", "new", "escape"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(DoLuaFile(name), 0);
        EXPECT_TRUE(log.Contains((std::string("script ") + name + ".lua: a precompiled chunk, skipped").c_str()))
            << log.All();
    }
    EXPECT_EQ(Eval("bytecodeRan"), "nil");

    // From scripts: loadstring and load (whole or byte by byte) refuse it.
    lua_pushlstring(L, lua51.data(), lua51.size());
    lua_setglobal(L, "code");
    struct Case {
        const char* what;
        const char* script;
    } const cases[] = {
        {"loadstring", "f, err = loadstring(code)"},
        {"loadstring named", "f, err = loadstring(code, 'x')"},
        {"load", "local done f, err = load(function() if done then return nil end done = true return code end)"},
        {"load by bytes",
         "local i = 0 f, err = load(function() i = i + 1 if i > #code then return nil end return code:sub(i, i) end)"},
    };
    // The reader that returns one byte at a time makes sure that the refusal does not depend on
    // seeing the whole signature in one piece.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Run(c.script), 0) << lastError;
        EXPECT_EQ(Eval("f"), "nil");
        EXPECT_EQ(Eval("err"), "binary chunks are not loaded: scripts are source text");
        EXPECT_EQ(Eval("bytecodeRan"), "nil");
    }
    // Without string.dump a script cannot produce bytecode itself.
    EXPECT_EQ(Eval("string.dump"), "nil");
    EXPECT_EQ(Eval("debug.sethook"), "nil");
    // Source text still loads both ways, and errors come back as before.
    EXPECT_EQ(Run("f = loadstring('return 1 + 1') a = f() g = load(function() if g0 then return nil end "
                  "g0 = true return 'return 3' end) b = g() h, herr = loadstring('return +')"),
              0)
        << lastError;
    EXPECT_EQ(Eval("a"), "2");
    EXPECT_EQ(Eval("b"), "3");
    EXPECT_EQ(Eval("h"), "nil");
    EXPECT_NE(Eval("herr").find("unexpected symbol"), std::string::npos);
}

TEST_F(LuaRuntimeTest, MemoryTheHeapCannotGiveFailsInsideTheProtectedCall) {
    CapturedLog log;
    // The 64 MiB string is refused inside pcall, and the script carries on. The loop then keeps
    // strings of about 1 MiB until the heap is exhausted; adding i makes the lengths differ, since
    // Lua stores equal strings once.
    ASSERT_EQ(Run("ok, err = pcall(string.rep, 'x', 2^26) "
                  "t = {} for i = 1, 100 do t[i] = string.rep('y', 2^20 + i) end"),
              LUA_ERRMEM)
        << lastError;
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_EQ(Eval("err"), "not enough memory");
    EXPECT_TRUE(log.Contains("Lua out of memory: ")) << log.All();
    EXPECT_TRUE(log.Contains(" bytes refused (")) << log.All();
    // The state runs on once the garbage is gone.
    ASSERT_EQ(Run("t = nil collectgarbage('collect') s = string.rep('z', 1000)"), 0) << lastError;
    EXPECT_EQ(Eval("#s"), "1000");
}

TEST_F(LuaRuntimeTest, BadScriptChunksAreSkipped) {
    struct Case {
        const char* what;
        void (*build)(ChunkWriter& w);
        const char* logged;
    };
    const Case cases[] = {
        {"long name",
         [](ChunkWriter& w) {
             // One character over the limit of 255.
             w.StringChunk("NAME", std::string(256, 'n').c_str());
             w.Chunk("BODY", "x = 1", 5);
         },
         "NAME is longer than 255"},
        {"no name", [](ChunkWriter& w) { w.Chunk("BODY", "x = 1", 5); }, "has no NAME"},
        {"unterminated name", [](ChunkWriter& w) { w.Chunk("NAME", "abc", 3); }, "NAME is longer"},
        {"body past chunk",
         [](ChunkWriter& w) {
             w.StringChunk("NAME", "s");
             w.Chunk("BODY", "x = 1", 5);
         },
         ""},
    };
    for (const Case& c : cases) {
        ClearScriptList();
        CapturedLog log;
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("scr_");
        c.build(w);
        // An unknown child follows the bad ones, which the reader has to pass over too.
        w.Begin("JUNK").U32(1);
        w.End();
        // End gives the offset at which the chunk starts, needed below to find its children in the
        // bytes.
        const size_t scr = w.End();
        w.End();
        std::vector<uint8_t> bytes = w.Bytes();
        if (std::string(c.what) == "body past chunk") {
            // The BODY child claims more bytes than its parent holds.
            const size_t body = scr + 8 + 8 + 4;   // after NAME "s" (4 data bytes)
            // The size field follows the 4-byte tag; its low byte becomes 255 in place of the 5
            // that were written.
            bytes[body + 4] = 0xFF;
        }
        ReadLevelBytes(bytes);
        // NAME was sound in the damaged-body case, so the script is listed, but without a body and
        // with no memory counted.
        EXPECT_EQ(GetScriptCount(), c.what == std::string("body past chunk") ? 1u : 0u) << c.what;
        if (*c.logged != 0) { EXPECT_TRUE(log.Contains(c.logged)) << c.what << "\n" << log.All(); }
        EXPECT_EQ(GetScriptMemory(), 0) << c.what;
    }
    // A well-formed chunk with an unknown child is read.
    ClearScriptList();
    ReadScripts({{"fine", "fine = 1"}});
    EXPECT_EQ(GetScriptCount(), 1u);
    // The memory counts body bytes: 'fine = 1' has 8 characters.
    EXPECT_EQ(GetScriptMemory(), 8);
}

TEST_F(LuaRuntimeTest, AddonScriptCanBeRemoved) {
    ReadScripts({{"a", "a = 1"}, {"addme", "added = 1"}, {"b", "b = 1"}});
    RemoveAddonScript();
    EXPECT_EQ(GetScriptCount(), 2u);
    EXPECT_EQ(FindScriptChunk(HashName("addme")), nullptr);
    // The entry read after the removed one must still be found.
    EXPECT_NE(FindScriptChunk(HashName("b")), nullptr);
}

}  // namespace
