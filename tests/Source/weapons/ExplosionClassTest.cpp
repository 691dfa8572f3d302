// Explosion classes from "expc" chunks through the level reader, and
// Explode in a small world: sound, effect or splash, flash, debris, damage
// and push shielded by walls and terrain, the owner and items spared, and the
// first view's shake.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "WeaponTestFixture.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/collision/CollisionWorldHelpers.h"
#include "Source/world/TerrainFixture.h"
#include "Source/objects/TestControllable.h"
#include "Graphics/scene/WaterData.h"
#include "Source/collision/ChunkCluster.h"
#include "Source/collision/ChunkClusterManager.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ChaseCamera.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/FishParticleManager.h"
#include "Source/effects/FishParticles.h"
#include "Source/effects/LightFlash.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/WaterEffect.h"
#include "Source/objects/GameModel.h"
#include "Source/world/EntityTerrain.h"
#include "base/RandomGenerator.h"
#include "base/ThreadScheduler.h"
#include "support/TestRedModels.h"

namespace {

using namespace weapon_test;

// Builds explosion classes by writing "expc" chunks and sending them through the level reader,
// then sets them off and checks what the world recorded. Blast makes a class and Place puts a
// target into the collision world; Explode, DamageAndPush and ThrowDebris then act on global
// managers for sounds, effects, flashes, fish, debris and cameras. Those managers and their
// records outlive a single test, so the fixture resets them before each one and empties them
// afterwards. Tests that cannot reset a counter compare it with its value before the blast.
constexpr uint32_t kDamage = HashName("damage");

// A game object that records the blasts that push it.
class Target : public PlainObject {
public:
    explicit Target(GameObjectClass* cls) : PlainObject(cls, EntityDesc()) {}
    // Records the call and does not move the object, so a target keeps its place for a second
    // blast in the same test.
    void ApplyBlastPush(const Vector3& point, float inner, float outer, float strength, bool set) override {
        ++pushes;
        // Packed into one vector so that a test can compare the four values at once; of the point
        // only x is kept.
        lastPush = {point.x, inner, outer, strength};
        lastSet = set;
    }
    int pushes = 0;
    std::vector<float> lastPush;
    // Starts true so that a later false can only come from a recorded push.
    bool lastSet = true;
};

// Answers to the "EntityMine" type as well as its own. Registered as an item, it is still hit by a
// blast that spares a plain item, which shows that the kind of object decides and not the
// registration alone.
class Mine : public Target {
public:
    using Target::Target;
    bool IsKindOf(uint32_t typeId) const override { return typeId == HashName("EntityMine") || Target::IsKindOf(typeId); }
};

// The world each test runs in: collision bounds, a debris manager, one kind of fish and a fixed
// view. It owns what the tests place, so the pointers handed out by Place stay valid until
// TearDown or until a test erases the object.
class ExplosionTest : public WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        // The collision manager comes before anything that registers with it, and a failure here
        // ends the set-up.
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
        CreateChunkClusterManager();
        LightFlash::ResetRecord();
        // Destroyed before it is created, so fish left by an earlier test cannot be counted in
        // this one.
        DestroyFishParticles();
        CreateFishParticles();
        // One fish type is set up so that the splash test has something to scatter.
        SetNumFishTypes(1);
        SetFishType(0, 0.5f, HashName("tst_fish"));
        WaterEffect::ResetRequests();
        LookAtOrigin();
    }
    void TearDown() override {
        // Comes first because the view target can be a seat that lived on the test's stack and is
        // already gone by now.
        GetCameraManager()->SetViewTarget(nullptr, 0);
        // Objects and walls go while the collision manager they registered with still exists. The
        // walls go before the models, since each wall was given a bare pointer to its model.
        objects_.clear();
        statics_.clear();
        models_.clear();
        DestroyAllEffects();
        DestroyFishParticles();
        ClearAllThreadSchedules();
        GetLightFlashPool().Release();
        DestroyChunkClusterManager();
        ClearGameModelTable();
        ClearCollisionPrimitiveTable();
        UnloadTerrainData();
        FreeWater();
        DestroyCollisionManager();
        WeaponClassTest::TearDown();
    }

    // View 0 looks along +z at the origin from 15 m.
    static void LookAtOrigin() {
        ViewCamera* view = GetCameraManager()->GetViewCamera(0);
        view->matrix = At(Vector3(0, 2, -15));
        // The new pose has to be passed on after the matrix is set, as the view tests depend on
        // what this camera sees: a blast at z = -300 is behind it.
        SyncRenderCamera(*view);
    }
    // Writes a class derived from "explosion", reads it as a level and looks it up by the hash of
    // its name. A function that returns a value cannot use ASSERT, so it may return null, and
    // callers assert the pointer before they use it.
    ExplosionClass* Blast(const char* name, Props props) {
        EXPECT_TRUE(ReadClass("expc", "explosion", name, props));
        ExplosionClass* c = FindExplosionClass(HashName(name));
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Puts a target of the chosen kind at `p` and registers it through the member function `reg`,
    // by default as a unit. The fixture keeps ownership; the returned pointer is only borrowed.
    template <class Kind = Target>
    Kind* Place(const Vector3& p, int32_t team = 2, bool (CollisionObject::*reg)() = &CollisionObject::RegisterAsUnit) {
        auto o = std::make_unique<Kind>(cls.get());
        o->SetTeam(team);
        o->SetMatrix(At(p));
        // Registered after the matrix is set, so that the collision world takes the object in at
        // its real place.
        EXPECT_TRUE((o.get()->*reg)());
        // Taken before the move, which leaves `o` empty.
        Kind* raw = o.get();
        objects_.push_back(std::move(o));
        return raw;
    }
    // A static wall (a shot-blocking box) at x = `x`.
    void Wall(float x) {
        models_.push_back(collision_test::BoxModel(Vector3(0.2f, 4.0f, 4.0f)));
        statics_.push_back(std::make_unique<collision_test::Placed>(models_.back().get(), Vector3(x, 0, 0), 4.5f));
        ASSERT_TRUE(statics_.back()->RegisterAsStatic());
    }

    std::vector<std::unique_ptr<Target>> objects_;
    std::vector<std::unique_ptr<CollisionModel>> models_;
    // Declared after the models, so that even without TearDown the walls would be destroyed before
    // the models they point to.
    std::vector<std::unique_ptr<collision_test::Placed>> statics_;
};

TEST_F(ExplosionTest, TheReaderTakesEveryKindOfLineAndKeepsBadOnesOut) {
    // Has to exist before the class is read: effect names are looked up during reading, and an
    // unknown one becomes a null entry.
    OvEffectClass boom(HashName("tst_boom"));
    ExplosionClass* c = Blast("tst_blast", {
        {kDamage, "120"},
        {HashName("personscale"), "0.5"},
        {0x338A07CDu, "2"},                      // robot units (by hash)
        {HashName("buildingscale"), "3"},
        {0xD0545C72u, "0.25"},                   // the shield multiplier
        {ExplosionClass::kPropDamageRadius, "5"},
        {ExplosionClass::kPropPushRadius, "inf"},   // no finite number: left at 0
        {ExplosionClass::kPropDamagesOwner, "0"},
        {ExplosionClass::kPropFlashColour, "10 20 30"},
        {ExplosionClass::kPropChunkCount, "25"},
        {ExplosionClass::kPropEffect, "tst_boom"},
        {ExplosionClass::kPropEffect, "no_such_effect"},   // counts, as a null entry
        {ExplosionClass::kPropEffect, ""},                 // ignored
        {ExplosionClass::kPropShieldEffect, ""},
    });
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetBase(), FindExplosionClass(HashName("explosion")));
    EXPECT_FLOAT_EQ(c->damage.amount, 120.0f);
    // The person line sets entry 0 and the robot line entry 2, while the single building line sets
    // the three entries 4 to 6. Entries 1, 3 and 7 got no line and keep the default of 1.
    EXPECT_FLOAT_EQ(c->damage.categoryMultipliers[0], 0.5f);
    EXPECT_FLOAT_EQ(c->damage.categoryMultipliers[1], 1.0f);
    EXPECT_FLOAT_EQ(c->damage.categoryMultipliers[2], 2.0f);
    EXPECT_FLOAT_EQ(c->damage.categoryMultipliers[3], 1.0f);
    for (int i = 4; i < 7; ++i) EXPECT_FLOAT_EQ(c->damage.categoryMultipliers[i], 3.0f);
    EXPECT_FLOAT_EQ(c->damage.categoryMultipliers[7], 1.0f);
    EXPECT_FLOAT_EQ(c->damage.shieldMultiplier, 0.25f);
    EXPECT_FLOAT_EQ(c->damageRadius, 5.0f);
    EXPECT_FLOAT_EQ(c->pushRadius, 0.0f);
    // Compares the whole flag word: the "0" line cleared the owner flag, and the one flag left is
    // on by default, as no line above mentions it.
    EXPECT_EQ(c->flags, ExplosionClassData::kPushesOnlyDead);
    // Colours are written red, green, blue but stored blue, green, red, alpha, so "10 20 30" turns
    // into 30, 20, 10. With three values alpha is 255.
    const uint8_t flash[4] = {30, 20, 10, 255};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->flashColour[i], flash[i]) << i;
    EXPECT_EQ(c->chunkCount, 25);
    EXPECT_EQ(c->effectCount, 2);
    EXPECT_EQ(c->effects[0], &boom);
    // The null entry keeps its slot and its count, so code that picks from the list must be ready
    // for null.
    EXPECT_EQ(c->effects[1], nullptr);
    EXPECT_EQ(c->shieldEffect, 0u);
    // Defaults of what no line set.
    EXPECT_FLOAT_EQ(c->shakeDuration, 0.5f);
    EXPECT_FLOAT_EQ(c->visibilityRadius, 60.0f);
    EXPECT_FLOAT_EQ(c->chunkSpeedMin, -1.0f);

    // Four values scale by the fourth; more than five effects and three trails are refused.
    ExplosionClass* d = Blast("tst_blast_derived", {{ExplosionClass::kPropFlashColour, "100 50 200 128"}});
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->damage.amount, 0.0f);   // derived from "explosion", not from tst_blast
    // Integer division cuts the fraction off: 200 * 128 / 255 is 100, 50 gives 25 and 100 gives
    // 50. The fourth value is used up as the scale, and the stored alpha stays 255.
    const uint8_t scaled[4] = {200 * 128 / 255, 50 * 128 / 255, 100 * 128 / 255, 255};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d->flashColour[i], scaled[i]) << i;
    // Properties can also be set on a class that is already loaded. The sixth effect is dropped
    // and the first five stay.
    for (int i = 0; i < 6; ++i) d->SetProperty(ExplosionClass::kPropEffect, "tst_boom");
    EXPECT_EQ(d->effectCount, 5);
    for (int i = 0; i < 4; ++i) d->SetProperty(ExplosionClass::kPropChunkTrailEffect, "trail");
    EXPECT_EQ(d->trailEffectCount, 3);
    // The lists restart even though the model is unknown, so trail lines only count when they
    // follow the geometry line they belong to.
    d->SetProperty(ExplosionClass::kPropChunkGeometry, "no_model");   // restarts the trail lists
    EXPECT_EQ(d->trailEffectCount, 0);
}

TEST_F(ExplosionTest, DerivedClassesCopyTheirBaseAndTheFirstDefinitionWins) {
    // The chunks go into one level because their order is the point: a base must be read before
    // the class that names it, and the second "tst_big" must find the first already there.
    ChunkWriter w;
    w.Begin("ucfb");
    ClassChunk(w, "expc", "explosion", "tst_big", {{kDamage, "300"}, {ExplosionClass::kPropShakeRadius, "20"}});
    ClassChunk(w, "expc", "tst_big", "tst_bigger", {{ExplosionClass::kPropDamageRadius, "9"}});
    ClassChunk(w, "expc", "explosion", "tst_big", {{kDamage, "1"}});   // a second definition
    // A TYPE without a class to derive from, and a PROP before any TYPE: the rest of each chunk is skipped.
    ClassChunk(w, "expc", "no_such_base", "tst_orphan", {{kDamage, "5"}});
    // Written out by hand, since this chunk needs its PROP ahead of BASE and TYPE.
    w.Begin("expc");
    w.HashTextChunk("PROP", kDamage, "5");
    w.StringChunk("BASE", "explosion");
    w.StringChunk("TYPE", "tst_after_stray_prop");
    w.End();
    w.End();
    // Faulty class chunks are skipped one by one and do not make the level fail, so the good
    // classes around them still load.
    ASSERT_TRUE(ReadLevel(w));
    ExplosionClass* big = FindExplosionClass(HashName("tst_big"));
    ExplosionClass* bigger = FindExplosionClass(HashName("tst_bigger"));
    ASSERT_NE(big, nullptr);
    ASSERT_NE(bigger, nullptr);
    EXPECT_FLOAT_EQ(big->damage.amount, 300.0f);
    EXPECT_FLOAT_EQ(bigger->damage.amount, 300.0f);
    EXPECT_FLOAT_EQ(bigger->shakeRadius, 20.0f);
    EXPECT_FLOAT_EQ(bigger->damageRadius, 9.0f);
    // The derived class works on its own copy: the radius of 9 set there must not show in its
    // base.
    EXPECT_FLOAT_EQ(big->damageRadius, 0.0f);
    EXPECT_EQ(FindExplosionClass(HashName("tst_orphan")), nullptr);
    EXPECT_EQ(FindExplosionClass(HashName("tst_after_stray_prop")), nullptr);
    // The two classes made here and the built-in "explosion"; neither the duplicate nor the
    // skipped chunks add one.
    EXPECT_EQ(CountExplosionClasses(), 3u);
}

TEST_F(ExplosionTest, EveryExplosionDrawsOnceAndPlaysItsSound) {
    GameSoundScope sound;
    sound.Define({{"tst_bang"}});
    ExplosionClass* c = Blast("tst_quiet", {{ExplosionClass::kPropSound, "tst_bang"}});
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->effectCount, 0);
    // A copy of the shared generator, moved on by one float, gives the state to expect after the
    // blast. It is taken after the class is read, so that only Explode's own draws count. The
    // class has no effects, which shows that the draw does not depend on having one to choose.
    RandomGenerator expected = g_GameRandom;
    expected.NextFloat();
    // The play count runs on from test to test, so only the difference is checked.
    const uint32_t plays = SoundRef::GetPlayCount();
    DamageOwner owner;
    c->Explode(Vector3(0, 0, 0), owner);
    EXPECT_EQ(g_GameRandom.GetState(), expected.GetState());
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_bang"));
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 0);
    EXPECT_EQ(LightFlash::GetRecord().made, 0u);
}

TEST_F(ExplosionTest, InViewTheEffectAndTheFlashShowAtTheBlast) {
    GameSoundScope sound;
    sound.Define({{"tst_hiss"}});
    OvEffectClass boom(HashName("tst_boom"));
    ExplosionClass* c = Blast("tst_flash", {{ExplosionClass::kPropEffect, "tst_boom"},
                                            {ExplosionClass::kPropFlashColour, "10 20 30"},
                                            {ExplosionClass::kPropFlashRadius, "2"},
                                            {ExplosionClass::kPropFlashDuration, "0.4"}});
    ASSERT_NE(c, nullptr);
    DamageOwner owner;
    c->Explode(Vector3(1, 0, 2), owner);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 1);
    // A reference to the live record, so the check after the second blast sees a flash made by it,
    // too.
    const LightFlash::Record& flash = LightFlash::GetRecord();
    ASSERT_EQ(flash.made, 1u);
    EXPECT_FLOAT_EQ(flash.duration, 0.4f);
    // Centre and radius. For a blast at (1, 0, 2) with flash radius 2, the sphere sits 3 higher
    // and has a radius of 6.
    const float sphere[4] = {1.0f, 3.0f, 2.0f, 6.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(flash.sphere[i], sphere[i]) << i;
    // The class colour 10 20 30 comes out much brighter. The numbers fit a factor of 20 capped at
    // 255: red 10 gives 200, while green 20 and blue 30 would give 400 and 600 and stop at 255.
    EXPECT_EQ(flash.colour, 0xFFC8FFFFu);   // bytes B, G, R, A: 255, 255, 200, 255

    // Out of every view: neither effect nor flash; an emitter's own sound plays instead.
    boom.SetKind(OvEffectClass::kParticleEmitter);
    // The class holds a pointer to this effect, so changes made after reading take effect at the
    // next blast.
    boom.GetSound().SetFromName("tst_hiss");
    c->Explode(Vector3(0, 0, -300), owner);
    // Still the effect of the first blast; the second added none.
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 1);
    EXPECT_EQ(flash.made, 1u);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_hiss"));
}

TEST_F(ExplosionTest, AtTheWaterSurfaceItSplashesAndScattersFish) {
    GameSoundScope sound;
    sound.Define({{"tst_plop"}});
    ASSERT_TRUE(LoadWaterOnly(0.0f));
    float h = 0.0f;
    // The blasts below are placed relative to the height the water reports, so the test does not
    // rest on the value it was loaded with.
    ASSERT_TRUE(GetWaterHeightAt(Vector3(0, 0, 0), &h));
    OvEffectClass boom(HashName("tst_boom"));
    ExplosionClass* c = Blast("tst_depth", {{ExplosionClass::kPropEffect, "tst_boom"},
                                            {ExplosionClass::kPropDamageRadius, "6"},
                                            {ExplosionClass::kPropWaterSplash, "tst_splash"},
                                            {ExplosionClass::kPropFlashRadius, "2"},
                                            {ExplosionClass::kPropFlashDuration, "0.4"}});
    ASSERT_NE(c, nullptr);
    DamageOwner owner;
    // 0.3 above the surface still counts as a water blast, while 0.5 further down counts as air,
    // so the limit lies between the two.
    c->Explode(Vector3(0, h + 0.3f, 0), owner);
    // int(min(3, 8)) + 1 stunned fish within min(3, 4) of the blast, rising.
    ASSERT_EQ(CountActiveFish(), 4);
    for (int i = 0; i < FishParticleManager::kSlots; ++i) {
        const FishParticle& f = FishParticleManager::Get()->Slot(i);
        // Unused slots hold no fish to check. The count asserted above makes sure that the loop
        // meets four active ones.
        if (!f.IsActive()) continue;
        EXPECT_EQ(f.GetMode(), FishParticle::Stunned);
        EXPECT_TRUE(f.IsRising());
        const Vector3 d = f.GetShown().Row(3) - Vector3(0, h + 0.3f, 0);
        // Compares squared distances: 9 is the allowed 3 m squared, with a little room for
        // rounding.
        EXPECT_LE(Dot(d, d), 9.0f + 1e-3f);
    }
    EXPECT_EQ(WaterEffect::GetRequests().count, 1u);
    EXPECT_EQ(WaterEffect::GetRequests().lastClass, HashName("tst_splash"));
    // The splash takes the place of the effect and the flash; it does not come on top of them.
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 0);
    EXPECT_EQ(LightFlash::GetRecord().made, 0u);

    // Without a damage radius it shows nothing at all, but it is heard.
    c->damageRadius = 0.0f;
    // The sound is only set now, so hearing it proves that this blast played it although it showed
    // nothing.
    c->sound.SetFromName("tst_plop");
    c->Explode(Vector3(0, h, 0), owner);
    EXPECT_EQ(CountActiveFish(), 4) << "no more fish";
    EXPECT_EQ(WaterEffect::GetRequests().count, 1u);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_plop"));

    // Higher up it is an explosion in the air again.
    c->Explode(Vector3(0, h + 0.5f, 0), owner);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 1);
    EXPECT_EQ(LightFlash::GetRecord().made, 1u);
}

TEST_F(ExplosionTest, DebrisTakesAtMostTenSlotsAndNeverGoesNonFinite) {
    // The name must be set before the model is added, because the class finds it by the hash of
    // its name. The table keeps this object's address, as the check on each piece's geometry
    // shows.
    GameModel chunkModel;
    chunkModel.name = HashName("tst_chunk");
    // A piece needs a body with a size: the model's box gives its sphere.
    chunkModel.firstModel = LoadTestRedModel("tst_chunk", Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    ASSERT_TRUE(AddGameModel(&chunkModel));
    ExplosionClass* c = Blast("tst_debris", {{ExplosionClass::kPropChunkCount, "25"},
                                             {ExplosionClass::kPropChunkGeometry, "tst_chunk"},
                                             {ExplosionClass::kPropChunkStartOffset, "0.5"}});
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->chunk.geometry, nullptr);
    // No level body was adopted for this model, so the class has to make one; without a body there
    // would be nothing to throw.
    ASSERT_NE(c->chunk.body, nullptr);   // a sphere made for the model
    // 25 pieces are asked for and 10 thrown, as one throw fills a single cluster and does not
    // spill over into a second.
    EXPECT_EQ(c->ThrowDebris(Vector3(0, 1, 0), false), 10);
    // No speed range and no push radius: speed 0, thrown every way; the pieces stay at the point.
    EXPECT_EQ(c->ThrowDebris(Vector3(4, 1, 0), true), 10);
    int full = 0;
    for (int k = 0; k < ChunkClusterManager::kClusters; ++k) {
        const ChunkCluster& cluster = ChunkClusterManager::GetCurrent()->GetCluster(k);
        // Clusters no throw has used stay empty and are passed over.
        if (cluster.CountActiveChunks() == 0) continue;
        ++full;
        EXPECT_EQ(cluster.CountActiveChunks(), ChunkCluster::kSlots);
        for (int s = 0; s < ChunkCluster::kSlots; ++s) {
            // With speed 0 there is no direction of flight. Dividing by that zero length would put
            // NaN into the placement, which is why each of its 16 numbers is checked.
            const ChunkSpawn& spawn = cluster.GetChunk(s).GetSpawn();
            EXPECT_EQ(spawn.explosionDebris, 1);
            EXPECT_EQ(spawn.geometry, &chunkModel);
            for (int r = 0; r < 4; ++r)
                for (int col = 0; col < 4; ++col) EXPECT_TRUE(std::isfinite(spawn.placement.m[r][col]));
        }
    }
    // One cluster for each of the two throws: the second takes a fresh one and leaves the pieces
    // of the first alone.
    EXPECT_EQ(full, 2);
    // TearDown clears the table of game models but not this one, so the test that loaded a model
    // clears it itself.
    ClearModelTable();
}

TEST_F(ExplosionTest, ChunkGeometryTakesALoneLevelBodyElseASphereAboutTheModel) {
    GameModel chunkModel;
    chunkModel.name = HashName("tst_chunk");
    ASSERT_TRUE(AddGameModel(&chunkModel));
    // Makes a new body on each call. Nothing here deletes it, because the table it is handed to
    // adopts it.
    auto body = [] {
        CollisionPrimitive sphere;
        sphere.SetSphere(0.5f);
        return new CollisionBodyPrimitive(0, Matrix4::Identity(), 0, sphere);
    };
    CollisionBodyPrimitive* lone = body();
    // Level bodies are found under the model's name with a number behind it. "tst_chunk0" without
    // a "tst_chunk1" is a lone body and is used as it is.
    ASSERT_TRUE(AdoptCollisionPrimitive(HashName("tst_chunk0"), lone));
    ExplosionClass* c = Blast("tst_lone", {{ExplosionClass::kPropChunkGeometry, "tst_chunk"}});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->chunk.body, lone);
    // With a second body the name is a set: the class makes its own sphere.
    ASSERT_TRUE(AdoptCollisionPrimitive(HashName("tst_chunk1"), body()));
    // The body is chosen when the geometry line is read, so the line has to be set again before
    // the second body can make a difference.
    c->SetProperty(ExplosionClass::kPropChunkGeometry, "tst_chunk");
    ASSERT_NE(c->chunk.body, nullptr);
    EXPECT_NE(c->chunk.body, lone);
    // Neither a model nor a body: no debris geometry, and nothing is thrown.
    c->SetProperty(ExplosionClass::kPropChunkGeometry, "no_model");
    EXPECT_EQ(c->chunk.geometry, nullptr);
    // An unknown name clears both pointers, so nothing of the geometry set before it stays behind.
    EXPECT_EQ(c->chunk.body, nullptr);
}

TEST_F(ExplosionTest, DamageAndPushReachWhatWallsAndRidgesDoNotShield) {
    // A ridge 6 m high at x = -8; a wall along x from -4 to 4 at z = 1.5.
    ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, [](float x, float) { return x < -6.5f && x > -9.5f ? 6.0f : 0.0f; }));
    EntityTerrain terrain;
    // Pushing only the dead is on by default and would leave these living targets without a push,
    // so it is turned off.
    ExplosionClass* c = Blast("tst_grenade_blast", {{kDamage, "120"},
                                                    {ExplosionClass::kPropDamageRadius, "5"},
                                                    {ExplosionClass::kPropPushRadius, "6"},
                                                    {ExplosionClass::kPropPushStrength, "6"},
                                                    {ExplosionClass::kPropPushesOnlyDead, "0"}});
    ASSERT_NE(c, nullptr);
    Target* near = Place(Vector3(2, 1, 0));
    // 2.5 m from the blast and well within both radii; only the wall at z = 1.5 keeps it whole.
    Target* walled = Place(Vector3(0, 1, 2.5f));
    Target* item = Place(Vector3(-2, 1, 0), 2, &CollisionObject::RegisterAsItem);
    Mine* mine = Place<Mine>(Vector3(0, 1, -2), 2, &CollisionObject::RegisterAsItem);
    Target* ridged = Place(Vector3(-11, 1, 0));
    models_.push_back(collision_test::BoxModel(Vector3(4.0f, 4.0f, 0.2f)));
    statics_.push_back(std::make_unique<collision_test::Placed>(models_.back().get(), Vector3(0, 1, 1.5f), 4.5f));
    ASSERT_TRUE(statics_.back()->RegisterAsStatic());

    DamageOwner owner(nullptr, nullptr, 1, c, nullptr);
    // The result counts the objects reached, not those in range: the walled target and the plain
    // item are near enough but not counted.
    EXPECT_EQ(c->DamageAndPush(Vector3(0, 1, 0), owner), 2);   // near and the mine
    const float share = ComputeAreaDamageFactor(near, 2.0f, 0.0f, 5.0f);
    // Guards the next check, which would also hold if the share were 0 and nothing had been hurt.
    EXPECT_GT(share, 0.5f);
    EXPECT_NEAR(near->GetHealth(), 100.0f - 120.0f * share, 1e-3f);
    EXPECT_EQ(near->pushes, 1);
    // Point x, inner radius, outer radius and strength. The full strength of 6 is handed over at 2
    // m, so any weakening with distance is left to the object pushed.
    EXPECT_EQ(near->lastPush, (std::vector<float>{0.0f, 0.0f, 6.0f, 6.0f}));
    EXPECT_FALSE(near->lastSet);
    EXPECT_FLOAT_EQ(walled->GetHealth(), 100.0f);
    EXPECT_EQ(walled->pushes, 0);
    EXPECT_FLOAT_EQ(item->GetHealth(), 100.0f);
    EXPECT_EQ(item->pushes, 0);
    EXPECT_LT(mine->GetHealth(), 100.0f);

    // West of the wall: the object beyond the ridge is shielded, even inside the inner radius.
    c->damageInnerRadius = c->damageRadius = c->pushRadius = 8.0f;
    // With inner and outer radius both 8 there is no falloff to hide behind: the ridged target at
    // 7 m would take the full damage without the ridge. The line to the walled one crosses z = 1.5
    // at x = -4 + 0.6 * 4 = -1.6, still inside the wall. Near is already hurt, so its health is
    // compared with this value.
    const float nearBefore = near->GetHealth();
    EXPECT_EQ(c->DamageAndPush(Vector3(-4, 1, 0), owner), 2);   // near (6 m) and the mine
    EXPECT_FLOAT_EQ(ridged->GetHealth(), 100.0f);
    EXPECT_EQ(ridged->pushes, 0);
    EXPECT_FLOAT_EQ(walled->GetHealth(), 100.0f);
    EXPECT_LT(near->GetHealth(), nearBefore);
}

TEST_F(ExplosionTest, WithoutDamagesOwnerTheOwnersVehicleIsSpared) {
    ExplosionClass* c = Blast("tst_selfless", {{kDamage, "50"},
                                               {ExplosionClass::kPropDamageRadius, "5"},
                                               {ExplosionClass::kPropDamagesOwner, "0"}});
    ASSERT_NE(c, nullptr);
    // The two targets stand 1 m from the blast on opposite sides, so distance cannot explain why
    // only one is hurt.
    Target* vehicle = Place(Vector3(1, 0, 0), 1);
    Target* other = Place(Vector3(-1, 0, 0), 2);
    DamageOwner owner(nullptr, vehicle, 1, c, nullptr);
    c->Explode(Vector3(0, 0, 0), owner);
    EXPECT_FLOAT_EQ(vehicle->GetHealth(), 100.0f);
    EXPECT_LT(other->GetHealth(), 100.0f);
    // A stale owner is cleared in the caller's record; then nothing is spared.
    DamageOwner stale(nullptr, vehicle, 1, c, nullptr);
    // The vehicle was placed first and is therefore the first element. Erasing it destroys the
    // object, and `vehicle` must not be used from here on.
    objects_.erase(objects_.begin());
    c->Explode(Vector3(0, 0, 0), stale);
    // Explode changes the record it is given: both the pointer and the handle are cleared, so the
    // caller does not keep a dangling owner.
    EXPECT_EQ(stale.object, nullptr);
    EXPECT_EQ(stale.handleId, 0u);
}

TEST_F(ExplosionTest, TheFirstViewsTargetShakesByItsDistance) {
    ExplosionClass* c = Blast("tst_shaker", {{ExplosionClass::kPropShakeStrength, "2"},
                                             {ExplosionClass::kPropShakeInnerRadius, "2"},
                                             {ExplosionClass::kPropShakeRadius, "10"},
                                             {ExplosionClass::kPropShakeDuration, "1"}});
    ASSERT_NE(c, nullptr);
    Target* body = Place(Vector3(6, 0, 0), 1);
    TestControllable seat;
    // The seat links the view to the body; the shake is measured from where that body stands.
    seat.entity = body;
    GetCameraManager()->SetViewTarget(&seat, 0);
    ChaseCamera* chase = GetCameraManager()->GetChaseCamera(0);
    ASSERT_NE(chase, nullptr);
    // Starts the count at 0, so the one shake found below comes from this blast.
    chase->ClearShakes();
    DamageOwner owner;
    c->Explode(Vector3(0, 0, 0), owner);
    ASSERT_EQ(chase->GetShakeCount(), 1);
    EXPECT_NEAR(chase->GetShakeStrength(0), 2.0f * 0.5f, 1e-4f);   // (10 - 6) / (10 - 2)
    // Beyond the shake radius, or out of view: no shake.
    body->SetMatrix(At(Vector3(12, 0, 0)));
    c->Explode(Vector3(0, 0, 0), owner);
    // 4 m from the next blast and within the shake radius, so only the view, which looks the other
    // way, can hold the shake back.
    body->SetMatrix(At(Vector3(0, 0, -296)));
    c->Explode(Vector3(0, 0, -300), owner);
    EXPECT_EQ(chase->GetShakeCount(), 1);
}

}  // namespace
