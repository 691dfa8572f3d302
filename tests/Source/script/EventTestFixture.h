// Fixture of the event tests: the object-world fixture (fresh level heaps, an
// open Lua state with the event functions registered), a check that no event
// handle outlives a test, and Lua text run with its stack left empty.
#pragma once

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <string>

#include "base/MemHeap.h"
#include "support/ObjectWorldTest.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"

class EventTest : public ObjectWorldTest {
protected:
    void ReleaseTestObjects() override {
        EventManager::FreeUserEvents(false);
        EXPECT_EQ(EventManager::LiveHandleCount(), handlesBefore);
    }

    // Runs Lua text; "" on success, else the error message. The Lua stack is left empty.
    std::string Run(const char* text) {
        std::string error = ObjectWorldTest::Run(text);
        EXPECT_EQ(lua_gettop(L), 0) << text;
        return error;
    }
};
