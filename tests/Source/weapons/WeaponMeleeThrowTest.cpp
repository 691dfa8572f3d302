// The thrown blade: the weapon's keys and the blade's, a throw through the
// weapon's fire cycle (the release after its delay, the melee weapon linked
// and resting while the blade is away, the catch at the hand), the turn at a
// wall, cuts on the way out and back, the network record, and the weapon or
// the thrower lost mid-flight. Frames of 1/30 s through the scheduler.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/TestControllable.h"
#include "Source/soldier/Combo.h"
#include "Source/soldier/ComboBuilder.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/weapons/OrdnanceMeleeThrow.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "Source/weapons/WeaponMeleeThrow.h"
#include "Source/weapons/WeaponNetBits.h"
#include "Source/weapons/WeaponPools.h"
#include "WeaponTestFixture.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"
#include "support/FuzzSeedFiles.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

using namespace weapon_test;

// At this step a delay of 0.09 s falls between the second frame (0.067 s) and the third (0.1 s),
// so frame counts expected below depend on this value.
constexpr float kDt = 1.0f / 30.0f;
constexpr uint32_t kDamage = HashName("damage");
constexpr uint32_t kLifeSpan = HashName("LifeSpan");

// A fixed aim from (0, 1, 0) along +z. Run leaves the aim points alone, so a blade thrown without
// a release pose flies level at y 1 and its z is the distance flown, which the wall and range
// checks rely on.
class HandAimer : public Aimer {
public:
    HandAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) { SetAimPoints(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
    bool Run(float) override { return true; }
};

// The thrower's controllable: its weapons in order and an energy bar.
class ThrowOwner : public TestControllable {
public:
    ThrowOwner() : TestControllable(nullptr, 0) {}
    EnergyBar* GetEnergyBar() override { return bar; }
    int32_t GetWeaponCount() const override { return static_cast<int32_t>(weapons.size()); }
    // An index outside the list answers null, so code that looks up a slot while the list is
    // empty, as during DropWeapons, gets no weapon and no bad pointer.
    Weapon* GetWeapon(int32_t i) override { return i >= 0 && i < GetWeaponCount() ? weapons[i] : nullptr; }
    EnergyBar* bar = nullptr;
    std::vector<Weapon*> weapons;
};

// A target counting the blows it takes.
class Struck : public StruckTarget {
public:
    using StruckTarget::StruckTarget;
    // The count goes up before the base class handles the damage, so a blow shows here whatever
    // the base makes of it, even on a target that is already dead.
    bool TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* at, int32_t part,
                    uint32_t flags) override {
        ++blows;
        return StruckTarget::TakeDamage(desc, direction, at, part, flags);
    }
    int blows = 0;
};

// The fixture builds one thrower with a melee weapon and its throw, and leaves the scheduler to
// drive them. The tests watch throw_, melee_ and the blade that throw_->GetBlade() returns, and
// that blade pointer must be fetched again or checked after a frame that may end it.
class MeleeThrowTest : public WeaponClassTest {
protected:
    // The order matters: the three base classes must exist before ReadClass names them as bases,
    // and the energy bar and the thrower must be in owner_ before Arm builds weapons on it.
    void SetUp() override {
        WeaponClassTest::SetUp();
        new WeaponMeleeClass(HashName("melee"));
        new WeaponMeleeThrowClass(HashName("meleethrow"));
        new OrdnanceMeleeThrowClass(HashName("meleethrowordnance"));
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        WeaponMelee::SetupTrails();
        limits_.Set(10.0f, 1.0f);
        bar_ = EnergyBar::Create(&limits_);
        owner_.bar = bar_;
        // thrower_ owns the object and owner_.entity only borrows it, so a test that destroys the
        // thrower must clear the borrowed pointer too.
        thrower_ = std::make_unique<PlainObject>(cls.get(), EntityDesc());
        thrower_->SetTeam(1);
        owner_.entity = thrower_.get();
        ASSERT_TRUE(ReadClass("wpnc", "melee", "tst_blade",
                              {{WeaponMeleeClass::kPropBlade, "tst_handpoint_imijjjlkmjjhhhhh 0 0 1"},   // at the hand point
                               {WeaponMeleeClass::kPropTexture, "tst_blade"}}));
        // Speed 20 over a life span of 3 s gives a range of 60, well inside the collision world of
        // 512 each way, so an unobstructed blade turns on time and not at the edge of the world.
        ASSERT_TRUE(ReadClass("ordc", "meleethrowordnance", "tst_flying_blade",
                              {{OrdnanceMeleeThrowClass::kPropThrowSpeed, "20"}, {kLifeSpan, "3"},
                               {OrdnanceMeleeThrowClass::kPropReturnTime, "1.2"}, {kDamage, "60"}}));
        ASSERT_TRUE(ReadClass("wpnc", "meleethrow", "tst_throw",
                              {{WeaponClass::kPropOrdnance2, "tst_flying_blade"}, {HashName("RoundsPerClip"), "0"},
                               {WeaponMeleeThrowClass::kPropReleaseDelay, "0.09"}}));
    }
    // Teardown goes from users to what they use: flying blades, then weapons, then scheduled work,
    // then targets and walls before the models they were built on, and the collision manager after
    // every object that may be registered with it.
    void TearDown() override {
        DeleteAllOrdnance();
        DropWeapons();
        ClearAllThreadSchedules();
        targets_.clear();
        statics_.clear();
        models_.clear();
        if (bar_ != nullptr) bar_->Release();
        thrower_.reset();
        DestroyCollisionManager();
        WeaponMelee::ResetTrails();
        // The pool is shared between tests, so its memory is given back only when no element is in
        // use. Find may answer null if no pool of that name exists.
        if (MemoryPool* p = MemoryPool::Find("Ordnance"); p != nullptr && p->GetInUse() == 0) p->Release();
        WeaponClassTest::TearDown();
    }

    // The owner's list is emptied before the first delete, so a weapon's destructor that asks the
    // owner for its weapons finds none, not a neighbour already deleted. Calling this with no
    // weapons does nothing, which lets TearDown repeat it after a test has done so.
    void DropWeapons() {
        std::vector<Weapon*> weapons = owner_.weapons;
        owner_.weapons.clear();
        for (Weapon* w : weapons) delete w;
        melee_ = nullptr;
        throw_ = nullptr;
    }
    // The owner's saber (slot 0) and its throw (slot 1), selected as the soldier selects it.
    void Arm(const char* meleeClass = "tst_blade") {
        WeaponDesc d;
        d.owner = &owner_;
        d.aimer = &aimer_;
        // The two weapons get separate trigger words from one descriptor: Fire0 here for the
        // saber, Fire1 below for the throw. Press writes only Fire1, so the saber never sees a
        // press of its own.
        d.fireButton = owner_.GetInputWord(Controllable::kInputFire0);
        Weapon* m = FindWeaponClass(HashName(meleeClass))->CreateWeapon(d);
        ASSERT_NE(m, nullptr);
        owner_.weapons.push_back(m);
        // The cast is unchecked, so meleeClass must name a class based on "melee". The throw's
        // type is tested by name before its own cast.
        melee_ = static_cast<WeaponMelee*>(m);
        d.fireButton = owner_.GetInputWord(Controllable::kInputFire1);
        Weapon* t = FindWeaponClass(HashName("tst_throw"))->CreateWeapon(d);
        ASSERT_NE(t, nullptr);
        ASSERT_STREQ(t->GetTypeName(), "WeaponMeleeThrow");
        owner_.weapons.push_back(t);
        throw_ = static_cast<WeaponMeleeThrow*>(t);
        // Selecting comes last because the throw looks for its melee weapon among the owner's
        // weapons, and the saber must already be in slot 0.
        throw_->Select(0, true);
    }
    // Sets the two low bits of the trigger word. UntilReleased writes 1 after each frame, so bit 1
    // lasts for one frame while bit 0 stays set, as with a button held down. The weapon still ends
    // idle, so holding alone does not throw again.
    void Press() { *owner_.GetInputWord(Controllable::kInputFire1) = 3u; }
    static void Frame() { RunThreadSchedules(false, false, kDt); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until the throw weapon's blade appears (at most `limit`); the frames run.
    int UntilReleased(int limit = 30) {
        // Counts the frames run, including the one in which the blade appears. If none appears the
        // result equals the limit, so a caller that needs the blade must also test GetBlade for
        // null.
        int n = 0;
        while (throw_->GetBlade() == nullptr && n < limit) {
            Frame();
            *owner_.GetInputWord(Controllable::kInputFire1) = 1u;
            ++n;
        }
        return n;
    }
    // A wall of the static class whose near face is at z = `z`.
    void Wall(float z) {
        // The box is 0.5 deep on each side of its centre, hence the shift: a wall at z 5 is
        // centred at 5.5 and its near face stands at 5.0. The model is kept in models_ because the
        // placed object holds a bare pointer to it.
        models_.push_back(collision_test::BoxModel(Vector3(4.0f, 4.0f, 0.5f)));
        statics_.push_back(std::make_unique<collision_test::Placed>(models_.back().get(), Vector3(0, 0, z + 0.5f), 6.0f));
        ASSERT_TRUE(statics_.back()->RegisterAsStatic());
    }
    // Team 2 makes the target an enemy of the thrower, who is on team 1. The returned pointer
    // stays good as more targets are added, since the vector moves only the unique_ptrs, and ends
    // when TearDown clears targets_.
    Struck* Put(const Vector3& p) {
        models_.push_back(collision_test::SphereModel(0.5f));
        targets_.push_back(std::make_unique<Struck>(cls.get(), models_.back().get(), p));
        targets_.back()->SetTeam(2);
        EXPECT_TRUE(targets_.back()->RegisterAsUnit());
        return targets_.back().get();
    }

    EnergyBarLimits limits_;
    EnergyBar* bar_ = nullptr;
    ThrowOwner owner_;
    HandAimer aimer_;
    std::unique_ptr<PlainObject> thrower_;
    // Both are borrowed: the weapons belong to owner_.weapons and are deleted by DropWeapons,
    // which also resets these to null.
    WeaponMelee* melee_ = nullptr;
    WeaponMeleeThrow* throw_ = nullptr;
    std::vector<std::unique_ptr<Struck>> targets_;
    std::vector<std::unique_ptr<collision_test::Placed>> statics_;
    // Members are destroyed in reverse order, which would drop the models before the targets and
    // walls that use them. TearDown clears the three lists explicitly to avoid that.
    std::vector<std::unique_ptr<CollisionModel>> models_;
};

TEST_F(MeleeThrowTest, ClassKeysTakeFiniteValuesAndTheirWords) {
    auto* blade = static_cast<OrdnanceMeleeThrowClass*>(FindOrdnanceClass(HashName("tst_flying_blade")));
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->lifetime, 3.0f);
    EXPECT_EQ(blade->GetSpeed(), 20.0f);
    EXPECT_EQ(blade->GetRange(), 60.0f);
    EXPECT_EQ(blade->reachFlags, 3u) << "both reaches count from the blade by default";
    EXPECT_FLOAT_EQ(blade->spinRate, 6.2831855f);

    struct Case {
        uint32_t key;
        const char* value;
        bool taken;
    };
    const Case refused[] = {{OrdnanceMeleeThrowClass::kPropThrowSpeed, "inf", false},
                            {OrdnanceMeleeThrowClass::kPropReturnTime, "nan", false},
                            {OrdnanceMeleeThrowClass::kPropSpinRate, "-inf", false},
                            {OrdnanceMeleeThrowClass::kPropReachLength, "nan fromedge", false},
                            {OrdnanceMeleeThrowClass::kPropLightRadius, "x", false}};
    for (const Case& c : refused) {
        EXPECT_EQ(blade->SetProperty(c.key, c.value), c.taken) << c.value;
        // One test covers all five fields: an infinity or a NaN in any term makes the whole sum
        // infinite or NaN, and opposite infinities add up to NaN.
        EXPECT_TRUE(std::isfinite(blade->throwSpeed + blade->returnTime + blade->spinRate + blade->reachLength +
                                  blade->lightRadius));
    }
    EXPECT_EQ(blade->throwSpeed, 20.0f);
    EXPECT_EQ(blade->reachFlags, 3u) << "a refused reach leaves its word's bit";

    ASSERT_TRUE(blade->SetProperty(OrdnanceMeleeThrowClass::kPropSpinRate, "0.5"));
    EXPECT_FLOAT_EQ(blade->spinRate, 3.14159275f) << "turns per second";
    // The rows build on each other. Bit 0 of the flags belongs to the length and bit 1 to the
    // radius; a value with "fromedge", in any case, sets its bit and one without it clears it.
    // From 3, "2.5" leaves 2, "1.5 FromEdge" gives 3, "0.3 tip" leaves 1 and "2 fromedge" gives 3
    // again.
    struct Reach {
        uint32_t key;
        const char* value;
        float length, radius;
        uint32_t flags;
    } reaches[] = {
        {OrdnanceMeleeThrowClass::kPropReachLength, "2.5", 2.5f, 1.0f, 2u},
        {OrdnanceMeleeThrowClass::kPropReachLength, "1.5 FromEdge", 1.5f, 1.0f, 3u},
        {OrdnanceMeleeThrowClass::kPropReachRadius, "0.3 tip", 1.5f, 0.3f, 1u},
        {OrdnanceMeleeThrowClass::kPropReachRadius, "2 fromedge", 1.5f, 2.0f, 3u},
    };
    for (const Reach& r : reaches) {
        ASSERT_TRUE(blade->SetProperty(r.key, r.value)) << r.value;
        EXPECT_EQ(blade->reachLength, r.length) << r.value;
        EXPECT_EQ(blade->reachRadius, r.radius) << r.value;
        EXPECT_EQ(blade->reachFlags, r.flags) << r.value;
    }
    // Worked through for "200 100 50 128": 200*128/255 is 100 (0x64), 100*128/255 is 50 (0x32) and
    // 50*128/255 is 25 (0x19). With three numbers the alpha counts as 255, so the colour is kept
    // as given.
    struct Colour {
        const char* value;
        uint32_t argb;
    } colours[] = {{"200 100 50 128", 0xFF643219u}, {"10 20 30", 0xFF0A141Eu}, {"1 2", 0xFF0A141Eu}};
    for (const Colour& c : colours) {
        blade->SetProperty(OrdnanceMeleeThrowClass::kPropLightColour, c.value);
        EXPECT_EQ(blade->lightColour, c.argb) << c.value << ": bytes b*a/255, g*a/255, r*a/255, 255; fewer: unchanged";
    }

    auto* thrown = static_cast<WeaponMeleeThrowClass*>(FindWeaponClass(HashName("tst_throw")));
    ASSERT_NE(thrown, nullptr);
    EXPECT_FLOAT_EQ(thrown->releaseDelay, 0.09f);
    EXPECT_FALSE(thrown->SetProperty(WeaponMeleeThrowClass::kPropReleaseDelay, "inf"));
    EXPECT_TRUE(thrown->SetProperty(WeaponMeleeThrowClass::kPropMeleeIndex, "1"));
    EXPECT_EQ(thrown->meleeIndex, 1);

    // A class derived in a level file keeps every value of its base.
    ASSERT_TRUE(ReadClass("ordc", "tst_flying_blade", "tst_flying_blade2", {}));
    auto* copy = static_cast<OrdnanceMeleeThrowClass*>(FindOrdnanceClass(HashName("tst_flying_blade2")));
    ASSERT_NE(copy, nullptr);
    // These are the values last set above, not the defaults, so a derived class that started from
    // fresh defaults would fail here: its radius would be 1, not 2.
    EXPECT_EQ(copy->reachRadius, 2.0f);
    EXPECT_EQ(copy->reachFlags, 3u);
    EXPECT_EQ(copy->lightColour, 0xFF0A141Eu);
    EXPECT_FLOAT_EQ(copy->spinRate, 3.14159275f);
    EXPECT_EQ(copy->lifetime, 3.0f);
}

// Through the fire cycle: the press throws, the blade leaves after the release delay, the held saber is linked
// and rests while it flies, and the blade comes back exactly to the hand of the thrower where it now stands.
TEST_F(MeleeThrowTest, APressThrowsAfterTheDelayAndTheBladeReturnsExactlyToTheHand) {
    Arm();
    EXPECT_EQ(melee_->GetThrownWeapon(), throw_) << "selecting the throw links the saber";
    Press();
    EXPECT_EQ(UntilReleased(), 3) << "the release 0.09 s into the throw: its third frame";
    OrdnanceMeleeThrow* blade = throw_->GetBlade();
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(throw_->GetThrowFlags(), WeaponMeleeThrow::kReleased | WeaponMeleeThrow::kAway);
    EXPECT_TRUE(throw_->IsMidSalvo());
    EXPECT_EQ(melee_->GetBladeMask() & 0xFu, 0xFu) << "every trail of the flying blade";
    EXPECT_EQ(blade->GetOwner(), thrower_.get());
    EXPECT_NEAR(D3DXVec3Length(&blade->GetSpinAxis()), 1.0f, 1e-5f);

    // One more second of flight, still on the way out, since the life span is 3 s. The hand
    // therefore moves well before the turn, and the return has to follow the thrower's current
    // matrix, not the one at release.
    Frames(30);
    ASSERT_EQ(throw_->GetBlade(), blade);
    thrower_->SetMatrix(At(Vector3(2, 0, 1)));   // the hand moves while the blade flies
    bool caught = false;
    // The limit of 300 frames (10 s) is far above the need: 3 s out is 90 frames and 1.2 s back is
    // 36.
    for (int i = 0; i < 300 && !caught; ++i) {
        Frame();
        blade = throw_->GetBlade();
        ASSERT_NE(blade, nullptr);
        // A caught blade is done but still exists for the rest of the frame, which is what lets
        // its final position be read below.
        caught = blade->IsDone();
    }
    ASSERT_TRUE(caught);
    const Vector3 at = *blade->GetPosition();
    EXPECT_NEAR(at.x, 2.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    EXPECT_NEAR(at.z, 1.0f, 1e-4f) << "the last return frame covers the rest of the way";
    EXPECT_EQ(throw_->GetThrowFlags() & WeaponMeleeThrow::kAway, 0);
    EXPECT_EQ(melee_->GetBladeMask() & 0xFu, 0u);
    Frame();
    EXPECT_EQ(throw_->GetBlade(), nullptr) << "the blade ends the frame after its catch";
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    EXPECT_EQ(throw_->GetThrowFlags() & WeaponMeleeThrow::kCaught, 0) << "the saber took the catch";
    EXPECT_EQ(throw_->GetWeaponState(), Weapon::kStateIdle);
    // Every hit record the flight used is back in the shared pool. One left behind would reduce
    // what later throws can take.
    EXPECT_EQ(WeaponMelee::GetFreeHitRecordCount(), WeaponMelee::kPoolSize);
}

// At speed 20 the wall at z 5 is reached after 5 / 20 = 0.25 s, which is 7.5 frames. The expected
// outbound time is that exact moment inside the frame, not the 8 whole frames. Without a wall the
// life span of 3 s sets the turn, at z 60.
TEST_F(MeleeThrowTest, AWallTurnsTheBladeWhereItStandsAndTheReturnTakesTheFlownShare) {
    struct Case {
        float wall;   // 0: none
        float outbound;
    } cases[] = {{5.0f, 0.25f}, {0.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        // Takes away the wall of the case before, which would otherwise stop the open flight at z
        // 5.
        statics_.clear();
        if (c.wall > 0.0f) Wall(c.wall);
        Arm();
        Press();
        UntilReleased();
        OrdnanceMeleeThrow* blade = throw_->GetBlade();
        ASSERT_NE(blade, nullptr);
        float farthest = 0.0f;
        int outFrames = 0;
        while (!blade->IsReturning() && outFrames < 200) {
            Frame();
            farthest = std::max(farthest, blade->GetPosition()->z);
            ++outFrames;
        }
        EXPECT_NEAR(blade->GetOutboundTime(), c.outbound, 1e-4f);
        EXPECT_NEAR(farthest, 20.0f * c.outbound, 1e-2f) << "the turn comes at the wall, not short of it";
        int backFrames = 0;
        while (!blade->IsDone() && backFrames < 200) {
            Frame();
            ++backFrames;
        }
        // For the wall this is 0.25 / 3 * 1.2 = 0.1 s, or 3 frames; for the open flight it is the
        // full 1.2 s, or 36 frames. One frame of tolerance allows for the turn falling inside a
        // frame.
        const float T = c.outbound / 3.0f * 1.2f;
        EXPECT_NEAR(static_cast<float>(backFrames) * kDt, T, kDt) << "(outbound / lifetime) x returnTime";
        // One more frame lets the caught blade end before its weapon is deleted, so the next case
        // arms an owner with no weapons and no blade in the air.
        Frame();
        DropWeapons();
    }
}

// One soldier in the way: cut on the way out and again on the way back, never twice in one direction; the
// second blow kills it.
TEST_F(MeleeThrowTest, ASoldierCrossedOutAndBackIsCutOncePerDirection) {
    Wall(6.0f);
    // The sphere has radius 0.5 and its centre is 0.25 below the way out. A straight return from
    // (0, 1, 6) to the origin passes y 0.5 at z 3, again 0.25 from the centre, so both ways cross
    // it.
    Struck* soldier = Put(Vector3(0.0f, 0.75f, 3.0f));   // between the way out (y 1) and back (to y 0)
    Struck* aside = Put(Vector3(4.0f, 1.0f, 3.0f));
    Arm();
    Press();
    UntilReleased();
    OrdnanceMeleeThrow* blade = throw_->GetBlade();
    ASSERT_NE(blade, nullptr);
    // -1 means not yet sampled. The count is taken once, at the top of the first pass that finds
    // the blade returning, so the blows after it belong to the way back.
    int blowsOut = -1;
    float farthest = 0.0f;
    for (int i = 0; i < 200 && throw_->GetBlade() != nullptr; ++i) {
        if (blowsOut < 0 && blade->IsReturning()) blowsOut = soldier->blows;
        Frame();
        // The ordnance pass of the frame: the blade's own collision step.
        if (throw_->GetBlade() == nullptr) break;
        // The scheduler's frame does not run this step, so the test calls it once after each
        // frame. The check for null must come first, because the frame may have ended the blade
        // and `blade` would then point at a deleted object.
        EXPECT_TRUE(blade->CollideStep());
        farthest = std::max(farthest, blade->GetPosition()->z);
    }
    EXPECT_EQ(blowsOut, 1) << "once on the way out";
    EXPECT_NEAR(farthest, 6.0f, 1e-2f) << "through the soldier to the wall";
    EXPECT_EQ(soldier->blows, 2) << "once more on the way back";
    EXPECT_FALSE(soldier->IsAlive()) << "60 and 60 of 100";
    EXPECT_EQ(aside->blows, 0);
}

TEST_F(MeleeThrowTest, TheNetworkRecordCarriesTheThreeThrowBits) {
    Arm();
    for (uint8_t flags = 0; flags < 8; ++flags) {
        // The writer's bits set through the blade's own calls.
        WeaponMeleeThrow* writer = throw_;
        writer->SetCaught();
        writer->ClearCaught();
        if ((flags & WeaponMeleeThrow::kCaught) != 0) writer->SetCaught();
        if ((flags & WeaponMeleeThrow::kAway) != 0) writer->SetAway();
        MemoryNetBits bits;
        writer->WriteNetState(bits);
        WeaponDesc d;
        d.owner = &owner_;
        // The reader is never added to owner_.weapons, so the unique_ptr is its only owner and the
        // slots that Arm filled stay as they were.
        std::unique_ptr<Weapon> reader(FindWeaponClass(HashName("tst_throw"))->CreateWeapon(d));
        ASSERT_TRUE(reader->ReadNetState(bits));
        // The reader is compared with the writer's actual flags, not with the loop value, which
        // only chooses the calls made on the writer.
        EXPECT_EQ(static_cast<WeaponMeleeThrow*>(reader.get())->GetThrowFlags() & ~WeaponMeleeThrow::kReleased,
                  writer->GetThrowFlags() & ~WeaponMeleeThrow::kReleased)
            << int(flags);
    }
}

// The owner's node table is never changed by the drawing of an away blade; a weapon or a thrower lost
// mid-flight ends the blade without touching what is gone (ASan), and the saber may throw again.
TEST_F(MeleeThrowTest, ALostWeaponOrThrowerEndsTheFlyingBladeSafely) {
    Arm();
    Press();
    UntilReleased();
    ASSERT_NE(throw_->GetBlade(), nullptr);
    BoneMatrixTable bones;
    const Matrix4 hand = At(Vector3(0.2f, 1.2f, 0.3f));
    // The table keeps the address it is given, as the Find check below shows, so `hand` must
    // outlive its use. Comparing addresses also catches a drawing step that swaps in another
    // matrix with the same values.
    bones.SetBone(WeaponClass::kHandPoint, hand);
    const int count = bones.GetCount();
    throw_->UpdateModel(Matrix4::Identity(), &bones, true, 0, true);
    EXPECT_EQ(bones.GetCount(), count);
    EXPECT_EQ(bones.Find(WeaponClass::kHandPoint), &hand);

    // The weapons go while the blade flies.
    Frames(3);
    DropWeapons();
    Frame();
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);

    // The thrower goes: the blade ends without a catch and the throw is free again.
    Arm();
    Press();
    UntilReleased();
    ASSERT_NE(throw_->GetBlade(), nullptr);
    Frames(3);
    // The owner's borrowed pointer goes first, so nothing run by the next frame can reach the
    // destroyed thrower through it. Here the weapon survives, unlike above, and must itself let go
    // of the blade.
    owner_.entity = nullptr;
    thrower_.reset();
    Frame();
    EXPECT_EQ(Ordnance::GetLiveCount(), 0u);
    EXPECT_EQ(throw_->GetBlade(), nullptr);
    EXPECT_EQ(throw_->GetThrowFlags() & (WeaponMeleeThrow::kAway | WeaponMeleeThrow::kCaught), 0);
    // Checked before and after the weapons are deleted: neither the blade that was cut short nor
    // the weapons may keep a hit record.
    EXPECT_EQ(WeaponMelee::GetFreeHitRecordCount(), WeaponMelee::kPoolSize);
    DropWeapons();
    EXPECT_EQ(WeaponMelee::GetFreeHitRecordCount(), WeaponMelee::kPoolSize);
}

// 255 stands for no animation. Index 0 could be a real one, but this fixture loads no animation
// tables, so the query must refuse it too.
TEST_F(MeleeThrowTest, ThePoseQueryAnswersOnlyForComboAnimations) {
    Matrix4 pose = Matrix4::Identity();
    EXPECT_FALSE(GetAnimationBonePose(0, 255, WeaponClass::kHandPoint, 0.0f, &pose)) << "no animation";
    EXPECT_FALSE(GetAnimationBonePose(0, 0, WeaponClass::kHandPoint, 0.0f, &pose)) << "no tables built";
}

// The weapon_classes corpus: the thrown blade's and its weapon's keys with hostile values; what is read stays finite.
TEST_F(MeleeThrowTest, TheFuzzSeedsReadTheThrowKeysWithHostileValues) {
    // Each value probes a different reading step: "-1e39" is beyond the range of a float, "1e38"
    // fits but overflows once turns are scaled by 2 pi, "fromedge" has its word but no number, and
    // the colour has parts outside a byte.
    const std::vector<std::pair<uint32_t, const char*>> flight = {
        {OrdnanceMeleeThrowClass::kPropThrowSpeed, "inf"},      {OrdnanceMeleeThrowClass::kPropReturnTime, "-1e39"},
        {OrdnanceMeleeThrowClass::kPropSpinRate, "1e38"},       {OrdnanceMeleeThrowClass::kPropReachLength, "fromedge"},
        {OrdnanceMeleeThrowClass::kPropReachRadius, "nan nan"}, {OrdnanceMeleeThrowClass::kPropLightColour, "-1 999 7"},
        {OrdnanceMeleeThrowClass::kPropLightRadius, ""},        {OrdnanceMeleeThrowClass::kPropFlightHum, ""}};
    const std::vector<std::pair<uint32_t, const char*>> weapon = {
        {WeaponMeleeThrowClass::kPropReleaseDelay, "nan"}, {WeaponMeleeThrowClass::kPropMeleeIndex, "99999999999"},
        {WeaponClass::kPropOrdnance2, "tst_fuzz_blade"}};
    // A seed is one byte for the kind, 1 for ordnance and 0 for a weapon, followed by the class
    // chunks. The same property lists feed the seeds and the ReadClass calls below, so the two
    // cannot drift apart.
    auto seed = [](uint8_t kind, const char* base, const char* type,
                   const std::vector<std::pair<uint32_t, const char*>>& props) {
        ChunkWriter w;
        w.StringChunk("BASE", base);
        w.StringChunk("TYPE", type);
        for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second);
        std::vector<uint8_t> bytes{kind};
        const std::vector<uint8_t> body = w.Bytes();
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    CheckFuzzSeedFiles({{"weapon_classes", "seed-ordnance-meleethrow.bin", seed(1, "meleethrowordnance", "tst_fuzz_blade", flight)},
                        {"weapon_classes", "seed-weapon-meleethrow.bin", seed(0, "meleethrow", "tst_fuzz_throw", weapon)}});
    ASSERT_TRUE(ReadClass("ordc", "meleethrowordnance", "tst_fuzz_blade", flight));
    ASSERT_TRUE(ReadClass("wpnc", "meleethrow", "tst_fuzz_throw", weapon));
    auto* c = static_cast<OrdnanceMeleeThrowClass*>(FindOrdnanceClass(HashName("tst_fuzz_blade")));
    ASSERT_NE(c, nullptr);
    // GetRange is part of the sum because it is derived from speed and lifetime, so it could
    // overflow even where its factors are finite.
    EXPECT_TRUE(std::isfinite(c->throwSpeed + c->returnTime + c->spinRate + c->reachLength + c->reachRadius +
                              c->lightRadius + c->GetRange()));
    auto* w = static_cast<WeaponMeleeThrowClass*>(FindWeaponClass(HashName("tst_fuzz_throw")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(std::isfinite(w->releaseDelay));
    EXPECT_EQ(w->meleeIndex, INT32_MAX) << "saturated; no such melee weapon";
}

// A full "Ordnance" pool: nothing flies, the throw still counts as released and ends, the saber is not away.
TEST_F(MeleeThrowTest, AFullOrdnancePoolThrowsNothingAndTheSaberStaysInHand) {
    Arm();
    MemoryPool& pool = GetOrdnancePool();
    if (pool.GetInUse() == 0) pool.Release();   // an earlier test's elements
    ASSERT_FALSE(pool.HoldsMemory());
    // With room for one element, the bullet created below fills the pool. Its life span of 10 s is
    // 300 frames, so it still holds the place throughout the 6 frames of the throw.
    pool.SetCapacity(1);
    ASSERT_TRUE(pool.Reserve(1, pool.GetElementSize(), 0));
    ASSERT_TRUE(ReadClass("ordc", "bullet", "tst_slow_bullet", {{kLifeSpan, "10"}}));
    OrdnanceDesc other;
    other.position = Vector3(50, 1, 0);
    other.direction = Vector3(0, 0, 1);
    Ordnance* filler = FindOrdnanceClass(HashName("tst_slow_bullet"))->CreateOrdnance(other);
    ASSERT_NE(filler, nullptr);
    Press();
    // Here the result equals the limit because no blade ever appears. Six frames are 0.2 s, enough
    // to pass the release at 0.09 s and for the throw to end.
    EXPECT_EQ(UntilReleased(6), 6);
    EXPECT_EQ(throw_->GetBlade(), nullptr);
    EXPECT_EQ(throw_->GetThrowFlags(), WeaponMeleeThrow::kReleased);
    EXPECT_EQ(throw_->GetWeaponState(), Weapon::kStateIdle);
    EXPECT_FALSE(throw_->IsMidSalvo());
    DeleteAllOrdnance();
    // The bullet is deleted first so that nothing is in use when the memory goes. Capacity returns
    // to 0 so that later tests do not inherit a pool of one.
    pool.Release();
    pool.SetCapacity(0);
}

// The release pose: the hand point's pose `releaseDelay` into the combo's throw clip, in the owner's frame; the
// blade leaves with it and comes back to it, carried by the thrower's matrix.
TEST_F(MeleeThrowTest, TheReleasePoseComesFromTheThrowClipAndTheBladeReturnsToIt) {
    ClearCombos();
    Combo* combo = ComboBuilder::Create(HashName("tst_combo"));
    ASSERT_NE(combo, nullptr);
    const int32_t clip = AddComboAnimationIndex(combo->comboSet, AddComboAnimationName(combo->comboSet, "tst_throw"));
    ASSERT_GE(clip, 0);
    // The check above must come before this cast: a failed index of -1 would become 255, the value
    // that means no animation.
    combo->fifthAnimation = static_cast<uint8_t>(clip);
    ComboBuilder::AddState(*combo, HashName("IDLE"), 1, 0);
    ASSERT_TRUE(ReadClass("wpnc", "melee", "tst_combo_blade",
                          {{WeaponMeleeClass::kPropCombo, "tst_saber melee tst_combo"},
                           {WeaponMeleeClass::kPropBlade, "tst_handpoint_imijjjlkmjjhhhhh 0 0 1"}}));
    const int32_t weaponBank = RegisterComboWeaponBank("tst_saber", "melee", "tst_combo");
    ASSERT_GE(AddSoldierAnimationBank(0, weaponBank), 0);
    std::vector<AnimationChunkWriter::Joint> joints = soldier_test::SoldierSkeletonJoints();
    // The hand point is an extra joint under the soldier's hand, 0.1 along z. Without it the
    // skeleton would have no such bone for the pose query to find.
    joints.push_back({WeaponClass::kHandPoint, soldier_test::kHand, {}, {0, 0, 0.1f}});
    ASSERT_TRUE(LoadTestSkeletonBank("human", joints));
    ASSERT_TRUE(soldier_test::LoadSoldierClips("human_saber", {soldier_test::SoldierClip("human_saber_tst_throw_full", 31)}));
    ASSERT_TRUE(soldier_test::BuildSoldierTables({soldier_test::SoldierClip("human_rifle_stand_idle_emote", 31)}));

    // Arming waits until the skeleton, clips and tables are built, because the release pose is
    // looked up through them.
    Arm("tst_combo_blade");
    ASSERT_NE(melee_->GetCombo(), nullptr);
    // The still clip's hand point stands where the skeleton's bind pose puts it.
    const Vector3 release = throw_->GetReleasePose().Row(3);
    EXPECT_NEAR(release.x, -0.3f, 1e-4f);
    EXPECT_NEAR(release.y, 1.15f, 1e-4f);
    EXPECT_NEAR(release.z, 0.3f, 1e-4f);
    thrower_->SetMatrix(At(Vector3(10, 0, 0)));
    Press();
    UntilReleased();
    OrdnanceMeleeThrow* blade = throw_->GetBlade();
    ASSERT_NE(blade, nullptr);
    for (int i = 0; i < 300 && !blade->IsDone(); ++i) Frame();
    ASSERT_TRUE(blade->IsDone());
    // The pose is relative to the thrower, who now stands at x 10: 10 - 0.3 = 9.7, with y and z
    // unchanged.
    EXPECT_NEAR(blade->GetPosition()->x, 9.7f, 1e-3f);
    EXPECT_NEAR(blade->GetPosition()->y, 1.15f, 1e-3f);
    EXPECT_NEAR(blade->GetPosition()->z, 0.3f, 1e-3f);
    DeleteAllOrdnance();
    // The weapons go before ClearCombos because the saber holds a pointer to its combo. The
    // animation tables and banks are cleared as well, since other tests expect to start without
    // them.
    DropWeapons();
    soldier_test::UnloadSoldierAnimations();
    ResetSoldierAnimationBanks();
    ClearCombos();
}

}  // namespace
