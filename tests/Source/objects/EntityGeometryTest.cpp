// Placed geometry: bounds taken from the model, the foley keys of the
// property chain, the mesh body of a chunk kind without primitive sets,
// destruction leaving the level animations, and the debris burst with its
// start matrices, cluster and ejection rules; the debris clusters' recycling.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/DropShadows.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/StencilShadows.h"
#include "support/PixelShaderCard.h"
#include "Source/collision/ChunkClusterManager.h"
#include "Source/collision/ChunkDesc.h"
#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/gamesound/FoleyFXColliderClass.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/world/LevelAnimations.h"
#include "base/NameHash.h"
#include "support/TestRedModels.h"

namespace {

// Names the chunk kind that the chunk properties set after it apply to: "chunk" and "chunk1" both
// pick index 0, "chunk2" index 1. The choice stays in force until it is set again, so the order of
// SetProperty calls matters.
constexpr uint32_t kChunkIndex = EntityGeometryClass::kPropChunkIndex;
constexpr uint32_t kChunkBegin = EntityGeometryClass::kPropChunkBegin;

// A pure translation. The offset sits in the fourth row, which is why the tests read positions
// back with Row(3).
Matrix4 At(float x, float y, float z) { return Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Game models over renderer models with bounds, a chunk cluster manager,
// and the level tables emptied around each test.
class EntityGeometryTest : public ::testing::Test {
protected:
    // The model and collision tables and the current chunk index are global, so what an earlier
    // test left behind would be found by name here, or would send a chunk property to the wrong
    // kind. The fresh cluster manager also makes the first cluster handed out number 0.
    void SetUp() override {
        ClearGameModelTable();
        ClearModelTable();
        ClearCollisionPrimitiveTable();
        ClearCollisionMeshTable();
        EntityGeometryClass::ResetCurrentChunkIndex();
        CreateChunkClusterManager();
    }
    // Objects go before their classes, because each object was built on a bare pointer to its
    // class. The model table is emptied while gameModels_ still owns the models, so it never holds
    // the address of a deleted one.
    void TearDown() override {
        objects_.clear();
        classes_.clear();
        DestroyChunkClusterManager();
        ClearGameModelTable();
        ClearModelTable();
        ClearCollisionPrimitiveTable();
        ClearCollisionMeshTable();
        EntityGeometryClass::ResetCurrentChunkIndex();
        SetNetwork(false, false);
    }

    // In the shell or in a mission, whichever state an earlier test left.
    static void SetNetwork(bool game, bool host) {
        // Pending and active are switched together. SetNetwork(true, true) is a host, (true,
        // false) a client and (false, false) the offline state that TearDown returns to.
        SetNetGamePending(game);
        SetNetGameActive(game);
        NetSetAmHost(host);
    }

    // A game model "name" whose first model has the box (and the bones and shadow data given).
    RedModel* Model(const char* name, const Vector3& min, const Vector3& max, std::initializer_list<TestBone> bones = {},
                    bool shadowData = false) {
        // The renderer model and the game model share one name, and the game model is found by its
        // hash. That is how a later kPropGeometry or kPropChunkBegin with the same string reaches
        // these bounds.
        RedModel* red = LoadTestRedModel(name, min, max, bones, shadowData);
        auto game = std::make_unique<GameModel>();
        game->name = HashName(name);
        game->firstModel = red;
        game->models[0] = red;
        // The table gets a bare pointer while gameModels_ keeps ownership. Moving the unique_ptr
        // afterwards does not move the model, so the registered address stays valid.
        AddGameModel(game.get());
        gameModels_.push_back(std::move(game));
        return red;
    }

    // The returned pointer stays good while more classes are added: the vector may move its
    // unique_ptrs, but not the classes they own. It ends with classes_.clear() in TearDown.
    EntityGeometryClass* Class(const char* name) {
        classes_.push_back(std::make_unique<EntityGeometryClass>(HashName(name)));
        return classes_.back().get();
    }

    // The object lives until objects_ is cleared, which a test may do early to watch its
    // destruction.
    EntityGeometry* Place(EntityGeometryClass* c, const Matrix4& at) {
        EntityDesc desc;
        desc.placement = at;
        objects_.push_back(std::make_unique<EntityGeometry>(c, desc, 0x10u, nullptr));
        return objects_.back().get();
    }

    // Members are destroyed in reverse order, so even without TearDown the objects would go first,
    // then the classes, then the models.
    std::vector<std::unique_ptr<GameModel>> gameModels_;
    std::vector<std::unique_ptr<EntityGeometryClass>> classes_;
    std::vector<std::unique_ptr<EntityGeometry>> objects_;
};

TEST_F(EntityGeometryTest, BoundsOfTheModelPlaceTheObjectAndFitTheChunkBox) {
    // The box is 2 x 4 x 4 with its base at y = 0, so its centre (0, 2, 0) differs from the
    // model's origin. The checks below can therefore tell a bound centre from a placement.
    Model("bunker", Vector3(-1, 0, -2), Vector3(1, 4, 2));
    Model("bunker_piece", Vector3(1, -0.5f, -0.5f), Vector3(3, 0.5f, 0.5f));
    EntityGeometryClass* c = Class("bunker");
    ASSERT_TRUE(c->SetProperty(EntityGeometryClass::kPropGeometry, "bunker"));
    EntityGeometry* e = Place(c, At(10, 0, 0));
    // 2 * 4 * 4 gives 32, and the class adds 0.0001 to it.
    EXPECT_FLOAT_EQ(e->GetVolume(), 2 * 4 * 4 + 0.0001f);
    EXPECT_FLOAT_EQ(e->GetSmallestExtent(), 2.0f);
    // The box is 4 high and the expected height is 2, so this value is half the vertical extent
    // and must not be used as the full one.
    EXPECT_FLOAT_EQ(e->GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(e->GetBoundRadius(), 3.0f);   // half-diagonal of (1, 2, 2)
    // The local centre (0, 2, 0) carried by the placement (10, 0, 0) gives (10, 2, 0).
    const Vector3 centre = e->GetBoundCenter();
    EXPECT_FLOAT_EQ(centre.x, 10.0f);
    EXPECT_FLOAT_EQ(centre.y, 2.0f);
    EXPECT_EQ(e->GetBoundingSphere().radius, 3.0f);

    // A chunk kind without primitive sets: its physics body is the box of its geometry.
    ASSERT_TRUE(c->SetProperty(kChunkIndex, "chunk"));
    ASSERT_TRUE(c->SetProperty(kChunkBegin, "bunker_piece"));
    // Setting the chunk's geometry name was enough to build the body; no other call is needed
    // between the two.
    const CollisionBody* body = c->chunkKinds[0]->physicsBody;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetPrimitive(), nullptr);
    // The piece spans x from 1 to 3, so its body is centred at x = 2. The offset lives in the
    // body's local matrix, and the burst directions of SpawnChunks depend on it.
    EXPECT_FLOAT_EQ(body->GetStoredLocalMatrix().Row(3).x, 2.0f);
    // The half extents are 1, 0.5 and 0.5, which gives a radius of sqrt(1.5), about 1.22.
    EXPECT_FLOAT_EQ(body->GetBoundRadius(), std::sqrt(1.0f + 0.25f + 0.25f));
}

TEST_F(EntityGeometryTest, FoleyKeysReachTheClassPartsAfterTheEffectsAndBeforeEntityClass) {
    EntityGeometryClass* c = Class("crate");
    EXPECT_TRUE(c->SetProperty(FoleyFXColliderClass::kPropColliderKind, "wood"));
    EXPECT_EQ(c->GetColliderKind(), HashName("wood"));
    // An unknown group is taken and leaves no group.
    EXPECT_TRUE(c->SetProperty(0xA1C9CBC5u, "nosuchgroup"));
    // The qualified call asks the collidee part of the class, not the collider part whose kind was
    // set above.
    EXPECT_EQ(c->FoleyFXCollideeClass::GetGroup(), nullptr);

    // CreateDerivedClass hands over ownership, so the result goes straight into a unique_ptr. The
    // derived class starts with its parent's collider kind without any property of its own being
    // set.
    std::unique_ptr<EntityClass> derived(c->CreateDerivedClass(HashName("crate_small")));
    auto* d = static_cast<EntityGeometryClass*>(derived.get());
    EXPECT_EQ(d->GetColliderKind(), HashName("wood"));

    // The object's collider knows its class part.
    EntityGeometry* e = Place(c, At(0, 0, 0));
    // The cast matters: the collider part is a base of the class, and the comparison has to be
    // made on that base's address.
    EXPECT_EQ(e->GetColliderClass(), static_cast<const FoleyFXColliderClass*>(c));
    derived.reset();
}

TEST_F(EntityGeometryTest, ChunkCollisionTakesPrimitiveSetsElseTheMeshOfTheName) {
    // Two meshes are registered, but only "rubble" has no primitive set beside it. "slab" has
    // both, which lets the test show which of them is preferred.
    CollisionMesh mesh(HashName("rubble"), Vector3(-1, -1, -1), Vector3(1, 1, 1), CollisionBody::kFlagStatic);
    ASSERT_TRUE(AddCollisionMesh(&mesh));
    CollisionMesh ignored(HashName("slab"), Vector3(-1, -1, -1), Vector3(1, 1, 1), CollisionBody::kFlagStatic);
    ASSERT_TRUE(AddCollisionMesh(&ignored));
    CollisionPrimitive sphere;
    sphere.SetSphere(0.5f);
    // The set is found under the chunk's name with a number appended, so "slab0" is the first
    // entry for "slab". The body's own name, "slab_s", plays no part in that lookup. The table
    // takes over the new body.
    ASSERT_TRUE(AdoptCollisionPrimitive(HashName("slab0"),
                                        new CollisionBodyPrimitive(HashName("slab_s"), Matrix4::Identity(), 0, sphere)));

    EntityGeometryClass* c = Class("wall");
    ASSERT_TRUE(c->SetProperty(kChunkIndex, "chunk1"));   // index 0 (as "chunk")
    ASSERT_TRUE(c->SetProperty(kChunkBegin, "rubble"));
    ASSERT_TRUE(c->SetProperty(kChunkIndex, "chunk2"));   // index 1
    ASSERT_TRUE(c->SetProperty(kChunkBegin, "slab"));

    const CollisionModel* rubble = c->chunkCollision[0];
    ASSERT_EQ(rubble->GetBodyCount(), 1);
    EXPECT_TRUE(rubble->GetBody(0)->IsMesh());
    // The mesh body carries over the flags and the name hash of the registered mesh.
    EXPECT_EQ(rubble->GetBody(0)->GetFlags(), CollisionBody::kFlagStatic);
    EXPECT_EQ(rubble->GetBody(0)->GetNameHash(), HashName("rubble"));

    const CollisionModel* slab = c->chunkCollision[1];
    ASSERT_NE(slab, nullptr);
    ASSERT_EQ(slab->GetBodyCount(), 1);
    EXPECT_FALSE(slab->GetBody(0)->IsMesh());   // the set wins over the mesh
    EXPECT_EQ(c->CountChunkKinds(), 2);
    // Removes the adopted primitive, so the "slab0" entry does not outlast this test's own data.
    ClearCollisionPrimitiveTable();
}

TEST_F(EntityGeometryTest, DestructionTakesTheObjectOutOfTheLevelAnimations) {
    EntityGeometryClass* c = Class("door");
    // The counter is compared with its earlier value, because objects destroyed by other tests may
    // have raised it already.
    const int before = GetUnbindAnimatedObjectCount();
    Place(c, At(0, 0, 0));
    // Destroys the object here instead of in TearDown, so that the count can be read afterwards.
    objects_.clear();
    EXPECT_EQ(GetUnbindAnimatedObjectCount(), before + 1);
}

// Three chunk kinds: two beside the object, one at a hardpoint bone.
class SpawnChunksTest : public EntityGeometryTest {
protected:
    void SetUp() override {
        EntityGeometryTest::SetUp();
        // The bone is 3 units along z in the model. With the object placed at (10, 5, 0) it stands
        // at (10, 5, 3) in the world.
        Model("tower", Vector3(-1, 0, -1), Vector3(1, 2, 1), {{"hp_top", "", At(0, 0, 3)}});
        // The right and left pieces are modelled off centre, at x = 2 and x = -2. Their bodies
        // therefore lie on either side of the object although both start from the same matrix.
        Model("piece_right", Vector3(1, -0.5f, -0.5f), Vector3(3, 0.5f, 0.5f));
        Model("piece_left", Vector3(-3, -0.5f, -0.5f), Vector3(-1, 0.5f, 0.5f));
        Model("piece_top", Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
        cls = Class("tower");
        cls->SetProperty(EntityGeometryClass::kPropGeometry, "tower");
        const char* names[3] = {"piece_right", "piece_left", "piece_top"};
        const char* indexes[3] = {"chunk1", "chunk2", "chunk3"};   // indexes 0, 1, 2
        for (int i = 0; i < 3; ++i) {
            cls->SetProperty(kChunkIndex, indexes[i]);
            cls->SetProperty(kChunkBegin, names[i]);
        }
        // Goes back to index 0, so the ejection speed 10 and the lift 0 reach the right piece
        // only. The other two keep the random burst, and one test can check both kinds of launch.
        cls->SetProperty(kChunkIndex, "chunk");
        cls->SetProperty(EntityGeometryClass::kPropChunkEjection, "10");
        cls->SetProperty(EntityGeometryClass::kPropChunkLift, "0");
        cls->SetProperty(kChunkIndex, "chunk3");
        cls->SetProperty(EntityGeometryClass::kPropChunkHardpoint, "hp_top");
        // The mode is written straight into the kind, and it must be there before SpawnChunks
        // reads it.
        cls->chunkKinds[2]->physicsMode = 3;
        object = Place(cls, At(10, 5, 0));
    }

    // Finds the cluster a burst has filled, or null if none has an active piece. It needs a
    // current manager, so GuardsTable calls it only in the rows that created one.
    const ChunkCluster* OnlyCluster() {
        ChunkClusterManager* m = ChunkClusterManager::GetCurrent();
        const ChunkCluster* found = nullptr;
        for (int i = 0; i < ChunkClusterManager::kClusters; ++i)
            if (m->GetCluster(i).HasActiveChunk()) found = found == nullptr ? &m->GetCluster(i) : nullptr;
        return found;
    }

    EntityGeometryClass* cls = nullptr;
    EntityGeometry* object = nullptr;
};

TEST_F(SpawnChunksTest, EveryKindLeavesFromItsStartMatrixAwayFromTheCentre) {
    // The argument multiplies each launch velocity. A scale of 2 makes it visible whether a limit
    // is applied before or after the scaling.
    object->SpawnChunks(2.0f);
    const ChunkCluster* cluster = OnlyCluster();
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->CountActiveChunks(), 3);
    EXPECT_EQ(cluster->GetSource(), cls);
    EXPECT_EQ(cluster->GetOwnerIndex(), 0);
    EXPECT_TRUE(cluster->IsInScene());

    // Bodies at (12,5,0), (8,5,0) and at the bone (10,5,3): centre (10, 5, 1).
    const ChunkSpawn& right = cluster->GetChunk(0).GetSpawn();
    // The start matrix is the object's own, so x is 10 and not 12. The 2 units to the right come
    // from the body's local matrix.
    EXPECT_FLOAT_EQ(right.placement.Row(3).x, 10.0f);
    // Given speed 10 and no lift: along (2, 0, -1), times the scale.
    const float k = 20.0f / std::sqrt(5.0f);
    EXPECT_NEAR(right.velocity.x, 2 * k, 1e-4);
    EXPECT_NEAR(right.velocity.y, 0.0f, 1e-4);
    EXPECT_NEAR(right.velocity.z, -k, 1e-4);
    EXPECT_EQ(right.body, cls->chunkKinds[0]->physicsBody);

    // Random burst: (15 + 15u) / R along (d.x, d.y + dist / 4, d.z), scaled.
    const ChunkSpawn& left = cluster->GetChunk(1).GetSpawn();
    // R is the piece's bound radius, from half extents 1, 0.5 and 0.5. With u from 0 to 1 the
    // speed before scaling lies between about 12.2 and 24.5; halving the length on the next line
    // takes the scale out again.
    const float r = std::sqrt(1.5f);
    const float speed = Length(left.velocity) / 2.0f;
    EXPECT_GE(speed, 15.0f / r - 1e-3f);
    EXPECT_LT(speed, 30.0f / r + 1e-3f);
    // The left piece lies at (-2, 0, -1) from the centre, at distance sqrt(5). A quarter of that,
    // about 0.56, is added upward, so even a piece level with the centre flies up a little.
    Vector3 dir(-2, std::sqrt(5.0f) * 0.25f, -1);
    dir = dir * (1.0f / Length(dir));
    EXPECT_NEAR(left.velocity.x / Length(left.velocity), dir.x, 1e-4);
    EXPECT_NEAR(left.velocity.y / Length(left.velocity), dir.y, 1e-4);

    // The hardpoint kind starts at the bone; mode 3 quarters its burst and it
    // leaves with at least 2 upward before the scale.
    const ChunkSpawn& top = cluster->GetChunk(2).GetSpawn();
    EXPECT_FLOAT_EQ(top.placement.Row(3).z, 3.0f);
    EXPECT_FLOAT_EQ(top.placement.Row(3).x, 10.0f);
    EXPECT_EQ(top.mode, 3);
    // The minimum of 2 upward is applied first and then doubled by the scale, giving 4.
    EXPECT_GE(top.velocity.y, 4.0f);
    // The radius of this piece is sqrt(0.75), so the full burst is at most 30 / 0.866, just under
    // 34.7. A quarter of that is about 8.7, and the extra 3 leaves room for the raised upward
    // part.
    EXPECT_LT(Length(top.velocity) / 2.0f, 34.7f / 4.0f + 3.0f);
}

// Every field of a chunk kind reaches its pieces' spawn records; a kind left
// at its defaults drops a bouncing piece under (0, -9.8, 0).
TEST_F(SpawnChunksTest, EachPieceTakesEveryFieldOfItsKindAndTheDefaultsFallUnderGravity) {
    using C = EntityGeometryClass;
    // The order of these ids is the order of want and got further down. An entry added or moved
    // here must be changed in all three places.
    const uint32_t floats[7] = {0xC2F5FFD5u, 0xB94AE34Eu, 0x1CDAEBC2u, 0xED35B79Bu, 0x4F17FC11u, 0xFEB5ED07u,
                                0x0E3BEC8Eu};
    // SetUp left "chunk3" selected, so without this line the properties would go to the hardpoint
    // piece and chunk 0 would show defaults.
    cls->SetProperty(kChunkIndex, "chunk1");
    const struct {
        uint32_t property;
        const char* value;
    } set[] = {{C::kPropChunkCount, "3"},          {C::kPropChunkName, "tst_dust"},
               {C::kPropChunkPhysics, "full"},     {C::kPropChunkVectorA, "0 2 0"},
               {C::kPropChunkVectorB, "0 -4 0"},   {C::kPropChunkFlag, "1"},
               {floats[0], "0.25"},                {floats[1], "0.5"},
               {floats[2], "0.75"},                {floats[3], "12"},
               {floats[4], "20"},                  {floats[5], "0.01"},
               {floats[6], "0.02"},                {C::kPropChunkListAName, "tst_trail"},
               {C::kPropChunkListABone, "hp_top"}, {C::kPropChunkListBName, "tst_smoulder"}};
    for (const auto& p : set) ASSERT_TRUE(cls->SetProperty(p.property, p.value)) << p.value;
    object->SpawnChunks(1.0f);
    const ChunkCluster* cluster = OnlyCluster();
    ASSERT_NE(cluster, nullptr);
    const ChunkSpawn& s = cluster->GetChunk(0).GetSpawn();
    // The count property of a kind ends up as the bounce limit of its piece; it does not multiply
    // the pieces.
    EXPECT_EQ(s.bounceLimit, 3);
    EXPECT_EQ(s.impactEffect, HashName("tst_dust"));
    // "full" gives mode 0. The untouched second kind below shows that the default is 1.
    EXPECT_EQ(s.mode, 0);
    EXPECT_FLOAT_EQ(s.angularVelocity.y, 2.0f);
    EXPECT_FLOAT_EQ(s.gravity.y, -4.0f);
    EXPECT_EQ(s.planar, 1);
    const float want[7] = {0.25f, 0.5f, 0.75f, 12.0f, 20.0f, 0.01f, 0.02f};
    const float got[7] = {s.restitution, s.friction, s.rollFactor, s.lifetime, s.crushSpeed, s.linearDrag,
                          s.angularDrag};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "float " << i;
    EXPECT_EQ(s.flightEffects[0], HashName("tst_trail"));
    // Bones are stored under HashNameCrc and effects under HashName. Swapping the two functions
    // would break the lookup by name.
    EXPECT_EQ(s.flightEffectBones[0], HashNameCrc("hp_top"));
    EXPECT_EQ(s.restEffects[0], HashName("tst_smoulder"));
    // Only one rest effect was named, so the next slot stays 0, which marks it as empty.
    EXPECT_EQ(s.restEffects[1], 0u);

    // The second kind kept its defaults.
    const ChunkSpawn& d = cluster->GetChunk(1).GetSpawn();
    // Chunk 1 comes from "chunk2", which SetUp gave a geometry name and nothing else, so these
    // values are the defaults of a chunk kind.
    EXPECT_EQ(d.mode, 1);
    EXPECT_FLOAT_EQ(d.gravity.x, 0.0f);
    EXPECT_FLOAT_EQ(d.gravity.y, -9.8f);
    EXPECT_FLOAT_EQ(d.gravity.z, 0.0f);
    EXPECT_FLOAT_EQ(d.lifetime, -1.0f);
    EXPECT_FLOAT_EQ(d.restitution, 0.6f);
    EXPECT_EQ(d.crushSpeed, 0.0f);
    EXPECT_EQ(d.planar, 0);
    EXPECT_EQ(d.flightEffects[0], 0u);
}

TEST_F(SpawnChunksTest, GuardsTable) {
    struct Case {
        const char* what;
        bool managerPresent;
        bool networkHost;
        bool networkClient;
        int chunks;
        int announced;
    };
    const Case cases[] = {
        {"offline", true, false, false, 3, 0},
        {"no manager", false, false, false, 0, 0},
        {"network host announces", true, true, false, 3, 1},
        {"multiplayer client spawns nothing", true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts with no clusters. Otherwise the pieces of the row before would still be
        // active and be counted again.
        DestroyChunkClusterManager();
        if (c.managerPresent) CreateChunkClusterManager();
        // The game is on for the host and the client row alike, and only the second argument tells
        // them apart.
        SetNetwork(c.networkHost || c.networkClient, c.networkHost);
        // The head is the slot the next event will use, so it also serves below as the index of
        // the announced record.
        const uint32_t before = GetNetEventRingHead();
        object->SpawnChunks(1.0f);
        SetNetwork(false, false);
        const ChunkCluster* cluster = c.managerPresent ? OnlyCluster() : nullptr;
        EXPECT_EQ(cluster != nullptr ? cluster->CountActiveChunks() : 0, c.chunks);
        // The ring index wraps, so the difference is masked, which needs a ring size that is a
        // power of two. A head going from the last slot to 0 gives 1, not a huge unsigned number.
        EXPECT_EQ(static_cast<int>((GetNetEventRingHead() - before) & (kNetEventRingSize - 1)), c.announced);
        if (c.announced != 0) EXPECT_EQ(GetNetEventRecord(before)->kind, kNetEventChunkCluster);
    }
}

// A host's new debris cluster travels as a kind 3 event and a piece come to rest as kind 4: a client without the
// cluster rebuilds it under the host's owner index with every piece where the host's was (to the codecs'
// precision) and moving as it moved, then re-creates the resting piece at rest. A class serial the client does not
// know stops the reader (the pieces after it cannot be counted).
TEST_F(SpawnChunksTest, ADebrisClusterAndARestingPieceTravelAsReliableEvents) {
    NetResetTransport(false);
    SetNetwork(true, true);
    const uint32_t head = GetNetEventRingHead();
    // As host, SpawnChunks queues the cluster event by itself. Together with the one
    // SendChunkEvent that has a valid slot this makes the two events expected below.
    object->SpawnChunks(1.0f);
    const ChunkCluster* host = OnlyCluster();
    ASSERT_NE(host, nullptr);
    SendChunkEvent(host, cls, 1);
    SendChunkEvent(host, cls, 3);   // no chunk kind for a fourth slot: nothing
    ASSERT_EQ((GetNetEventRingHead() - head) & (kNetEventRingSize - 1), 2u);
    const NetEvent* events[2] = {GetNetEventRecord(head), GetNetEventRecord((head + 1) & (kNetEventRingSize - 1))};
    EXPECT_EQ(events[0]->kind, kNetEventChunkCluster);
    EXPECT_EQ(events[1]->kind, kNetEventChunk);
    const int owner = host->GetOwnerIndex();
    // Positions and velocities are copied out now, because host points into the manager that is
    // destroyed before the client side is checked.
    Vector3 at[3], velocity[3];
    for (int n = 0; n < 3; ++n) {
        at[n] = host->GetChunk(n).GetPosition();
        velocity[n] = host->GetChunk(n).GetVelocity();
    }
    BitStream s;
    s.BeginWrite();
    // Both payloads go into one stream back to back. The reader has to consume exactly the bits
    // written for the first, or the second would be read from the wrong place.
    for (const NetEvent* e : events) WriteNetEventPayload(s, *e, 0);
    s.EndWrite();
    // From here the same process plays the client. Replacing the manager drops the host's cluster,
    // so one found later can only have been rebuilt from the event. The classes stay, which lets
    // the serial in the payload be resolved.
    SetNetwork(true, false);
    DestroyChunkClusterManager();
    CreateChunkClusterManager();
    s.BeginRead();
    for (const NetEvent* sent : events) {
        NetEvent e;
        e.kind = sent->kind;
        // The kind is taken from the sent record, since the payload reader has to be told which
        // layout to expect.
        ASSERT_TRUE(ReadNetEventPayload(s, e.kind, &e));
        ApplyNetEvent(e);
        // The second event changes piece 1 only, and that is checked after the loop; the velocity
        // checks here hold for the moving pieces of the new cluster.
        if (e.kind != kNetEventChunkCluster) continue;
        const ChunkCluster* client = ChunkClusterManager::FindClusterByOwner(owner, false);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->GetSource(), cls);
        EXPECT_TRUE(client->IsInScene());
        ASSERT_EQ(client->CountActiveChunks(), 3);
        for (int n = 0; n < 3; ++n) {
            EXPECT_LT(Length(client->GetChunk(n).GetPosition() - at[n]), 0.02f) << n;
            EXPECT_LT(Length(client->GetChunk(n).GetVelocity() - velocity[n]), 0.02f) << n;
        }
    }
    // Both payloads were read without running beyond what was written.
    EXPECT_FALSE(s.ReadPastEnd());
    s.FreePackets();
    // Slot 1 is the one given to SendChunkEvent. The event leaves the piece active but no longer
    // moving, at the place the host had for it.
    const Chunk& resting = ChunkClusterManager::FindClusterByOwner(owner, false)->GetChunk(1);
    EXPECT_TRUE(resting.IsActive());
    EXPECT_FALSE(resting.IsMoving());
    EXPECT_LT(Length(resting.GetPosition() - at[1]), 0.02f);

    BitStream unknown;
    // A cluster payload written by hand in the reader's field order: one bit, the owner index in 4
    // bits, then the class serial in 8. Nothing follows, because the reader must stop at the
    // serial.
    unknown.BeginWrite();
    unknown.WriteBool(true);
    unknown.WriteBits(static_cast<uint32_t>(owner), 4);
    unknown.WriteBits(254, 8);   // a serial no class has
    unknown.EndWrite();
    unknown.BeginRead();
    NetEvent e;
    e.kind = kNetEventChunkCluster;
    EXPECT_FALSE(ReadNetEventPayload(unknown, e.kind, &e));
    unknown.FreePackets();
    SetNetwork(false, false);
    // Empties the ring of the events queued here, so later tests do not find them.
    ResetNetEvents();
}

TEST_F(SpawnChunksTest, AClassWithoutChunkKindsSpawnsNothing) {
    // The fixture's tower is never told to burst in this test, so any active cluster would have to
    // come from this class.
    EntityGeometry* plain = Place(Class("plain"), At(0, 0, 0));
    plain->SpawnChunks(1.0f);
    EXPECT_EQ(OnlyCluster(), nullptr);
}

// Shadows and lights of a box of bounds (-1, 0, -1)..(1, 2, 1) placed at
// (0, 0.5, 0) (bound centre (0, 1.5, 0), radius sqrt(3)), over a static
// ground sphere whose top is at y = 0.
class ObjectShadowTest : public EntityGeometryTest {
protected:
    void SetUp() override {
        EntityGeometryTest::SetUp();
        LightsStartup();
        CreateDropShadows();
        SetStencilShadowsEnabled(false);
        // The settings are global. They are kept in video_ and put back in TearDown.
        video_ = GetVideoSettings();
        VideoSettings v = video_;
        v.shadowDetail = 2;   // drop shadows are added
        SetVideoSettings(v);
        ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024)));
        Model("shadow_box", Vector3(-1, 0, -1), Vector3(1, 2, 1), {}, true);
        // Has the same bounds as the shadow box but no shadow data. The stencil test swaps it in
        // to show what a request without a volume does.
        plainBox = LoadTestRedModel("plain_box", Vector3(-1, 0, -1), Vector3(1, 2, 1));
        request = FindGameModel(HashName("shadow_box"));
        shadowBox = request->firstModel;
        EntityGeometryClass* boxClass = Class("shadow_box");
        boxClass->SetProperty(EntityGeometryClass::kPropGeometry, "shadow_box");
        object = Place(boxClass, At(0, 0.5f, 0));
        EntityGeometryClass* ground = Class("shadow_ground");
        ASSERT_TRUE(ground->SetProperty(0x8CF29543u, "ball sphere none 0 0 0 10 0 0"));   // a static sphere
        // The sphere has radius 10, so placing its centre at y = -10 puts its top at y = 0, right
        // below the object.
        floor = Place(ground, At(0, -10, 0));
        // The instance property puts the ground into the collision manager; "0" takes it out
        // again, which the stencil test uses to leave the ray nothing to hit. The manager has to
        // exist by now.
        floor->SetInstanceProperty(EntityGeometry::kInstCollision, "1");
        ASSERT_TRUE(floor->IsRegistered());
        // The direction has unit length: 0.36 + 0.64 = 1. It points down and towards +x.
        Sun(Vector3(0.6f, -0.8f, 0));
    }
    // The registered ground must be destroyed while the collision manager still exists, so
    // objects_ is emptied here before the base class does it. The camera is reset because a test
    // may have made a local one current.
    void TearDown() override {
        LightsShutdown();
        DestroyDropShadows();
        SetVideoSettings(video_);
        SetStencilShadowsEnabled(false);
        SetShadowIntensity(1.0f);
        SetCurrentCamera(nullptr);
        objects_.clear();
        DestroyCollisionManager();
        EntityGeometryTest::TearDown();
    }
    // Assigns the flags outright, so all other flags of light 0 are dropped and it becomes a
    // shadow caster.
    static void Sun(const Vector3& direction) {
        GetDefaultLight(0)->flags_ = kLightShadowCaster;
        GetDefaultLight(0)->SetDirection(direction);
    }

    GameModel* request = nullptr;
    RedModel* shadowBox = nullptr;
    RedModel* plainBox = nullptr;
    EntityGeometry* object = nullptr;
    EntityGeometry* floor = nullptr;
    // The level's drop shadows (a target only says they are wanted).
    static DropShadowRenderable& Shadows() { return *GetDropShadowRenderable(); }
    VideoSettings video_;
    // Made before SetUp reads the models: they keep the processor shadow form.
    ScopedPixelShaderCard card_;
};

TEST_F(ObjectShadowTest, WithoutStencilShadowsADropShadowFallsOnTheGroundBelow) {
    SetShadowIntensity(0.4f);
    // The stencil flag is set on purpose beforehand, so that the check below proves it was
    // cleared.
    uint32_t flags = EntityGeometry::kRenderStencilShadow;
    EXPECT_FALSE(object->ComputeObjectShadow(nullptr, request, 0, &flags, &Shadows()));
    EXPECT_EQ(flags, 0u);
    ASSERT_EQ(Shadows().GetCount(), 1);
    const DropShadowRenderable::Request& d = Shadows().GetRequest(0);
    const float r = std::sqrt(3.0f);
    EXPECT_NEAR(d.position.y, 0.0f, 1e-3f);
    // The bound centre is 1.5 above the ground and r is about 1.73. The shadow's range therefore
    // starts at about -0.23 and ends one diameter later, at about 3.23.
    EXPECT_NEAR(d.start, 1.5f - r, 1e-3f);
    EXPECT_NEAR(d.end, 2 * r + 1.5f - r, 1e-3f);
    EXPECT_NEAR(d.ignored, 2 * r, 1e-4f);
    // The sun's direction is (0.6, -0.8, 0). A fifth of its reverse, (-0.12, 0.16, 0), plus 0.8
    // straight up gives (-0.12, 0.96, 0), so the normal leans only slightly towards the light.
    EXPECT_NEAR(d.normal.x, -0.12f, 1e-5f);
    EXPECT_NEAR(d.normal.y, 0.96f, 1e-5f);
    // The opacity is one minus the shadow intensity: 1 - 0.4.
    EXPECT_FLOAT_EQ(d.alpha, 0.6f);

    struct Case {
        const char* what;
        bool sun;
        Vector3 direction;
        bool target;
        float height;   // of the object's placement
        int shadows;
    } const cases[] = {
        {"no shadow-casting light", false, Vector3(0.6f, -0.8f, 0), true, 0.5f, 0},
        {"a sun straight above", true, Vector3(0, -1, 0), true, 0.5f, 0},
        {"no drop-shadow target", true, Vector3(0.6f, -0.8f, 0), false, 0.5f, 0},
        {"ground out of reach below", true, Vector3(0.6f, -0.8f, 0), true, 8.0f, 0},
        {"from the other side", true, Vector3(-0.6f, -0.8f, 0), true, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests pile up in the renderable, so it is emptied for each row; the light is switched
        // off next for the same reason, and turned on again only if the row has a sun.
        Shadows().Clear();
        GetDefaultLight(0)->flags_ = 0;
        if (c.sun) Sun(c.direction);
        object->SetPosition(Vector3(0, c.height, 0));
        // The call passes level of detail 1, so the last row also shows that a drop shadow does
        // not need level 0.
        EXPECT_FALSE(object->ComputeObjectShadow(nullptr, request, 1, &flags, c.target ? &Shadows() : nullptr));
        EXPECT_EQ(Shadows().GetCount(), c.shadows);
    }
}

TEST_F(ObjectShadowTest, StencilVolumesAreExtrudedAndCappedNearTheCamera) {
    SetStencilShadowsEnabled(true);
    RedCamera camera;
    camera.SetMatrix(At(0, 1.5f, 10));   // its near plane 8 units from the object
    SetCurrentCamera(&camera);
    uint32_t flags = 0;
    // The result says whether a stencil volume was made. When it is true the flag is set and no
    // drop shadow is added, so an object never gets both here.
    EXPECT_TRUE(object->ComputeObjectShadow(nullptr, request, 0, &flags, &Shadows()));
    EXPECT_EQ(flags, EntityGeometry::kRenderStencilShadow);
    EXPECT_EQ(Shadows().GetCount(), 0);
    // The ray along the light meets the ground well inside 50 units.
    EXPECT_GE(GetStencilShadowExtrusion(), 6.0f);
    EXPECT_LT(GetStencilShadowExtrusion(), 50.0f);
    EXPECT_TRUE(IsStencilShadowCapped());

    camera.SetMatrix(At(0, 1.5f, 500));
    floor->SetInstanceProperty(EntityGeometry::kInstCollision, "0");   // nothing for the ray to meet
    EXPECT_TRUE(object->ComputeObjectShadow(nullptr, request, 0, &flags, &Shadows()));
    // With the ground taken out of collision the ray finds nothing, and the extrusion falls back
    // to its full 50. The distant camera is what removes the cap.
    EXPECT_FLOAT_EQ(GetStencilShadowExtrusion(), 50.0f);
    EXPECT_FALSE(IsStencilShadowCapped());

    // A level of detail above 0, the reflection pass, a request without
    // volume data, stencil shadows off: no volume, the flag cleared.
    struct Case {
        const char* what;
        int32_t lod;
        uint32_t flags;
        bool volumeData;
        bool enabled;
    } const cases[] = {
        {"lod 1", 1, 0, true, true},
        {"reflection pass", 0, EntityGeometry::kRenderReflectionPass, true, true},
        {"no stencil wanted", 0, EntityGeometry::kRenderNoStencilShadow, true, true},
        {"no volume data", 0, 0, false, true},
        {"stencil shadows off", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changes the shared request itself. Each row sets it anew, so the plain box of one row
        // does not carry over into the next.
        request->firstModel = c.volumeData ? shadowBox : plainBox;
        SetStencilShadowsEnabled(c.enabled);
        // The stencil flag is added to the row's own flags, and only that one may be gone
        // afterwards. The null target in the call keeps drop shadows out of it.
        flags = c.flags | EntityGeometry::kRenderStencilShadow;
        EXPECT_FALSE(object->ComputeObjectShadow(nullptr, request, c.lod, &flags, nullptr));
        EXPECT_EQ(flags, c.flags);
    }
}

TEST_F(ObjectShadowTest, SelectedLightsBecomeCurrent) {
    uint32_t flags = EntityGeometry::kRenderSkipRegions;
    object->SelectLights(&flags);
    // The caller's flag is kept and the selected flag is added to it.
    EXPECT_EQ(flags, EntityGeometry::kRenderSkipRegions | EntityGeometry::kRenderLightsSelected);
    const LightSet* lights = GetCurrentLightSet();   // the level's default lights
    ASSERT_EQ(lights->directionalCount, 2);
    EXPECT_EQ(lights->directional[0], GetDefaultLight(0));
    EXPECT_EQ(lights->directional[1], GetDefaultLight(1));
}

// Recycling: free clusters first; when all are busy, in cursor order,
// sparing clusters that hold a static piece.
TEST(ChunkClusterManager, BusyClustersAreRecycledInCursorOrderSparingStaticPieces) {
    CreateChunkClusterManager();
    ChunkClusterManager* m = ChunkClusterManager::GetCurrent();
    ASSERT_NE(m, nullptr);
    CollisionPrimitive ball;
    ball.SetSphere(0.5f);
    // Lives on the test's stack and is pointed to by both spawn records, so it has to outlast
    // every piece added below.
    const CollisionBodyPrimitive body(1, Matrix4::Identity(), 0, ball);   // every piece needs a body
    ChunkSpawn moving;
    moving.body = &body;
    ChunkSpawn resting = moving;
    resting.mode = Chunk::kModeStatic;
    std::vector<int> order;
    // Works because the clusters lie in one array: the distance from the first is the index. Null
    // becomes -1, so a failed acquire shows up in the order instead of crashing.
    auto indexOf = [&](ChunkCluster* c) { return c == nullptr ? -1 : static_cast<int>(c - &m->GetCluster(0)); };
    for (int i = 0; i < 8; ++i) {
        ChunkCluster* c = ChunkClusterManager::AcquireCluster(false);
        // A cluster without an active piece counts as free and would be handed out first, so each
        // one gets a piece to keep it busy. Only cluster 1 gets a static one.
        c->AddChunk(i == 1 ? resting : moving);
        order.push_back(indexOf(c));
        // Acquired with false, a cluster has no owner index. Acquired with true it gets its own
        // number, as cluster 2 shows below.
        EXPECT_EQ(c->GetOwnerIndex(), -1);
    }
    for (int i = 0; i < 3; ++i) {
        ChunkCluster* c = ChunkClusterManager::AcquireCluster(true);
        EXPECT_EQ(c->CountActiveChunks(), 0);   // its pieces vanished
        c->AddChunk(moving);
        order.push_back(indexOf(c));
    }
    // After 0 the cursor is at 1 (static, spared), then at 2, which it takes again.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 2}));
    EXPECT_EQ(m->GetCluster(2).GetOwnerIndex(), 2);

    // Ten slots: an eleventh piece is dropped.
    ChunkCluster& full = m->GetCluster(4);
    // Cluster 4 already holds one piece from the first loop, so nine more fill its ten slots.
    for (int i = 1; i < ChunkCluster::kSlots; ++i) EXPECT_TRUE(full.AddChunk(moving));
    EXPECT_FALSE(full.AddChunk(moving));
    // Frees the slots again; a full cluster would refuse the static piece that the next loop adds.
    full.Reset();

    // Every cluster static: the one at the cursor goes anyway.
    for (int i = 0; i < 8; ++i) m->GetCluster(i).AddChunk(resting);
    const int cursor = m->GetCursor();
    EXPECT_EQ(indexOf(ChunkClusterManager::AcquireCluster(false)), cursor);

    // The clusters are numbered 0 to 7, so 8 matches none.
    EXPECT_EQ(ChunkClusterManager::FindClusterByOwner(8, true), nullptr);
    EXPECT_EQ(ChunkClusterManager::FindClusterByOwner(2, false), &m->GetCluster(2));
    DestroyChunkClusterManager();
    // Without a manager the static call returns null, so callers have to check its result.
    EXPECT_EQ(ChunkClusterManager::AcquireCluster(true), nullptr);
}

}  // namespace
