// Fixture of the event tests: the game globals fixture (fresh level heaps, an
// open Lua state with the event functions registered), a check that no event
// handle outlives a test, and helpers to run Lua text and read globals.
#pragma once

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <string>

#include "base/MemHeap.h"
#include "support/GameGlobalsTest.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"

class EventTest : public GameGlobalsTest {
protected:
    void ReleaseTestObjects() override {
        EventManager::FreeUserEvents(false);
        EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore);
    }

    // Runs Lua text; "" on success, else the error message.
    std::string Run(const char* text) {
        std::string error;
        if (luaL_loadstring(L, text) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        }
        EXPECT_EQ(lua_gettop(L), 0) << text;
        return error;
    }
    // The global `name` as text (tostring).
    std::string Global(const char* name) {
        lua_getglobal(L, "tostring");
        lua_getglobal(L, name);
        lua_call(L, 1, 1);
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

};
