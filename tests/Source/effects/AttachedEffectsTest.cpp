// Attached effects from class texts read through the level loader: the
// entries kept, the restart timings under the scheduler, following a moving
// owner and the hardpoints of its pose, and the owner's end.
#include "Source/effects/AttachedEffects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/collision/CollisionClass.h"
#include "Source/core/LevelLoader.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "base/ThreadScheduler.h"
#include "support/CapturedLog.h"

namespace {

using Props = std::vector<std::pair<uint32_t, std::string>>;
// Seconds given to the scheduler by each Frame(), so ten frames make one second; the frame counts
// in the tests are timing values times ten.
constexpr float kStep = 0.1f;

// The fixture owns the objects made by Make(), the level bytes and the two effect classes. The
// entity classes are held by the global class list, and TearDown collects them from there.
class AttachedEffectsTest : public ::testing::Test {
protected:
    // The global tables are emptied first so that nothing left by an earlier test can be found by
    // name. The two root classes come last, since clearing the class list after making them would
    // lose them as bases for Read().
    void SetUp() override {
        ClearAllThreadSchedules();
        ClearEntityClassList();
        ObjectIdTable::Clear();
        StringPool::Reset();
        EntityGeometryClass::ResetCurrentChunkIndex();
        root_ = new GameObjectClass(HashName("test_object"));
        geometryRoot_ = new EntityGeometryClass(HashName("test_geometry"));
    }
    void TearDown() override {
        // Objects go while their classes still exist; the classes are deleted further down.
        for (Entity* o : objects_) delete o;
        ClearAllThreadSchedules();
        OvEffectObject::DestroyAll();
        // The pointers are copied out before the list is cleared, because the list is the
        // fixture's one record of the classes that Read() made.
        std::vector<EntityClass*> classes;
        for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
            classes.push_back(static_cast<EntityClass*>(it.Get()));
        ClearEntityClassList();
        for (auto c = classes.rbegin(); c != classes.rend(); ++c) delete *c;
        ObjectIdTable::Clear();
        StringPool::Free();
    }

    // One class of the base read from an "entc" chunk; null when not made.
    EntityGeometryClass* Read(const char* base, const char* type, const Props& props) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("entc");
        w.StringChunk("BASE", base);
        w.StringChunk("TYPE", type);
        // The order of the properties is kept in the chunk, and it matters: a hardpoint property
        // uses the effect named by the effect property before it.
        for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second.c_str());
        w.End();
        w.End();
        // The bytes are stored in a member so that they stay valid for the whole test. When bytes_
        // grows, the inner vectors are moved and their buffers stay at the same address.
        bytes_.push_back(w.Bytes());
        FileStream stream;
        stream.OpenMemory(bytes_.back().data(), static_cast<uint32_t>(bytes_.back().size()));
        if (!ReadLevelStream(stream)) return nullptr;
        // The cast is unchecked, so `base` has to name a class whose derived classes are
        // EntityGeometryClass objects, as both roots of the fixture are.
        return static_cast<EntityGeometryClass*>(FindEntityClass(HashName(type)));
    }
    EntityGeometry* Make(EntityGeometryClass* c, float x = 0.0f) {
        EntityDesc desc;
        // Translation is in the fourth row, so x ends up in Row(3).x, which the tests read back
        // from the effects' matrices.
        desc.placement = Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1);
        auto* o = static_cast<EntityGeometry*>(c->CreateObject(desc));
        // The fixture deletes what is listed here. A test that deletes an object itself has to
        // take it off the list first.
        if (o != nullptr) objects_.push_back(o);
        return o;
    }
    static void Frame() { RunThreadSchedules(true, false, kStep); }
    // Frames until entry 0 has an instance again (at most `limit`).
    static int FramesUntilStarted(AttachedEffects* fx, int limit) {
        // Gives 0 when an instance is already running, and `limit` when none starts, which then
        // fails the caller's upper bound.
        int n = 0;
        while (fx->GetInstance(0) == nullptr && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    // Ends entry 0's running instance (the next pass destroys it).
    static void EndInstance(AttachedEffects* fx) {
        // A fatal assertion returns from this helper alone; the calling test goes on after it.
        ASSERT_NE(fx->GetInstance(0), nullptr);
        fx->GetInstance(0)->Remove();
    }

    GameObjectClass* root_ = nullptr;
    EntityGeometryClass* geometryRoot_ = nullptr;
    std::vector<Entity*> objects_;
    std::vector<std::vector<uint8_t>> bytes_;
    // Test names in the properties find these two by their hash, and entries are checked against
    // their addresses. As members they are built before SetUp and outlive TearDown, which destroys
    // the running effects.
    OvEffectClass spark_{HashName("tst_spark")};
    OvEffectClass plume_{HashName("tst_plume")};
};

}  // namespace

TEST_F(AttachedEffectsTest, TheClassKeepsSixtyFourEntriesAndSkipsWhatItCannotUse) {
    Props props;
    props.push_back({AttachedEffects::kAttachEffect, "tst_spark"});
    // One effect followed by 70 hardpoints asks for 70 entries. The first 64 are kept, so the last
    // one, at index 63, is hp_63 and hp_64 to hp_69 are dropped.
    for (int i = 0; i < 70; ++i) props.push_back({AttachedEffects::kAttachToHardPoint, "hp_" + std::to_string(i)});
    EntityGeometryClass* many = Read("test_object", "tst_many", props);
    ASSERT_NE(many, nullptr);
    const AttachedEffectList* list = many->GetAttachedEffectList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 64);
    // An entry stores its hardpoint as the HashNameCrc of the name, not the HashName used for
    // class names.
    EXPECT_EQ(list->entries[63].hardpoint, HashNameCrc("hp_63"));
    EXPECT_EQ(list->entries[0].effect, &spark_);

    // The capture has to start before the next Read(), whose messages are checked below.
    CapturedLog log;
    const std::string longWord(64, 'w');
    EntityGeometryClass* mixed = Read(
        "test_object", "tst_mixed",
        {{AttachedEffects::kAttachEffect, "tst_misspelt"},
         {AttachedEffects::kAttachToHardPoint, "hp_lost 1 2"},        // no class: nothing
         {AttachedEffects::kEmitter, "tst_plume hp_top"},
         {AttachedEffects::kAttachEffect, "tst_spark"},
         {AttachedEffects::kAttachToHardPoint, longWord + " 1"},     // refused
         {AttachedEffects::kAttachToHardPoint, "hp_a 2 nan"},         // one timing value
         {AttachedEffects::kAttachToHardPoint, "hp_b inf 3"},         // none
         {AttachedEffects::kEmitter, "tst_nothing hp_c"},
         {AttachedEffects::kAttachDynamic, "1"},
         {GameObjectClass::kPropMaxHealth, "50"}});
    ASSERT_NE(mixed, nullptr);
    list = mixed->GetAttachedEffectList();
    ASSERT_NE(list, nullptr);
    // Of the six hardpoint requests three survive: tst_plume at hp_top, then tst_spark at hp_a and
    // hp_b. The unknown effects take hp_lost and hp_c with them, and the 64-character word is
    // refused.
    ASSERT_EQ(list->count, 3);
    EXPECT_TRUE(list->keepPlaced);
    EXPECT_EQ(list->entries[0].effect, &plume_);
    EXPECT_EQ(list->entries[0].hardpoint, HashNameCrc("hp_top"));
    EXPECT_EQ(list->entries[1].hardpoint, HashNameCrc("hp_a"));
    // "hp_a 2 nan" gives one timing value, 2: the value that is not finite is dropped and the one
    // before it stays.
    EXPECT_EQ(list->entries[1].TimingCount(), 1);
    EXPECT_FLOAT_EQ(list->entries[1].timing1, 2.0f);
    // In "hp_b inf 3" the first value is not finite and ends the reading, so the 3 after it does
    // not move up to become the first timing.
    EXPECT_EQ(list->entries[2].TimingCount(), 0);
    // The log has to name the class as well as each effect that was not found, so that the faulty
    // data can be located.
    EXPECT_TRUE(log.Contains("tst_mixed")) << log.All();
    EXPECT_TRUE(log.Contains("tst_misspelt")) << log.All();
    EXPECT_TRUE(log.Contains("tst_nothing")) << log.All();

    // A class without entries gets no list and its objects no task.
    EntityGeometryClass* none = Read("test_object", "tst_none", {});
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetAttachedEffectList(), nullptr);
    EXPECT_EQ(Make(none)->GetAttachedEffects(), nullptr);
}

TEST_F(AttachedEffectsTest, TimingValuesSetTheDelaysBetweenRepetitions) {
    struct Case {
        const char* timing;
        int firstWithin;        // frames
        int minWait, maxWait;   // frames from the end to the next start
    };
    // At 0.1 s a frame, one value of 5 means a wait of 50 frames, and the pair 2 and 6 a wait
    // between 20 and 60. The bounds leave a frame or two on either side for the frame in which a
    // start is seen and for rounding in the summed steps.
    const Case cases[] = {
        {"hp 5", 51, 49, 52},
        {"hp 2 6", 61, 19, 62},
        {"hp 0", 1, 0, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case reads a class under a name of its own, because Read() finds its result by
        // name.
        const std::string name = "tst_timed" + std::to_string(n++);
        EntityGeometryClass* cls = Read("test_object", name.c_str(),
                                        {{AttachedEffects::kAttachEffect, "tst_spark"},
                                         {AttachedEffects::kAttachToHardPoint, c.timing}});
        ASSERT_NE(cls, nullptr);
        AttachedEffects* fx = Make(cls)->GetAttachedEffects();
        ASSERT_NE(fx, nullptr);
        // The first start has an upper bound only; the lower bounds apply to the waits between
        // repetitions.
        EXPECT_LE(FramesUntilStarted(fx, 200), c.firstWithin) << c.timing;
        for (int round = 0; round < 4; ++round) {
            EndInstance(fx);
            Frame();   // the instance goes
            // The frame just run has removed the ended instance. Without it GetInstance(0) would
            // still be set and the count would be 0 at once.
            const int waited = FramesUntilStarted(fx, 200);
            EXPECT_GE(waited, c.minWait) << c.timing << " round " << round;
            EXPECT_LE(waited, c.maxWait) << c.timing << " round " << round;
        }
    }

    // Without timing values an ended effect is never restarted.
    EntityGeometryClass* once =
        Read("test_object", "tst_once", {{AttachedEffects::kEmitter, "tst_spark hp"}});
    AttachedEffects* fx = Make(once)->GetAttachedEffects();
    // An entry without timing values has its instance as soon as the object is made, before any
    // frame has run.
    ASSERT_NE(fx->GetInstance(0), nullptr);
    EndInstance(fx);
    // A hundred frames are ten seconds.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(fx->GetInstance(0), nullptr);
}

TEST_F(AttachedEffectsTest, KeepPlacedFollowsTheMovingOwnerElseItStaysWhereItWasMade) {
    // Both settings run the same moves. With "1" the plume goes along with the turret; with "0" it
    // keeps x = 3, where it was made.
    for (const char* dynamic : {"1", "0"}) {
        const std::string name = std::string("tst_turret") + dynamic;
        EntityGeometryClass* cls = Read("test_geometry", name.c_str(),
                                        {{AttachedEffects::kEmitter, "tst_plume root"},
                                         {AttachedEffects::kAttachDynamic, dynamic}});
        ASSERT_NE(cls, nullptr);
        EntityGeometry* turret = Make(cls, 3.0f);
        AttachedEffects* fx = turret->GetAttachedEffects();
        ASSERT_NE(fx, nullptr);
        OvEffectObject* plume = fx->GetInstance(0);
        ASSERT_NE(plume, nullptr);
        EXPECT_FLOAT_EQ(plume->GetWorldMatrix().Row(3).x, 3.0f);
        for (int i = 1; i <= 3; ++i) {
            turret->SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3.0f + i, 0, 0, 1));
            Frame();
            EXPECT_FLOAT_EQ(plume->GetWorldMatrix().Row(3).x, dynamic[0] == '1' ? 3.0f + i : 3.0f) << dynamic;
        }
        // Still for a few frames (nothing to place again), then moved: it follows again.
        for (int i = 0; i < 3; ++i) Frame();
        // The jump goes back past the starting point after three idle frames, so a plume that had
        // stopped looking for movement would still be at x = 6.
        turret->SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2.0f, 0, 0, 1));
        Frame();
        EXPECT_FLOAT_EQ(plume->GetWorldMatrix().Row(3).x, dynamic[0] == '1' ? -2.0f : 3.0f) << dynamic;
    }
}

// A game object whose pose the test sets.
class PosedObject : public GameObject {
public:
    explicit PosedObject(GameObjectClass* cls) : GameObject(cls, EntityDesc(), COLLISION_CLASS_VEHICLE, nullptr) {}
    // The table is returned by address, so changes the test makes to `pose` are seen at the next
    // frame.
    const BoneMatrixTable* GetPose() const override { return &pose; }
    BoneMatrixTable pose;
};

TEST_F(AttachedEffectsTest, KeepPlacedEffectsRideTheirHardpointsInTheOwnersPoseEveryFrame) {
    EntityGeometryClass* cls = Read("test_object", "tst_walker",
                                    {{AttachedEffects::kAttachEffect, "tst_spark"},
                                     {AttachedEffects::kAttachToHardPoint, "hp_top"},
                                     {AttachedEffects::kEmitter, "tst_plume hp_missing"},
                                     {AttachedEffects::kAttachDynamic, "1"}});
    ASSERT_NE(cls, nullptr);
    // The walker is a local and is not in objects_, so the fixture does not delete it. It is
    // declared before `fx`, so the effects task is destroyed first.
    PosedObject walker(root_);
    Matrix4 top = Matrix4::Identity();
    top.Row(3) = Vector3(0, 2, 0);
    // The pose refers to `top` and holds no copy: the loop below changes the matrix without
    // another SetBone() and expects the spark to follow. `top` therefore has to live as long as
    // the pose is used.
    ASSERT_TRUE(walker.pose.SetBone(HashNameCrc("hp_top"), top));
    const auto place = [&walker](float x) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(x, 0, 0);
        walker.SetMatrix(m);
    };
    // The owner is placed before the effects are created, since their instances start at once.
    place(1.0f);
    std::unique_ptr<AttachedEffects> fx(AttachedEffects::CreateForObject(cls->GetAttachedEffectList(), &walker));
    ASSERT_NE(fx, nullptr);
    OvEffectObject* spark = fx->GetInstance(0);
    OvEffectObject* plume = fx->GetInstance(1);
    ASSERT_TRUE(spark != nullptr && plume != nullptr);
    for (int i = 1; i <= 3; ++i) {
        place(1.0f + i);
        top.Row(3) = Vector3(0, 2.0f + i, 0);   // the pose moves the hardpoint too
        Frame();
        EXPECT_FLOAT_EQ(spark->GetWorldMatrix().Row(3).x, 1.0f + i);
        // In the first round the owner is at x = 2 and the hardpoint at y = 3 in the owner's
        // frame, so the spark is at (2, 3).
        EXPECT_FLOAT_EQ(spark->GetWorldMatrix().Row(3).y, 2.0f + i) << "the hardpoint on the owner's frame";
        EXPECT_FLOAT_EQ(plume->GetWorldMatrix().Row(3).x, 1.0f + i) << "a hardpoint the pose lacks: the frame";
        EXPECT_FLOAT_EQ(plume->GetWorldMatrix().Row(3).y, 0.0f);
    }
    // An instance that ends is let go; the other keeps riding.
    spark->Remove();
    // This frame lets the ended spark go. From here on its pointer is not used; the test asks for
    // entry 0 instead.
    Frame();
    place(9.0f);
    Frame();
    EXPECT_EQ(fx->GetInstance(0), nullptr);
    ASSERT_EQ(fx->GetInstance(1), plume);
    EXPECT_FLOAT_EQ(plume->GetWorldMatrix().Row(3).x, 9.0f);
}

TEST_F(AttachedEffectsTest, TheOwnersEndEndsTheTaskAndRunningEffectsFinishAlone) {
    EntityGeometryClass* cls = Read("test_object", "tst_wreck",
                                    {{AttachedEffects::kEmitter, "tst_plume root"},
                                     {AttachedEffects::kAttachEffect, "tst_spark"},
                                     {AttachedEffects::kAttachToHardPoint, "root 0.5"}});
    ASSERT_NE(cls, nullptr);
    EntityGeometry* wreck = Make(cls);
    AttachedEffects* fx = wreck->GetAttachedEffects();
    ASSERT_NE(fx, nullptr);
    OvEffectObject* plume = fx->GetInstance(0);
    ASSERT_NE(plume, nullptr);
    Frame();
    // The wreck is the one object listed. Taking it off the list before deleting it keeps TearDown
    // from deleting it a second time.
    objects_.clear();
    delete wreck;   // its task goes with it
    // Ten frames are one second, past the 0.5 s timing of the second entry, so a task that had
    // outlived its owner would have had work to do.
    for (int i = 0; i < 10; ++i) Frame();
    // FindLive() is asked for the pointer, so the test need not read through it to learn whether
    // the plume still runs.
    EXPECT_EQ(OvEffectObject::FindLive(plume), plume);
}
