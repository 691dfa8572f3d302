// Ordnance objects in flight: made by their class, run by the scheduler
// (the ordnance threads, then the collision manager's ordnance pass) in
// frames of 1/30 s, hitting game objects through their Damageable.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/WaterData.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionManager.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LeafParticleManager.h"
#include "Source/effects/LeafPatchClass.h"
#include "Source/effects/LeafParticles.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/WaterEffect.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/TestControllable.h"
#include "Source/posts/EntityLight.h"
#include "Graphics/scene/RedLight.h"
#include "Source/posts/EntityLightClass.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/weapons/OrdnanceBullet.h"
#include "Source/weapons/OrdnanceFatRay.h"
#include "Source/weapons/OrdnanceGrenade.h"
#include "Source/weapons/OrdnanceLaser.h"
#include "Source/weapons/OrdnanceShell.h"
#include "Source/weapons/OrdnanceBeacon.h"
#include "Source/weapons/OrdnanceHaywire.h"
#include "Source/weapons/OrdnanceSticky.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponPools.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/EntityWater.h"
#include "Source/world/TerrainFixture.h"
#include "WeaponTestFixture.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"
#include "support/NetSmoothingRoles.h"

namespace {

using namespace weapon_test;

// Tests that build ordnance classes from property lists, fire shots into a small collision world
// and step the scheduler until the expected effect shows. Class reads a class definition, Shot,
// Throw or Toss fills the descriptor for CreateOrdnance, Frame advances the world, and the results
// are read back from health, velocity, sounds, leaves, lights or draws. Some checks call OnHit or
// Render directly, without a frame. Ordnance, pools, schedules, water, terrain and network flags
// are global state, so a test that changes them must put them back or leave them to TearDown. An
// ordnance pointer goes stale once its shot ends, so the live count is checked before it is read.
constexpr float kDt = 1.0f / 30.0f;
constexpr uint32_t kDamage = HashName("damage");

// A game object with a collision shape of its own that records the pushes it gets.
class Body : public PlainObject {
public:
    // The matrix places the model, while the centre and the two radii are separate values for the
    // collision side. A test that moves a body later must set both matrix and centre, as the
    // riding sticky test does.
    Body(GameObjectClass* cls, CollisionModel* model, const Vector3& p, float radius) : PlainObject(cls, EntityDesc()) {
        SetModel(model);
        SetMatrix(At(p));
        CollisionObject::SetCenter(p);
        SetBoundRadius(radius);
        SetGridRadius(radius);
    }
    // Direction and magnitude are folded into one vector, so a test can compare each component of
    // the push. The body does not move when pushed, which keeps a row of targets where it was
    // placed.
    void ApplyImpulse(const Vector3& direction, float magnitude, bool) override {
        impulses.push_back(direction * magnitude);
    }
    // One entry per push in order of arrival. The fat ray tests check the size first, which also
    // proves that a body was not pushed again on later frames.
    std::vector<Vector3> impulses;
};

// A unit's AI: a controllable of the entity with a unit controller (the controllable deletes it).
struct Unit {
    TestControllable controllable;
    UnitController* controller;
    // The controller is built from the address of the controllable, which is declared first and so
    // already exists here. The link runs both ways: the controllable knows the entity, and the
    // entity knows the controllable.
    explicit Unit(GameObject* entity) : controller(new UnitController(&controllable)) {
        controllable.entity = entity;
        controllable.SetController(controller, true);
        entity->SetControllable(&controllable);
    }
    // Clears the controller but does not touch the entity's link to the controllable. A test whose
    // body outlives its unit therefore calls SetControllable(nullptr) on the body before the unit
    // goes out of scope.
    ~Unit() { controllable.ClearController(); }
};

// Owns the targets of a test and the world they stand in. Bodies and plain objects hold raw
// pointers to models kept in models_, so a model has to live as long as the object that uses it.
class OrdnanceFlightTest : public WeaponClassTest {
protected:
    // Adds the root classes that Class names as bases here, besides those the base fixture
    // provides. The leaf manager is made anew and the water effect requests are reset because
    // tests count both from zero.
    void SetUp() override {
        WeaponClassTest::SetUp();
        new OrdnanceLaserClass(HashName("laser"));
        new OrdnanceFatRayClass(HashName("fatray"));
        new OrdnanceStickyClass(HashName("sticky"));
        new OrdnanceBeaconClass(HashName("beacon"));
        new OrdnanceHaywireClass(HashName("haywire"));
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        DestroyLeafParticles();
        CreateLeafParticles();
        WaterEffect::ResetRequests();
    }
    // Order matters. Ordnance goes first, while the objects and the collision manager it works
    // with still exist. Bodies and plain objects go before the models they point to, and the
    // collision manager goes after the objects registered with it.
    void TearDown() override {
        DeleteAllOrdnance();
        DestroyLeafParticles();
        ClearAllThreadSchedules();
        bodies_.clear();
        statics_.clear();
        models_.clear();
        UnloadTerrainData();
        FreeWater();
        DestroyCollisionManager();
        // A pool is released here only when none of its elements is in use, since releasing it
        // takes the memory from under them. Find may also return null, when no pool of that name
        // exists.
        if (MemoryPool* p = MemoryPool::Find("Ordnance"); p != nullptr && p->GetInUse() == 0) p->Release();
        if (MemoryPool* p = MemoryPool::Find("EntityLight"); p != nullptr && p->GetInUse() == 0) p->Release();
        WeaponClassTest::TearDown();
    }

    // The default for P is what lets callers pass a braced property list: nothing can be deduced
    // from braces, so P falls back to Props. A caller with a ready-made list has its own type
    // deduced.
    template <typename P = Props>
    OrdnanceClass* Class(const char* base, const char* name, const P& props) {
        // EXPECT is used because ASSERT cannot return from a function with a result. On failure
        // the caller gets null, and several tests check for it before going on.
        EXPECT_TRUE(ReadClass("ordc", base, name, props));
        OrdnanceClass* c = FindOrdnanceClass(HashName(name));
        EXPECT_NE(c, nullptr);
        return c;
    }
    // A shot from `from` along `dir`, credited to team 1 (and `owner` when given).
    static OrdnanceDesc Shot(const Vector3& from, const Vector3& dir, GameObject* owner = nullptr, float charge = 1.0f) {
        OrdnanceDesc d;
        d.position = from;
        d.direction = dir;
        d.charge = charge;
        d.owner = owner;
        // The credit is stored in the descriptor itself, next to the owner pointer. Team 1 is the
        // opposite of the team 2 that Place and Block give their bodies, so a shot meets them as
        // another team's.
        d.damageOwner = DamageOwner(nullptr, owner, 1, nullptr, nullptr);
        return d;
    }
    // The model is stored before the body because the body takes its raw pointer. The member
    // pointer reg picks the collision class to register as, and a refused registration fails the
    // test.
    Body* Place(const Vector3& p, float radius = 0.5f, bool (CollisionObject::*reg)() = &CollisionObject::RegisterAsUnit) {
        models_.push_back(collision_test::SphereModel(radius));
        bodies_.push_back(std::make_unique<Body>(cls.get(), models_.back().get(), p, radius));
        bodies_.back()->SetTeam(2);
        EXPECT_TRUE((bodies_.back().get()->*reg)());
        return bodies_.back().get();
    }
    // A wall of game object whose near face is at x = `x`.
    Body* Wall(float x) {
        // The box takes half extents, so it is 1 unit thick and its centre lies at x + 0.5.
        // Wall(30) thus spans x from 30 to 31, and a shot along +x meets it at 30.
        models_.push_back(collision_test::BoxModel(Vector3(0.5f, 4.0f, 4.0f)));
        bodies_.push_back(std::make_unique<Body>(cls.get(), models_.back().get(), Vector3(x + 0.5f, 0, 0), 4.5f));
        EXPECT_TRUE(bodies_.back()->RegisterAsStatic());
        return bodies_.back().get();
    }
    // A game object block 1 unit deep whose near face is at x = `x` (centre z = `z`).
    Body* Block(float x, float z = 0.0f, bool (CollisionObject::*reg)() = &CollisionObject::RegisterAsUnit) {
        // The bounding radius of 1.5 given below is the exact distance from the centre to a
        // corner: the root of 0.25 + 1 + 1 = 2.25. Changing the half extents means changing the
        // radius too.
        models_.push_back(collision_test::BoxModel(Vector3(0.5f, 1.0f, 1.0f)));
        bodies_.push_back(std::make_unique<Body>(cls.get(), models_.back().get(), Vector3(x + 0.5f, 0, z), 1.5f));
        bodies_.back()->SetTeam(2);
        EXPECT_TRUE((bodies_.back().get()->*reg)());
        return bodies_.back().get();
    }
    // A plain collision object (no game object) of the class registered by `reg`.
    collision_test::Placed* Plain(const Vector3& p, const Vector3& half, bool (CollisionObject::*reg)()) {
        // For hits on something that is not a game object, such as foliage. It is kept in
        // statics_, so a test can delete it apart from the bodies.
        models_.push_back(collision_test::BoxModel(half));
        statics_.push_back(std::make_unique<collision_test::Placed>(models_.back().get(), p, 4.5f));
        EXPECT_TRUE((statics_.back().get()->*reg)());
        return statics_.back().get();
    }
    static void Frame(float dt = kDt) { RunThreadSchedules(false, false, dt); }
    // Frames until no ordnance is left (at most `limit`); the count run.
    static int FlyOut(int limit = 200) {
        // The limit keeps a shot that does not end from hanging the test; 200 frames are about 6.7
        // s. A result of 0 means nothing was in flight at the call, so tests compare with 0 to
        // prove that the shot was still live.
        int n = 0;
        while (Ordnance::GetLiveCount() > 0 && n < limit) Frame(), ++n;
        return n;
    }

    // Left to the destructor, members would go in reverse order and the models would be freed
    // before the bodies that point to them. TearDown avoids that by clearing the three lists
    // itself.
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<std::unique_ptr<collision_test::Placed>> statics_;
    std::vector<std::unique_ptr<CollisionModel>> models_;
};

TEST_F(OrdnanceFlightTest, ABulletFliesAtItsSpeedAndAWallCutsItsLifeToReachIt) {
    OrdnanceClass* c = Class("bullet", "tst_bullet", {{kDamage, "30"}});
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->GetSpeed(), 150.0f);
    Body* wall = Wall(30.0f);
    auto* b = static_cast<OrdnanceBullet*>(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetCollisionManager()->GetOrdnanceCount(), 1u);
    Frame();
    // At 150 units per second, one frame of 1/30 s carries the shot 5 units.
    EXPECT_NEAR(b->GetPosition()->x, 5.0f, 1e-4f);
    EXPECT_TRUE(b->HasWorldHit());
    // A full life of 2 s would carry the bullet 300 units. The wall at 30 units is a tenth of
    // that, so the life is cut to 0.2 s, and one frame of it has been used by now.
    EXPECT_NEAR(b->GetLifeLeft(), 0.2f - kDt, 1e-4f);   // 2 s x 30 / 300
    // The hit waits for the frame after the flight has ended at the wall.
    int frames = 1;
    while (!b->IsFinished() && frames < 20) Frame(), ++frames;
    // The flight is over and the bullet stands at the wall, but no damage has been dealt yet. The
    // next frame applies the hit and takes 30 off the 100 health.
    EXPECT_NEAR(b->GetPosition()->x, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(wall->GetHealth(), 100.0f);
    Frame();
    EXPECT_FLOAT_EQ(wall->GetHealth(), 70.0f);
    // The live count and the collision manager's list are kept separately, so both are checked: a
    // finished shot must leave each of them.
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    EXPECT_EQ(GetCollisionManager()->GetOrdnanceCount(), 0u);
}

TEST_F(OrdnanceFlightTest, ALaunchHitWhoseObjectWentInFlightIsDroppedUntouched) {
    OrdnanceClass* c = Class("bullet", "tst_bullet", {{kDamage, "30"}});
    // A wall with a game object, deleted in flight: no hit.
    Body* wall = Wall(30.0f);
    ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))), nullptr);
    Frame();
    // Deletes the wall one frame into the flight, while the bullet still has the hit on it
    // pending. With no wall left to ask for its health, what counts is that the shot ends without
    // touching the freed object.
    bodies_.clear();
    (void)wall;
    EXPECT_GT(FlyOut(), 0);
    // A wall without one, unregistered and deleted in flight: dropped as well (ASan would see a touch).
    collision_test::Placed* plain = Plain(Vector3(30.5f, 0, 0), Vector3(0.5f, 4, 4), &CollisionObject::RegisterAsStatic);
    (void)plain;
    auto* b = static_cast<OrdnanceBullet*>(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))));
    Frame();
    EXPECT_TRUE(b->HasWorldHit());
    // The same for an object that is not a game object. Its model stays in models_, so just the
    // object itself goes. From here b may be deleted during FlyOut and is not read again.
    statics_.clear();
    EXPECT_GT(FlyOut(), 0);
}

TEST_F(OrdnanceFlightTest, AShortLifeExpiresWithTheExpireExplosionShortOfTheWall) {
    ASSERT_TRUE(ReadClass("expc", "explosion", "tst_pop",
                          {{kDamage, "50"}, {ExplosionClass::kPropDamageRadius, "3"}}));
    // A life of 0.1 s at 150 units per second ends the flight after 15 units, half way to the wall
    // at 30.
    OrdnanceClass* c = Class("bullet", "tst_short", {{kDamage, "30"},
                                                     {OrdnanceClass::kPropLifetime, "0.1"},
                                                     {OrdnanceClass::kPropExpireExplosion, "tst_pop"}});
    Body* wall = Wall(30.0f);
    // It stands 1 unit to the side of where the flight ends. With a radius of 0.5 it is clear of
    // the flight line but well inside the explosion radius of 3, so lost health can come only from
    // the expire explosion.
    Body* near = Place(Vector3(15, 0, 1));
    ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))), nullptr);
    // The life lasts three frames; the margin leaves room for the frames in which the shot expires
    // and is removed.
    EXPECT_LE(FlyOut(), 5);
    EXPECT_FLOAT_EQ(wall->GetHealth(), 100.0f);
    EXPECT_LT(near->GetHealth(), 100.0f);   // the explosion at 15 m
}

TEST_F(OrdnanceFlightTest, FoliageLetsTheShotOnWithLeavesOnlyEarlyInItsFlight) {
    OrdnanceClass* c = Class("bullet", "tst_bullet", {{kDamage, "30"}});
    Plain(Vector3(10, 0, 0), Vector3(0.5f, 2, 2), &CollisionObject::RegisterAsFoliage);
    Plain(Vector3(100, 0, 0), Vector3(0.5f, 2, 2), &CollisionObject::RegisterAsFoliage);
    Body* behind = Place(Vector3(120, 0, 0));
    ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))), nullptr);
    for (int i = 0; i < 4; ++i) Frame();   // past 10 m
    // Four frames cover 20 units, so the shot has passed the first bush and is far from the
    // second. Three leaves are the yield of one foliage hit.
    EXPECT_EQ(CountActiveLeaves(), 3);
    EXPECT_EQ(Ordnance::GetLiveCount(), 1u);
    FlyOut();
    // Slots are scanned for active leaves and sorted by place. One from the second bush would lie
    // near x = 100, well above the bound of 50, so the bound alone tells the two bushes apart.
    for (int i = 0; i < LeafParticleManager::kSlots; ++i) {   // none at 100 m (0.67 s)
        const FallingLeafParticle& leaf = LeafParticleManager::Get()->Slot(i);
        if (leaf.IsActive()) EXPECT_LT(leaf.GetMatrix().Row(3).x, 50.0f);
    }
    EXPECT_FLOAT_EQ(behind->GetHealth(), 70.0f);     // it flew on through both
}

TEST_F(OrdnanceFlightTest, AShotThroughALeafPatchShakesLeavesOutOfItsCrownAndFliesOn) {
    OrdnanceClass* c = Class("bullet", "tst_bullet", {{kDamage, "30"}});
    LeafPatchClass root(HashName("leafpatch"));
    std::unique_ptr<LeafPatchClass> crown(static_cast<LeafPatchClass*>(root.CreateDerivedClass(HashName("tst_crown"))));
    for (const auto& [key, value] : std::vector<std::pair<uint32_t, const char*>>{
             {LeafPatchClass::kPropLeafCount, "6"}, {LeafPatchClass::kPropRadius, "2"},
             {LeafPatchClass::kPropHeight, "2"}, {LeafPatchClass::kPropCardCount, "20"}})
        ASSERT_TRUE(crown->SetProperty(key, value));
    EntityDesc at;
    at.placement.Row(3) = Vector3(10, 0, 0);
    // The crown has radius 2 around x = 10, so the flight line runs through it from x = 8 to x =
    // 12. That gives the entry point checked below, and the four frames of 5 units carry the shot
    // out on the far side.
    ASSERT_NE(crown->CreateObject(at), nullptr);
    Body* behind = Place(Vector3(30, 0, 0));
    ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))), nullptr);
    for (int i = 0; i < 4; ++i) Frame();   // past 12 m
    EXPECT_EQ(CountActiveLeaves(), 3) << "three leaves where the shot entered the crown, none where it flew on inside";
    for (int i = 0; i < LeafParticleManager::kSlots; ++i) {
        const FallingLeafParticle& leaf = LeafParticleManager::Get()->Slot(i);
        if (!leaf.IsActive()) continue;
        EXPECT_NEAR(leaf.GetMatrix().Row(3).x, 8.0f, 1e-3f) << "where the shot entered it";
        // The normal at the entry faces back towards the shooter, along -x, so the push on the
        // leaves runs against the flight.
        EXPECT_LT(leaf.GetImpulse().x, 0.0f) << "pushed along the foliage's normal where the shot entered";
    }
    FlyOut();
    EXPECT_FLOAT_EQ(behind->GetHealth(), 70.0f) << "foliage does not stop a shot";
    // Called while root and crown are still in scope, because both are locals that go at the end
    // of the test.
    ReleaseLeafPatchClasses();
}

TEST_F(OrdnanceFlightTest, WaterShieldAndDryGroundHitsPlayTheirSounds) {
    GameSoundScope sound;
    sound.Define({{"tst_hit"}, {"tst_splash"}, {"tst_shield"}});
    OrdnanceClass* c = Class("bullet", "tst_bullet", {{kDamage, "30"},
                                                      {OrdnanceClass::kPropImpactSound, "tst_hit"},
                                                      {OrdnanceClass::kPropWaterImpactSound, "tst_splash"},
                                                      {OrdnanceClass::kPropShieldImpactSound, "tst_shield"}});
    struct Case {
        uint32_t kind;
        float waterLevel;   // below -100: no water
        std::vector<uint32_t> sounds;
    };
    // Terrain and shield have a sound each, and water has its own. The third row uses the same
    // terrain hit as the first, but with the surface 5 units above the point, and that alone
    // silences it.
    const Case cases[] = {
        {COLLISION_CLASS_TERRAIN, -1000.0f, {HashName("tst_hit")}},
        {COLLISION_CLASS_WATER, 0.0f, {HashName("tst_splash")}},   // the point lies at the surface
        {COLLISION_CLASS_TERRAIN, 5.0f, {}},                        // under water: no impact sound
        {COLLISION_CLASS_SHIELD, -1000.0f, {HashName("tst_shield")}},
    };
    for (const Case& k : cases) {
        // Water left from the row before would change the result: at level 5 it would also lie
        // over the shield hit of the last row.
        FreeWater();
        if (k.waterLevel > -100.0f) {
            ASSERT_TRUE(LoadWaterOnly(k.waterLevel));
        }
        auto model = collision_test::SphereModel(1.0f);
        // Sets the class mask directly and is not registered with the collision manager. It exists
        // just to be handed to OnHit, so a single object type can stand for terrain, water and
        // shield.
        struct Kinded : collision_test::Placed {
            Kinded(CollisionModel* m, uint32_t kind) : Placed(m, Vector3(0, 0, 0), 1.0f) { SetClassMask(kind); }
        } hit(model.get(), k.kind);
        auto* b = static_cast<OrdnanceBullet*>(c->CreateOrdnance(Shot(Vector3(-5, 0, 0), Vector3(1, 0, 0))));
        ASSERT_NE(b, nullptr);
        // The play count runs on across rows, so each row compares the difference. The last played
        // sound is checked only when one is expected, since otherwise it would still be that of an
        // earlier row.
        const uint32_t before = SoundRef::GetPlayCount();
        // OnHit is called without running a frame, which fixes the point and the normal. True is
        // the bullet's answer to a hit; a grenade that bounces on returns false.
        EXPECT_TRUE(b->OnHit(&hit, Vector3(0, 0, 0), Vector3(0, 1, 0), -1));
        EXPECT_EQ(SoundRef::GetPlayCount() - before, k.sounds.size()) << k.kind;
        if (!k.sounds.empty()) {
            EXPECT_EQ(SoundRef::GetLastPlayed(), k.sounds.back()) << k.kind;
        }
        b->Destroy();
    }
}

TEST_F(OrdnanceFlightTest, AShooterDeletedInFlightIsStillCreditedAndAnEarlyUnitHitTellsBothSides) {
    OrdnanceClass* c = Class("bullet", "tst_bullet", {{kDamage, "30"}});
    struct Row {
        float distance;
        bool deleteShooter;
        uint32_t reports;   // the shooter's and the target's AI, each
    };
    // At 150 units per second the hits fall at 0.13 s and 0.5 s. The early one is reported once to
    // each side and the late one to neither. When the shooter is gone, the target gets no report
    // either, though the hit is just as early.
    for (const Row& r : {Row{20.0f, false, 1u}, Row{75.0f, false, 0u}, Row{20.0f, true, 0u}}) {
        Body* shooter = Place(Vector3(-1, 0, 50));
        shooter->SetTeam(1);
        Body* target = Place(Vector3(r.distance, 0, 50));
        // Held by pointer so that it can be deleted in mid-flight, before the body it belongs to.
        auto shooterUnit = std::make_unique<Unit>(shooter);
        Unit targetUnit(target);
        ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 0, 50), Vector3(1, 0, 0), shooter)), nullptr);
        Frame();
        if (r.deleteShooter) {
            shooterUnit.reset();
            // The target was placed after the shooter, so the shooter is the last but one. One
            // frame has moved the bullet 5 of its 20 units, so the shot is still in flight when
            // its owner goes.
            bodies_.erase(bodies_.end() - 2);
            shooter = nullptr;
        }
        FlyOut();
        EXPECT_FLOAT_EQ(target->GetHealth(), 70.0f) << r.distance;
        // The team comes from the credit stored with the shot, so it holds in the row where the
        // shooter no longer exists.
        EXPECT_EQ(target->GetLastDamage().team, 1) << r.distance;
        EXPECT_EQ(targetUnit.controller->GetReportCount(), r.reports) << r.distance;
        if (shooterUnit) {
            EXPECT_EQ(shooterUnit->controller->GetReportCount(), r.reports) << r.distance;
        }
        // Both links are cut before the bodies are deleted and the units leave scope. The bodies
        // must go too, or those of this row would stand in the line of fire of the next.
        target->SetControllable(nullptr);
        if (shooter != nullptr) shooter->SetControllable(nullptr);
        bodies_.clear();
    }
}

TEST_F(OrdnanceFlightTest, AShotIntoTheGroundGivesTheShootersUnitItsStuckProbe) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    OrdnanceClass* c = Class("shell", "tst_shell", {{kDamage, "30"}});
    Body* shooter = Place(Vector3(0, 1, -2));
    Unit unit(shooter);
    // Fired level at a height of 2 with nothing placed ahead, so what ends the flight is the
    // shell's own fall to the ground. The shooter is passed as owner, which is how the hit finds
    // the unit to give the probe to.
    ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 2, 0), Vector3(0, 0, 1), shooter)), nullptr);
    FlyOut();
    EXPECT_EQ(unit.controller->GetStuckProbeCount(), 1u);
    EXPECT_GT(unit.controller->GetStuckProbe(), 0.0f);
    shooter->SetControllable(nullptr);
}

TEST_F(OrdnanceFlightTest, AShellFallsAndInWaterSinksAtHalfAUnitPerSecond) {
    // The gravity property is a factor on -9.8, so 2 gives -19.6. The life of 20 s has to outlast
    // the 10 s of sinking below, or the pointer would be stale when the velocity is read.
    OrdnanceClass* c = Class("shell", "tst_shell", {{OrdnanceShellClass::kPropGravity, "2"}, {OrdnanceClass::kPropLifetime, "20"}});
    EXPECT_FLOAT_EQ(c->GetGravity(), -19.6f);
    auto* s = static_cast<OrdnanceShell*>(c->CreateOrdnance(Shot(Vector3(0, 10, 0), Vector3(1, 0, 0))));
    Frame();
    EXPECT_NEAR(s->GetVelocity()->y, -19.6f * kDt, 1e-4f);
    s->Destroy();
    ASSERT_TRUE(LoadWaterOnly(20.0f));
    s = static_cast<OrdnanceShell*>(c->CreateOrdnance(Shot(Vector3(0, 10, 0), Vector3(1, 0, 0))));
    // The surface at 20 is above the start at 10, so the second shell is under water from the
    // first frame. By the end it has lost its forward speed and sinks at a steady 0.5.
    for (int i = 0; i < 300; ++i) Frame();   // 10 s
    EXPECT_NEAR(s->GetVelocity()->y, -0.5f, 0.01f);
    EXPECT_NEAR(s->GetVelocity()->x, 0.0f, 0.05f);
}

// A grenade of class `c` thrown from `from` along `dir` at the class's speed.
OrdnanceGrenade* Throw(OrdnanceClass* c, const Vector3& from, const Vector3& dir) {
    // Like Shot, but with no owner: the credit is to team 1 alone. The cast requires a class of
    // the grenade kind, as nothing checks the type at run time.
    OrdnanceDesc d;
    d.position = from;
    d.direction = dir;
    d.charge = 1.0f;
    d.damageOwner = DamageOwner(nullptr, nullptr, 1, nullptr, nullptr);
    return static_cast<OrdnanceGrenade*>(c->CreateOrdnance(d));
}

TEST_F(OrdnanceFlightTest, AGrenadeOnFlatGroundStopsDeadAtItsFourthSlowBounceAndGoesOffOnItsFuse) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    ASSERT_TRUE(ReadClass("expc", "explosion", "tst_frag",
                          {{kDamage, "300"}, {ExplosionClass::kPropDamageRadius, "6"}}));
    OrdnanceClass* c = Class("grenade", "tst_frag_shell", {{OrdnanceBulletClass::kPropSpeed, "6"},
                                                          {OrdnanceClass::kPropExpireExplosion, "tst_frag"}});
    EXPECT_FLOAT_EQ(c->GetSpeed(), 6.0f);
    // The grenade's explosion reaches 6 units. One body stands 2 units beside the path and the
    // other 30, so the pair brackets the radius without fixing the exact resting place.
    Body* near = Place(Vector3(8, 0.5f, 2));
    Body* far = Place(Vector3(8, 0.5f, 30));
    OrdnanceGrenade* g = Throw(c, Vector3(0, 1, 0), Vector3(1, 0, 0));
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->IsFuseBurning());
    // The -1 in contact and rested means not seen yet; later they hold the number of the frame in
    // which the event was first noticed.
    int frames = 0, contact = -1, rested = -1, lastBounces = 0;
    Vector3 rest;
    while (Ordnance::GetLiveCount() > 0 && frames < 300) {
        Frame();
        ++frames;
        // The grenade goes off inside Frame, which deletes it. The loop has to leave here, before
        // g is read again.
        if (Ordnance::GetLiveCount() == 0) break;
        if (contact < 0 && g->IsFuseBurning()) contact = frames;
        EXPECT_GE(g->GetBounceCount(), lastBounces);   // counts only grow
        lastBounces = g->GetBounceCount();
        if (rested < 0 && g->IsResting()) {
            rested = frames;
            EXPECT_EQ(g->GetBounceCount(), 4);
            EXPECT_FLOAT_EQ(D3DXVec3Length(g->GetVelocity()), 0.0f);
            EXPECT_NEAR(g->GetPosition()->y, 0.01f, 0.05f);   // on the ground
            // Remembers where it came to rest, so that later frames can prove it neither slides
            // nor sinks while the fuse burns down.
            rest = *g->GetPosition();
        }
        if (rested >= 0) {
            EXPECT_FLOAT_EQ(D3DXVec3Length(g->GetVelocity()), 0.0f);   // it lies where it landed
            EXPECT_EQ(*g->GetPosition(), rest);
        }
        EXPECT_GE(g->GetPosition()->y, 0.0f);
    }
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    ASSERT_GT(contact, 0);
    EXPECT_GT(rested, contact);
    // The default life is 3 s, which is 90 frames, counted from the first contact and not from the
    // throw. The margin of 2 covers the frames in which contact and explosion are noticed.
    EXPECT_NEAR(frames - contact, 90, 2);   // 3 s from the first contact
    EXPECT_LE(near->GetHealth(), 0.0f);
    EXPECT_FLOAT_EQ(far->GetHealth(), 100.0f);
}

TEST_F(OrdnanceFlightTest, AGrenadeBounceKeepsTheSlidingPartSlowedByFrictionAndAHeadOnContactTurnsBack) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    OrdnanceClass* c = Class("grenade", "tst_frag_shell", {{OrdnanceBulletClass::kPropSpeed, "5"}});
    struct Row {
        Vector3 dir;
        Vector3 after;   // 5 u/s along dir onto flat ground, elasticity 0.5, friction 0.2
        int bounces;
    };
    // The velocity is split at the normal. The part into the ground is turned and halved; the
    // sliding part loses friction x that part x (1 + elasticity). In the third row the speeds are
    // 4.95 along and 0.705 down, giving 4.95 - 0.2 x 0.705 x 1.5 = 4.74 and 0.35 up.
    const Row rows[] = {
        {Vector3(0.6f, -0.8f, 0), Vector3(1.8f, 2.0f, 0), 0},   // slide 3 less 0.2 x 4 x 1.5; 4 x 0.5 up
        {Vector3(0, -1, 0), Vector3(0, 2.5f, 0), 0},            // no sliding part: k = 1
        {Vector3(0.99f, -0.141f, 0), Vector3(4.74f, 0.35f, 0), 0},
    };
    for (const Row& r : rows) {
        OrdnanceGrenade* g = Throw(c, Vector3(0, 1, 0), r.dir);
        ASSERT_NE(g, nullptr);
        // False tells that the grenade was not used up and flies on. No frame is run, so gravity
        // does not disturb the numbers.
        EXPECT_FALSE(g->OnHit(&terrain, Vector3(1, 0, 0), Vector3(0, 1, 0), -1));
        EXPECT_NEAR(g->GetVelocity()->x, r.after.x, 0.02f) << r.dir.x;
        EXPECT_NEAR(g->GetVelocity()->y, r.after.y, 0.02f) << r.dir.x;
        EXPECT_TRUE(std::isfinite(g->GetVelocity()->x));
        // The grenade is set 0.01 off the surface, along the normal from the contact point.
        EXPECT_NEAR(g->GetPosition()->y, 0.01f, 1e-5f);
        // All three rows leave the ground faster than 1 unit per second, so none of them counts
        // towards the bounces that bring a grenade to rest.
        EXPECT_EQ(g->GetBounceCount(), r.bounces);
        EXPECT_TRUE(g->IsFuseBurning());
        g->Destroy();
    }
    // A contact leaving it slower than 1 u/s counts; one it is moving away from rests it at once.
    OrdnanceClass* slow = Class("grenade", "tst_slow_shell", {{OrdnanceBulletClass::kPropSpeed, "1.5"}});
    // Straight down at 1.5, half of which is 0.75 after the bounce. That is below 1, so the bounce
    // counts, in contrast to the rows above.
    OrdnanceGrenade* g = Throw(slow, Vector3(0, 1, 0), Vector3(0, -1, 0));
    g->OnHit(&terrain, Vector3(0, 0, 0), Vector3(0, 1, 0), -1);
    EXPECT_EQ(g->GetBounceCount(), 1);
    EXPECT_NEAR(g->GetVelocity()->y, 0.75f, 1e-5f);
    // The same contact again, but by now the grenade moves up at 0.75, away from the surface. It
    // comes to rest after a single counted bounce, and its gravity goes to zero so that it stays
    // there.
    g->OnHit(&terrain, Vector3(0, 0, 0), Vector3(0, 1, 0), -1);
    EXPECT_TRUE(g->IsResting());
    EXPECT_FLOAT_EQ(D3DXVec3Length(g->GetVelocity()), 0.0f);
    EXPECT_FLOAT_EQ(g->GetShellGravity(), 0.0f);
    g->Destroy();
}

TEST_F(OrdnanceFlightTest, AGrenadesFuseWaitsForItsFirstContactUnlessItBurnsFromTheThrow) {
    for (const char* onContact : {"1", "0"}) {
        OrdnanceClass* c = Class("grenade", onContact[0] == '1' ? "tst_fuse_shell" : "tst_burning_shell", {{OrdnanceBulletClass::kPropSpeed, "10"},
                                                              {OrdnanceShellClass::kPropGravity, "0"},
                                                              {OrdnanceClass::kPropLifetime, "0.5"},
                                                              {OrdnanceGrenadeClass::kPropFuseOnContact, onContact}});
        Wall(20.0f);
        OrdnanceGrenade* g = Throw(c, Vector3(0, 0, 0), Vector3(1, 0, 0));
        ASSERT_NE(g, nullptr);
        // At 10 units per second this second covers half of the 20 units to the wall, and it is
        // twice the life of 0.5 s. A fuse burning from the throw has run out by now, while one
        // that waits for contact has not begun.
        for (int i = 0; i < 30; ++i) Frame();   // 1 s: 10 m, nothing touched
        if (onContact[0] == '1') {
            ASSERT_EQ(Ordnance::GetLiveCount(), 1u);
            EXPECT_FALSE(g->IsFuseBurning());
            // The life stays at its full value as long as the fuse is not burning.
            EXPECT_FLOAT_EQ(g->GetLifeLeft(), 0.5f);
            EXPECT_NEAR(FlyOut(), 45, 2);   // 1 s more to the wall, then 0.5 s
        } else {
            // The grenade is already deleted in this case, so just the count is checked and g is
            // left alone.
            EXPECT_EQ(Ordnance::GetLiveCount(), 0u);   // went off in flight
        }
        bodies_.clear();
    }
}

TEST_F(OrdnanceFlightTest, AGrenadeInWaterStopsAtTheSurfaceAndItsFuseStarts) {
    GameSoundScope sound;
    sound.Define({{"tst_plop"}});
    ASSERT_TRUE(LoadWaterOnly(0.0f));
    EntityWater water;
    // The splash request count is global, and the test expects exactly one. The counter for water
    // effects was reset in SetUp.
    ResetWaterSplashRequests();
    OrdnanceClass* c = Class("grenade", "tst_frag_shell", {{OrdnanceBulletClass::kPropSpeed, "8"},
                                                          {OrdnanceClass::kPropWaterImpactSound, "tst_plop"},
                                                          {OrdnanceGrenadeClass::kPropWaterSplashEffect, "tst_splash"}});
    OrdnanceGrenade* g = Throw(c, Vector3(0, 2, 0), Vector3(0.6f, -0.8f, 0));
    ASSERT_NE(g, nullptr);
    const uint32_t before = SoundRef::GetPlayCount();
    for (int i = 0; i < 30; ++i) Frame();
    // Two seconds are run in this test in all, less than the 3 s fuse, so g stays valid to the
    // end.
    ASSERT_EQ(Ordnance::GetLiveCount(), 1u);
    EXPECT_TRUE(g->IsResting());
    EXPECT_TRUE(g->IsFuseBurning());
    EXPECT_NEAR(g->GetPosition()->y, 0.0f, 0.07f);   // at the (bobbing) surface
    EXPECT_FLOAT_EQ(D3DXVec3Length(g->GetVelocity()), 0.0f);
    const Vector3 rest = *g->GetPosition();
    for (int i = 0; i < 30; ++i) Frame();
    // The surface keeps bobbing, but the grenade holds the height at which it stopped.
    EXPECT_FLOAT_EQ(g->GetPosition()->x, rest.x);
    EXPECT_FLOAT_EQ(g->GetPosition()->y, rest.y);
    // One sound and one splash after 2 s show that lying in the water does not count as a new hit
    // on each frame.
    EXPECT_EQ(SoundRef::GetPlayCount() - before, 1u);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_plop"));
    EXPECT_EQ(GetWaterSplashRequests().count, 1u);
    EXPECT_FLOAT_EQ(GetWaterSplashRequests().lastSize, 1.5f);
    ASSERT_EQ(WaterEffect::GetRequests().count, 1u);
    EXPECT_EQ(WaterEffect::GetRequests().lastClass, HashName("tst_splash"));
    water.Stop();
}

TEST_F(OrdnanceFlightTest, AGrenadeFliesOnThroughABushWithItsFoliageSound) {
    GameSoundScope sound;
    sound.Define({{"tst_rustle"}});
    OrdnanceClass* c = Class("grenade", "tst_frag_shell", {{OrdnanceBulletClass::kPropSpeed, "10"},
                                                          {OrdnanceShellClass::kPropGravity, "0"},
                                                          {OrdnanceGrenadeClass::kPropFoliageSound, "tst_rustle"}});
    // The bush spans x from 4.5 to 5.5, in the middle of the 10 units flown in this second.
    Plain(Vector3(5, 0, 0), Vector3(0.5f, 2, 2), &CollisionObject::RegisterAsFoliage);
    OrdnanceGrenade* g = Throw(c, Vector3(0, 0, 0), Vector3(1, 0, 0));
    const uint32_t before = SoundRef::GetPlayCount();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_GE(SoundRef::GetPlayCount() - before, 1u);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_rustle"));
    // The full distance of 1 s at 10 units per second shows that the bush took no speed. No bounce
    // is counted and the fuse is still unlit, so foliage is not a contact for either purpose.
    EXPECT_NEAR(g->GetPosition()->x, 10.0f, 0.01f);   // flew on at its speed
    EXPECT_EQ(g->GetBounceCount(), 0);
    EXPECT_FALSE(g->IsFuseBurning());
}

// A model that records the world matrix of its last draw.
class RecordingModel : public RedModel {
public:
    // Copies the matrix, so the result can be read after the caller's own is gone. The draw count
    // goes up with it, which lets a test tell a new draw from the leftover of an earlier one.
    void Render(const Matrix4* world, BoneMatrixTable*, uint32_t, uint32_t, RedShadingPose*) override {
        last = *world;
        ++draws;
    }
    Matrix4 last;
    int draws = 0;
};

TEST_F(OrdnanceFlightTest, AnUprightGrenadeIsDrawnOnTheWorldsAxesElseTurnedAlongItsFlight) {
    RecordingModel model;
    for (const char* upright : {"1", "0"}) {
        SCOPED_TRACE(upright);
        auto* c = static_cast<OrdnanceGrenadeClass*>(Class("grenade", upright[0] == '1' ? "tst_up" : "tst_turned",
                                                           {{OrdnanceBulletClass::kPropSpeed, "10"},
                                                            {OrdnanceShellClass::kPropGravity, "0"},
                                                            {OrdnanceGrenadeClass::kPropDrawUpright, upright}}));
        // The class takes a raw pointer to a model on the test's stack, while the class itself
        // lives on after the test. It is therefore set back to null below.
        c->geometry = &model;
        OrdnanceGrenade* g = Throw(c, Vector3(0, 0, 0), Vector3(1, 0, 0));
        Frame();
        g->Render(0, 1.0f, 0);
        // One model serves both cases, so its draw count adds up: 1 after the first and 2 after
        // the second.
        ASSERT_EQ(model.draws, upright[0] == '1' ? 1 : 2);
        EXPECT_NEAR(model.last.Row(3).x, g->GetPosition()->x, 1e-5f);
        // Upright: the model's forward axis stays the world's +z; turned: it points along +x.
        const Vector3 forward = model.last.Row(2);
        if (upright[0] == '1') {
            EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
            EXPECT_NEAR(model.last.Row(0).x, 1.0f, 1e-5f);
        } else {
            EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
        }
        c->geometry = nullptr;
        DeleteAllOrdnance();
    }
}

namespace client_ticks {
// The library function takes a pointer. This takes a reference, so a difference of two vectors can
// be passed without naming it first.
float Length(const Vector3& v) { return D3DXVec3Length(&v); }
}  // namespace client_ticks

// Where a machine draws a shot through the ticks of a network game. A client draws it where it was made until
// its first tick, then at its one sample, then between its last two new ticks by the tick fraction; a tick
// stepped again from host state adds no sample. A host, and a client with the frame lock (smoothing off), draw
// it where it is and keep no smoothing slot.
TEST_F(OrdnanceFlightTest, OnAClientAShotIsDrawnBetweenItsLastTwoNewTicksAndAHostDrawsItWhereItIs) {
    using client_ticks::Length;
    RecordingModel model;
    auto* c = static_cast<OrdnanceBulletClass*>(Class("bullet", "tst_slug", {{OrdnanceBulletClass::kPropSpeed, "20"}}));
    OrdnanceBullet* b = nullptr;
    c->geometry = &model;
    GameObject replica(HashName("tst_crate"));
    for (const NetSmoothingRole& k : kNetSmoothingRoles) {
        SCOPED_TRACE(k.role);
        EnterNetSmoothingRole(k);
        // The local tick count, which the tick helper takes by pointer and can move on. A start of
        // 100 leaves earlier ticks for the host state to refer to.
        uint32_t local = 100;
        // One frame of the machine's ticks: a client's predicted steps, a host's own tick.
        auto tick = [&] { RunNetSmoothingTick(k, &local); };
        // Sets the fraction, draws once and returns the position row of the matrix. The count
        // check makes sure the position comes from this draw and not from the one before.
        auto drawn = [&](float fraction) {
            SetNetTickFraction(fraction);
            const int draws = model.draws;
            b->Render(0, 1.0f, 0);
            EXPECT_EQ(model.draws, draws + 1);
            return model.last.Row(3);
        };
        const Vector3 start(0, 5, 0);
        b = static_cast<OrdnanceBullet*>(c->CreateOrdnance(Shot(start, Vector3(1, 0, 0))));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(drawn(0.5f), start) << "before its first tick";
        EXPECT_NEAR(model.last.Row(2).x, 1.0f, 1e-5f) << "turned along its flight";
        tick();
        const Vector3 first = *b->GetPosition();
        // Guards the comparisons that follow: if the shot hardly moved, the start, the two samples
        // and the blend would be too close to tell apart.
        ASSERT_GT(first.x, 0.5f);
        EXPECT_EQ(drawn(0.5f), first) << "one sample, unblended";
        tick();
        const Vector3 second = *b->GetPosition();
        const float f = k.frameLock ? 0.0f : 0.25f;   // the frame lock holds the fraction at 0
        // With smoothing the drawn point is a quarter of the way from the first sample to the
        // second. With the frame lock, or on a host, the shot is drawn at its latest position, so
        // the same call gives second.
        const Vector3 blend = k.smoothed ? first + (second - first) * f : second;
        EXPECT_LT(Length(drawn(0.25f) - blend), 1e-4f);
        if (!k.host) {
            // Host state for the last tick: it is stepped again, then the next new tick; one sample more.
            BindViewSlotObject(7, &replica);
            // Naming the tick before the current one makes the last tick run again ahead of the
            // new one. Had the repeated step added a sample, the older of the two would no longer
            // be second, which the next check would show.
            NetSetClientStateTick(local - 1);
            tick();
            const Vector3 now = *b->GetPosition();
            if (k.smoothed) {
                EXPECT_LT(Length(drawn(0.0f) - second), 1e-4f) << "the older sample is the last new tick's";
                EXPECT_LT(Length(drawn(1.0f) - now), 1e-4f);
            } else {
                EXPECT_EQ(drawn(0.5f), now);
            }
            ClearViewSlotObjects();
        }
        // Slots belong to roles that smooth. A host or a frame-locked client must show a negative
        // slot here.
        EXPECT_EQ(b->GetNetSmoothSlot() >= 0, k.smoothed);
        DeleteAllOrdnance();
        b = nullptr;
    }
    // A flight gone non-finite ends at its next step, on a client as anywhere.
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    SetNetFrameLock(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both directions give a position that is not finite after one step. The count is taken after
    // the shot is made, so one less means that this shot has ended within a single frame.
    for (const Vector3& dir : {Vector3(nan, 0, 0), Vector3(0, std::numeric_limits<float>::infinity(), 0)}) {
        ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 5, 0), dir)), nullptr);
        const uint32_t live = Ordnance::GetLiveCount();
        Frame();
        EXPECT_EQ(Ordnance::GetLiveCount(), live - 1);
    }
    // The roles above changed global network state. It is put back here so that later tests run as
    // outside a network game, and the class drops its pointer to the local model.
    SetNetClientSimulation(nullptr);
    SetNetTickFraction(0.0f);
    NetResetTickClocks();
    SetNetGamePending(false);
    SetNetGameActive(false);
    c->geometry = nullptr;
}

TEST_F(OrdnanceFlightTest, OnlyTheFirstObjectAGrenadeTouchesTakesContactDamage) {
    ASSERT_TRUE(LoadFlatTerrain(-1.0f));
    EntityTerrain terrain;
    // Two classes that differ in gravity. The one with gravity falls to the ground at -1 before it
    // gets to a wall; the one without stays at height 0 and meets walls alone.
    OrdnanceClass* c = Class("grenade", "tst_frag_shell", {{kDamage, "30"}, {OrdnanceBulletClass::kPropSpeed, "10"}});
    OrdnanceClass* flat = Class("grenade", "tst_flat_shell", {{kDamage, "30"},
                                                              {OrdnanceBulletClass::kPropSpeed, "10"},
                                                              {OrdnanceShellClass::kPropGravity, "0"}});
    // Into a wall, back into another: only the first is hurt.
    Body* first = Wall(5.0f);
    // Wall places the box from -9 to -8, so the returning grenade meets it at -8. It reaches the
    // first wall after 0.5 s, turns back at half speed, 5 units per second, and needs 2.6 s for
    // the 13 units. That is within its 3 s fuse.
    Body* second = Wall(-9.0f);
    ASSERT_NE(Throw(flat, Vector3(0, 0, 0), Vector3(1, 0, 0)), nullptr);
    for (int i = 0; i < 150; ++i) Frame();
    EXPECT_FLOAT_EQ(first->GetHealth(), 70.0f);
    EXPECT_FLOAT_EQ(second->GetHealth(), 100.0f);
    DeleteAllOrdnance();
    // Clears the first pair, which would otherwise stand in the way of the second throw.
    bodies_.clear();
    // Onto the ground first (a fast bounce), then into a wall: none is hurt.
    Body* wall = Wall(7.0f);
    OrdnanceGrenade* g = Throw(c, Vector3(0, 0, 0), Vector3(1, 0, 0));
    // These 2 s are less than the 3 s fuse, so g can still be read afterwards.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_LT(g->GetPosition()->x, 7.0f);
    EXPECT_FLOAT_EQ(g->GetFirstContactTime(), 0.0f);   // the mission clock (not running here)
    // The ground was the first contact, so the wall loses nothing even if it is touched later.
    EXPECT_FLOAT_EQ(wall->GetHealth(), 100.0f);
}

TEST_F(OrdnanceFlightTest, ABotsLaserNeedsTwentyFreeElementsAPlayersDoesNot) {
    OrdnanceClass* c = Class("laser", "tst_bolt", {{OrdnanceLaserClass::kPropBoltLength, "10"},
                                                   {OrdnanceLaserClass::kPropFadeOutTime, "0.5"}});
    auto* laser = static_cast<OrdnanceLaserClass*>(c);
    // The glow is 3 times the bolt length. The tail would be 15 x 10 = 150 by the same kind of
    // rule, but is held at 128.
    EXPECT_FLOAT_EQ(laser->glowLength, 30.0f);
    EXPECT_FLOAT_EQ(laser->tailLength, 128.0f);
    MemoryPool& pool = GetOrdnancePool();
    if (pool.GetInUse() == 0) pool.Release();   // an earlier test's elements
    // The pool may be resized only while it holds no memory, hence the release of what an earlier
    // test left behind. Forty elements make the limit of twenty free ones easy to reach.
    ASSERT_FALSE(pool.HoldsMemory());
    pool.SetCapacity(40);
    ASSERT_TRUE(pool.Reserve(40, pool.GetElementSize(), 0));
    std::vector<Ordnance*> held;
    // The shots have no character in their credit, which makes them a bot's here. With 20 in use
    // the 21st still finds 20 free; the 22nd finds 19 and is refused.
    for (int i = 0; i < 22; ++i) held.push_back(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))));
    EXPECT_NE(held[20], nullptr);      // 20 free: made
    EXPECT_EQ(held.back(), nullptr);   // a bot's 22nd: 19 left free
    held.pop_back();
    Character player;
    player.playerIndex = 0;
    OrdnanceDesc d = Shot(Vector3(0, 0, 0), Vector3(1, 0, 0));
    // The same 19 free elements, but now a character with a player index is in the credit, and the
    // bolt is made.
    d.damageOwner.character = &player;
    Ordnance* made = c->CreateOrdnance(d);
    EXPECT_NE(made, nullptr);
    // A bolt that ends fades out before it goes.
    auto* bolt = static_cast<OrdnanceLaser*>(held.front());
    // Destroy does not delete a bolt that has a fade-out time. It leaves the collision manager at
    // once, so 22 made less 1 leaves 21, while the live count still includes it.
    bolt->Destroy();
    EXPECT_TRUE(bolt->IsStopped());
    EXPECT_EQ(GetCollisionManager()->GetOrdnanceCount(), 21u);
    const uint32_t live = Ordnance::GetLiveCount();
    // Eight frames are 0.27 s, inside the fade of 0.5 s. Ten more make 0.6 s, and by then the bolt
    // must be gone.
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_LT(bolt->GetFade(), 1.0f);
    EXPECT_EQ(Ordnance::GetLiveCount(), live);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Ordnance::GetLiveCount(), live - 1);
    DeleteAllOrdnance();
    // Undoes the size of 40 set above, so that later tests do not inherit the small pool. The
    // ordnance has to be deleted first, as the pool holds it.
    pool.Release();
    pool.SetCapacity(0);
}

// The particle batches of one draw of the shot, as the scene's render slot makes them.
std::vector<ParticleBatch> Drawn(OrdnanceBullet* shot) {
    // Starting and stopping the renderer around one draw leaves just the batches of this shot in
    // it. They are copied out before the shutdown.
    RedParticleRenderer::Startup();
    shot->Render(0, 1.0f, 0);
    std::vector<ParticleBatch> out;
    for (int i = 0; i < RedParticleRenderer::GetOpenBatchCount(); ++i) out.push_back(*RedParticleRenderer::GetOpenBatch(i));
    RedParticleRenderer::Shutdown();
    return out;
}

// A beam is a pair of particles, the start at the head and the end at the tail, each with its own
// size. The count is asserted before the two are indexed, and a failed ASSERT leaves just this
// function, not the test that called it.
void ExpectBeam(const ParticleBatch& b, uint32_t texture, int32_t mode, float headX, float tailX, uint32_t colour,
                float headSize, float tailSize) {
    EXPECT_EQ(b.texture, texture);
    EXPECT_EQ(b.mode, mode);
    ASSERT_EQ(b.particleCount, 2);
    EXPECT_EQ(b.particles[0].kind, RedParticleRenderer::kBeamStart);
    EXPECT_EQ(b.particles[1].kind, RedParticleRenderer::kBeam);
    EXPECT_NEAR(b.particles[0].position.x, headX, 1e-3f);
    EXPECT_NEAR(b.particles[1].position.x, tailX, 1e-3f);
    EXPECT_EQ(b.particles[0].colour, colour);
    EXPECT_EQ(b.particles[1].colour, colour);
    EXPECT_NEAR(b.particles[0].size, headSize, 1e-5f);
    EXPECT_NEAR(b.particles[1].size, tailSize, 1e-5f);
}

TEST_F(OrdnanceFlightTest, ABoltIsDrawnAsItsBeamAndGlowWhichNarrowAndDarkenAsItFades) {
    OrdnanceClass* c = Class("laser", "tst_drawbolt", {{OrdnanceLaserClass::kPropBoltWidth, "0.4"},
                                                       {OrdnanceLaserClass::kPropBoltLength, "2"},
                                                       {OrdnanceLaserClass::kPropBoltTexture, "tst_bolt_core"},
                                                       {OrdnanceLaserClass::kPropBoltColour, "200 100 50 255"},
                                                       {OrdnanceLaserClass::kPropFadeOutTime, "0.5"}});
    Wall(30.0f);
    auto* bolt = static_cast<OrdnanceLaser*>(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))));
    ASSERT_NE(bolt, nullptr);
    EXPECT_TRUE(bolt->IsInScene());
    EXPECT_FLOAT_EQ(bolt->GetRadius(), 2.0f * 30.0f);   // twice the longest trail (the tail, 15 x 2)
    Frame();   // 5 units out: the glow (6) is cut to the trail
    EXPECT_NEAR(bolt->GetCenter().x, 5.0f, 1e-3f);
    std::vector<ParticleBatch> b = Drawn(bolt);
    ASSERT_EQ(b.size(), 2u);
    const uint32_t kCore = HashName("tst_bolt_core"), kColour = 0xFFC86432u;
    // The core is 2 units long behind the head at 5 and tapers to half its width at the tail. It
    // is drawn white, while the class colour 200 100 50 goes to the glow.
    ExpectBeam(b[0], kCore, RedParticleRenderer::kBlended, 5.0f, 3.0f, 0xFFFFFFFFu, 0.4f, 0.2f);
    // The glow is twice as wide as the core and 3 times as long. Its tail would lie at 5 - 6 = -1,
    // behind the muzzle, so it is cut to 0. One frame later it fits: 10 - 6 = 4.
    ExpectBeam(b[1], OrdnanceLaser::kGlowTexture, RedParticleRenderer::kAdditive, 5.0f, 0.0f, kColour, 0.8f, 0.64f);
    Frame();
    b = Drawn(bolt);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(b[1].particles[1].position.x, 4.0f, 1e-3f);   // the whole glow now

    // At the wall it stops and fades: narrower, the core's alpha and the glow's colour scaled by the fade.
    for (int i = 0; i < 10 && !bolt->IsStopped(); ++i) Frame();
    ASSERT_TRUE(bolt->IsStopped());
    Frame();
    Frame();
    const float f = bolt->GetFade();
    ASSERT_GT(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    b = Drawn(bolt);
    ASSERT_EQ(b.size(), 2u);
    // The width shrinks towards a tenth of itself and not to nothing. At a fade of 0.5 it is (0.45
    // + 0.1) x 0.4 = 0.22.
    const float size = (f * 0.9f + 0.1f) * 0.4f;
    const auto byte = [&](float v) { return static_cast<uint32_t>(v * f + 0.5f); };
    const float head = bolt->GetPosition()->x;
    // The blended core fades through its alpha and stays white. The additive glow keeps full alpha
    // and has its colour scaled instead, as adding a darker colour is what makes it weaker.
    ExpectBeam(b[0], kCore, RedParticleRenderer::kBlended, head, head - 2.0f, byte(255) << 24 | 0xFFFFFFu, size, size * 0.5f);
    ExpectBeam(b[1], OrdnanceLaser::kGlowTexture, RedParticleRenderer::kAdditive, head, head - 6.0f,
               0xFF000000u | byte(200) << 16 | byte(100) << 8 | byte(50), 2.0f * size, 1.6f * size);
    EXPECT_GT(FlyOut(), 0);
}

TEST_F(OrdnanceFlightTest, AFatRayHurtsAndPushesARowLessEachTime) {
    OrdnanceClass* c = Class("fatray", "tst_fat_ray", {});
    Body* row[4];
    // Bodies at x = 3, 5, 7 and 9, each 1 unit to the side of the axis. The ray reaches them in
    // this order, which decides how strong each push is.
    for (int i = 0; i < 4; ++i) row[i] = Place(Vector3(3.0f + 2.0f * i, 0, 1.0f), 0.4f);
    ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))), nullptr);
    for (int i = 0; i < 20; ++i) Frame();   // 35 u/s: past 10 m
    // The effect falls off in a line from the axis to the radius: 1 - 1/3 = 0.667. The first body
    // loses 20 x 0.667 = 13.3, and the last still loses at least half of that.
    const float h = 1.0f - 1.0f / 3.0f;   // 1 m from the axis, radius 3
    EXPECT_NEAR(100.0f - row[0]->GetHealth(), 20.0f * h, 1e-3f);
    EXPECT_GE(100.0f - row[3]->GetHealth(), 10.0f * h - 1e-3f);
    ASSERT_EQ(row[0]->impulses.size(), 1u);
    const float expected[3] = {15.0f, 5.0f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(row[i]->impulses.size(), 1u) << i;
        const Vector3 p = row[i]->impulses[0];
        // The further from the axis, the more of the push goes sideways. Here the share is (1 -
        // 0.667) / 2 = 0.167, so the first push of 15 splits into 12.5 forward and 2.5 to the
        // side.
        const float o = (1.0f - h) * 0.5f;
        EXPECT_NEAR(p.x, expected[i] * (1.0f - o), 1e-3f) << i;
        EXPECT_NEAR(p.z, expected[i] * o, 1e-3f) << i;   // sideways, away from the axis
        EXPECT_FLOAT_EQ(p.y, 0.0f) << i;
    }
    // The pushes run 15, 5, 2 and then stop. The fourth body is hurt, as checked above, but not
    // pushed.
    EXPECT_TRUE(row[3]->impulses.empty());
}

TEST_F(OrdnanceFlightTest, AFatRayThroughAnObjectOnItsAxisPushesItOnlyForward) {
    OrdnanceClass* c = Class("fatray", "tst_fat_ray", {});
    Body* onAxis = Place(Vector3(3, 0, 0), 0.4f);
    ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))), nullptr);
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(onAxis->impulses.size(), 1u);
    const Vector3 p = onAxis->impulses[0];
    // On the axis the offset from the ray has no length and so gives no sideways direction. The
    // check rules out a NaN from normalizing it; with a falloff of 1 the sideways share is 0 and
    // the whole 15 goes forward.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    EXPECT_NEAR(p.x, 15.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

TEST_F(OrdnanceFlightTest, UnloadDeletesEveryOrdnanceInFlight) {
    OrdnanceClass* c = Class("bullet", "tst_bullet", {});
    for (int i = 0; i < 5; ++i) ASSERT_NE(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))), nullptr);
    EXPECT_EQ(Ordnance::GetLiveCount(), 5u);
    DeleteAllOrdnance();
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    // Deleting must also take the shots off the collision manager's list, or its next pass would
    // meet freed objects.
    EXPECT_EQ(GetCollisionManager()->GetOrdnanceCount(), 0u);
    Frame();   // nothing of them is left in the schedules
}

// Sticky charges: thrown without gravity along +x.
OrdnanceSticky* Toss(OrdnanceClass* c, const Vector3& from = Vector3(0, 0, 0), const Vector3& dir = Vector3(1, 0, 0)) {
    // Leaves the charge at the descriptor's default. The beacon and haywire tests use it as well,
    // and the beacon test casts the result on to its own type.
    OrdnanceDesc d;
    d.position = from;
    d.direction = dir;
    d.damageOwner = DamageOwner(nullptr, nullptr, 1, nullptr, nullptr);
    return static_cast<OrdnanceSticky*>(c->CreateOrdnance(d));
}
// The index of the key matches the damage category below: a body of category 3 is stuck to only if
// key 3 allows it.
constexpr uint32_t kVehicleBit = OrdnanceStickyClass::kStickBitKeys[3];

constexpr uint32_t kVehicleCategory = 3;

// A strike ordnance root that records the shots asked of it and makes none.
class RecordingStrikes : public OrdnanceBulletClass {
public:
    // Derives from a real ordnance class so that a beacon can find it by name. Returning null
    // means a strike adds nothing to the live count, which then falls to zero with the beacon
    // itself.
    explicit RecordingStrikes(uint32_t label) : OrdnanceBulletClass(label) {}
    Ordnance* CreateOrdnance(const OrdnanceDesc& d) override {
        shots.push_back(d);
        return nullptr;
    }
    std::vector<OrdnanceDesc> shots;
};

TEST_F(OrdnanceFlightTest, AStickyBouncesOffAVehicleItMayNotStickToAndRidesOneItMay) {
    for (const char* allowed : {"0", "1"}) {
        SCOPED_TRACE(allowed);
        OrdnanceClass* c = Class("sticky", allowed[0] == '1' ? "tst_stick" : "tst_nostick",
                                 {{OrdnanceBulletClass::kPropSpeed, "20"}, {OrdnanceShellClass::kPropGravity, "0"},
                                  {kDamage, "25"}, {kVehicleBit, allowed}});
        Body* tank = Block(4.0f, 0.0f, &CollisionObject::RegisterAsVehicle);
        tank->SetDamageCategory(kVehicleCategory);
        OrdnanceSticky* s = Toss(c);
        for (int i = 0; i < 15; ++i) Frame();
        // The contact damage of 25 is dealt before sticking comes into it, so it is the same in
        // both cases.
        EXPECT_FLOAT_EQ(tank->GetHealth(), 75.0f);   // damaged either way
        if (allowed[0] == '0') {
            EXPECT_FALSE(s->IsAttached());
            EXPECT_LT(s->GetVelocity()->x, 0.0f);    // turned back
            EXPECT_LT(s->GetPosition()->x, 4.0f);
            // Unlike a grenade, whose fuse starts at its first contact, a sticky that bounces off
            // keeps its fuse unlit.
            EXPECT_FALSE(s->IsFuseBurning());        // still bouncing
        } else {
            ASSERT_TRUE(s->IsAttached());
            EXPECT_EQ(s->GetAttachedObject(), tank);
            EXPECT_TRUE(s->IsFuseBurning());
            // A charge that is stuck leaves the ordnance list: it is carried by its object and no
            // longer looks for hits of its own.
            EXPECT_EQ(GetCollisionManager()->GetOrdnanceCount(), 0u);
            // The vehicle drives on at 6 m/s along z: the charge rides along at its speed.
            const Vector3 offset = *s->GetPosition() - tank->GetPosition();
            for (int i = 1; i <= 10; ++i) {
                // The block's centre is at x = 4.5, and 6 units per second make 0.2 per frame
                // along z. Matrix and centre are both moved, as the body does not keep them in
                // step by itself.
                const Vector3 p(4.5f, 0, 6.0f * kDt * static_cast<float>(i));
                tank->SetMatrix(At(p));
                tank->CollisionObject::SetCenter(p);
                Frame();
            }
            const Vector3 drift = *s->GetPosition() - tank->GetPosition() - offset;
            EXPECT_NEAR(D3DXVec3Length(&drift), 0.0f, 1e-4f);
            EXPECT_NEAR(s->GetVelocity()->z, 6.0f, 1e-3f);
        }
        DeleteAllOrdnance();
        bodies_.clear();
    }
}

TEST_F(OrdnanceFlightTest, AStickyWhoseObjectIsDeletedDropsAsAShell) {
    OrdnanceClass* c = Class("sticky", "tst_stick", {{OrdnanceBulletClass::kPropSpeed, "20"},
                                                     {OrdnanceShellClass::kPropGravity, "0"},
                                                     {OrdnanceClass::kPropLifetime, "20"}});
    Block(2.0f);
    OrdnanceSticky* s = Toss(c);
    for (int i = 0; i < 10 && !s->IsAttached(); ++i) Frame();
    ASSERT_TRUE(s->IsAttached());
    EXPECT_EQ(GetCollisionManager()->GetOrdnanceCount(), 0u);
    // Deletes the object under the charge. The frame that follows is where the charge notices it
    // and lets go. The life of 20 s keeps the fuse from ending the test early.
    bodies_.clear();
    Frame();
    // Free again: a shell on the ordnance list that meets what it falls on, its fuse still burning.
    EXPECT_FALSE(s->IsAttached());
    EXPECT_EQ(s->GetAttachedObject(), nullptr);
    // It had left the list on sticking, so a count of 1 shows that it was put back and can hit
    // things again.
    EXPECT_EQ(GetCollisionManager()->GetOrdnanceCount(), 1u);
    EXPECT_TRUE(s->IsFuseBurning());
    EXPECT_FLOAT_EQ(s->GetShellGravity(), 0.0f);
}

TEST_F(OrdnanceFlightTest, AStickyBouncesWhenNoStickRecordIsLeftAndSticksToTerrainOnlyWithItsBit) {
    MemoryPool* pool = OrdnanceSticky::GetStickPool();
    // Room for a single stick record. The first charge takes it and the second, thrown at the same
    // time along z = 10 at its own block, has to do without.
    ASSERT_TRUE(pool->Reserve(1, sizeof(StickInfo), 0));
    OrdnanceClass* c = Class("sticky", "tst_stick", {{OrdnanceBulletClass::kPropSpeed, "20"},
                                                     {OrdnanceShellClass::kPropGravity, "0"}});
    Block(4.0f);
    Block(4.0f, 10.0f);
    OrdnanceSticky* first = Toss(c);
    OrdnanceSticky* second = Toss(c, Vector3(0, 0, 10));
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_TRUE(first->IsAttached());
    EXPECT_FALSE(second->IsAttached());
    EXPECT_LT(second->GetVelocity()->x, 0.0f);
    // The attached charge holds the one record, so it must be deleted before the pool is released.
    DeleteAllOrdnance();
    pool->Release();
    // Terrain takes it only with bit 31; then it holds no object.
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    for (const char* bit : {"0", "1"}) {
        // The last of the eight keys stands for bit 31. Thrown down from a height of 1 at 10 units
        // per second, the charge meets the ground after about three frames, well within the ten
        // run here.
        OrdnanceClass* t = Class("sticky", bit[0] == '1' ? "tst_ground" : "tst_noground",
                                 {{OrdnanceBulletClass::kPropSpeed, "10"}, {OrdnanceStickyClass::kStickBitKeys[7], bit}});
        OrdnanceSticky* g = Toss(t, Vector3(0, 1, 0), Vector3(0, -1, 0));
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_EQ(g->IsAttached(), bit[0] == '1') << bit;
        // Null in both cases, so IsAttached and not the object pointer tells whether a charge is
        // stuck.
        EXPECT_EQ(g->GetAttachedObject(), nullptr);
        if (bit[0] == '1') {
            EXPECT_TRUE(g->IsFuseBurning());   // the fuse burns from sticking
        }
        DeleteAllOrdnance();
    }
}

TEST_F(OrdnanceFlightTest, AStickyOnAPartItsObjectNoLongerHasKeepsTheFrameItStuckIn) {
    OrdnanceClass* c = Class("sticky", "tst_stick", {{OrdnanceBulletClass::kPropSpeed, "20"},
                                                     {OrdnanceShellClass::kPropGravity, "0"}});
    Body* bunker = Block(2.0f);
    OrdnanceSticky* s = Toss(c);
    for (int i = 0; i < 5 && !s->IsAttached(); ++i) Frame();
    ASSERT_TRUE(s->IsAttached());
    ASSERT_EQ(s->GetAttachedPart(), 0);
    const Vector3 stuck = *s->GetPosition();
    // Destroyed, the building has a model without bodies: the stored world frame holds.
    CollisionModel empty;
    bunker->SetModel(&empty);
    Frame();
    EXPECT_TRUE(s->IsAttached());
    const Vector3 p = *s->GetPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.x, stuck.x, 0.02f);
    // The empty model is a local and goes before the body does, so the body gets its own model
    // back first.
    bunker->SetModel(models_.back().get());
    DeleteAllOrdnance();
}

TEST_F(OrdnanceFlightTest, ABeaconCallsItsStrikesFromAboveAtTheirIntervalAndNoneWithoutAStrikeOrdnance) {
    // Made once for both rounds, with the recorded shots cleared in each. It is found through its
    // name in the property list, so the pointer kept here is just for reading the shots.
    auto* strikes = new RecordingStrikes(HashName("tst_strike_round"));
    for (const bool armed : {true, false}) {
        SCOPED_TRACE(armed);
        std::vector<std::pair<uint32_t, const char*>> props = {
            {OrdnanceBulletClass::kPropSpeed, "20"}, {OrdnanceShellClass::kPropGravity, "0"},
            {OrdnanceClass::kPropLifetime, "1"},     {OrdnanceBeaconClass::kPropStrikeCount, "3"},
            {OrdnanceBeaconClass::kPropStrikeInterval, "0.5"}};
        if (armed) props.push_back({OrdnanceBeaconClass::kPropStrikeOrdnance, "tst_strike_round"});
        OrdnanceClass* c = Class("beacon", armed ? "tst_beacon" : "tst_dud", props);
        Body* post = Block(2.0f);
        auto* b = static_cast<OrdnanceBeacon*>(Toss(c));
        // The unarmed class also asks for 3 strikes, but without a strike ordnance the count
        // starts at 0 and it goes off as a plain charge.
        EXPECT_EQ(b->GetStrikesLeft(), armed ? 3 : 0);
        strikes->shots.clear();
        std::vector<int> strikeFrames;
        for (int f = 0; f < 150 && Ordnance::GetLiveCount() > 0; ++f) {
            const size_t before = strikes->shots.size();
            Frame();
            // Notes the frame in which a shot was asked for. At an interval of 0.5 s neighbouring
            // entries lie 15 frames apart, with a margin of 1 for rounding.
            if (strikes->shots.size() > before) strikeFrames.push_back(f);
        }
        EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
        if (armed) {
            ASSERT_EQ(strikeFrames.size(), 3u);
            EXPECT_NEAR(strikeFrames[1] - strikeFrames[0], 15, 1);   // 0.5 s apart
            EXPECT_NEAR(strikeFrames[2] - strikeFrames[1], 15, 1);
            // From 100 units straight above the beacon, flying down at what it rides.
            const OrdnanceDesc& d = strikes->shots[0];
            EXPECT_NEAR(d.position.y, 100.0f, 0.6f);
            EXPECT_NEAR(d.direction.y, -1.0f, 1e-5f);
            EXPECT_EQ(d.target, post);
            EXPECT_FLOAT_EQ(d.charge, 1.0f);
        } else {
            EXPECT_TRUE(strikeFrames.empty());
        }
        bodies_.clear();
    }
    // A negative strike count is held at 0 when the class is read.
    auto* negative = static_cast<OrdnanceBeaconClass*>(Class("beacon", "tst_neg", {{OrdnanceBeaconClass::kPropStrikeCount, "-3"}}));
    EXPECT_EQ(negative->strikeCount, 0);
}

TEST_F(OrdnanceFlightTest, AHaywireGoneOffOnItsObjectDisablesItAndUnattachedNothing) {
    OrdnanceClass* c = Class("haywire", "tst_haywire", {{OrdnanceBulletClass::kPropSpeed, "20"},
                                                         {OrdnanceShellClass::kPropGravity, "0"},
                                                         {OrdnanceClass::kPropLifetime, "0.5"}});
    EXPECT_FLOAT_EQ(static_cast<OrdnanceHaywireClass*>(c)->disableTime, 10.0f);
    // The charge covers the 2 units in three frames, sticks, and goes off 0.5 s later while still
    // attached. The turret's timer then holds the class default of 10 s.
    Body* turret = Block(2.0f, 0.0f, &CollisionObject::RegisterAsVehicle);
    Body* bystander = Block(-0.5f, 30.0f);
    Toss(c);
    for (int i = 0; i < 60 && Ordnance::GetLiveCount() > 0; ++i) Frame();
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    EXPECT_FLOAT_EQ(turret->GetEffectTimer(), 10.0f);
    // Thrown into the open with its fuse burning from the throw: it goes off in the air, nothing is disabled.
    OrdnanceClass* loose = Class("haywire", "tst_loose", {{OrdnanceBulletClass::kPropSpeed, "20"},
                                                          {OrdnanceShellClass::kPropGravity, "0"},
                                                          {OrdnanceStickyClass::kPropFuseOnContact, "0"},
                                                          {OrdnanceClass::kPropLifetime, "0.5"}});
    // Thrown away from both bodies along z = 20, 10 units from the bystander's line. The fuse runs
    // out in the air with no object attached, so there is nothing to disable.
    Toss(loose, Vector3(0, 0, 20), Vector3(-1, 0, 0));
    for (int i = 0; i < 60 && Ordnance::GetLiveCount() > 0; ++i) Frame();
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    EXPECT_FLOAT_EQ(bystander->GetEffectTimer(), 0.0f);
}

TEST_F(OrdnanceFlightTest, StickMaskKeysSetAndClearTheirBitsAndAllOrNone) {
    auto* c = static_cast<OrdnanceStickyClass*>(Class("sticky", "tst_mask", {{OrdnanceStickyClass::kPropStickAll, "0"},
                                                                             {OrdnanceStickyClass::kStickBitKeys[0], "1"},
                                                                             {OrdnanceStickyClass::kStickBitKeys[7], "1"}}));
    // The first property empties the mask, then keys 0 and 7 set bits 0 and 31. Taken in another
    // order, stick-all would wipe out the single bits.
    EXPECT_EQ(c->stickMask, 0x80000001u);
    auto* d = static_cast<OrdnanceStickyClass*>(Class("sticky", "tst_mask2", {{OrdnanceStickyClass::kStickBitKeys[6], "0"}}));
    // The mask starts with all bits set, so a class that names one key set to 0 loses just that
    // one: bit 6 is 0x40, which leaves 0xBF in the low byte.
    EXPECT_EQ(d->stickMask, 0xFFFFFFBFu);
    // A class with no properties of its own, based on the one above. It takes over the parent's
    // mask and not the all-set default.
    ASSERT_TRUE(ReadClass("ordc", "tst_mask", "tst_mask_child", Props{}));
    auto* child = static_cast<OrdnanceStickyClass*>(FindOrdnanceClass(HashName("tst_mask_child")));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->stickMask, 0x80000001u);
    EXPECT_EQ(child->fuseOnContact, 1);
}

}  // namespace

// Bullet lights: red-orange fading to blue between ages 0.1 and 0.3.
constexpr uint32_t kOrange = 0xFFFF8000u;   // bytes blue, green, red, alpha
// The property text gives red, green, blue, alpha, while the packed value has alpha in the top
// byte and blue in the lowest. So 0 0 255 255 becomes FF0000FF.
constexpr uint32_t kBlue = 0xFF0000FFu;
using PropList = std::vector<std::pair<uint32_t, const char*>>;
// The fade begins at age 0.1 s and takes 0.2 s, so the colour is the first one until 0.1, the
// faded one from 0.3, and a mix in between.
const PropList kLightProps = {{OrdnanceBulletClass::kPropLightColour, "255 128 0 255"},
                           {OrdnanceBulletClass::kPropLightFadedColour, "0 0 255 255"},
                           {OrdnanceBulletClass::kPropLightRadius, "2"},
                           {OrdnanceBulletClass::kPropLightFades, "1"},
                           {OrdnanceClass::kPropFalloffStart, "0.1"},
                           {OrdnanceClass::kPropFalloffLength, "0.2"}};

TEST_F(OrdnanceFlightTest, ABulletsLightFollowsItFadesWithAgeAndGoesWithIt) {
    OrdnanceClass* c = Class("bullet", "tst_glowing", kLightProps);
    auto* b = static_cast<OrdnanceBullet*>(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))));
    ASSERT_NE(b, nullptr);
    const EntityLight* light = b->GetLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(EntityLight::GetLiveCount(), 1);
    EXPECT_TRUE(light->IsActive());
    ASSERT_NE(light->GetRenderLight(), nullptr);   // it lights the scene
    EXPECT_TRUE(light->GetRenderLight()->IsActive());
    // A name of 0 marks a light made from the bullet's own colour and radius, without a light
    // class.
    EXPECT_EQ(light->GetClassName(), 0u);
    EXPECT_FLOAT_EQ(light->GetRange(), 2.0f);
    EXPECT_EQ(light->GetColor(), kOrange);
    EXPECT_FLOAT_EQ(light->GetPosition().x, 0.0f);
    Frame();
    EXPECT_NEAR(light->GetPosition().x, 2.5f, 1e-4f);   // between the last two positions
    EXPECT_EQ(light->GetColor(), kOrange);
    for (int i = 1; i < 6; ++i) Frame();                 // age 0.2: halfway
    // At age 0.2 the fade is (0.2 - 0.1) / 0.2 = half done. Red falls from 255 to about 128 while
    // blue rises from 0 to about 128, and alpha stays full.
    EXPECT_NEAR(static_cast<int>((light->GetColor() >> 16) & 0xFFu), 128, 1);
    EXPECT_NEAR(static_cast<int>(light->GetColor() & 0xFFu), 128, 1);
    EXPECT_EQ(light->GetColor() >> 24, 0xFFu);
    for (int i = 0; i < 6; ++i) Frame();                 // past 0.3
    EXPECT_EQ(light->GetColor(), kBlue);
    EXPECT_GT(FlyOut(), 0);
    // The light is deleted with the bullet, so the light pointer is stale from here and just the
    // count is read.
    EXPECT_EQ(EntityLight::GetLiveCount(), 0);
}

TEST_F(OrdnanceFlightTest, AHitPutsTheLightHalfAUnitOffTheSurface) {
    PropList props = kLightProps;
    // The fade-out keeps the bolt alive after it hits. Without it the bolt and its light would be
    // gone before the position could be read.
    props.push_back({OrdnanceLaserClass::kPropFadeOutTime, "0.5"});
    OrdnanceClass* c = Class("laser", "tst_glowbolt", props);
    Wall(30.0f);
    auto* bolt = static_cast<OrdnanceLaser*>(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))));
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(bolt->GetLight(), nullptr);
    for (int i = 0; i < 20 && !bolt->IsStopped(); ++i) Frame();
    ASSERT_TRUE(bolt->IsStopped());   // a fading bolt keeps its light where it hit
    // The wall's face is at x = 30 and its normal points back along -x, so half a unit off the
    // surface is 29.5.
    EXPECT_NEAR(bolt->GetLight()->GetPosition().x, 29.5f, 1e-3f);
    EXPECT_NEAR(bolt->GetLight()->GetPosition().y, 0.0f, 1e-3f);
    EXPECT_GT(FlyOut(), 0);
    EXPECT_EQ(EntityLight::GetLiveCount(), 0);
}

TEST_F(OrdnanceFlightTest, ALightComesFromTheClassOnlyWhereEffectsAreShown) {
    struct Case {
        const char* name;
        PropList props;
        bool dedicatedHost;
        bool lit;
        uint32_t lightClass;
        float range;
        uint32_t colour;
    };
    // The rows tell what makes a light: a light class is enough and brings default range and
    // colour, a colour with its radius is enough too, but a radius alone is not. The last row has
    // the full light properties and stays dark because it runs as a dedicated host.
    const Case cases[] = {
        {"tst_classlit", {{OrdnanceBulletClass::kPropLightClass, "tst_glow"},
                          {OrdnanceBulletClass::kPropLightRadius, "3"},
                          {OrdnanceBulletClass::kPropLightColour, "255 128 0 255"}},
         false, true, HashName("tst_glow"), 3.0f, kOrange},
        {"tst_classonly", {{OrdnanceBulletClass::kPropLightClass, "tst_glow"}},
         false, true, HashName("tst_glow"), EntityLight::kDefaultRange, EntityLight::kWhite},
        {"tst_nocolour", {{OrdnanceBulletClass::kPropLightRadius, "3"}}, false, false, 0, 0.0f, 0},
        {"tst_nolight", PropList{}, false, false, 0, 0.0f, 0},
        {"tst_hostlit", kLightProps, true, false, 0, 0.0f, 0},
    };
    // Starts from empty tables, so that the light class found by name is the one made here. They
    // are cleared again at the end, while the two local classes still exist.
    ClearLightAndHologramTables();
    EntityLightClass lightRoot(HashName("light"));
    std::unique_ptr<EntityClass> glow(lightRoot.CreateDerivedClass(HashName("tst_glow")));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Sets the four flags in each row, also to false, so that a row does not depend on the one
        // before it.
        SetNetGamePending(k.dedicatedHost);
        SetNetGameActive(k.dedicatedHost);
        NetSetAmHost(k.dedicatedHost);
        SetDedicated(k.dedicatedHost);
        OrdnanceClass* c = Class("bullet", k.name, k.props);
        auto* b = static_cast<OrdnanceBullet*>(c->CreateOrdnance(Shot(Vector3(0, 0, 0), Vector3(1, 0, 0))));
        ASSERT_NE(b, nullptr);
        const EntityLight* light = b->GetLight();
        ASSERT_EQ(light != nullptr, k.lit);
        if (light != nullptr) {
            EXPECT_TRUE(light->IsActive());
            EXPECT_EQ(light->GetClassName(), k.lightClass);
            EXPECT_FLOAT_EQ(light->GetRange(), k.range);
            EXPECT_EQ(light->GetColor(), k.colour);
        }
        DeleteAllOrdnance();
        EXPECT_EQ(EntityLight::GetLiveCount(), 0);
    }
    ClearLightAndHologramTables();
    // The flags are global and the last row left them at dedicated host. Later tests would show no
    // lights if they stayed that way.
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetSetAmHost(false);
    SetDedicated(false);
}
