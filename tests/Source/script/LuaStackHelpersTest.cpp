// Stack helpers on the game's Lua state.
#include <lua5.1/lua.hpp>

#include "Source/script/LuaStackHelpers.h"
#include "tests/Source/script/EventTestFixture.h"

namespace {

using LuaStackHelpersTest = EventTest;

// GetLuaArgFloat takes no state and reads from the game's own, which is the one calling here.
int ReadFloatArgument(lua_State* L) {
    lua_pushnumber(L, GetLuaArgFloat(1));
    return 1;
}

TEST_F(LuaStackHelpersTest, PushPopAndTruth) {
    LuaPushInt(7);
    LuaPushInt(-3);
    lua_pushboolean(L, 0);
    lua_pushnil(L);
    lua_pushnumber(L, 0);
    lua_pushstring(L, "");
    ASSERT_EQ(lua_gettop(L), 6);
    EXPECT_EQ(lua_tonumber(L, 1), 7.0);
    EXPECT_EQ(lua_tonumber(L, 2), -3.0);
    // Lua counts only nil and false as untrue, so the number 0 and the empty string are true.
    const bool truth[] = {true, true, false, false, true, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(IsLuaArgBool(i + 1), truth[i]) << i;
    EXPECT_FALSE(IsLuaArgBool(10));   // none
    PopLuaValues(2);
    EXPECT_EQ(lua_gettop(L), 4);
    PopLuaValues(0);
    EXPECT_EQ(lua_gettop(L), 4);
    // The count is limited to the stack's height; popping below the bottom with the plain Lua call
    // would corrupt the stack.
    PopLuaValues(99);                 // more than there are
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackHelpersTest, FloatArgumentsRoundToSinglePrecisionOrRaise) {
    lua_register(L, "ReadFloat", &ReadFloatArgument);
    ASSERT_EQ(Run("a = ReadFloat(0.1) b = ReadFloat('2.5')"), "");
    lua_getglobal(L, "a");
    lua_getglobal(L, "b");
    // The float value is compared after widening, because the double 0.1 differs from it.
    EXPECT_EQ(lua_tonumber(L, -2), static_cast<double>(0.1f));
    EXPECT_EQ(lua_tonumber(L, -1), 2.5);
    lua_settop(L, 0);
    // A table and a missing argument both raise an error.
    EXPECT_NE(Run("ReadFloat({})"), "");
    EXPECT_NE(Run("ReadFloat()"), "");
}

}  // namespace
