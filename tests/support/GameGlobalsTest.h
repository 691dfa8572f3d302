// Fixture of the game-layer tests that run scripts and game objects: fresh
// level heaps, an open Lua state with the event functions, and the object
// globals reset (id table, characters, damage stand-ins and rules, team
// relations, no network shell) before and after each test.
//
//   class DamageTest : public GameGlobalsTest {
//       void SetUp() override { GameGlobalsTest::SetUp(); cls = ...; }
//       void ReleaseTestObjects() override { cls.reset(); }   // before the Lua state closes
//   };
#pragma once

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include "Source/net/NetEntry.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "base/MemHeap.h"

class GameGlobalsTest : public ::testing::Test {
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
        NetCloseShell(1);
    }
    void TearDown() override {
        EventManager::Shutdown();
        NetCloseShell(1);
        ObjectIdTable::Clear();
        ReleaseTestObjects();
        CloseLuaState();
        DestroyLuaPools();
        ResetDamageServiceStandIns();
        DamageRules::ResetSettings();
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

    lua_State* L = nullptr;
    uint32_t handlesBefore = 0;
};
