// Game objects on a multiplayer client: the host decides, so no object id is
// registered, damage is only predicted and no object event reaches a script.
#include <gtest/gtest.h>

#include "support/ObjectWorldTest.h"
#include <lua5.1/lua.hpp>

#include <memory>
#include <string>

#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/posts/PostClasses.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "TestControllable.h"
#include "base/MemHeap.h"

namespace {

// Every handler appends its event's name to the global "log".
const char* const kHandlers =
    "log = ''\n"
    "OnObjectCreate(function() log = log .. 'create;' end)\n"
    "OnObjectInit(function() log = log .. 'init;' end)\n"
    "OnObjectDamage(function() log = log .. 'damage;' end)\n"
    "OnObjectKill(function() log = log .. 'kill;' end)\n"
    "OnHealthChange(function() log = log .. 'health;' end)\n"
    "OnShieldChange(function() log = log .. 'shield;' end)\n"
    "OnObjectRespawn(function() log = log .. 'respawn;' end)\n"
    "OnObjectDelete(function() log = log .. 'delete;' end)\n";

class MultiplayerClientTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        // The root class of "destructablebuilding", derived as a class chunk would.
        root = std::make_unique<EntityBuildingClass>(HashName("destructablebuilding"));
        derived.reset(static_cast<GameObjectClass*>(root->CreateDerivedClass(HashName("mp_tower"))));
        cls = derived.get();
        ASSERT_NE(cls, nullptr);
        // A building class makes objects only with a model.
        model.name = HashName("mp_tower_model");
        AddGameModel(&model);
        cls->SetProperty(EntityGeometryClass::kPropGeometry, "mp_tower_model");
        cls->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        cls->SetProperty(GameObjectClass::kPropMaxShield, "20");
        ASSERT_EQ(Run(kHandlers), "");
    }
    void ReleaseTestObjects() override {
        derived.reset();
        root.reset();
        ClearGameModelTable();
    }

    std::string Log() {
        lua_getglobal(L, "log");
        std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return value;
    }

    // An object placed as the world reader places one, team 2. Its constructor
    // reports the class's health and shield before "ObjectCreate".
    std::unique_ptr<GameObject> Place(const char* name) {
        EntityDesc desc;
        desc.objectId = HashName(name);
        Entity* e = cls->CreateObject(desc);
        GameObject* o = e != nullptr ? e->AsGameObject() : nullptr;
        if (o != nullptr) {
            o->SetTeam(2);
            o->Initialize();
        }
        return std::unique_ptr<GameObject>(o);
    }

    GameModel model;
    std::unique_ptr<EntityBuildingClass> root;
    std::unique_ptr<GameObjectClass> derived;
    GameObjectClass* cls = nullptr;
};

TEST_F(MultiplayerClientTest, HostRegistersTheIdAndRaisesEveryObjectEvent) {
    auto tower = Place("tower1");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(FindObjectById(HashName("tower1")), tower.get());
    DamageDesc hit(DamageOwner(Character::Get(3), nullptr, 1, nullptr, nullptr), 50.0f);
    EXPECT_TRUE(tower->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth));
    EXPECT_FLOAT_EQ(tower->GetShield(), 0.0f);
    EXPECT_FLOAT_EQ(tower->GetHealth(), 70.0f);
    tower->Kill(nullptr, false);
    EXPECT_FALSE(tower->IsAlive());
    tower.reset();
    EXPECT_EQ(FindObjectById(HashName("tower1")), nullptr);
    EXPECT_EQ(Log(), "health;shield;create;init;shield;health;damage;health;kill;delete;");
}

TEST_F(MultiplayerClientTest, ClientRegistersNoIdPredictsDamageAndRaisesNoEvent) {
    SetAmHost(false);
    ASSERT_TRUE(IsMultiplayerClient());
    auto tower = Place("tower1");
    ASSERT_NE(tower, nullptr);
    EXPECT_FLOAT_EQ(tower->GetHealth(), 100.0f);   // health from the class all the same
    EXPECT_EQ(FindObjectById(HashName("tower1")), nullptr);
    // It is one of the client's named copies (what the host's object replaces).
    Entity* copy = nullptr;
    ObjectIdTable::ForEachClientCopy([](Entity* e, void* out) { *static_cast<Entity**>(out) = e; }, &copy);
    EXPECT_EQ(copy, tower.get());

    // A large hit on an object held by a local player: only the prediction's flash.
    TestControllable seat;
    tower->SetControllable(&seat);
    seat.Seat(Character::Get(0), 0);
    DamageDesc hit(DamageOwner(Character::Get(3), nullptr, 1, nullptr, nullptr), 50.0f);
    EXPECT_TRUE(tower->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth));
    EXPECT_FLOAT_EQ(tower->GetShield(), 20.0f);
    EXPECT_FLOAT_EQ(tower->GetHealth(), 100.0f);
    EXPECT_EQ(GetLastScreenFlash().count, 1u);
    EXPECT_EQ(GetLastScreenFlash().playerIndex, 0);
    EXPECT_EQ(tower->GetLastDamage().character, nullptr);   // the host's record arrives by replication

    // A kill records the killer but leaves health and the alive bit to the host.
    DamageOwner killer(Character::Get(4), nullptr, 1, nullptr, nullptr);
    tower->Kill(&killer, false);
    EXPECT_TRUE(tower->IsAlive());
    EXPECT_FLOAT_EQ(tower->GetHealth(), 100.0f);
    EXPECT_EQ(tower->GetLastDamage().character, Character::Get(4));
    // Health from the host: a value at or below 0 stays just above it.
    tower->SetHealth(0.0f, true, nullptr);
    EXPECT_FLOAT_EQ(tower->GetHealth(), 0.0001f);
    EXPECT_TRUE(tower->IsAlive());
    tower->SetControllable(nullptr);
    tower.reset();
    EXPECT_EQ(Log(), "");

    // Back on the host the same handlers hear the next object.
    NetCloseShell(1);
    auto other = Place("tower2");
    EXPECT_EQ(Log(), "health;shield;create;init;");
}

}  // namespace
