// Hover classes: the reader's keys (springs on spheres and on named bodies,
// angles kept in radians, weapon and scroll indices, ammunition and heat
// sharing, passenger seats, turret sections), hostile values, and what a
// derived class copies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Source/collision/CollisionModel.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "base/NameHash.h"
#include "support/ObjectWorldTest.h"

namespace {

// Feeds property lines to hover classes one at a time and checks the fields, flags and nested
// classes they leave behind. The reader keeps state between lines: a weapon, scroll or turret line
// selects what the lines after it apply to, so the order of the Set calls is part of each such
// test. Most tests work on one class derived from a bare root, and the later ones derive further
// classes from that one to see what is copied, what is shared and who owns it. Hostile text is
// mixed in with valid text to show which values are clamped, which are ignored and which leave the
// class as it was.
class HoverClasses : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        root = std::make_unique<EntityHoverClass>(HashName("hover"));
        tank.reset(Derive(root.get(), "tst_hover"));
    }
    void TearDown() override {
        tank.reset();
        root.reset();
        ObjectWorldTest::TearDown();
    }
    // The result is a new class that the caller owns, which is why every call puts it straight
    // into a unique_ptr.
    static EntityHoverClass* Derive(EntityHoverClass* base, const char* name) {
        return static_cast<EntityHoverClass*>(base->CreateDerivedClass(HashName(name)));
    }
    // The result tells whether the key was recognised, not whether its value was taken: a maximum
    // speed of "nan" returns true and changes nothing, while an unknown key returns false.
    bool Set(const char* key, const char* value) { return tank->SetProperty(HashName(key), value); }
    bool Set(uint32_t key, const char* value) { return tank->SetProperty(key, value); }

    std::unique_ptr<EntityHoverClass> root, tank;
};

// A sphere line holds x, y, z and radius. The first one, at x 1 and z 2 with radius 0.5, gives a
// pitch lever of -1 and a roll lever of 1, so the levers carry the side of the centre and not the
// distance. A class without springs counts as a ray hover, and the first spring ends that.
TEST_F(HoverClasses, SpringSpheresBecomeNamedBodiesAndASeventhIsIgnored) {
    EXPECT_TRUE(tank->IsRayHover());
    Set(EntityHoverClass::kPropSpringSphere, "1 0 2 0.5");
    Set(EntityHoverClass::kPropSpringSphere, "-1 0 -2 0.5");
    ASSERT_EQ(tank->springCount, 2);
    EXPECT_FALSE(tank->IsRayHover());
    // This is a reference, so the body count checked further down includes the spheres added after
    // this point.
    const CollisionModel& model = tank->collisionModel;
    EXPECT_EQ(model.FindBodyByName(HashName("SpringBody1")), tank->springs[0].body);
    EXPECT_EQ(model.FindBodyByName(HashName("SpringBody2")), tank->springs[1].body);
    EXPECT_FLOAT_EQ(tank->springs[0].contactRadius, 0.25f) << "bound radius x the factor 0.5";
    EXPECT_EQ(tank->springs[0].pitchLever, -1.0f) << "in front of the centre";
    EXPECT_EQ(tank->springs[0].rollLever, 1.0f) << "right of the centre";
    EXPECT_EQ(tank->springs[1].pitchLever, 1.0f);
    EXPECT_EQ(tank->springs[1].rollLever, -1.0f);
    // The bound must enclose the farthest sphere: its centre lies sqrt(1 + 4) from the origin and
    // its radius adds 0.5, about 2.736 in all. The small allowance is for float rounding.
    EXPECT_GE(tank->boundRadius, std::sqrt(5.0f) + 0.5f - 1e-5f);
    // The last spring's keys follow it; the radius factor applies to springs added after it.
    Set(0xF8911430u, "2.5");
    EXPECT_FLOAT_EQ(tank->springs[1].lift, 2.5f);
    Set(0x77D6D149u, "1.0");
    // Five more lines on top of two springs make seven attempts. The last adds neither a spring
    // nor a body, so both counts end at 6.
    for (int i = 2; i < 7; ++i) Set(EntityHoverClass::kPropSpringSphere, "0 0 0 1");
    EXPECT_EQ(tank->springCount, 6) << "a seventh spring is ignored";
    EXPECT_FLOAT_EQ(tank->springs[2].contactRadius, 1.0f);
    EXPECT_EQ(model.GetBodyCount(), 6);
    // A named body becomes a spring; an unknown name does nothing.
    std::unique_ptr<EntityHoverClass> other(Derive(root.get(), "tst_hover_b"));
    other->SetProperty(EntityHoverClass::kPropSpringSphere, "0 0 0 1");
    // A named body is reused and not copied, so two springs may stand on the same body.
    other->SetProperty(EntityHoverClass::kPropSpringBody, "SpringBody1");
    other->SetProperty(EntityHoverClass::kPropSpringBody, "no_such_body");
    EXPECT_EQ(other->springCount, 2);
    EXPECT_EQ(other->springs[1].body, other->springs[0].body);
}

TEST_F(HoverClasses, ValuesAnglesAndTheCaseOfKeys) {
    // Degrees in the text become radians in the class: 30 x pi / 180 is 0.5235988.
    Set(0x3403B139u, "-30 30");
    EXPECT_NEAR(tank->pitchMin, -0.5235988f, 1e-6f);
    EXPECT_NEAR(tank->pitchMax, 0.5235988f, 1e-6f);
    for (const char* key : {"Acceleration", "ACCELERATION", "acceleration"}) {
        SCOPED_TRACE(key);
        // Cleared on each pass, so a spelling that is not recognised cannot pass on the value left
        // by the one before.
        tank->acceleration = 0.0f;
        Set(key, "12.5");
        EXPECT_FLOAT_EQ(tank->acceleration, 12.5f);
    }
    Set(0x3A1B2AEFu, "90");
    EXPECT_NEAR(tank->boostFieldOfView, 1.5707964f, 1e-6f);
    // The text is turned round on reading: 0.25 is kept as its complement to 1, which is 0.75.
    Set(0x3A3614A0u, "0.25");
    EXPECT_FLOAT_EQ(tank->descentThreshold, 0.75f);
    // This flag is inverted as well: 0 sets it and 3 clears it.
    Set(0x28ADDA49u, "0");
    EXPECT_TRUE(tank->ControllableClass::flagA);
    Set(0x28ADDA49u, "3");
    EXPECT_FALSE(tank->ControllableClass::flagA);
    // Values that are not finite or not numbers keep the class value.
    tank->maxSpeed = 20.0f;
    for (const char* bad : {"nan", "inf", "-inf", "fast", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(Set(0xD42834BDu, bad));
        EXPECT_EQ(tank->maxSpeed, 20.0f);
    }
    // One bad component rejects the whole line. The first number is valid, yet element 0 stays at
    // 7.5 and does not become 1.
    Set(0x2CDB588Au, "1 2 nan");
    EXPECT_EQ(tank->impactThreshold[2], 0.0f);
    EXPECT_EQ(tank->impactThreshold[0], 7.5f);
    // An unknown key goes down the chain and keeps the class as it was.
    EXPECT_FALSE(Set("NoSuchHoverKey", "7"));
    EXPECT_EQ(tank->maxSpeed, 20.0f);
}

TEST_F(HoverClasses, WeaponAndScrollIndicesAmmunitionAndHeat) {
    // Text counts from 1 and the stored index from 0, so "2" selects 1. The rows run in order on
    // one class: the texts outside 1 to 4, including one too large for 32 bits, all leave 3, which
    // is also what the "4" before them selected. The closing "1" shows that the reader still
    // accepts a valid index afterwards.
    struct Case {
        const char* index;
        int32_t expected;
    } indices[] = {{"2", 1}, {"4", 3}, {"0", 3}, {"5", 3}, {"-2147483648", 3}, {"99999999999", 3}, {"1", 0}};
    for (const Case& c : indices) {
        SCOPED_TRACE(c.index);
        Set(EntityHoverClass::kPropWeaponIndex, c.index);
        EXPECT_EQ(tank->GetCurrentWeapon(), c.expected);
        Set(EntityHoverClass::kPropScrollIndex, c.index);
        EXPECT_EQ(tank->GetCurrentScroll(), c.expected);
    }
    // The lines below apply to the third weapon, index 2, until another index is read.
    Set(EntityHoverClass::kPropWeaponIndex, "3");
    Set(0xDC19BD13u, "50");   // ammunition count
    EXPECT_EQ(tank->weaponFlags[2], 50u);
    Set(0xDC19BD13u, "2147483647");
    EXPECT_EQ(tank->weaponFlags[2], EntityHoverClass::kAmmoMask) << "clamped into bits 0-23";
    // A count of 0 does not mean an empty weapon: it sets the unlimited flag.
    Set(0xDC19BD13u, "0");
    EXPECT_EQ(tank->weaponFlags[2] & EntityHoverClass::kUnlimitedAmmo, EntityHoverClass::kUnlimitedAmmo);
    Set(0x8585BB8Au, "2");   // shares the ammunition of weapon 2
    // When ammunition is shared, the low bits hold the other weapon's index in place of a count:
    // weapon 2 is stored as 1. The exact comparison also shows that the unlimited flag is gone.
    EXPECT_EQ(tank->weaponFlags[2], EntityHoverClass::kShareAmmo | 1u);
    Set(0x8585BB8Au, "3");   // itself: no sharing
    const uint32_t sharing = EntityHoverClass::kShareAmmo | EntityHoverClass::kUnlimitedAmmo;
    EXPECT_EQ(tank->weaponFlags[2] & sharing, EntityHoverClass::kUnlimitedAmmo);
    Set(0x9455A446u, "1");
    // Sharing heat leaves the ammunition flags alone. Bits 24 to 28 are in the mask too and must
    // be zero for weapon 1.
    EXPECT_EQ(tank->weaponFlags[2] & (sharing | EntityHoverClass::kShareHeat | (31u << 24)),
              EntityHoverClass::kUnlimitedAmmo | EntityHoverClass::kShareHeat);
    // There is no weapon 9, so the line also takes back the sharing set just before.
    Set(0x9455A446u, "9");
    EXPECT_EQ(tank->weaponFlags[2] & EntityHoverClass::kShareHeat, 0u);
    Set(0x16472328u, "1");
    EXPECT_EQ(tank->fireButton[2], 1);
    Set("WeaponName", "no_such_weapon");
    Set(0x6F332041u, "no_such_weapon");
    // Selecting an index does not raise the count by itself: the loop above selected the fourth
    // weapon, yet the count is 3. A weapon name that matches no class leaves a null entry, so code
    // that walks the weapons must expect one.
    EXPECT_EQ(tank->weaponCount, 3);
    EXPECT_EQ(tank->weaponClasses[2], nullptr);
    Set(EntityHoverClass::kPropScrollIndex, "2");
    Set(0x80841697u, "tread");
    // The scroll count likewise follows the texture line and not the highest index selected
    // earlier.
    EXPECT_EQ(tank->scrollCount, 2);
    EXPECT_EQ(tank->scrolls[1].texture, HashName("tread"));
}

TEST_F(HoverClasses, BodyMasksTakeOnlyTheFirst32Bodies) {
    for (int i = 0; i < 6; ++i) Set(EntityHoverClass::kPropSpringSphere, "0 0 0 1");
    // Bodies past bit 31 cannot enter the masks the class keeps: the line is ignored.
    std::unique_ptr<EntityHoverClass> big(Derive(root.get(), "tst_big"));
    char name[32];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(name, sizeof name, "0 0 %d 0.5", i);
        big->SetProperty(EntityHoverClass::kPropSpringSphere, name);
    }
    EXPECT_EQ(big->springCount, 6);
    // Both keys are recognised, so the result is true even for a body name that the model does not
    // have.
    EXPECT_TRUE(big->SetProperty(0x5DFDC07Fu, "SpringBody1"));
    EXPECT_TRUE(big->SetProperty(0xFB2BDF07u, "no_such_body"));
}

TEST_F(HoverClasses, PassengersAndTurretSections) {
    // Passenger counts are clamped to 0 to 4: 9 becomes 4, -3 becomes 0, and text that is no
    // number counts as 0. A passenger class exists even when the count is 0.
    struct Case {
        const char* count;
        int expected;
    } cases[] = {{"2", 2}, {"4", 4}, {"9", 4}, {"-3", 0}, {"x", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Set(EntityHoverClass::kPropPassengers, c.count);
        EXPECT_EQ(tank->passengerCount, c.expected);
        EXPECT_NE(tank->GetPassengerClass(), nullptr);
        EXPECT_TRUE(tank->IsReadingPassengers());
    }
    // Case does not matter, and "Turret" without a number means the first slot. There are eight
    // slots, so "Turret9" selects none, just as empty text does.
    struct Slot {
        const char* text;
        int32_t slot;
    } slots[] = {
        {"Turret", 0},  {"turret1", 0}, {"Turret2", 1}, {"Turret3", 2}, {"TURRET4", 3}, {"Turret5", 4},
        {"Turret6", 5}, {"Turret7", 6}, {"Turret8", 7}, {"Turret9", EntityHoverClass::kNoTurretSlot},
        {"", EntityHoverClass::kNoTurretSlot},
    };
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.text);
        Set(EntityHoverClass::kPropTurretSlot, s.text);
        EXPECT_EQ(tank->GetCurrentTurretSlot(), s.slot);
        // Only texts that open a slot are checked here; those that select none say nothing about
        // the passenger lines.
        if (s.slot >= 0) {
            EXPECT_FALSE(tank->IsReadingPassengers()) << "a turret section ends the passenger lines";
        }
    }
    // Inside a section the lines go to the slot's turret class first.
    Set(EntityHoverClass::kPropTurretSlot, "Turret2");
    ASSERT_NE(tank->turretClasses[1], nullptr);
    EXPECT_TRUE(tank->OwnsTurretClass(1));
    Set(MountedTurretClass::kPropYawSpeed, "3");
    EXPECT_EQ(tank->turretClasses[1]->yawSpeed, 3.0f);
    // Another text closes the section: the hover reads its own keys again.
    tank->maxSpeed = 20.0f;
    tank->SetProperty(EntityHoverClass::kPropTurretSlot, "x");
    EXPECT_EQ(tank->GetCurrentTurretSlot(), EntityHoverClass::kNoTurretSlot);
    // The same key reaches the hover itself only because the section is closed; the 20 set
    // beforehand makes the change to 33 visible.
    Set(0xD42834BDu, "33");
    EXPECT_EQ(tank->maxSpeed, 33.0f);
}

// The parent gets values that differ from the defaults, so a copied field can be told from a fresh
// one. Hover height 2.5 comes through, but the spring lift of 40 does not: the child starts at 15
// with no springs, and is therefore a ray hover again. The reader's position, meaning the current
// weapon and turret slot, also starts afresh.
TEST_F(HoverClasses, ADerivedClassCopiesAllButTheSprings) {
    Set(EntityHoverClass::kPropSpringSphere, "0 0 1 0.5");
    Set(0x4F358485u, "2.5");   // hover height
    Set(0xDF0D2C6Fu, "40");    // spring lift
    Set(0x5233B817u, "medium");
    Set(EntityHoverClass::kPropPassengers, "2");
    Set(0x665D96EAu, "");      // an aimer line: the class makes its own aimer description
    std::unique_ptr<EntityHoverClass> child(Derive(tank.get(), "tst_hover_child"));
    EXPECT_EQ(child->springCount, 0);
    EXPECT_TRUE(child->IsRayHover());
    EXPECT_EQ(child->hoverHeight, 2.5f);
    EXPECT_EQ(child->springLift, 15.0f);
    EXPECT_EQ(child->springDamping, 5.0f);
    EXPECT_EQ(child->springPitchTorque, 3.0f);
    EXPECT_EQ(child->vehicleType, 9);
    EXPECT_EQ(child->GetCurrentWeapon(), 0);
    EXPECT_EQ(child->GetCurrentTurretSlot(), EntityHoverClass::kNoTurretSlot);
    EXPECT_EQ(child->passengerCount, 2);
    EXPECT_EQ(child->GetPassengerClass(), tank->GetPassengerClass()) << "shared until the child reads its own";
    // The child's first passenger line gives it a passenger class of its own, so later changes do
    // not reach the parent.
    child->SetProperty(EntityHoverClass::kPropPassengers, "1");
    EXPECT_NE(child->GetPassengerClass(), tank->GetPassengerClass());
    // Aimer lines of the child work on its own copy; the parent and the child go in either order (ASan).
    child->SetProperty(0x665D96EAu, "");
    EXPECT_NE(child->aimerDescs[0], tank->aimerDescs[0]);
    // The child's line extends its own copy from 2 links to 3, while the parent's chain keeps its
    // 2.
    EXPECT_EQ(tank->aimerDescs[0]->CountChain(), 2);
    EXPECT_EQ(child->aimerDescs[0]->CountChain(), 3);
    tank.reset();
    child.reset();
}

// Parent and child share one turret class until the child reads a line for it; then the child gets
// a copy and changes only that. Yaw speed becomes 5 in the copy and stays 3 in the parent, and the
// pitch speed of 0.9, which the child never reads, shows that the copy began from the parent's
// values.
TEST_F(HoverClasses, AChildsTurretLinesWorkOnItsOwnCopyOfTheParentsTurret) {
    Set(EntityHoverClass::kPropTurretSlot, "Turret1");
    Set(MountedTurretClass::kPropYawSpeed, "3");
    Set(MountedTurretClass::kPropPitchSpeed, "0.9");
    MountedTurretClass* parentTurret = tank->turretClasses[0];
    ASSERT_NE(parentTurret, nullptr);
    std::unique_ptr<EntityHoverClass> child(Derive(tank.get(), "tst_hover_child"));
    EXPECT_EQ(child->turretClasses[0], parentTurret) << "shared until the child reads a line of it";
    // Holding the pointer is not owning it: while the turret is shared, the parent alone is
    // responsible for deleting it.
    EXPECT_FALSE(child->OwnsTurretClass(0));
    child->SetProperty(EntityHoverClass::kPropTurretSlot, "Turret1");
    child->SetProperty(MountedTurretClass::kPropYawSpeed, "5");
    ASSERT_NE(child->turretClasses[0], parentTurret);
    EXPECT_TRUE(child->OwnsTurretClass(0));
    EXPECT_EQ(child->turretClasses[0]->yawSpeed, 5.0f);
    EXPECT_EQ(child->turretClasses[0]->pitchSpeed, 0.9f) << "the rest copied from the parent's";
    EXPECT_EQ(parentTurret->yawSpeed, 3.0f) << "the parent's turret is untouched";
    // A grandchild shares the child's copy; the parent goes first, then the others (ASan: one owner each).
    std::unique_ptr<EntityHoverClass> grandchild(Derive(child.get(), "tst_hover_grandchild"));
    EXPECT_EQ(grandchild->turretClasses[0], child->turretClasses[0]);
    tank.reset();
    grandchild.reset();
    child.reset();
}

}  // namespace
