// Robot units at 1/30 s over flat ground: the hover spring's rest height and
// the ground factor, the drive, a ground unit off the ground righting itself,
// weapons sharing ammunition, the detonation states and deletion, the energy
// bar drained empty, impacts and crushing, and the fall below the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AutomekWorld.h"
#include "HoverBalance.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EnergyBar.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponDesc.h"
#include "Source/weapons/WeaponDestruct.h"

namespace {

using namespace automek_test;

// Runs robot units through scheduler frames or direct calls and checks their motion, weapons and
// end. A test usually sets fields of the shared unitClass first, then makes a unit from it and
// steers it with UnitFrame, 30 frames to the second. Hover height, weapon flags and the death
// blast live in the class, so a loop over cases sets what it varies before making the next unit.
// Units are held by handles that read null once the unit is gone, which is how a test sees a unit
// delete itself.
class Automek : public AutomekWorld {
protected:
    void SetUp() override {
        AutomekWorld::SetUp();
        // Set after the base SetUp, so the test body runs outside a net game whatever the base did
        // with the flag.
        SetNetGameActive(false);
    }
};

// A parked object of the vehicle class that the unit can be pressed against.
class Parked : public GameObject {
public:
    // The description stays empty because the test hands the contact over itself, so where this
    // object stands does not matter.
    explicit Parked(GameObjectClass* cls) : GameObject(cls, EntityDesc(), COLLISION_CLASS_VEHICLE, nullptr) {}
    // One for any argument, so damage that asks this object for a factor is not scaled.
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

// The dot product with the unit's own forward row keeps the sign: backing up reads negative, and
// moving purely sideways reads 0.
float ForwardSpeed(const EntityAutomek* u) { return Dot(u->GetVelocity(), u->GetMatrix().Row(2)); }
float SideSpeed(const EntityAutomek* u) { return Dot(u->GetVelocity(), u->GetMatrix().Row(0)); }

TEST_F(Automek, AHoveringUnitAtRestSettlesWhereItsSpringBalancesGravity) {
    struct Case {
        const char* what;
        float height, stiffness, gravityScale;
    } cases[] = {
        {"the defaults at 1.5", 1.5f, 5.0f, 1.0f},
        {"a low stiff unit", 0.5f, 14.0f, 1.0f},
        {"a heavy unit on the ground", 2.0f, 8.0f, 1.6f},
    };
    // The class keeps its values from one round to the next, so every field in the table is
    // written in each round. The damping is not varied and goes into the expected height as the
    // class has it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unitClass->hoverHeight = c.height;
        unitClass->hoverStiffness = c.stiffness;
        unitClass->groundGravityScale = c.gravityScale;
        // Starting 0.3 above the hover height makes the unit move before it rests, so a unit that
        // merely stays where it was put fails.
        EntityAutomek* u = MakeUnit(Vector3(0, c.height + 0.3f, 0));   // no body: it must not fall through
        ASSERT_NE(u, nullptr);
        // 300 frames are 10 s, time for the spring's swing to die out before height and speed are
        // read.
        for (int i = 0; i < 300; ++i) UnitFrame(u);
        const float expected =
            HoverBalanceHeight(c.height, c.stiffness, unitClass->hoverDamping, c.gravityScale, EntityAutomek::kGravity, kDt);
        EXPECT_NEAR(u->GetPosition().y, expected, 0.02f);
        EXPECT_NEAR(u->GetVelocity().y, 0.0f, 0.01f);
        EXPECT_NEAR(u->GetMatrix().Row(1).y, 1.0f, 1e-3f) << "upright over flat ground";
        // The unit is deleted by hand so that the next case starts alone on the same spot. Its
        // handle then reads null and clear() just drops it, so TearDown does not delete it a
        // second time.
        delete u;
        units.clear();
    }
}

// Between the two heights the factor falls in a straight line: with a hover height of 1, a unit at
// 5.5 has (10 - 5.5) / (10 - 1) = 0.5. Outside that span it is held, at 1 for 0.5 and at 0 for 30.
TEST_F(Automek, TheGroundFactorIsOneAtTheHoverHeightAndZeroAtTenTimesIt) {
    unitClass->hoverHeight = 1.0f;
    struct Case {
        float y, factor;
    } cases[] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {5.5f, 0.5f}, {10.0f, 0.0f}, {30.0f, 0.0f}};
    EntityAutomek* u = MakeUnit(Vector3(0, 1, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // The matrix is copied and only its translation row replaced, so the unit stays upright as
        // it is moved from height to height.
        Matrix4 m = u->GetMatrix();
        m.Row(3) = Vector3(0, c.y, 0);
        u->SetMatrix(m);
        u->UpdateMovement(0.0f, 0.0f, 0.0f, 0.0f);   // a step of no time only measures
        EXPECT_NEAR(u->GetGroundFactor(), c.factor, 1e-4f);
    }
}

TEST_F(Automek, TheDriveReachesTopSpeedForwardAndSidewaysAndTurnsWithTheTurnInput) {
    unitClass->hoverHeight = 1.0f;
    unitClass->maxSpeed = 8.0f;
    unitClass->maxStrafeSpeed = 5.0f;
    EntityAutomek* u = MakeUnit(Vector3(0, 1, 0));
    // 60 frames are 2 s. At a steady 8 the unit would cover 16, so passing z = 10 allows it to
    // lose at most 6, or 0.75 s at full speed, while it speeds up.
    for (int i = 0; i < 60; ++i) UnitFrame(u, 1.0f);
    EXPECT_NEAR(ForwardSpeed(u), 8.0f, 0.05f);
    EXPECT_GT(u->GetPosition().z, 10.0f);
    // Forward input is released at the same moment, so this also checks that the old forward speed
    // dies away while the strafe builds up.
    for (int i = 0; i < 60; ++i) UnitFrame(u, 0.0f, 1.0f);
    EXPECT_NEAR(ForwardSpeed(u), 0.0f, 0.05f);
    // Negative because the speed is measured along row 0, which points to the unit's right, while
    // a strafe of +1 goes left.
    EXPECT_NEAR(SideSpeed(u), -5.0f, 0.05f) << "strafe positive to the left";
    // Taken by value before the turn, since the unit's matrix changes with the frames that follow.
    const Vector3 before = u->GetMatrix().Row(2);
    for (int i = 0; i < 15; ++i) UnitFrame(u, 0.0f, 0.0f, 1.0f);
    // Rounding can push the dot product of two unit rows just past 1, where acos gives NaN, hence
    // the clamp. acos yields an angle from 0 to pi without its direction, so the 15 frames, half a
    // second, keep the turn short enough to measure.
    const float turned = std::acos(std::clamp(Dot(before, u->GetMatrix().Row(2)), -1.0f, 1.0f));
    EXPECT_NEAR(turned, unitClass->turnRate * 15 * kDt, 0.02f) << "the turn rate of an AI or mouse";
    // A step with a force that is not finite leaves it where it was.
    const Vector3 at = u->GetPosition();
    u->UpdateMovement(kDt, std::nanf(""), 0.0f, 0.0f);
    // Equality also fails if the position itself became NaN, as NaN equals nothing.
    EXPECT_EQ(u->GetPosition().x, at.x);
    EXPECT_TRUE(std::isfinite(u->GetVelocity().x));
}

TEST_F(Automek, AGroundUnitOffTheGroundRightsItselfTowardWorldUp) {
    // A hover height of 0 makes it a ground unit, which has no spring holding it up.
    unitClass->hoverHeight = 0.0f;
    EntityAutomek* u = MakeUnit(Vector3(0, 60, 0));
    Matrix4 tilted;
    // The rotation call fills the whole matrix, so the translation row has to be written after it
    // or the unit would land at the origin.
    D3DXMatrixRotationZ(&tilted, 0.6f);
    tilted.Row(3) = Vector3(0, 60, 0);
    u->SetMatrix(tilted);
    // Each frame the tilt t shrinks by sin(t) k dt, k = alignRate dt (the up it turns toward is world up).
    float tilt = 0.6f;
    // The cap takes effect once alignRate passes 30: at 60 the product would be 2, and k stays 1.
    const float k = std::min(unitClass->alignRate * kDt, 1.0f);
    float lastUp = u->GetMatrix().Row(1).y;
    for (int i = 0; i < 60; ++i) {
        UnitFrame(u);
        // The expected tilt is stepped alongside the unit, frame by frame, because the shrink
        // depends on the current angle. In the first frame it is sin(0.6) = 0.565 times k / 30,
        // and less in later ones.
        tilt -= std::sin(tilt) * k * kDt;
        // The up row's y is the cosine of the tilt, starting at cos(0.6) = 0.825, so a strict rise
        // in every frame means the unit neither stalls nor swings back.
        EXPECT_GT(u->GetMatrix().Row(1).y, lastUp) << i;
        lastUp = u->GetMatrix().Row(1).y;
    }
    EXPECT_GT(u->GetPosition().y, 20.0f) << "still falling";
    EXPECT_EQ(u->GetGroundFactor(), 0.0f);
    EXPECT_NEAR(u->GetMatrix().Row(1).y, std::cos(tilt), 0.01f);
}

TEST_F(Automek, AWeaponSharesTheAmmunitionOfAnEarlierWeaponOnlyAndBadIndicesAreIgnored) {
    soldier_test::FakeWeaponClass gun(HashName("tst_automek_gun"));
    struct Line {
        uint32_t key;
        const char* value;
    } lines[] = {
        {EntityAutomekClass::kPropWeapon, "tst_automek_gun"},     // weapon 1, 40 rounds
        {EntityAutomekClass::kPropAmmoCount, "40"},
        {EntityAutomekClass::kPropWeaponIndex, "2"},              // weapon 2 shares weapon 1's
        {EntityAutomekClass::kPropWeapon, "tst_automek_gun"},
        {EntityAutomekClass::kPropAmmoSource, "1"},
        {EntityAutomekClass::kPropWeaponIndex, "3"},              // weapon 3 names itself: unlimited
        {EntityAutomekClass::kPropWeapon, "tst_automek_gun"},
        {EntityAutomekClass::kPropAmmoSource, "3"},
        {EntityAutomekClass::kPropFireButton, "1"},
        {EntityAutomekClass::kPropWeaponIndex, "9"},              // outside 1..4: weapon 3 stays current
        {EntityAutomekClass::kPropWeaponIndex, "0"},
        {EntityAutomekClass::kPropWeaponIndex, "-2147483648"},
        {EntityAutomekClass::kPropAmmoCount, "2147483647"},       // clamped into bits 0-23
        {EntityAutomekClass::kPropWeaponIndex, "4"},              // weapon 4 names a later weapon: unlimited
        {EntityAutomekClass::kPropAmmoSource, "5"},
    };
    // The lines work in order on a current weapon that the index key selects, so reordering them
    // changes the result. SetProperty returns true for the ignored indices too: the result does
    // not tell whether a value was used.
    for (const Line& l : lines) EXPECT_TRUE(unitClass->SetProperty(l.key, l.value)) << l.value;
    // Weapon 4 was given an ammunition source but no weapon name, so it does not count.
    EXPECT_EQ(unitClass->weaponCount, 3);
    // The property counts from 1 and this getter from 0, so weapon 4 reads as 3.
    EXPECT_EQ(unitClass->GetCurrentWeapon(), 3);
    EXPECT_EQ(unitClass->weaponFlags[0], 40u);
    // Bit 31 marks sharing and the low bits hold the source counted from 0, so weapon 1 is stored
    // as 0.
    EXPECT_EQ(unitClass->weaponFlags[1], (1u << 31) | 0u);
    // The whole word is compared: a count read after the self-reference also clears the unlimited
    // bit, 29.
    EXPECT_EQ(unitClass->weaponFlags[2], 0xFFFFFFu) << "the last count read, clamped";
    EXPECT_EQ(unitClass->weaponFlags[3], 1u << 29);
    EntityAutomek* u = MakeUnit(Vector3(0, 1, 0));
    ASSERT_NE(u->GetWeapon(0), nullptr);
    ASSERT_NE(u->GetWeapon(1), nullptr);
    ASSERT_NE(u->GetWeapon(2), nullptr);
    EXPECT_EQ(u->GetWeapon(3), nullptr);
    EXPECT_EQ(u->GetWeapon(0)->GetDesc().clipCount, 40);
    // Both weapons point at one counter inside the same unit. That is why the source has to be an
    // earlier weapon: its counter must exist when the later one is made.
    EXPECT_EQ(u->GetWeapon(1)->GetDesc().sharedAmmo, u->GetWeapon(0)->GetAmmoCounter());
    EXPECT_NE(u->GetWeapon(1)->GetDesc().clipCount, WeaponDesc::kUnlimited) << "shares, not unlimited";
    EXPECT_EQ(u->GetWeapon(2)->GetDesc().clipCount, 0xFFFFFF);
    // Naming itself after that makes it unlimited once more.
    unitClass->SetProperty(EntityAutomekClass::kPropWeaponIndex, "3");
    unitClass->SetProperty(EntityAutomekClass::kPropAmmoSource, "3");
    // The mask leaves out the count bits and looks at sharing and unlimited alone: the second is
    // set and the first is not.
    EXPECT_EQ(unitClass->weaponFlags[2] & ((1u << 31) | (1u << 29)), 1u << 29);
    // A new unit is made after the change, so its weapons are built from the new flags.
    EntityAutomek* v = MakeUnit(Vector3(5, 1, 0));
    EXPECT_EQ(v->GetWeapon(2)->GetDesc().clipCount, WeaponDesc::kUnlimited);
    EXPECT_EQ(u->GetWeaponIndex(0), 0);
    // Weapon 3 was put on fire button 1 as well, yet the search stops at the earlier weapon, index
    // 1.
    EXPECT_EQ(u->GetWeaponIndex(1), 1) << "the first weapon on channel 1";
}

TEST_F(Automek, ADetonationExplodesOnceAndEndsAPlayersUnitAfterItsDelayAndAnAIUnitAtOnce) {
    GiveDeathBlast();
    struct Case {
        const char* what;
        int32_t player;
        int framesToEnd;   // after the Detonating frame
    } cases[] = {{"a player's unit", 0, 30}, {"an AI unit", -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntityAutomek* u = MakeUnit(Vector3(0, 1, 0), c.player);
        ASSERT_NE(u, nullptr);
        // A handle of the test's own, since the raw pointer must not be used once the unit has
        // deleted itself.
        KtlHandleRef<GameObject> ref(u);
        EntitySoldier* bystander = Spawn(Vector3(0, 0, 4));
        // The bystander stands 4 away, and the blast's inner and outer radii are both 10, so the
        // full 40 is expected with no falloff.
        const float health = bystander->GetHealth();
        UnitFrame(u);
        u->BeginCharge();
        EXPECT_EQ(u->GetState(), EntityAutomek::kCharging);
        // The call returns the state the unit was in before it. The first request finds it
        // charging and moves it on; the second finds it detonating and leaves the timer at 1
        // instead of 5.
        EXPECT_EQ(u->RequestDetonation(1.0f), EntityAutomek::kCharging);
        EXPECT_EQ(u->RequestDetonation(5.0f), EntityAutomek::kDetonating) << "a second request changes nothing";
        EXPECT_EQ(u->GetTimer(), 1.0f);
        UnitFrame(u);
        EXPECT_EQ(u->GetState(), EntityAutomek::kDetonated);
        EXPECT_FALSE(u->IsRegistered()) << "out of the collision";
        EXPECT_NEAR(bystander->GetHealth(), health - 40.0f, 0.01f) << "the blast spares nobody near it";
        // Detonated is a final state: neither a new request nor a charge leads out of it.
        EXPECT_EQ(u->RequestDetonation(1.0f), EntityAutomek::kDetonated);
        u->BeginCharge();
        EXPECT_EQ(u->GetState(), EntityAutomek::kDetonated);
        int frames = 0;
        // The unit may vanish in any of these frames, so none is steered. The limit of 90 makes a
        // unit that stays fail the test rather than hang it.
        while (Exists(ref) && frames < 90) {
            UnitFrame(nullptr);
            ++frames;
        }
        EXPECT_FALSE(Exists(ref));
        // A player's unit stays for its delay of 1 s, 30 frames, and an AI unit goes in the next
        // one. One frame either way is allowed.
        EXPECT_NEAR(frames, c.framesToEnd, 1);
        EXPECT_NEAR(bystander->GetHealth(), health - 40.0f, 0.01f) << "one blast";
        units.clear();
    }
}

TEST_F(Automek, AnEnergyBarDrainedEmptyDetonatesTheUnitAndARechargingOneFills) {
    unitClass->energyRate = -50.0f;   // 100 drained in 2 s
    EntityAutomek* u = MakeUnit(Vector3(0, 1, 0));
    ASSERT_NE(u->GetEnergyBar(), nullptr);
    // 55 frames drain 55 * 50 / 30 = 91.7 of the 100, so the unit must still be active. The last
    // 8.3 take 5 more frames, and the next loop allows 10.
    for (int i = 0; i < 55; ++i) UnitFrame(u);
    EXPECT_EQ(u->GetState(), EntityAutomek::kActive);
    for (int i = 0; i < 10 && u->GetState() == EntityAutomek::kActive; ++i) UnitFrame(u);
    EXPECT_NE(u->GetState(), EntityAutomek::kActive);
    unitClass->energyRate = 30.0f;
    EntityAutomek* v = MakeUnit(Vector3(5, 1, 0));
    v->GetEnergyBar()->SetValue(10.0f);
    for (int i = 0; i < 30; ++i) UnitFrame(v);
    // 30 frames at 30 a second add 30 to the 10 it was set to.
    EXPECT_NEAR(v->GetEnergyBar()->GetValue(), 40.0f, 0.5f);
}

TEST_F(Automek, AHardLandingHurtsAndASoftOneDoesNot) {
    unitClass->hoverHeight = 0.0f;
    // The sphere of radius 0.5 is centred 0.5 above the origin, so its lowest point is the unit's
    // origin and the case heights are the true drops. It is added once, since both cases use the
    // same class.
    GiveBody();
    struct Case {
        float height;
        bool hurt;
    } cases[] = {{1.0f, false}, {12.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EntityAutomek* u = MakeUnit(Vector3(0, c.height, 0));
        for (int i = 0; i < 90; ++i) UnitFrame(u);
        // Comparing the two booleans covers both directions: the hard landing must cost health and
        // the soft one must not.
        EXPECT_EQ(u->GetHealth() < 200.0f, c.hurt) << u->GetHealth();
        EXPECT_NEAR(u->GetVelocity().y, 0.0f, 0.5f) << "resting on the ground";
        delete u;
        units.clear();
    }
}

TEST_F(Automek, ACrushingContactDeeperThanFiveKillsItWithTheOtherAsKiller) {
    // Declared before the object that points to it, so it is destroyed after that object.
    GameObjectClass parkedClass(HashName("tst_parked"));
    Parked parked(&parkedClass);
    parked.SetTeam(1);
    EntityAutomek* u = MakeUnit(Vector3(0, 1, 0));
    ContactPlanes planes;
    CollisionContact pressed;
    pressed.normal = Vector3(1, 0, 0);
    pressed.depth = 4.0f;
    const Vector3 at = u->GetPosition();
    // The contact is passed in directly, without a frame, so the depth is exactly the number
    // given. At 4 it is resolved by moving the unit 4 along the normal.
    EXPECT_TRUE(u->OnCollision(pressed, &parked, &planes));
    EXPECT_TRUE(u->IsAlive());
    EXPECT_NEAR(u->GetPosition().x, at.x + 4.0f, 1e-4f) << "pushed out";
    // Emptied so that the second contact is not judged against the plane left by the first.
    planes.Clear();
    CollisionContact crushed = pressed;
    crushed.depth = 6.0f;
    EXPECT_TRUE(u->OnCollision(crushed, &parked, &planes));
    EXPECT_FALSE(u->IsAlive());
    EXPECT_EQ(u->GetLastDamage().object, &parked);
    EXPECT_EQ(u->GetLastDamage().team, 1);
    EXPECT_NEAR(u->GetPosition().x, at.x + 4.0f, 1e-4f) << "not moved by the crush";
}

TEST_F(Automek, BelowTheWorldItIsDestroyedSilently) {
    ExplosionClass* blast = GiveDeathBlast();
    // The unit ends about 501 below the bystander. With a radius of 1000 an explosion there would
    // reach him, so unchanged health shows that none took place.
    blast->damageRadius = blast->damageInnerRadius = 1000.0f;
    EntityAutomek* u = MakeUnit(Vector3(0, -499, 0));
    KtlHandleRef<GameObject> ref(u);
    EntitySoldier* bystander = Spawn(Vector3(0, 0, 4));
    const float health = bystander->GetHealth();
    Matrix4 m = u->GetMatrix();
    // From -499 to -501, across the height at which a unit counts as lost.
    m.Row(3) = Vector3(0, -501, 0);
    u->SetMatrix(m);
    UnitFrame(nullptr);
    UnitFrame(nullptr);
    EXPECT_FALSE(Exists(ref));
    EXPECT_EQ(bystander->GetHealth(), health);
}

TEST_F(Automek, AFullPoolMakesNoUnit) {
    MemoryPool& pool = EntityAutomek::GetPool();
    // The blocks are about to be released, which must not happen while a unit still lives in one.
    ASSERT_EQ(pool.GetInUse(), 0u);
    const uint32_t capacity = pool.GetCapacity();
    pool.Release();
    pool.SetCapacity(2);
    // Expectations rather than assertions from here on, so a failed one still reaches the lines
    // that restore the pool, which later tests share.
    EXPECT_NE(MakeUnit(Vector3(0, 1, 0)), nullptr);
    EXPECT_NE(MakeUnit(Vector3(4, 1, 0)), nullptr);
    EXPECT_EQ(MakeUnit(Vector3(8, 1, 0)), nullptr);
    EXPECT_EQ(EntityAutomek::GetPoolInUse(), 2u);
    // Deleted before the release below, because the units' memory belongs to the pool.
    for (KtlHandleRef<GameObject>& ref : units) delete static_cast<EntityAutomek*>(ref.Get());
    units.clear();
    pool.Release();
    pool.SetCapacity(capacity);
}

// A destruct weapon on the unit: its charge charges the unit, and the end of its firing asks for the
// detonation 1 s later instead of killing the unit.
TEST_F(Automek, ADestructWeaponChargesTheUnitAndDetonatesItASecondAfterTheFiring) {
    WeaponDestructClass selfDestruct(HashName("tst_automek_destruct"));
    selfDestruct.chargeTime = 0.5f;
    ASSERT_TRUE(unitClass->SetProperty(EntityAutomekClass::kPropWeapon, "tst_automek_destruct"));
    EntityAutomek* u = MakeUnit(Vector3(0, 1, 0));
    ASSERT_NE(u, nullptr);
    auto* w = static_cast<WeaponDestruct*>(u->GetWeapon(0));
    // The kind is checked after the static_cast, before anything is called through the pointer.
    ASSERT_TRUE(w != nullptr && w->IsKindOf(WeaponDestruct::kTypeId));
    w->BeginCharge();
    // One frame of a 0.5 s charge: the unit is charging from the start of the charge, not from its
    // end.
    w->UpdateCharge(1.0f / 30.0f);
    EXPECT_EQ(u->GetState(), EntityAutomek::kCharging);
    w->BeginFire();
    EXPECT_TRUE(w->IsFireFinished()) << "no strike ordnance: the firing ends at once";
    w->EndFire();
    EXPECT_EQ(u->GetState(), EntityAutomek::kDetonating);
    EXPECT_FLOAT_EQ(u->GetTimer(), 1.0f);
    EXPECT_TRUE(u->IsAlive()) << "not killed: it goes off by its own rules";
    units.clear();
}

}  // namespace
