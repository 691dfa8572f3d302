// The effect framework through the level reader: managers and their "fx__"
// records, the class table, and instances placed, followed and removed under
// the scheduler.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/StencilShadows.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/EffectFramework.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "base/ChunkCursor.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/KtlHandleRef.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "base/VectorMath.h"
#include "support/ObjectWorldTest.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;

// Builds small level files in memory, runs them through the level reader and checks what managers,
// classes and instances do as a result. TestManager takes the place of a real manager and notes
// the calls it gets, while the EffectFramework fixture wraps records in an "fx__" chunk and clears
// the shared effect state after a test. Managers and classes are looked up by name hash in static
// tables, so what one test leaves behind could be seen by the next. Following and removal take
// effect in the pass that RunThreadSchedules runs, not at the call, so the tests change something,
// run a pass and then look.
constexpr uint32_t kParticleEmitter = 0xCEBB215Fu;
constexpr uint32_t kEffect = 0x6E6E8D54u;

// A manager that makes a plain class of every record and counts what it is asked.
class TestManager : public OvEffect {
public:
    // The hash decides which records reach this manager, so a test picks its records by picking
    // the hash.
    explicit TestManager(uint32_t hash) : OvEffect(5, hash) {}
    OvEffectClass* CreateClass(ChunkCursor& scope) override {
        PropertyRecord r;
        // The scope is read to its end. A null result adds no key but does not stop the loop.
        while (scope.HasMore())
            if (scope.ReadProperty(r) != nullptr) keys.push_back(r.nameHash);
        auto* cls = new OvEffectClass;
        // The vector holds plain pointers for comparison and does not own them, so an entry says
        // nothing about whether its class still lives.
        made.push_back(cls);
        return cls;
    }
    // Hashes from settings records go into a list apart from those of class records, so a test can
    // tell which of the two routes a scope took.
    void SetProperty(ChunkCursor& scope) override {
        PropertyRecord r;
        while (scope.HasMore())
            if (scope.ReadProperty(r) != nullptr) settings.push_back(r.nameHash);
    }
    void OnLevelLoaded() override { ++loaded; }
    void OnLevelUnloaded() override { ++unloaded; }
    void Update(float) override { ++updates; }

    std::vector<OvEffectClass*> made;
    // Both lists grow in reading order and across files, so comparing one with an expected vector
    // checks the order as well as the content.
    std::vector<uint32_t> keys, settings;
    int loaded = 0, unloaded = 0, updates = 0;
};

class EffectFramework : public ObjectWorldTest {
protected:
    // Instances go before the classes they were created from, and the base fixture comes last.
    // Effects are destroyed only if still live, because some tests have already done it. The
    // locals of the test body, managers included, are gone by the time this runs.
    void TearDown() override {
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        OvEffectObject::DestroyAll();
        OvEffectClass::DestroyAll();
        ObjectWorldTest::TearDown();
    }
    // A level file of one "fx__" chunk: default name, then records with their scopes.
    bool Read(uint32_t defaultName, void (*records)(ChunkWriter&)) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", defaultName);
        // The callback is a plain function pointer, so the lambdas given to it cannot capture;
        // names used inside them have to be written out again.
        records(w);
        w.End();
        w.End();
        // Kept in the fixture so that the bytes outlive this call; the next Read replaces them.
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    // Writes the scope that follows a record. Each key gets the single value 1, since the tests
    // look at the hashes alone, and an empty list still writes an empty scope.
    static void Scope(ChunkWriter& w, std::initializer_list<uint32_t> keys = {}) {
        w.Begin("SCOP");
        for (uint32_t k : keys) w.Property(k, {V(1.0f)});
        w.End();
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(EffectFramework, RecordsEnterClassesUnderTheDefaultNameOrTheirOneText) {
    TestManager particles(kParticleEmitter);
    TestManager decals(HashName("Decal"));
    const uint32_t n0 = HashName("tst_default");

    // Two emitter records: the first is entered under N0, the second not (and not leaked).
    ASSERT_TRUE(Read(n0, [](ChunkWriter& w) {
        w.Property(kParticleEmitter, {V("tst_named")});
        Scope(w, {HashName("a")});
        w.Property(kParticleEmitter, {});
        Scope(w, {HashName("b")});
    }));
    // The manager is asked for a class before the name is found to be taken: two are made, one is
    // entered and one is counted as refused. The keys of both scopes are read all the same.
    ASSERT_EQ(particles.made.size(), 2u);
    EXPECT_EQ(OvEffectClass::Find(n0), particles.made[0]);
    EXPECT_EQ(OvEffectClass::Find(HashName("tst_named")), nullptr) << "an emitter record is always N0";
    EXPECT_EQ(particles.keys, (std::vector<uint32_t>{HashName("a"), HashName("b")}));
    EXPECT_EQ(OvEffectClass::GetCount(), 1u);
    EXPECT_EQ(GetEffectReadCounts().refused, 1u);

    // Another manager: one text names the class; two values or an empty text fall back to N0.
    const uint32_t other = HashName("tst_other");
    ASSERT_TRUE(Read(other, [](ChunkWriter& w) {
        w.Property(HashName("Decal"), {V("tst_scorch")});
        Scope(w);
        w.Property(HashName("Decal"), {V("tst_a"), V("tst_b")});
        Scope(w);
    }));
    // The first file held no Decal record, so these are the manager's first two classes. The
    // vector is not cleared between files, which puts the next file's class at index 2.
    ASSERT_EQ(decals.made.size(), 2u);
    EXPECT_EQ(OvEffectClass::Find(HashName("tst_scorch")), decals.made[0]);
    EXPECT_EQ(decals.made[0]->GetNameHash(), HashName("tst_scorch"));
    EXPECT_EQ(OvEffectClass::Find(other), decals.made[1]);
    ASSERT_TRUE(Read(HashName("tst_third"), [](ChunkWriter& w) {
        w.Property(HashName("Decal"), {V("")});
        Scope(w);
    }));
    EXPECT_EQ(OvEffectClass::Find(HashName("tst_third")), decals.made[2]);
}

// A kEffect record names its manager by text and hands its scope to SetProperty, while a record
// whose hash is the manager's own goes to CreateClass. The key "lost" must turn up in neither
// list, and the records after it must still be read properly, which needs the whole scope to be
// stepped over.
TEST_F(EffectFramework, SettingsRecordsReachTheirManagerAndAnUnknownOneIsSkippedWithItsScope) {
    TestManager water(HashName("Water"));
    ASSERT_TRUE(Read(HashName("tst_n0"), [](ChunkWriter& w) {
        w.Property(kEffect, {V("tst_no_such_manager")});
        Scope(w, {HashName("lost")});
        w.Property(kEffect, {V("Water")});
        Scope(w, {HashName("level"), HashName("colour")});
        w.Property(HashName("tst_no_manager"), {V("x")});
        Scope(w, {HashName("lost")});
        w.Property(HashName("Water"), {V("tst_splash")});
        Scope(w, {HashName("kept")});
    }));
    EXPECT_EQ(water.settings, (std::vector<uint32_t>{HashName("level"), HashName("colour")}));
    ASSERT_EQ(water.made.size(), 1u);
    EXPECT_EQ(water.keys, std::vector<uint32_t>{HashName("kept")});
    EXPECT_EQ(OvEffectClass::Find(HashName("tst_splash")), water.made[0]);
}

TEST_F(EffectFramework, ADisabledManagerStaysOutOfItsLayerButIsToldOfTheLevel) {
    TestManager off(HashName("tst_off"));
    TestManager on(HashName("tst_on"));
    // Switched off before the effects are created, so creation itself has to respect the flag.
    off.SetEnabled(false);
    EXPECT_FALSE(off.IsActive());
    CreateAllEffects();
    EXPECT_TRUE(OvEffect::AreEffectsLive());
    EXPECT_EQ(off.loaded, 1);
    EXPECT_EQ(on.loaded, 1);
    EXPECT_FALSE(off.IsActive());
    EXPECT_TRUE(on.IsActive());
    EXPECT_EQ(OvEffect::Find(kParticleEmitter) != nullptr, true) << "the level's particle manager";

    // The effect thread updates the enabled managers in the secondary pass.
    RunThreadSchedules(true, false, 0.1f);
    EXPECT_EQ(on.updates, 1);
    EXPECT_EQ(off.updates, 0);
    // While effects are live the flag acts at once; no pass is needed in between.
    off.SetEnabled(true);
    EXPECT_TRUE(off.IsActive());
    on.SetEnabled(false);
    EXPECT_FALSE(on.IsActive());

    DestroyAllEffects();
    EXPECT_FALSE(off.IsActive());
    EXPECT_EQ(off.unloaded, 1);
    EXPECT_EQ(on.unloaded, 1);
    // Both test managers still exist as locals here, so a count of zero means the table has let go
    // of them, not that they were deleted.
    EXPECT_EQ(OvEffect::GetCount(), 0u);
    off.SetEnabled(true);   // only the flag once effects are gone
    EXPECT_FALSE(off.IsActive());
}

// A level's shadow manager, with no settings of its own, switches the object shadows on for the one view and hands
// the renderer its default darkness when drawn: the blobs under troopers and objects get 1 - 0.5 of their strength.
TEST_F(EffectFramework, TheLevelsShadowManagerSwitchesShadowsOnAndGivesItsDefaultDarknessWhenDrawn) {
    // Starts from off, so that the switch found on below can only have been set by creating the
    // effects.
    SetStencilShadowsEnabled(false);
    SetShadowIntensity(1.0f);   // the device's value until a level draws
    CreateAllEffects();
    OvEffect* shadow = OvEffect::Find(HashName("Shadow"));
    ASSERT_NE(shadow, nullptr);
    // Pins the hash itself, so a change to the hash function shows up here.
    EXPECT_EQ(HashName("Shadow"), 0x3A43C561u);
    EXPECT_TRUE(shadow->IsActive());
    EXPECT_TRUE(GetStencilShadowSwitch());
    EXPECT_EQ(GetShadowIntensity(), 1.0f) << "not before the manager is drawn";
    shadow->Render(0);
    EXPECT_EQ(GetShadowIntensity(), 0.5f);
    DestroyAllEffects();
    EXPECT_EQ(OvEffect::Find(HashName("Shadow")), nullptr);
    // The intensity is shared by the whole process, so it is put back for later tests.
    SetShadowIntensity(1.0f);
}

TEST_F(EffectFramework, ThePoolGivesA65thLocalOffsetOneBlockAtATime) {
    InitEffectMatrixPool();
    OvEffectClass cls(HashName("tst_plain"));
    Matrix4 frame = Matrix4::Identity();
    Matrix4 local = Matrix4::Identity();
    local.Row(3) = Vector3(0, 1, 0);
    std::vector<OvEffectObject*> all;
    for (int i = 0; i < 65; ++i) {
        OvEffectObject* e = cls.CreateInstance();
        ASSERT_NE(e, nullptr);
        e->PlaceAtPointWithOffset(&frame, &local, true);
        all.push_back(e);
    }
    // All 65 instances live at once, so every offset needs a matrix of its own and none can be a
    // reused one.
    for (OvEffectObject* e : all) ASSERT_NE(e->GetLocalMatrix(), nullptr);
    EXPECT_EQ(OvEffectObject::GetOffsetMatrixPool().GetInUse(), 65u);
    // The identity frame adds nothing, so the offset (0, 1, 0) is the world position, and it is
    // there right after placing, without a pass.
    EXPECT_EQ(all[64]->GetWorldMatrix().Row(3), Vector3(0, 1, 0));
    // A one-shot placement with the identity's address frees the offset and keeps no pointer.
    all[0]->PlaceAtPoint(&frame, false);
    EXPECT_EQ(all[0]->GetLocalMatrix(), nullptr);
    EXPECT_EQ(all[0]->GetPlacementData(), nullptr);
    EXPECT_FALSE(all[0]->IsRunning());
    OvEffectObject::DestroyAll();
    // The one-shot placement had already returned one matrix, so destroying the instances has to
    // return the other 64. The pointers in the vector are dead from here on.
    EXPECT_EQ(OvEffectObject::GetOffsetMatrixPool().GetInUse(), 0u);
}

TEST_F(EffectFramework, RemoveTakesEffectAtTheNextPassEvenAfterDeactivate) {
    OvEffectClass cls(HashName("tst_plain"));
    Matrix4 frame = Matrix4::Identity();
    OvEffectObject* e = cls.CreateInstance();
    e->PlaceAtPoint(&frame, true);
    EXPECT_TRUE(e->IsRunning());
    // The handle turns null when the instance is destroyed, so the test can ask about it without
    // touching freed memory.
    KtlHandleRef<OvEffectObject> held(e);
    const int live = OvEffectObject::GetLiveCount();
    e->Deactivate();
    EXPECT_FALSE(e->IsRunning());
    e->Remove();
    EXPECT_EQ(held.Get(), e) << "still there until the pass";
    // A step of zero seconds is enough: removal depends on the pass, not on time going by.
    RunThreadSchedules(true, false, 0.0f);
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live - 1);

    // One placed once is not running; Remove starts it for its last pass.
    OvEffectObject* once = cls.CreateInstance();
    const Vector3 at(1, 2, 3);
    once->PlaceAtPointUpright(&at, false);
    EXPECT_FALSE(once->IsRunning());
    EXPECT_EQ(once->GetWorldMatrix().Row(3), at);
    once->Remove();
    RunThreadSchedules(true, false, 0.0f);
    // The second instance has come and gone, so the count is the same as after the first removal.
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live - 1);
}

TEST_F(EffectFramework, AnUprightInstanceFollowsOnlyThePositionAndAFrameFollowsWhole) {
    OvEffectClass cls(HashName("tst_plain"));
    OvEffectObject* e = cls.CreateInstance();
    Matrix4 turned;
    MakeFrameFromForward(&turned, Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(5, 0, 0));
    // Gives the instance a turn first, so that the upright placement has a rotation to undo.
    e->SetMatrix(turned);
    Vector3 point(1, 0, 0);
    e->PlaceAtPointUpright(&point, true);
    // The instance follows through a pointer to this local, so the new value is picked up at the
    // next pass and the local must outlive the following.
    point = Vector3(4, 5, 6);
    RunThreadSchedules(true, false, 0.0f);
    const Matrix4& m = e->GetWorldMatrix();
    EXPECT_EQ(m.Row(3), point);
    EXPECT_EQ(m.Row(0), Vector3(1, 0, 0));
    EXPECT_EQ(m.Row(1), Vector3(0, 1, 0));
    EXPECT_EQ(m.Row(2), Vector3(0, 0, 1));

    // A followed frame with a local offset: local x frame.
    Matrix4 frame = turned;
    Matrix4 local = Matrix4::Identity();
    local.Row(3) = Vector3(0, 0, 2);   // two ahead
    e->PlaceAtPointWithOffset(&frame, &local, true);
    frame.Row(3) = Vector3(10, 0, 0);
    RunThreadSchedules(true, false, 0.0f);
    // The frame's forward axis is (1, 0, 0), so an offset of 2 along local z becomes 2 along world
    // x: 10 + 2 = 12.
    EXPECT_NEAR(e->GetWorldMatrix().Row(3).x, 12.0f, 1e-5f);
    e->StopFollowing();
    // Were the frame still followed, the next pass would give 50 + 2 = 52 instead of 12.
    frame.Row(3) = Vector3(50, 0, 0);
    RunThreadSchedules(true, false, 0.0f);
    EXPECT_NEAR(e->GetWorldMatrix().Row(3).x, 12.0f, 1e-5f) << "no pointer kept";
}

TEST_F(EffectFramework, AnInstanceFollowingADyingObjectByHandleEndsAtTheNextPass) {
    OvEffectClass cls(HashName("tst_plain"));
    auto object = Make(1);
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(3, 0, 0);
    object->SetMatrix(m);
    OvEffectObject* e = cls.CreateInstance();
    e->AttachToObject(object.get());
    // Masked to the two flags, so others may be set without failing the test.
    EXPECT_EQ(e->GetFlags() & (OvEffectObject::kFollowing | OvEffectObject::kByHandle),
              OvEffectObject::kFollowing | OvEffectObject::kByHandle);
    EXPECT_EQ(e->GetWorldMatrix().Row(3), Vector3(3, 0, 0));
    m.Row(3) = Vector3(7, 0, 0);
    object->SetMatrix(m);
    RunThreadSchedules(true, false, 0.0f);
    EXPECT_EQ(e->GetWorldMatrix().Row(3), Vector3(7, 0, 0));
    KtlHandleRef<OvEffectObject> held(e);
    // Destroys the object while the instance still follows it; the handle comes up empty in the
    // next pass.
    object.reset();
    RunThreadSchedules(true, false, 0.0f);
    EXPECT_EQ(held.Get(), nullptr) << "its object died: deactivated and destroyed";

    // Placed once at an object: the world matrix is fixed and nothing is kept.
    auto other = Make(1);
    other->SetMatrix(m);
    OvEffectObject* once = cls.CreateInstance();
    once->PlaceAtObjectHardpoint(other.get(), HashNameCrc("hp_none"));
    // With this hardpoint name the instance lands at the object's own position, the 7 that was
    // last put into the matrix.
    EXPECT_EQ(once->GetWorldMatrix().Row(3), Vector3(7, 0, 0));
    EXPECT_EQ(once->GetAttachedObject(), nullptr);
    once->AttachToObject(nullptr);   // nothing
    EXPECT_EQ(once->GetFlags(), 0u);
}

TEST_F(EffectFramework, UnloadEndsTheLevelsInstancesBeforeItsClasses) {
    // One off the emitter hash, because CreateAllEffects brings the level's own manager under
    // kParticleEmitter and the two must not share an entry.
    TestManager particles(kParticleEmitter + 1);
    CreateAllEffects();
    ASSERT_TRUE(Read(HashName("tst_smoke"), [](ChunkWriter& w) {
        w.Property(kParticleEmitter + 1, {});
        Scope(w);
    }));
    OvEffectClass* cls = OvEffectClass::Find(HashName("tst_smoke"));
    ASSERT_NE(cls, nullptr);
    Matrix4 frame = Matrix4::Identity();
    // These are left running on purpose, so that unloading has live instances to end before their
    // class goes.
    for (int i = 0; i < 3; ++i) cls->CreateInstance()->PlaceAtPoint(&frame, true);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 3);
    DestroyAllEffects();
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 0);
    EXPECT_EQ(OvEffectClass::GetCount(), 0u);
    EXPECT_EQ(OvEffectClass::Find(HashName("tst_smoke")), nullptr);
    RunThreadSchedules(true, false, 0.0f);   // nothing left to run
}

}  // namespace
