// The ambient birds, fish and falling leaves over a small world: a flat
// valley with a pond, one camera view looking down -z, a collision manager;
// the managers made and destroyed as a level load and unload do, and stepped
// as their tasks are.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/scene/RedCamera.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/CameraManager.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/BirdParticleManager.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/FishParticleManager.h"
#include "Source/effects/FishParticles.h"
#include "Source/effects/LeafParticleManager.h"
#include "Source/effects/LeafParticles.h"
#include "Source/effects/LeafSpawner.h"
#include "Source/objects/GameObject.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainFixture.h"
#include "Source/world/TerrainHeightField.h"
#include "Graphics/scene/WaterData.h"
#include "base/Log.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/CollisionTestWorld.h"

namespace {

using collision_test::Placed;
using collision_test::SphereModel;

constexpr float kTwoPi = 6.28318531f;
constexpr float kPondDepth = -4.0f;
// ValleyHeight takes the pond's x as 0, so moving the pond sideways means changing that function
// too.
const Vector3 kPond(0.0f, 0.0f, -35.0f);

// Ground at +1, sinking to -4 inside 15 m of the pond's centre (a 5 m shore).
float ValleyHeight(float x, float z) {
    // Distance from the pond's centre on the ground plane. At 17 the shore gives -4 + 2 = -2, and
    // at 20 it reaches 1, so the slope meets the flat ground without a step. With the water at 0
    // the ground is under water up to a distance of 19.
    const float d = std::sqrt(x * x + (z - kPond.z) * (z - kPond.z));
    if (d <= 15.0f) return kPondDepth;
    if (d >= 20.0f) return 1.0f;
    return kPondDepth + (d - 15.0f);
}

// An owner object at a point, found by the gathers of its class.
class Unit : public Placed {
public:
    Unit(CollisionModel* model, const Vector3& p) : Placed(model, p, 0.5f), owner_(std::make_unique<GameObject>()) {}
    // The object stays owned by the Unit, so the pointer is good for as long as the Unit lives.
    GameObject* AsGameObject() override { return owner_.get(); }

private:
    std::unique_ptr<GameObject> owner_;
};

class AmbientLife : public ::testing::Test {
protected:
    // The collision manager and the terrain come first, then the camera that Look moves, and the
    // particle managers last, since they work on all of these. The ASSERTs end the set-up at the
    // first part that cannot be made.
    void SetUp() override {
        UnloadTerrainData();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, -64, -1024), Vector3(1024, 64, 1024)));
        TerrainChunkWriter::Water w;
        w.cells = 2;
        w.cellSize = 100;
        w.xOffset = w.zOffset = 100;
        // Between the pond bed at -4 and the valley floor at 1. The fish tests rely on it: a
        // terrain height below 0 means water.
        w.level = 0.0f;
        w.wetMap = {0x88, 0x88};
        ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, ValleyHeight, {}, &w));
        terrain_ = std::make_unique<EntityTerrain>();
        CreateCameraManager(1);
        Look(Vector3(0, 2, 0));
        CreateLeafParticles();
        CreateBirdParticles();
        CreateFishParticles();
    }
    void TearDown() override {
        // Goes roughly backwards through SetUp: the managers end while the world they look at
        // still stands, and the units go before the collision manager they are registered with.
        DestroyParticleManagers();
        units_.clear();
        terrain_.reset();
        DestroyCameraManager();
        UnloadTerrainData();
        FreeWater();
        DestroyCollisionManager();
        // The pool is shared by the whole program, so its memory is given back just when no
        // element is in use.
        if (MemoryPool* pool = MemoryPool::Find("TreeGridStack"); pool != nullptr && pool->GetInUse() == 0)
            pool->Release();
    }
    // View 0's camera at `eye` with the identity rotation (looking down -z).
    static void Look(const Vector3& eye) {
        // Row 3 holds the position, as it does in the particle matrices read below.
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = eye;
        GetCameraRenderCamera(0)->SetMatrix(m);
    }
    // The unit refers to its model by raw pointer, so the model is stored in models_ first. The
    // returned pointer belongs to units_ and ends with TearDown.
    Unit* AddUnit(const Vector3& p) {
        models_.push_back(SphereModel(0.5f));
        units_.push_back(std::make_unique<Unit>(models_.back().get(), p));
        EXPECT_TRUE(units_.back()->RegisterAsUnit());
        return units_.back().get();
    }
    static void BirdKind() {
        // The count has to come before the kind: a kind set at an index beyond the count is
        // ignored.
        SetNumBirdTypes(1);
        SetBirdType(0, 1.0f, HashName("tst_bird"));
    }
    static void FishKind() {
        // Count first, then the kind, in the same order as for the birds.
        SetNumFishTypes(1);
        SetFishType(0, 0.6f, HashName("tst_fish"));
    }
    // Valid only while the manager exists; after DestroyParticleManagers these must not be called
    // until it is created again.
    static BirdParticleManager& Birds() { return *BirdParticleManager::Get(); }
    static FishParticleManager& Fish() { return *FishParticleManager::Get(); }
    static LeafParticleManager& Leaves() { return *LeafParticleManager::Get(); }
    static int CountBirds(BirdParticle::BirdState state) {
        int n = 0;
        for (int i = 0; i < BirdParticleManager::kSlots; ++i)
            n += Birds().Slot(i).IsActive() && Birds().Slot(i).GetState() == state ? 1 : 0;
        return n;
    }
    // Every active bird, fish and leaf is drawn (the scene pass would draw those in view).
    static void DrawAll() {
        // Being drawn is what keeps a particle from ending as unseen. Tests call this in their
        // step loop to keep the particles alive, and leave it out to let them run out.
        for (int i = 0; i < BirdParticleManager::kSlots; ++i)
            if (Birds().Slot(i).IsActive()) Birds().Slot(i).Render(0, 1.0f, 0);
        for (int i = 0; i < FishParticleManager::kSlots; ++i)
            if (Fish().Slot(i).IsActive()) Fish().Slot(i).Render(0, 1.0f, 0);
        for (int i = 0; i < LeafParticleManager::kSlots; ++i)
            if (Leaves().Slot(i).IsActive()) Leaves().Slot(i).Render(0, 1.0f, 0);
    }

    std::unique_ptr<EntityTerrain> terrain_;
    // Declared before units_, so that the models are destroyed after the units that point to them.
    std::vector<std::unique_ptr<CollisionModel>> models_;
    std::vector<std::unique_ptr<Unit>> units_;
};

TEST_F(AmbientLife, WithoutBirdKindsNoBirdFliesAndTheTimersGrowUntilKindsComeThenTheSpawnersRun) {
    SetBirdType(0, 1.0f, HashName("tst_bird"));   // before the count: nothing
    SetNumBirdTypes(1);
    EXPECT_EQ(GetBirdType(0)->texture, 0u);
    // Counts are held to the range 0 to 3: 9 becomes 3 and -1 becomes 0. With no kinds left, index
    // 0 is out of range and gives null.
    SetNumBirdTypes(9);
    EXPECT_EQ(GetNumBirdTypes(), 3);
    SetNumBirdTypes(-1);
    EXPECT_EQ(GetNumBirdTypes(), 0);
    EXPECT_EQ(GetBirdType(0), nullptr);

    // 400 steps of 0.1 s make 40 s. Without a kind nothing is launched and nothing resets the
    // timers, so all three are overdue when a kind arrives and a single step sets off every
    // spawner.
    for (int i = 0; i < 400; ++i) Birds().Run(0.1f);
    EXPECT_EQ(CountActiveBirds(), 0);
    EXPECT_NEAR(Birds().GetFormationTimer(), 40.0f, 0.01f);
    EXPECT_NEAR(Birds().GetGroundTimer(), 40.0f, 0.01f);
    EXPECT_NEAR(Birds().GetPerchTimer(), 40.0f, 0.01f);

    CapturedLog log;
    Look(Vector3(40, 2, 50));   // the ground 45 units ahead is dry
    BirdKind();
    Birds().Run(0.1f);
    // A flock of five crossing the view, three birds on the open ground 45 units ahead.
    EXPECT_EQ(CountBirds(BirdParticle::FlyBy), 5);
    EXPECT_EQ(CountBirds(BirdParticle::Walk), 3);
    // A spawner that has fired starts its timer again, so at most about one step may have
    // gathered.
    EXPECT_LT(Birds().GetFormationTimer(), 0.2f);
    EXPECT_LT(Birds().GetGroundTimer(), 0.2f);
    EXPECT_LT(Birds().GetPerchTimer(), 0.2f) << "an empty perch scatters nothing but resets its timer";
    EXPECT_EQ(CountBirds(BirdParticle::TakeOff), 0);
    EXPECT_TRUE(log.Contains("birds: a formation at"));
    EXPECT_TRUE(log.Contains("birds: 3 on the ground"));
    for (int i = 0; i < BirdParticleManager::kSlots; ++i) {
        const BirdParticle& b = Birds().Slot(i);
        if (!b.IsActive()) continue;
        const Vector3 p = b.GetMatrix().Row(3);
        if (b.GetState() == BirdParticle::Walk) {
            // The valley floor is at 1, and the bird stands an eighth of a unit above it.
            EXPECT_NEAR(p.y, 1.0f + 1.0f / 8.0f, 1e-3f);
            // The view is at z = 50 looking down -z, so 45 units ahead is z = 5. The bounds allow
            // a bird to stand 2 units nearer (7) or 10 farther (-5).
            EXPECT_LT(p.z, 7.0f + 1e-3f);
            EXPECT_GT(p.z, -5.0f - 1e-3f);
        } else {
            // The flock may cross in either direction, hence the absolute value.
            EXPECT_FLOAT_EQ(std::fabs(b.GetVelocity().x), 5.0f) << "sideways across the view";
            EXPECT_GE(p.y, 11.0f);
        }
    }
}

TEST_F(AmbientLife, PerchesKeepOnePerPlaceAndTheFarthestGivesWayToANearerOneInView) {
    BirdKind();
    RegisterBirdPerch(Vector3(0, 5, -10), 3);
    RegisterBirdPerch(Vector3(0, 5, -10), 3);
    EXPECT_EQ(Birds().GetPerch(0).count, 3);
    EXPECT_EQ(Birds().GetPerch(1).count, 0) << "the same place keeps one perch";
    // Fills the other slots at z = -20, -30, -40 and -50, so all perches are taken and the one at
    // -50 is the farthest from the view at the origin.
    for (int i = 1; i < BirdParticleManager::kPerches; ++i) RegisterBirdPerch(Vector3(0, 5, -10.0f * (i + 1)), 2);
    RegisterBirdPerch(Vector3(0, 5, 20), 1);   // behind the view: all five stay
    RegisterBirdPerch(Vector3(0, 5, -5), 4);   // in view and nearer than the farthest (50): that one goes
    // The nearer perch may land in any slot, so the whole table is searched by z.
    bool near = false, far = false;
    for (int i = 0; i < BirdParticleManager::kPerches; ++i) {
        const Vector3 p = Birds().GetPerch(i).position;
        near = near || p.z == -5.0f;
        far = far || p.z == -50.0f;
        EXPECT_NE(p.z, 20.0f);
    }
    EXPECT_TRUE(near);
    EXPECT_FALSE(far);

    ScatterBirds(3, Vector3(0, 5, -5));
    EXPECT_EQ(CountBirds(BirdParticle::TakeOff), 3);
    EXPECT_LT(Birds().GetPerchTimer(), 1e-6f);
}

TEST_F(AmbientLife, WithEveryBirdActiveALaunchRestartsOne) {
    BirdKind();
    // Takes every slot, so the next launch finds none free and has to take over a bird in flight.
    ScatterBirds(BirdParticleManager::kSlots, Vector3(0, 5, -10));
    ASSERT_EQ(CountActiveBirds(), BirdParticleManager::kSlots);
    ScatterBirds(1, Vector3(30, 5, -10));
    EXPECT_EQ(CountActiveBirds(), BirdParticleManager::kSlots);
    int there = 0;
    // x = 30 marks the new bird, as the others started from x = 0; the comparison adds 1 for each
    // match.
    for (int i = 0; i < BirdParticleManager::kSlots; ++i) there += Birds().Slot(i).GetMatrix().Row(3).x == 30.0f;
    EXPECT_EQ(there, 1);
    // A take-off ends 5 s after its launch, seen or not.
    for (int i = 0; i < 51; ++i) {
        // 51 steps of 0.1 s pass the 5 s mark. Drawing in each step rules out that the birds end
        // for being unseen.
        Birds().Run(0.1f);
        DrawAll();
    }
    EXPECT_EQ(CountBirds(BirdParticle::TakeOff), 0);
}

TEST_F(AmbientLife, AWalkingBirdCirclesUntilUnseenAndRunsFromAUnitThenTakesOffAlongItsRun) {
    BirdKind();
    // No unit is registered yet, so nothing here can frighten the bird.
    const Vector3 centre(40, 1.125f, 0);
    BirdParticle* b = Birds().TakeSlot();
    b->InitWalk(centre, *GetBirdType(0));
    // 99 steps are 9.9 s, just under the 10 s a walking bird lasts without being drawn; the three
    // steps after the loop take it to 10.2 s.
    for (int i = 0; i < 99; ++i) {
        b->Update(0.1f);
        ASSERT_TRUE(b->IsActive()) << i;
        EXPECT_EQ(b->GetState(), BirdParticle::Walk);
        const Vector3 d = b->GetMatrix().Row(3) - centre;
        // Squared distance: the bird stays within 2 units of its centre.
        EXPECT_LE(d.x * d.x + d.z * d.z, 4.0f + 1e-3f);
        EXPECT_NEAR(b->GetMatrix().Row(3).y, 1.125f, 1e-3f);
    }
    for (int i = 0; i < 3; ++i) b->Update(0.1f);
    EXPECT_FALSE(b->IsActive()) << "10 s unseen";

    AddUnit(Vector3(0, 1, 0));
    for (int run = 0; run < 20; ++run) {
        // Goes from (5, -8) in the first run to (14.5, -2.3) in the last, about 9 to 15 units from
        // the unit at the origin. All of these are near enough to make the bird flee on its first
        // update.
        const Vector3 start(5.0f + 0.5f * run, 1.125f, -8.0f + 0.3f * run);
        b = Birds().TakeSlot();
        b->InitWalk(start, *GetBirdType(0));
        b->Update(0.05f);
        ASSERT_EQ(b->GetState(), BirdParticle::Flee);
        // The unit stands at x = 0, z = 0, so the bird's own x and z already point away from it.
        const Vector3 away = Normalized(Vector3(b->GetMatrix().Row(3).x, 0, b->GetMatrix().Row(3).z));
        EXPECT_NEAR(Dot(Normalized(b->GetVelocity()), away), 1.0f, 1e-2f);
        int steps = 0;
        while (b->GetState() == BirdParticle::Flee && steps < 100) {
            // Drawn in each step so that the flight ends by its own clock and not for being
            // unseen. The limit of 100 steps stops the loop if the bird does not take off.
            b->Render(0, 1.0f, 0);
            b->Update(0.05f);
            ++steps;
        }
        // 31 steps of 0.05 s make 1.55 s, the first step past 1.5 s; the tolerance allows one step
        // either way for rounding.
        EXPECT_NEAR(steps * 0.05f, 1.55f, 0.06f) << "takes off once it has fled 1.5 s";
        ASSERT_EQ(b->GetState(), BirdParticle::TakeOff);
        const Vector3 f = b->GetMatrix().Row(2);
        // Row 2 is the facing direction. A dot product of at least 0 means that the climb turns no
        // more than 90 degrees from the run.
        EXPECT_GE(f.x * away.x + f.z * away.z, 0.0f) << run;
        EXPECT_GT(f.y, 0.0f) << "climbing";
        // Gives the slot back before the next run takes one.
        b->Deactivate();
    }
}

TEST_F(AmbientLife, TheFlapPhaseWrapsAt2Pi) {
    BirdKind();
    BirdParticle* b = Birds().TakeSlot();
    b->InitFlyBy(Vector3(0, 20, -30), Vector3(5, 0, 0), *GetBirdType(0));
    float last = b->GetPhase();
    int wraps = 0;
    for (int i = 0; i < 200; ++i) {
        b->Render(0, 1.0f, 0);
        b->Update(0.05f);
        const float p = b->GetPhase();
        ASSERT_GE(p, 0.0f);
        ASSERT_LE(p, kTwoPi);
        if (p < last) {
            ++wraps;
            // The phase grows by one per second and keeps its remainder when it wraps: 6.26 + 0.05
            // becomes about 0.027, not 0.
            EXPECT_NEAR(last + 0.05f - kTwoPi, p, 1e-4f);
        }
        last = p;
    }
    // 10 s is about 1.6 turns of 2 pi, so one or two wraps occur depending on the starting phase.
    EXPECT_GE(wraps, 1);   // 10 s of phase
    EXPECT_LE(wraps, 2);
    // 49.75 is 199 steps of 0.05 s at 5 units a second: the matrix lags the 200 updates by one
    // step.
    EXPECT_NEAR(b->GetMatrix().Row(3).x, 49.75f, 0.01f) << "straight on at its velocity";
}

TEST_F(AmbientLife, AboutTenFishSwimInThePondAheadNeverOverShallowsAndAreReplacedOutOfSight) {
    for (int i = 0; i < 40; ++i) Fish().Run(0.05f);
    EXPECT_EQ(CountActiveFish(), 0) << "no kinds, no fish";
    FishKind();
    for (int i = 0; i < 400; ++i) {
        Fish().Run(0.05f);
        DrawAll();
        for (int k = 0; k < FishParticleManager::kSlots; ++k) {
            const FishParticle& f = Fish().Slot(k);
            if (!f.IsActive()) continue;
            const Vector3 p = f.GetHeading().Row(3);
            // The water level is 0, so ground at or above it under a fish means that it has swum
            // ashore.
            ASSERT_LT(GetTerrainHeightRaw(p.x, p.z), 0.0f) << "fish " << k << " at step " << i << " is on land";
            ASSERT_LT(p.y, 0.1f) << "below the surface (and its bob)";
            // Leaves 0.3 for dipping below the bed, which can happen on the sloping shore.
            ASSERT_GT(p.y, GetTerrainHeightRaw(p.x, p.z) - 0.3f);
        }
    }
    EXPECT_EQ(CountActiveFish(), FishParticleManager::kMostActive);
    // Unseen for 5 s they go, and new ones take their place.
    for (int i = 0; i < 130; ++i) Fish().Run(0.05f);
    EXPECT_EQ(CountActiveFish(), FishParticleManager::kMostActive);
    // Ahead of a view over dry land no fish is placed.
    Look(Vector3(0, 2, 60));
    // From z = 60 the pond lies more than 70 units ahead. In 6 s without drawing the old fish end,
    // and no new one finds water.
    for (int i = 0; i < 120; ++i) Fish().Run(0.05f);
    EXPECT_EQ(CountActiveFish(), 0);
}

TEST_F(AmbientLife, StunnedFishRiseToTheSurfaceAndDriftThereUntilTheyAreUnseen) {
    FishKind();
    Look(Vector3(0, 2, 60));   // no water ahead: no swimming fish
    // Starts at y = -2.5, between the bed at -4 and the surface at 0, so the fish have some way to
    // rise.
    ScatterFish(kPond + Vector3(0, -2.5f, 0), 4, 2.0f);
    ASSERT_EQ(CountActiveFish(), 4);
    for (int i = 0; i < 400; ++i) {
        Fish().Run(0.05f);
        DrawAll();
    }
    ASSERT_EQ(CountActiveFish(), 4);
    for (int k = 0; k < FishParticleManager::kSlots; ++k) {
        const FishParticle& f = Fish().Slot(k);
        if (!f.IsActive()) continue;
        // After 20 s the rise is over and the fish lie at the water level.
        EXPECT_FALSE(f.IsRising());
        EXPECT_NEAR(f.GetShown().Row(3).y, 0.0f, 0.01f);
        // Row 0 is the sideways axis. Its y near 1 or -1 means that it points straight up or down,
        // whichever side the fish rolled to.
        EXPECT_NEAR(std::fabs(f.GetShown().Row(0).y), 1.0f, 0.1f) << "on its side";
    }
    // Counts of zero and below add nothing.
    ScatterFish(kPond, 0, 2.0f);
    ScatterFish(kPond, -3, 2.0f);
    EXPECT_EQ(CountActiveFish(), 4);
    for (int i = 0; i < 110; ++i) Fish().Run(0.05f);
    EXPECT_EQ(CountActiveFish(), 0);
}

// Counts what its leaves report.
struct Patch : LeafSpawner {
    // Raised by the test for each leaf it spawns and lowered when one reports its end, so it is
    // the number of leaves still out for this owner.
    int live = 0;
    void OnLeafExpired() override { --live; }
};

TEST_F(AmbientLife, LeavesFallArePushedAndBlownAndTellTheirOwnerWhenTheyEndOrAreTakenOver) {
    FallingLeafParticle* leaf = LeafParticleManager::AcquireLeaf();
    ASSERT_NE(leaf, nullptr);
    Leaves().SpawnAt(leaf, Vector3(30, 6, 0), nullptr, FallingLeafParticle::Flutter);
    // Set after the spawn so that the motion is known: variant 0 has no sideways glide, and ten
    // steps of 0.1 s at 0.5 a second lower the leaf from 6 to 5.5.
    leaf->SetVariant(0.0f);
    for (int i = 0; i < 10; ++i) {
        leaf->Update(0.1f);
        leaf->Render(0, 1.0f, 0);
    }
    EXPECT_NEAR(leaf->GetMatrix().Row(3).y, 5.5f, 1e-3f) << "variant 0 falls at 0.5 a second";
    EXPECT_FLOAT_EQ(leaf->GetMatrix().Row(3).x, 30.0f);
    EXPECT_FLOAT_EQ(leaf->GetMatrix().Row(3).z, 0.0f);

    AddFallingLeaves(Vector3(20, 6, 0), Vector3(4, 0, 0));
    FallingLeafParticle* pushed = nullptr;
    // AddFallingLeaves returns no pointer, so the leaf is found by its starting x before it has
    // been updated.
    for (int i = 0; i < LeafParticleManager::kSlots; ++i)
        if (Leaves().Slot(i).IsActive() && Leaves().Slot(i).GetMatrix().Row(3).x == 20.0f) pushed = &Leaves().Slot(i);
    ASSERT_NE(pushed, nullptr);
    pushed->SetVariant(0.0f);   // no sideways glide
    for (int i = 0; i < 5; ++i) pushed->Update(0.1f);
    EXPECT_GT(pushed->GetMatrix().Row(3).x, 21.0f) << "a shot's push carries it";

    FallingLeafParticle* blown = LeafParticleManager::AcquireLeaf();
    Leaves().SpawnAt(blown, Vector3(40, 3, 10), nullptr, FallingLeafParticle::Ground);
    blown->SetDrift(Vector3(0, 0, 2));
    for (int i = 0; i < 10; ++i) {
        blown->Update(0.1f);
        // The leaf was spawned at y = 3, yet it stays 0.1 above the valley floor at 1: in this
        // mode the terrain sets the height, and the drift moves the leaf along it.
        EXPECT_NEAR(blown->GetMatrix().Row(3).y, 1.1f, 1e-3f);
    }
    EXPECT_NEAR(blown->GetMatrix().Row(3).z, 12.0f, 1e-3f);

    // A full pool hands out a slot again; the leaf's old owner hears of it.
    Patch patch;
    // Three leaves from above are still active, so the free slots run out three short. The last
    // three calls take over leaves of this same patch, each lowering `live` once: kSlots spawned
    // less 3 ended.
    for (int i = 0; i < LeafParticleManager::kSlots; ++i) {
        FallingLeafParticle* l = LeafParticleManager::AcquireLeaf();
        Leaves().SpawnAt(l, Vector3(0, 10, -20), &patch, FallingLeafParticle::kRandomFall);
        ++patch.live;
    }
    EXPECT_EQ(CountActiveLeaves(), LeafParticleManager::kSlots);
    EXPECT_EQ(patch.live, LeafParticleManager::kSlots - 3) << "the last slot was handed out again three times";
    FallingLeafParticle* again = LeafParticleManager::AcquireLeaf();
    // The new leaf has no owner, so `live` drops by one for the leaf taken over and is not raised
    // again.
    Leaves().SpawnAt(again, Vector3(0, 10, -20), nullptr, FallingLeafParticle::kRandomFall);
    EXPECT_EQ(patch.live, LeafParticleManager::kSlots - 4);
    // Unseen, every leaf ends within 3 s and tells its owner.
    for (int i = 0; i < 31; ++i) Leaves().Run(0.1f);
    EXPECT_EQ(CountActiveLeaves(), 0);
    EXPECT_EQ(patch.live, 0);
}

TEST_F(AmbientLife, TheWindBlowsLeavesOnlyWhileFoliageLiesUpwindAndAStillFogDriftGivesNoPush) {
    // 40 s without foliage: the timer is not reset, so the first step after the bush is registered
    // blows a full gust of 20.
    for (int i = 0; i < 400; ++i) Leaves().Run(0.1f);
    EXPECT_EQ(CountActiveLeaves(), 0) << "no foliage";
    EXPECT_GT(Leaves().GetWindTimer(), 39.0f);
    auto model = SphereModel(3.0f);
    Placed bush(model.get(), Vector3(0, 2, -20), 3.0f);
    ASSERT_TRUE(bush.RegisterAsFoliage());
    Leaves().Run(0.1f);
    EXPECT_EQ(CountActiveLeaves(), 20);
    EXPECT_LT(Leaves().GetWindTimer(), 1e-6f);
    for (int i = 0; i < LeafParticleManager::kSlots; ++i) {
        const FallingLeafParticle& l = Leaves().Slot(i);
        if (!l.IsActive()) continue;
        EXPECT_EQ(l.GetMode(), FallingLeafParticle::Ground);
        const Vector3 p = l.GetMatrix().Row(3);
        // Making a unit vector out of a zero drift would divide by zero, and NaN would then show
        // up in the positions.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_EQ(l.GetImpulse(), Vector3(0, 0, 0));
        // The view is at z = 0, so the leaves must lie between 15 and 45 units ahead of it.
        EXPECT_LE(p.z, -15.0f);
        EXPECT_GE(p.z, -45.0f);
    }
    // The bush and its model are locals, while the collision manager lives until TearDown, so it
    // is taken out before they go out of scope.
    bush.Unregister();
}

TEST_F(AmbientLife, WithoutManagersEveryCallDoesNothing) {
    DestroyParticleManagers();
    // Destroying reports whether there was something to destroy; a second call is harmless and
    // gives false.
    EXPECT_FALSE(DestroyBirdParticles());
    EXPECT_FALSE(DestroyFishParticles());
    EXPECT_FALSE(DestroyLeafParticles());
    ScatterBirds(3, Vector3());
    StartBirds(Vector3(), 2);
    RegisterBirdPerch(Vector3(), 2);
    ScatterFish(Vector3(), 3, 2.0f);
    AddFallingLeaves(Vector3(), Vector3(1, 0, 0));
    // Callers of AcquireLeaf have to check for null, which is what they get without a manager.
    EXPECT_EQ(LeafParticleManager::AcquireLeaf(), nullptr);
    EXPECT_EQ(CountActiveBirds() + CountActiveFish() + CountActiveLeaves(), 0);
    ASSERT_TRUE(CreateBirdParticles());
    // A second manager is refused while the first exists.
    EXPECT_FALSE(CreateBirdParticles());
    // No views: the spawners place nothing.
    DestroyCameraManager();
    BirdKind();
    // 40 s is enough to set off every spawner, as the first test shows, so the missing view is
    // what holds the birds back. Registering a perch needs a view as well.
    for (int i = 0; i < 400; ++i) Birds().Run(0.1f);
    EXPECT_EQ(CountActiveBirds(), 0);
    RegisterBirdPerch(Vector3(0, 5, -10), 3);
    EXPECT_EQ(Birds().GetPerch(0).count, 0);
    // Puts back what TearDown expects to destroy.
    CreateCameraManager(1);
}

}  // namespace
