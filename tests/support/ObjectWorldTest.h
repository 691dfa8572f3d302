// Fixture of the game-layer tests that run scripts and game objects: fresh
// level heaps, an open Lua state with the event functions, the object globals
// reset (id table, characters, damage stand-ins and rules, team relations, the
// network player table and no network shell), a controller registry, one
// camera view, and a plain test class of 100 health; helpers to make plain
// game objects and to run Lua text. A mission time set for a test
// (SetMissionTimeForTests) ends with it.
//
//   class DamageTest : public ObjectWorldTest {
//       void SetUp() override { ObjectWorldTest::SetUp(); ... }
//       void ReleaseTestObjects() override { mine.reset(); }   // before the Lua state closes
//   };
//   auto o = Make(1);                          // a plain object of team 1
//   EXPECT_EQ(Run("x = 1 + 1"), "");  EXPECT_EQ(Global("x"), "2");
#pragma once

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <memory>
#include <string>

#include "Source/control/CameraManager.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/objects/PlayerView.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

// A plain game object of a test class.
class PlainObject : public GameObject {
public:
    PlainObject(GameObjectClass* cls, const EntityDesc& desc) : GameObject(cls, desc, 0, nullptr) {}
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

class ObjectWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseLuaState();
        SetupLevelHeaps(false);
        OpenLuaState();
        L = GetLuaState();
        ASSERT_NE(L, nullptr);
        EventManager::Init();
        handlesBefore = EventManager::LiveHandleCount();
        ResetObjectGlobals();
        GameObject::ResetTeamRelations();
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
        EventManager::Shutdown();
        NetCloseShell(1);
        NetCloseShell(1);
        SetSingleWorldNet(true);
        SelectHostPlayerViews();
        ClearPlayerViewTargets();
        DestroyCameraManager();
        ControllerRegistry::Clear();
        ObjectIdTable::Clear();
        ReleaseTestObjects();
        cls.reset();
        CloseLuaState();
        DestroyLuaPools();
        ResetProfiles();
        ResetNetPlayerTable();
        ResetDamageServiceStandIns();
        DamageRules::ResetSettings();
        SetMissionTimeForTests(-1.0f);   // the mission clock again
    }
    // The test's own classes and objects go here, after the event manager
    // and before the Lua state.
    virtual void ReleaseTestObjects() {}

    static void ResetObjectGlobals() {
        ObjectIdTable::Clear();
        Character::ResetAll();
        ResetDamageServiceStandIns();
        DamageRules::ResetSettings();
    }

    // A plain object of the test class (or of c) on the team.
    std::unique_ptr<PlainObject> Make(int32_t team, GameObjectClass* c = nullptr) {
        EntityDesc desc;
        auto o = std::make_unique<PlainObject>(c != nullptr ? c : cls.get(), desc);
        o->SetTeam(team);
        return o;
    }

    // Runs Lua text; "" on success, else the error message.
    std::string Run(const char* text) {
        std::string error;
        if (luaL_loadstring(L, text) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        }
        return error;
    }
    // The global `name` as text (tostring).
    std::string Global(const char* name) {
        lua_getglobal(L, "tostring");
        lua_getglobal(L, name);
        lua_call(L, 1, 1);
        std::string value = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }

    lua_State* L = nullptr;
    uint32_t handlesBefore = 0;
    std::unique_ptr<GameObjectClass> cls;
};
