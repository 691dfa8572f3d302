// Buildings through their class: made in the scene, destruction into the
// destroyed or unbuilt state or out of the world, the explosion, and the
// rebuild at full health.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/net/BitStream.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityBuilding.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/posts/EntityHologram.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/posts/PostLevelServices.h"
#include "base/CollisionChunkWriter.h"
#include "base/NameHash.h"
#include "tests/Source/collision/MeshTestHelpers.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace {

// Drives buildings through SetHealth and checks how state, damage category, geometry, collision
// model and registration change together. The fixture puts three models into the game model table
// and derives the tests' classes from one root; a test sets up a class with its optional models
// and then creates buildings from it. The fixture owns the models, classes and buildings, while
// the tests work with plain pointers. Buildings must be released before their classes, because a
// building's current collision model lies inside its class. The last test passes the state of one
// building to another through a bit stream.
class EntityBuildingTest : public soldier_test::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        ClearGameModelTable();
        ClearLightAndHologramTables();
        // The order fixes the indices the tests use: models[0] is the intact hut, models[1] the
        // ruin and models[2] the frame. The table is given plain pointers; the vector keeps the
        // ownership.
        for (const char* n : {"tst_hut", "tst_hut_ruin", "tst_hut_frame"}) {
            auto m = std::make_unique<GameModel>();
            m->name = HashName(n);
            AddGameModel(m.get());
            models.push_back(std::move(m));
        }
        buildingRoot = std::make_unique<EntityBuildingClass>(HashName("destructablebuilding"));
    }
    void TearDown() override {
        // Released from the most dependent to the least: buildings, their classes, then the root
        // those were derived from. The hologram class waits until the buildings that may show it
        // are gone.
        buildings.clear();
        classes.clear();
        buildingRoot.reset();
        holoClass.reset();
        // The models are still alive here, since the fixture's members are destroyed only after
        // TearDown, so the table is emptied before its entries are freed.
        ClearGameModelTable();
        ClearLightAndHologramTables();
        SoldierWorld::TearDown();
    }
    // A null model name leaves that property unset, which is how a test picks what destruction
    // leads to. Max health is 100 for each class made here, so SetHealth(100) in the tests means
    // full health. The fixture keeps ownership of the returned class.
    EntityBuildingClass* Class(const char* name, const char* destroyed, const char* unbuilt) {
        auto* c = static_cast<EntityBuildingClass*>(buildingRoot->CreateDerivedClass(HashName(name)));
        classes.emplace_back(c);
        c->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        c->SetProperty(EntityGeometryClass::kPropGeometry, "tst_hut");
        if (destroyed != nullptr) c->SetProperty(EntityBuildingClass::kPropDestroyedGeometry, destroyed);
        if (unbuilt != nullptr) c->SetProperty(EntityBuildingClass::kPropUnbuiltGeometry, unbuilt);
        return c;
    }
    // Hands back null when the class refuses to create an object and stores nothing in that case,
    // so callers have to check the result first. A building that was made belongs to the fixture.
    EntityBuilding* Make(EntityBuildingClass* c) {
        EntityDesc desc;
        auto* b = static_cast<EntityBuilding*>(c->CreateObject(desc));
        if (b != nullptr) buildings.emplace_back(b);
        return b;
    }

    std::vector<std::unique_ptr<GameModel>> models;
    std::unique_ptr<EntityBuildingClass> buildingRoot;
    std::unique_ptr<EntityClass> holoClass;
    std::vector<std::unique_ptr<EntityBuildingClass>> classes;
    std::vector<std::unique_ptr<EntityBuilding>> buildings;
};

TEST_F(EntityBuildingTest, ADestroyedModelTakesOverAtZeroHealthAndFullHealthRebuilds) {
    EntityBuildingClass* c = Class("tst_hut_a", "tst_hut_ruin", nullptr);
    EntityBuilding* b = Make(c);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetState(), EntityBuilding::kBuilt);
    EXPECT_EQ(b->GetDamageCategory(), EntityBuilding::kCategoryBuilt);
    b->SetHealth(0.0f, true);
    EXPECT_EQ(b->GetState(), EntityBuilding::kDestroyed);
    EXPECT_EQ(b->GetDamageCategory(), EntityBuilding::kCategoryDestroyed);
    // Expects the ruin's model in place of the hut's. The building stays registered although it is
    // no longer alive, because there is still something to show.
    EXPECT_EQ(b->GetGeometry(), models[1].get());
    EXPECT_FALSE(b->IsAlive());
    EXPECT_TRUE(b->IsRegistered());
    EXPECT_FLOAT_EQ(b->GetHealthRegen(), 0.0f);   // no rebuild time: no regeneration
    b->SetHealth(100.0f, true);
    EXPECT_EQ(b->GetState(), EntityBuilding::kBuilt);
    EXPECT_EQ(b->GetGeometry(), models[0].get());
    EXPECT_TRUE(b->IsAlive());
}

// The ruin's collision is put together from two sources: its mesh, then primitives looked up by
// model name and a rising index until a lookup fails. Index 3 exists but lies behind the gap, so
// the result is one mesh plus two primitives, three bodies in all.
TEST_F(EntityBuildingTest, TheDestroyedModelKeyTakesItsMeshAndThePrimitivesUpToTheFirstGap) {
    // The level gives the ruin a mesh and primitives 0, 1 and 3 (record 2 has a bad shape code).
    mesh_test::Mesh ruin("tst_hut_ruin");
    ruin.Floor(2.0f, 0.5f);
    ASSERT_NE(mesh_test::Load(ruin), nullptr);
    ChunkWriter w;
    w.Begin("ucfb");
    CollisionChunkWriter::Primitive part;
    part.shape = CollisionChunkWriter::kShapeBox;
    part.a = part.b = part.c = 0.5f;
    std::vector<CollisionChunkWriter::Primitive> parts(4, part);
    const char* names[4] = {"ruin_a", "ruin_b", "ruin_c", "ruin_d"};
    for (int i = 0; i < 4; ++i) parts[i].name = names[i];
    // Spoils only the third record. The fourth stays valid and keeps index 3, which leaves a hole
    // in the numbering instead of a shorter list.
    parts[2].shape = 7;
    CollisionChunkWriter::WritePrimitives(w, "tst_hut_ruin", parts);
    w.End();
    ASSERT_TRUE(mesh_test::ReadLevel(w));
    // Both asserts confirm the hole before the class is made. If the search skipped gaps instead
    // of stopping, ruin_d would be taken too and the body count below would be 4.
    ASSERT_NE(FindCollisionPrimitive("tst_hut_ruin", 3), nullptr);
    ASSERT_EQ(FindCollisionPrimitive("tst_hut_ruin", 2), nullptr);

    EntityBuildingClass* c = Class("tst_hut_d", "tst_hut_ruin", nullptr);
    EntityBuilding* b = Make(c);
    ASSERT_NE(b, nullptr);
    // The building points at a collision model inside its class, not at a copy of its own;
    // destruction and rebuild switch between the two models the class holds.
    EXPECT_EQ(b->GetModel(), &c->collisionModel);
    b->SetHealth(0.0f, true);
    EXPECT_EQ(b->GetState(), EntityBuilding::kDestroyed);
    EXPECT_EQ(b->GetDamageCategory(), EntityBuilding::kCategoryDestroyed);
    const CollisionModel* m = b->GetModel();
    ASSERT_EQ(m, &c->destroyedCollision);
    ASSERT_EQ(m->GetBodyCount(), 3);
    // The body order matters: the mesh comes first under its own fixed name, then the primitives
    // by index, each under the name from the level.
    EXPECT_TRUE(m->GetBody(0)->IsMesh());
    EXPECT_EQ(m->GetBody(0)->GetNameHash(), HashName("DestroyedCollisionMesh"));
    EXPECT_EQ(m->GetBody(1)->GetNameHash(), HashName("ruin_a"));
    EXPECT_EQ(m->GetBody(2)->GetNameHash(), HashName("ruin_b"));
    b->SetHealth(100.0f, true);
    EXPECT_EQ(b->GetModel(), &c->collisionModel);
    // The class took the ruin's bodies from the collision tables, so buildings and classes are
    // released before the tables are cleared. TearDown then finds both vectors empty, which does
    // no harm.
    buildings.clear();
    classes.clear();
    ClearCollisionPrimitiveTable();
    ClearCollisionMeshTable();
}

// With an unbuilt model and no destroyed one, the building starts unbuilt and falls back to that
// state at zero health. Its hologram runs opposite to it: building up while the building is
// missing, hidden once it stands.
TEST_F(EntityBuildingTest, AnUnbuiltOnlyClassReturnsToUnbuiltWithItsHologramBuilding) {
    EntityHologramClass root(HashName("hologram"));
    // The hologram class is named by text in the building's property, so it has to exist by the
    // time the building is made.
    holoClass.reset(root.CreateDerivedClass(HashName("tst_hut_holo")));
    EntityBuildingClass* c = Class("tst_hut_b", nullptr, "tst_hut_frame");
    c->SetProperty(EntityBuildingClass::kPropHologram, "tst_hut_holo");
    c->SetProperty(EntityBuildingClass::kPropRebuildTime, "30");
    EntityBuilding* b = Make(c);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetState(), EntityBuilding::kUnbuilt);
    // The unbuilt state counts as a destroyed state too, so this query does not tell the two
    // apart; GetState does.
    EXPECT_TRUE(b->IsDestroyedState());
    ASSERT_NE(b->GetHologram(), nullptr);
    EXPECT_TRUE(b->GetHologram()->IsBuildingUp());
    b->SetHealth(100.0f, true);
    EXPECT_EQ(b->GetState(), EntityBuilding::kBuilt);
    EXPECT_FALSE(b->GetHologram()->IsBuildingUp());   // completed: it hides
    b->SetHealth(0.0f, true);
    EXPECT_EQ(b->GetState(), EntityBuilding::kUnbuilt);
    EXPECT_EQ(b->GetDamageCategory(), EntityBuilding::kCategoryUnbuilt);
    EXPECT_TRUE(b->GetHologram()->IsBuildingUp());
    // Regeneration is max health divided by rebuild time: 100 / 30, about 3.33.
    EXPECT_FLOAT_EQ(b->GetHealthRegen(), 100.0f / 30.0f);
}

// With nothing to show at zero health, the building is taken out of both the registration and the
// scene, but the object itself lives on. That is why the same pointer can still be given health
// and return.
TEST_F(EntityBuildingTest, WithNeitherModelItLeavesTheWorldUntilRebuilt) {
    EntityBuildingClass* c = Class("tst_hut_c", nullptr, nullptr);
    EntityBuilding* b = Make(c);
    ASSERT_TRUE(b->IsRegistered());
    ASSERT_TRUE(b->IsInScene()) << "made in the scene";
    b->SetHealth(0.0f, true);
    EXPECT_EQ(b->GetState(), EntityBuilding::kDestroyed);
    EXPECT_FALSE(b->IsRegistered());
    EXPECT_FALSE(b->IsInScene());
    b->SetHealth(100.0f, true);
    EXPECT_EQ(b->GetState(), EntityBuilding::kBuilt);
    EXPECT_TRUE(b->IsRegistered());
    EXPECT_TRUE(b->IsInScene());
}

TEST_F(EntityBuildingTest, EveryBuildingIsMadeInTheSceneBuiltOrUnbuilt) {
    // Each row names the optional models and the state expected right after creation. Of these
    // three, only the row with an unbuilt model starts unbuilt; a destroyed model alone does not
    // change the start.
    struct Kind {
        const char* name;
        const char* destroyed;
        const char* unbuilt;
        int32_t state;
    } const kinds[] = {{"tst_hut_d", nullptr, nullptr, EntityBuilding::kBuilt},
                       {"tst_hut_e", "tst_hut_ruin", nullptr, EntityBuilding::kBuilt},
                       {"tst_hut_f", nullptr, "tst_hut_frame", EntityBuilding::kUnbuilt}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        EntityBuilding* b = Make(Class(k.name, k.destroyed, k.unbuilt));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetState(), k.state);
        EXPECT_TRUE(b->IsInScene());
    }
}

TEST_F(EntityBuildingTest, AClassWithoutAModelMakesNoBuilding) {
    // Derives the class directly, because the Class helper would give it the hut's geometry and
    // the refusal could not be seen.
    auto* c = static_cast<EntityBuildingClass*>(buildingRoot->CreateDerivedClass(HashName("tst_nothing")));
    classes.emplace_back(c);
    EXPECT_EQ(Make(c), nullptr);
    // The text holds the width first, then the depth.
    c->SetProperty(EntityBuildingClass::kPropObstacleSize, "4 6");
    EXPECT_FLOAT_EQ(c->obstacleWidth, 4.0f);
    EXPECT_FLOAT_EQ(c->obstacleDepth, 6.0f);
    c->SetProperty(EntityBuildingClass::kPropExplosion, "");
    EXPECT_EQ(c->explosionClass, nullptr);
}

}  // namespace

namespace {

// A client's building follows the host's updates: a read health of 0 runs
// the destroyed transition, a read at full health after the destroyed state
// the restore once, and the bits are the layout's 11 + 11 + 1 + 3.
TEST_F(EntityBuildingTest, AClientBuildingFallsAndIsRestoredByTheHostsUpdates) {
    EntityBuildingClass* c = Class("tst_hut_net", "tst_hut_ruin", nullptr);
    EntityBuilding* host = Make(c);
    EntityBuilding* client = Make(c);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    // Carries one full update from host to client through a fresh stream. The exact count of 26
    // bits catches a change of layout on the writing side, and the check after reading shows that
    // the client takes no more than was written.
    auto deliver = [&] {
        BitStream s;
        s.BeginWrite();
        host->WriteNetUpdate(s, nullptr);
        EXPECT_EQ(s.GetWrittenBits(), 11 + 11 + 1 + 3);
        s.EndWrite();
        s.BeginRead();
        client->ReadNetUpdate(s, nullptr);
        EXPECT_FALSE(s.ReadPastEnd());
        s.FreePackets();
    };
    host->SetHealth(40.0f, true);
    deliver();
    // The whole update is shorter than a single 32-bit float, so health arrives rounded and is
    // compared within 0.1.
    EXPECT_NEAR(client->GetHealth(), 40.0f, 0.1f);
    EXPECT_EQ(client->GetState(), EntityBuilding::kBuilt);
    host->SetHealth(0.0f, true);
    // The host is asserted before delivery, so a failure after it points to the update and not to
    // the host's own transition.
    ASSERT_EQ(host->GetState(), EntityBuilding::kDestroyed);
    deliver();
    EXPECT_EQ(client->GetState(), EntityBuilding::kDestroyed);
    EXPECT_FALSE(client->IsAlive());
    EXPECT_EQ(client->GetGeometry(), models[1].get()) << "the destroyed transition ran";
    deliver();
    EXPECT_EQ(client->GetState(), EntityBuilding::kDestroyed) << "a repeated update changes nothing";
    host->SetHealth(100.0f, true);
    ASSERT_EQ(host->GetState(), EntityBuilding::kBuilt);
    deliver();
    EXPECT_EQ(client->GetState(), EntityBuilding::kBuilt);
    EXPECT_TRUE(client->IsAlive());
    EXPECT_EQ(client->GetGeometry(), models[0].get()) << "the restore transition ran";
    EXPECT_NEAR(client->GetHealth(), 100.0f, 0.1f);
}

}  // namespace
