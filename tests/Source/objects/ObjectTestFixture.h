// Fixture of the object-model tests: fresh level heaps, an open Lua state
// with the event functions, fresh characters, views and stand-ins; helpers to
// make plain game objects and to run Lua text.
#pragma once

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <memory>
#include <string>

#include "Source/control/CameraManager.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/objects/PlayerView.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "base/MemHeap.h"

// A plain game object of a test class.
class PlainObject : public GameObject {
public:
    PlainObject(GameObjectClass* cls, const EntityDesc& desc) : GameObject(cls, desc, 0, nullptr) {}
    // A constant factor of 1 keeps the multiplier from altering the damage amounts a test passes
    // in.
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

// Rebuilds the global state these tests share before each one and takes it down after. Objects
// made by a test must be gone before TearDown, which destroys the class they were made from.
class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A Lua state left open is closed before the level heaps are laid out again, and the new
        // one is opened only after them.
        CloseLuaState();
        SetupLevelHeaps(false);
        OpenLuaState();
        L = GetLuaState();
        // A failure here skips the test body, but GoogleTest still runs TearDown, which must
        // therefore cope with cls being null.
        ASSERT_NE(L, nullptr);
        EventManager::Init();
        ObjectIdTable::Clear();
        Character::ResetAll();
        ResetNetPlayerTable();
        ControllerRegistry::Create();
        ClearPlayerViewTargets();
        NetCloseShell(1);
        NetCloseShell(1);
        CreateCameraManager(1);
        cls = std::make_unique<GameObjectClass>(HashName("object_test_class"));
        cls->SetProperty(GameObjectClass::kPropMaxHealth, "100");
    }
    void TearDown() override {
        // The event manager is shut down while the Lua state is still open.
        EventManager::Shutdown();
        NetCloseShell(1);
        NetCloseShell(1);
        SetSingleWorldNet(true);
        SelectHostPlayerViews();
        ClearPlayerViewTargets();
        DestroyCameraManager();
        ControllerRegistry::Clear();
        ObjectIdTable::Clear();
        cls.reset();
        CloseLuaState();
        // Closing a Lua state frees its memory through its allocator, so the pools go only
        // afterwards.
        DestroyLuaPools();
        SetProfilePresent(0, false);
        ResetNetPlayerTable();
    }

    // The caller owns the object. It has a team, but Initialize has not been called on it; a null
    // class means the fixture's own, with 100 health.
    std::unique_ptr<PlainObject> Make(int32_t team, GameObjectClass* c = nullptr) {
        EntityDesc desc;
        auto o = std::make_unique<PlainObject>(c != nullptr ? c : cls.get(), desc);
        o->SetTeam(team);
        return o;
    }

    // Runs Lua text; "" on success, else the error message.
    std::string Run(const char* text) {
        std::string error;
        // A failed load skips the call. Either failure leaves one message on the stack, so the
        // single pop below balances both.
        if (luaL_loadstring(L, text) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            // An error value need not be a string: for a table lua_tostring gives null, and "?"
            // still marks the failure.
            error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        }
        return error;
    }
    // Goes through Lua's own tostring, so an unset global reads as "nil" and a boolean as "true"
    // or "false".
    std::string Global(const char* name) {
        lua_getglobal(L, "tostring");
        lua_getglobal(L, name);
        lua_call(L, 1, 1);
        // Copied before the pop, after which Lua may collect the string.
        std::string value = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }

    // Usable from SetUp until TearDown closes the state; the pointer is not cleared then.
    lua_State* L = nullptr;
    std::unique_ptr<GameObjectClass> cls;
};
