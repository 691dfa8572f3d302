// Debris pieces on flat terrain under the collision manager and the debris
// cluster manager, stepped as a frame steps them: a bouncing piece that
// spawns its impact effect once at its bounce limit and rests on the ground,
// a static piece that waits its lifetime out, a piece under the ground that
// goes at once, a fast piece that crushes the unit it meets, a rigid piece
// that passes through a unit untouched, and the faded alpha.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CollisionWorldHelpers.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/VideoModeCache.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/StencilShadows.h"
#include "Source/collision/Chunk.h"
#include "Source/collision/ChunkClusterManager.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/world/EntityTerrain.h"
#include "base/KtlHandled.h"
#include "support/CapturedLog.h"
#include "support/PixelShaderCard.h"

namespace {

using namespace collision_test;

int s_effects = 0;
uint32_t s_effectClass = 0;
Vector3 s_effectAt;
int s_crushed = 0;

class ChunkTest : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        ASSERT_TRUE(LoadFlatTerrain(0.0f));
        terrain = std::make_unique<EntityTerrain>();
        CreateChunkClusterManager();
        s_effects = s_crushed = 0;
        ChunkHooks hooks;
        hooks.spawnEffect = [](uint32_t cls, const Matrix4& at) {
            ++s_effects;
            s_effectClass = cls;
            s_effectAt = at.Row(3);
        };
        hooks.crush = [](CollisionObject*) {
            ++s_crushed;
            return true;
        };
        SetChunkHooks(hooks);
        ball.SetSphere(0.5f);
        body = std::make_unique<CollisionBodyPrimitive>(1, Matrix4::Identity(), 0, ball);
        spawn.body = body.get();
    }
    void TearDown() override {
        DestroyChunkClusterManager();
        terrain.reset();
        UnloadTerrainData();
        // The game's own debris hooks again, as the test programs start (without the player's folder).
        InstallLowerLayerHooks();
        SetVideoModeUserFolderHook(nullptr);
        CollisionWorld::TearDown();
    }
    Chunk& Spawn(const Vector3& at, const Vector3& velocity) {
        spawn.placement = At(at);
        spawn.velocity = velocity;
        cluster = ChunkClusterManager::AcquireCluster(true);
        EXPECT_TRUE(cluster->AddChunk(spawn));
        return cluster->GetChunk(0);
    }
    void Frames(int n, float step = kStep) {
        for (int i = 0; i < n; ++i) {
            ChunkClusterManager::GetCurrent()->Run(step);
            Manager().Run(step);
        }
    }
    static constexpr float kStep = 1.0f / 30.0f;
    std::unique_ptr<EntityTerrain> terrain;
    CollisionPrimitive ball;
    std::unique_ptr<CollisionBodyPrimitive> body;
    ChunkSpawn spawn;
    ChunkCluster* cluster = nullptr;
};

TEST_F(ChunkTest, ABouncingPieceSpawnsItsImpactEffectOnceAtItsLimitAndRestsOnTheGround) {
    spawn.bounceLimit = 2;
    spawn.restitution = 0.5f;
    spawn.impactEffect = HashName("tst_dust");
    CapturedLog log;
    Chunk& c = Spawn(Vector3(3, 4, 2), Vector3(1, 0, 0));
    EXPECT_TRUE(c.IsMoving());
    EXPECT_EQ(c.GetCollisionClass(), static_cast<uint32_t>(COLLISION_CLASS_UNIT));
    float lowest = 10.0f;
    for (int i = 0; i < 300 && c.IsMoving(); ++i) {
        Frames(1);
        lowest = std::min(lowest, c.GetPosition().y);
    }
    ASSERT_TRUE(c.IsActive());
    EXPECT_FALSE(c.IsMoving()) << "at rest within 10 s";
    EXPECT_EQ(s_effects, 1);
    EXPECT_EQ(s_effectClass, HashName("tst_dust"));
    EXPECT_FLOAT_EQ(s_effectAt.y, 0.0f) << "on the ground";
    // Resting on the ground: never through it, never in the air.
    EXPECT_GT(lowest, -0.01f);
    EXPECT_LT(c.GetPosition().y, 0.5f);
    EXPECT_GT(c.GetPosition().y, 0.2f);
    EXPECT_EQ(c.GetCollisionClass(), static_cast<uint32_t>(COLLISION_CLASS_STATIC));
    char line[96];
    std::snprintf(line, sizeof line, "debris at rest: cluster %d slot 0 at (", cluster->GetIndex());
    EXPECT_TRUE(log.Contains(line)) << log.All();
    // Its class gave no lifetime: a bouncing piece lies 8 s, then the cluster is free.
    Frames(8 * 30 + 2);
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(cluster->GetOwnerIndex(), -1);
    EXPECT_EQ(s_effects, 1);
}

// A slow machine's long frames: a piece falling fast goes through the surface
// within one step; it is put back, bounces and rests, it does not vanish.
TEST_F(ChunkTest, APieceThroughTheSurfaceInOneLongFrameBouncesAndRestsInsteadOfGoing) {
    spawn.bounceLimit = 1;
    spawn.restitution = 0.4f;
    Chunk& c = Spawn(Vector3(0, 3, 0), Vector3(0, -20, 0));
    float lowest = 10.0f;
    for (int i = 0; i < 100 && c.IsActive() && c.IsMoving(); ++i) {
        Frames(1, 0.12f);
        if (c.IsActive()) lowest = std::min(lowest, c.GetBoundCenter().y);
    }
    ASSERT_TRUE(c.IsActive());
    EXPECT_FALSE(c.IsMoving());
    EXPECT_GT(lowest, 0.0f) << "its centre never under the ground";
}

// A flat piece (a lid: 5 cm thick, bound radius 0.71) falling 20 m goes through the ground within a step;
// put back with its centre just over the surface it meets the ground, bounces and rests there, rather
// than hanging clear of it and falling through again every step for ever.
TEST_F(ChunkTest, AFlatPieceFallingFromHighUpBouncesAndRestsOnTheGround) {
    CollisionPrimitive lid;
    lid.SetBox(0.5f, 0.05f, 0.5f, 0.71f);
    CollisionBodyPrimitive flat(1, Matrix4::Identity(), 0, lid);
    spawn.body = &flat;
    spawn.bounceLimit = 2;
    CapturedLog log;
    Chunk& c = Spawn(Vector3(0, 20, 15), Vector3(0, 2, 0));
    for (int i = 0; i < 600 && c.IsMoving(); ++i) Frames(1);
    EXPECT_FALSE(c.IsMoving()) << "at " << c.GetPosition().y << " after " << int(c.GetBounceCount()) << " contacts";
    EXPECT_NEAR(c.GetPosition().y, 0.05f, 0.1f);
    EXPECT_TRUE(log.Contains("debris at rest")) << log.All();
    Frames(1);
    spawn.body = body.get();
}

TEST_F(ChunkTest, AStaticPieceIsAtRestAtOnceAndGoesAfter53Seconds) {
    spawn.mode = Chunk::kModeStatic;
    Chunk& c = Spawn(Vector3(0, 0.5f, 0), Vector3(0, 5, 0));
    EXPECT_FALSE(c.IsMoving());
    EXPECT_EQ(c.GetCollisionClass(), static_cast<uint32_t>(COLLISION_CLASS_STATIC));
    Frames(53 * 30 - 3);
    EXPECT_TRUE(c.IsActive());
    EXPECT_FLOAT_EQ(c.GetPosition().y, 0.5f);
    Frames(5);
    EXPECT_FALSE(c.IsActive());
}

TEST_F(ChunkTest, APieceUnderTheGroundWithNothingBelowGoesAtOnce) {
    Chunk& c = Spawn(Vector3(2, -3, 2), Vector3(0, 0, 0));
    Frames(1);
    EXPECT_FALSE(c.IsActive());
}

// A unit in the way of a piece flying at 20 m/s along x.
class ChunkAgainstUnitTest : public ChunkTest {
protected:
    void SetUp() override {
        ChunkTest::SetUp();
        unitModel = SphereModel(0.6f);
        unit = std::make_unique<Placed>(unitModel.get(), Vector3(2, 1, 0), 0.6f);
        ASSERT_TRUE(unit->RegisterAsUnit());
        unit->SetPreviousPosition(unit->GetPosition());
        spawn.unitClass = 1;   // the piece meets units
        spawn.gravity = Vector3(0, 0, 0);
    }
    void TearDown() override {
        unit->Unregister();
        ChunkTest::TearDown();
    }
    std::unique_ptr<CollisionModel> unitModel;
    std::unique_ptr<Placed> unit;
};

TEST_F(ChunkAgainstUnitTest, AFastPieceWithACrushSpeedCrushesTheUnitAndDoesNotBounce) {
    spawn.crushSpeed = 10.0f;
    spawn.restitution = 0.8f;
    Chunk& c = Spawn(Vector3(0, 1, 0), Vector3(20, 0, 0));
    Frames(4);
    EXPECT_GE(s_crushed, 1);
    EXPECT_GT(c.GetVelocity().x, 19.9f) << "no bounce off what it crushed";
}

TEST_F(ChunkAgainstUnitTest, ASlowPieceBouncesOffTheUnitAndARigidPieceGetsNoImpulse) {
    spawn.crushSpeed = 30.0f;   // faster than the piece: no crush
    spawn.restitution = 0.5f;
    Chunk& bouncing = Spawn(Vector3(0, 1, 0), Vector3(20, 0, 0));
    Frames(4);
    EXPECT_EQ(s_crushed, 0);
    EXPECT_LT(bouncing.GetVelocity().x, 0.0f) << "bounced back";
    ChunkClusterManager::GetCurrent()->GetCluster(cluster->GetIndex()).Reset();

    spawn.mode = Chunk::kModeRigid;
    spawn.angularVelocity = Vector3(0, 0, 0);
    Chunk& rigid = Spawn(Vector3(0, 1, 0), Vector3(20, 0, 0));
    Frames(4);
    EXPECT_FLOAT_EQ(rigid.GetVelocity().x, 20.0f);
    EXPECT_EQ(D3DXVec3Length(&rigid.GetAngularVelocity()), 0.0f);
    EXPECT_EQ(s_crushed, 0);
}

// A piece's flight effects follow it while it flies; coming to rest ends them and starts its rest effects,
// which go with the piece. An effect named at a bone of the model it came from would ride that bone; none
// here, so each follows the piece's own body.
struct FakeEffect : KtlHandled {
    uint32_t cls = 0;
    const Matrix4* frame = nullptr;
    bool removed = false;
};
std::vector<std::unique_ptr<FakeEffect>> s_started;

TEST_F(ChunkTest, FlightEffectsFollowThePieceUntilItRestsAndRestEffectsLastUntilItGoes) {
    s_started.clear();
    ChunkHooks hooks;
    hooks.startEffect = [](uint32_t cls, const Matrix4* frame, const Matrix4*) -> KtlHandled* {
        s_started.push_back(std::make_unique<FakeEffect>());
        s_started.back()->cls = cls;
        s_started.back()->frame = frame;
        return s_started.back().get();
    };
    hooks.removeEffect = [](KtlHandled* e) { static_cast<FakeEffect*>(e)->removed = true; };
    SetChunkHooks(hooks);
    spawn.flightEffects[0] = HashName("tst_smoke_trail");
    spawn.flightEffects[2] = HashName("tst_sparks");
    spawn.restEffects[1] = HashName("tst_embers");
    spawn.lifetime = 2.0f;
    Chunk& c = Spawn(Vector3(0, 3, 0), Vector3(0, 0, 0));
    ASSERT_EQ(s_started.size(), 2u);
    EXPECT_EQ(s_started[0]->cls, HashName("tst_smoke_trail"));
    EXPECT_EQ(s_started[1]->cls, HashName("tst_sparks"));
    EXPECT_EQ(c.GetFlightEffect(0), s_started[0].get());
    EXPECT_EQ(c.GetFlightEffect(1), nullptr);
    // It follows the piece's frame, not a copy: the frame falls with it.
    const float startY = s_started[0]->frame->m[3][1];
    Frames(5);
    EXPECT_LT(s_started[0]->frame->m[3][1], startY);
    for (int i = 0; i < 300 && c.IsMoving(); ++i) Frames(1);
    ASSERT_FALSE(c.IsMoving());
    EXPECT_TRUE(s_started[0]->removed && s_started[1]->removed) << "the flight's effects end at rest";
    ASSERT_EQ(s_started.size(), 3u);
    EXPECT_EQ(s_started[2]->cls, HashName("tst_embers"));
    EXPECT_EQ(c.GetRestEffect(1), s_started[2].get());
    EXPECT_FALSE(s_started[2]->removed);
    Frames(3 * 30);
    EXPECT_FALSE(c.IsActive());
    EXPECT_TRUE(s_started[2]->removed) << "the rest effect goes with the piece";
    s_started.clear();
}

// In a network game a flying piece is drawn back along its motion by the part of its step the network
// tick has not reached, so pieces are seen between ticks; at rest, or with the frame lock, where it is.
TEST_F(ChunkTest, AFlyingPieceIsDrawnBetweenNetworkTicks) {
    Chunk& c = Spawn(Vector3(0, 20, 0), Vector3(6, 0, 0));
    Frames(1);
    EXPECT_EQ(c.DrawnMatrix().Row(3), c.GetPosition()) << "not a network game";
    SetNetGameActive(true);
    SetNetGamePending(true);
    SetNetTickFraction(0.25f);
    const Vector3 velocity = c.GetVelocity();
    const Vector3 drawn = c.DrawnMatrix().Row(3);
    // One step stepped since it was last drawn; three quarters of it not reached by the tick.
    EXPECT_NEAR(drawn.x, c.GetPosition().x - velocity.x * 0.75f * kStep, 1e-4f);
    EXPECT_NEAR(drawn.y, c.GetPosition().y - velocity.y * 0.75f * kStep, 1e-4f);
    // Drawn once: the next step starts the count afresh, so a second step keeps the same lag.
    Frames(1);
    EXPECT_NEAR(c.DrawnMatrix().Row(3).x, c.GetPosition().x - c.GetVelocity().x * 0.75f * kStep, 1e-4f);
    SetNetTickFraction(0.0f);
    SetNetGamePending(false);
    SetNetGameActive(false);
}

// Near the view, with stencil shadows on and a sun that casts them, a cluster sets its pieces' shadow volume
// up: reaching to the ground under them along the sun, capped while the camera may sit inside it; farther
// than the square root of 800 it leaves the set-up alone.
TEST_F(ChunkTest, ANearClusterSetsItsPiecesShadowVolumeUpAlongTheSun) {
    LightsStartup();
    GetDefaultLight(0)->flags_ = kLightShadowCaster;
    GetDefaultLight(0)->SetDirection(Vector3(0, -1, 0));
    ScopedPixelShaderCard card;
    SetStencilShadowsEnabled(true);
    Spawn(Vector3(2, 6, 0), Vector3(0, 0, 0));
    cluster->UpdateBounds();
    RedCamera camera;
    camera.SetMatrix(At(Vector3(0, 2, 10)));
    SetCurrentCamera(&camera);
    SetStencilShadowExtrusion(-1.0f);
    cluster->Render(0, 1.0f, 0);
    const float top = cluster->GetCenter().y + cluster->GetRadius();
    EXPECT_NEAR(GetStencilShadowExtrusion(), top, 0.05f) << "from the cluster's top down to the ground";
    EXPECT_TRUE(IsStencilShadowCapped()) << "the camera is within reach of the volume";
    camera.SetMatrix(At(Vector3(0, 2, 40)));
    SetStencilShadowExtrusion(-1.0f);
    cluster->Render(0, 1.0f, 0);
    EXPECT_EQ(GetStencilShadowExtrusion(), -1.0f) << "beyond the square root of 800: no set-up";
    SetCurrentCamera(nullptr);
    SetStencilShadowsEnabled(false);
    LightsShutdown();
}

TEST_F(ChunkTest, TheDrawnAlphaFadesOverTheLastTwoSecondsAndNeverGoesBelowZero) {
    spawn.mode = Chunk::kModeStatic;
    spawn.lifetime = 4.0f;
    Chunk& c = Spawn(Vector3(0, 0.5f, 0), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(c.GetDrawAlpha(1.0f), 255.0f);
    Frames(90);   // 3 s: half way through the fade
    EXPECT_NEAR(c.GetDrawAlpha(1.0f), 127.5f, 255.0f * kStep);
    Frames(29);
    EXPECT_GE(c.GetDrawAlpha(1.0f), 0.0f);
    EXPECT_EQ(c.GetDrawAlpha(-1.0f), 0.0f) << "a negative alpha is clamped";
}

TEST_F(ChunkTest, ASpawnWithoutAUsableBodyMakesNoPiece) {
    cluster = ChunkClusterManager::AcquireCluster(true);
    ChunkSpawn none;
    EXPECT_FALSE(cluster->AddChunk(none));
    CollisionPrimitive empty;
    const CollisionBodyPrimitive shapeless(1, Matrix4::Identity(), 0, empty);
    none.body = &shapeless;
    EXPECT_FALSE(cluster->AddChunk(none));
    EXPECT_EQ(cluster->CountActiveChunks(), 0);
}

}  // namespace
