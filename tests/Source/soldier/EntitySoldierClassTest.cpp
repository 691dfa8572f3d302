// The soldier class: its defaults, the property reader (a table of cases),
// derived classes, and Finish's posture collision models.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/AnimatedModelInstance.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"
#include "support/AnimationBankFixture.h"
#include "support/ObjectWorldTest.h"

namespace {

// Fixture for the soldier class tests. It owns one root class, the classes derived from it and the
// weapon classes that properties name, so tests handle plain pointers and free nothing. Derive
// makes the class under test, and AddWeaponClass must run before a property looks that weapon up
// by name.
class SoldierClassTest : public ObjectWorldTest {
protected:
    // The base fixture is set up first, so the root class is built inside a ready object world.
    void SetUp() override {
        ObjectWorldTest::SetUp();
        root = std::make_unique<EntitySoldierClass>(HashName("soldier"));
    }
    // Takes things down in the reverse order of dependence: derived classes, then the root they
    // came from, then the weapon classes their slots may point to. The base fixture goes last, so
    // each of these destructors still runs inside the object world.
    void TearDown() override {
        derived.clear();
        root.reset();
        weapons.clear();
        ObjectWorldTest::TearDown();
    }
    // Derives from the given class, or from the root when none is given. The result is stored in
    // derived, which owns it; a later Derive may move the vector's storage but not the class, so
    // the pointer holds until derived is cleared. Every class gets the same name hash, so tests
    // tell them apart by pointer, not by name.
    EntitySoldierClass* Derive(EntitySoldierClass* from = nullptr) {
        EntitySoldierClass* base = from != nullptr ? from : root.get();
        derived.emplace_back(static_cast<EntitySoldierClass*>(base->CreateDerivedClass(HashName("test_trooper"))));
        return derived.back().get();
    }
    // The class can be found through WeaponClass::Find under its name once it is built. Weapons
    // keep the order of the calls, which lets a test reach them by index.
    void AddWeaponClass(const char* name) { weapons.push_back(std::make_unique<WeaponCannonClass>(HashName(name))); }
    std::unique_ptr<EntitySoldierClass> root;
    std::vector<std::unique_ptr<EntitySoldierClass>> derived;
    std::vector<std::unique_ptr<WeaponClass>> weapons;
};

TEST_F(SoldierClassTest, AClassWithoutPropertiesHasTheDefaultTable) {
    EntitySoldierClass* c = Derive();
    EXPECT_FLOAT_EQ(c->MaxSpeed, 9.0f);
    EXPECT_FLOAT_EQ(c->JumpSpeed, 8.0f);
    // 0x46 is bits 1, 2 and 6. Bits 3 and 4 and the three-bit field from bit 7 start at zero, and
    // those are the ones the reader cases change.
    EXPECT_EQ(c->SoldierFlags, 0x46u);
    EXPECT_EQ(c->UnitRole, 5);
    EXPECT_EQ(c->GetSoldierKind(), 5);
    EXPECT_FLOAT_EQ(c->StateSpeedScale[3], 1.5f);
    EXPECT_EQ(c->PostureAim[0].baseOffset, Vector3(0, 1.8f, 0));
    EXPECT_EQ(c->PostureAim[2].eyeOffset, Vector3(0, 1.3f, 0));
    EXPECT_EQ(c->PostureAim[4].trackOffset, Vector3(0, 0, 2.5f));
    EXPECT_FLOAT_EQ(c->PostureAim[6].stiffness[5], 15.0f);
    EXPECT_EQ(c->PostureAim[5].eyeOffset, Vector3(0, 0.3f, 0));
    EXPECT_FLOAT_EQ(c->PostureAim[1].stiffness[0], FLT_MAX);
    EXPECT_EQ(c->PostureCentre[2], Vector3(0, 0.2f, 0));
    EXPECT_EQ(c->controlKind, 1);
    EXPECT_FLOAT_EQ(c->Energy.maximum, 100.0f);
    EXPECT_TRUE(c->IsKindOf(HashName("EntitySoldierClass")));
    EXPECT_TRUE(c->IsKindOf(HashName("GameObjectClass")));
    // The expected pointer goes through a cast to the base, so the check also holds when that base
    // does not sit at the start of the object.
    EXPECT_EQ(c->GetControllableClass(), static_cast<ControllableClass*>(c));
}

// The level-of-detail record is the character one: far-capable when the
// low-detail model has a far level, plain for the default and a new geometry.
TEST_F(SoldierClassTest, TheLodRecordIsTheCharacterOneOfTheLowDetailModel) {
    EntitySoldierClass* c = Derive();
    EXPECT_EQ(c->Lod.bin, 2);
    EXPECT_EQ(c->Lod.mask, 1u);
    // The table is given the address of this local, so it has to be cleared before the test
    // returns.
    GameModel far;
    far.name = HashName("tst_trooper_lowd");
    far.lod.flags = LodInfo::kFarCapable;
    ASSERT_TRUE(AddGameModel(&far));
    ASSERT_TRUE(c->SetProperty(0xa490eba1u, "tst_trooper_lowd"));
    // The far level adds bit 2 to the plain mask: 1 | 4 = 5.
    EXPECT_EQ(c->Lod.mask, 5u);
    EXPECT_EQ(c->Lod.flags, LodInfo::kFarCapable);
    EXPECT_EQ(c->Lod.cost[3], 2000);
    // The low-detail name set above must not leave its far-capable record behind: new geometry
    // takes both the mask and the flags back to plain.
    c->SetProperty(0x47c86b4au, "tst_trooper");
    EXPECT_EQ(c->Lod.mask, 1u);
    EXPECT_EQ(c->Lod.flags, 0u);
    EXPECT_EQ(Derive(c)->Lod.bin, 2);
    ClearGameModelTable();
}

// A height of 1 gives a speed of 6, which differs from the default of 8. The refused values below
// are therefore shown to keep the last good speed, not to restore the default.
TEST_F(SoldierClassTest, JumpHeightGivesTheLaunchSpeedAndBadHeightsKeepIt) {
    EntitySoldierClass* c = Derive();
    EXPECT_TRUE(c->SetProperty(0xc415d23au, "1"));
    EXPECT_FLOAT_EQ(c->JumpSpeed, 6.0f);
    // Each of these fails in its own way: a negative height, two words that common number parsers
    // accept as floats, and text without a number. All must return false and leave the speed
    // alone.
    for (const char* bad : {"-2", "nan", "inf", "high"}) {
        EXPECT_FALSE(c->SetProperty(0xc415d23au, bad)) << bad;
        EXPECT_FLOAT_EQ(c->JumpSpeed, 6.0f) << bad;
    }
}

// One class runs through all the cases, so the order matters: the current weapon slot, the weapon
// count and the drop index carry over from one step to the next. A case put in the middle can
// change what later ones see.
TEST_F(SoldierClassTest, ReaderCases) {
    AddWeaponClass("rifle");
    AddWeaponClass("pistol");
    EntitySoldierClass* c = Derive();
    // State scales: the speed only, all three, an unknown word nothing.
    EXPECT_TRUE(c->SetProperty(0x47bf39c1u, "stand 1.2"));
    // With one number only the speed scale changes; strafe stays at 1. The word picks the index:
    // stand is entry 0 and prone, below, entry 2.
    EXPECT_FLOAT_EQ(c->StateSpeedScale[0], 1.2f);
    EXPECT_FLOAT_EQ(c->StateStrafeScale[0], 1.0f);
    EXPECT_TRUE(c->SetProperty(0x47bf39c1u, "prone 0.4 0.25 0.75"));
    EXPECT_FLOAT_EQ(c->StateStrafeScale[2], 0.25f);
    EXPECT_FLOAT_EQ(c->StateTurnScale[2], 0.75f);
    // The first value has a number but an unknown word, the second a word without a number. Both
    // return false, unlike many properties below that accept a bad value and fall back.
    EXPECT_FALSE(c->SetProperty(0x47bf39c1u, "swim 3"));
    EXPECT_FALSE(c->SetProperty(0x47bf39c1u, "roll"));
    EXPECT_FLOAT_EQ(c->StateSpeedScale[5], 0.02f);
    // A weapon by the current-slot property before any slot index lands in slot 0.
    EXPECT_TRUE(c->SetProperty(0x6f332041u, "rifle"));
    EXPECT_EQ(c->WeaponClasses[0], WeaponClass::Find(HashName("rifle")));
    EXPECT_EQ(c->WeaponCount, 1);
    // Slot numbers in properties count from 1, so "3" selects index 2. The count becomes 3
    // although index 1 was never filled: it is the highest slot used plus one, not the number of
    // weapons. Code that walks the slots has to expect null entries.
    EXPECT_TRUE(c->SetProperty(0xd0329e80u, "3"));
    EXPECT_TRUE(c->SetProperty(0x6f332041u, "pistol"));
    EXPECT_EQ(c->WeaponClasses[2], WeaponClass::Find(HashName("pistol")));
    EXPECT_EQ(c->WeaponCount, 3);
    // An unknown weapon name is still accepted. It empties the slot, and the count stays at 3, as
    // the check after the next case shows.
    EXPECT_TRUE(c->SetProperty(0x6f332041u, "nothing"));
    EXPECT_EQ(c->WeaponClasses[2], nullptr);
    // Slot indices outside 0-7 are ignored.
    EXPECT_TRUE(c->SetProperty(0xd0329e80u, "9"));
    EXPECT_TRUE(c->SetProperty(0x6f332041u, "rifle"));
    EXPECT_EQ(c->WeaponCount, 3);
    // Ammunition and shares, bit by bit.
    EXPECT_TRUE(c->SetProperty(0x9e84bc86u, "25"));
    EXPECT_EQ(c->WeaponAmmo[0], 25u);
    EXPECT_TRUE(c->SetProperty(0x9e84bc86u, "0"));
    EXPECT_EQ(c->WeaponAmmo[0], EntitySoldierClass::kAmmoUnlimited);
    // The number counts from 1 and is stored from 0, so "1" becomes share flag | 0. These checks
    // on index 2 also show that the refused "9" left the current slot where it was.
    EXPECT_TRUE(c->SetProperty(0xea86843bu, "1"));   // slot 2 shares slot 0's counter
    EXPECT_EQ(c->WeaponAmmo[2], EntitySoldierClass::kAmmoShareCounter | 0u);
    // "3" would be index 2, the slot itself. Only an earlier slot can be shared, so the entry
    // falls back to unlimited.
    EXPECT_TRUE(c->SetProperty(0xea86843bu, "3"));   // not an earlier slot
    EXPECT_EQ(c->WeaponAmmo[2], EntitySoldierClass::kAmmoUnlimited);
    // Heat sharing has its own flag and keeps its slot index from bit 24 up: "2" becomes 1 << 24.
    // The ammunition part of the same word must survive, hence the unlimited value in the expected
    // result.
    EXPECT_TRUE(c->SetProperty(0xf7d1e42fu, "2"));   // slot 2 shares slot 1's heat
    EXPECT_EQ(c->WeaponAmmo[2], EntitySoldierClass::kAmmoUnlimited | EntitySoldierClass::kAmmoShareHeat | (1u << 24));
    EXPECT_TRUE(c->SetProperty(0x2bfc41eeu, "1"));
    EXPECT_EQ(c->WeaponChannel[1], 1);
    // An unusable channel number is accepted and resets the channel to 0; the earlier 1 is not
    // kept.
    EXPECT_TRUE(c->SetProperty(0x2bfc41eeu, "5"));
    EXPECT_EQ(c->WeaponChannel[1], 0);
    // Flags.
    EXPECT_TRUE(c->SetProperty(0x91fabb5cu, "hover"));
    EXPECT_EQ(c->SoldierFlags & 8u, 8u);
    EXPECT_TRUE(c->SetProperty(0x268dac2du, "3"));
    EXPECT_EQ(c->SoldierFlags & 16u, 16u);
    // The same property has to clear the bit as well as set it, so a derived class can undo what
    // its parent chose.
    EXPECT_TRUE(c->SetProperty(0x268dac2du, "2"));
    EXPECT_EQ(c->SoldierFlags & 16u, 0u);
    // The value is packed into bits 7 to 9: 5 << 7 is 0x280, and shifting down and masking with 7
    // gives 5 again.
    EXPECT_TRUE(c->SetProperty(0xe0359276u, "5"));
    EXPECT_EQ((c->SoldierFlags >> 7) & 7u, 5u);
    // Roles.
    struct {
        const char* word;
        int32_t role;
    } roles[] = {{"support", 2}, {"repair", 2}, {"soldier", 5}, {"", 5}};
    // The rows share one class, so "soldier" follows a role of 2 and its 5 has to be written, not
    // merely left over from the default.
    for (const auto& r : roles) {
        EXPECT_TRUE(c->SetProperty(0x54a7aedfu, r.word));
        EXPECT_EQ(c->UnitRole, r.role) << r.word;
    }
    // Costs are raised to 0; the still recharge follows the moving one up.
    EXPECT_TRUE(c->SetProperty(0x0b4a7fd4u, "-5"));
    EXPECT_FLOAT_EQ(c->JumpEnergyCost, 0.0f);
    EXPECT_TRUE(c->SetProperty(0x942ed301u, "40"));
    EXPECT_FLOAT_EQ(c->EnergyRechargeStill, 40.0f);
    // Drops: the index property moves on, indices outside 0-7 are ignored.
    EXPECT_TRUE(c->SetProperty(0x26996daeu, "0.25"));
    EXPECT_TRUE(c->SetProperty(0x5ea04066u, ""));
    EXPECT_TRUE(c->SetProperty(0x26996daeu, "0.5"));
    EXPECT_EQ(c->DropCount, 2);
    EXPECT_FLOAT_EQ(c->DropChances[1], 0.5f);
    // Numbers are read as far as they go, in any locale; text that is no number changes nothing.
    EXPECT_TRUE(c->SetProperty(0x86df0364u, "  7.25m"));
    EXPECT_FLOAT_EQ(c->MaxSpeed, 7.25f);
    EXPECT_FALSE(c->SetProperty(0x86df0364u, "fast"));
    EXPECT_FLOAT_EQ(c->MaxSpeed, 7.25f);
    // A value with more numbers than a vector takes: the first three.
    EXPECT_TRUE(c->SetProperty(0x33ab42bau, "1 2 3 4"));
    EXPECT_EQ(c->HeadOffset, Vector3(1, 2, 3));
    // Components that the text does not give become 0; they are not kept from the earlier value.
    EXPECT_TRUE(c->SetProperty(0x463a5c7du, "5"));
    EXPECT_EQ(c->TorsoOffset, Vector3(5, 0, 0));
}

// The selector is reader state: it decides which posture the later camera and blend properties
// write to. The tables are indexed differently. Crouch is selector 1, aim entry 2 and blend time
// 0, so the selector must not be used directly as an index into either.
TEST_F(SoldierClassTest, PostureSelectorChoosesTheAimEntry) {
    EntitySoldierClass* c = Derive();
    const Vector3 before = c->PostureAim[0].eyeOffset;
    EXPECT_TRUE(c->SetProperty(0xbaca6bf1u, "crouch"));
    EXPECT_TRUE(c->SetProperty(CameraSettings::kPropEyeOffset, "1 2 3"));
    EXPECT_EQ(c->PostureAim[2].eyeOffset, Vector3(1, 2, 3));
    EXPECT_EQ(c->PostureAim[0].eyeOffset, before);
    EXPECT_TRUE(c->SetProperty(0xc3e3dcfcu, "0.4"));
    EXPECT_FLOAT_EQ(c->PostureBlendTime[0], 0.4f);
    EXPECT_EQ(c->GetPostureSelector(), 1);
    // An unknown selector word selects the standing entry.
    EXPECT_TRUE(c->SetProperty(0xbaca6bf1u, "upside_down"));
    EXPECT_EQ(c->GetPostureSelector(), 0);
    // The property is accepted while standing is selected but stores nothing. Crouch owns blend
    // time 0, so its 0.4 must still be there.
    EXPECT_TRUE(c->SetProperty(0xc3e3dcfcu, "0.9"));   // only crouch, prone and sprint have blend times
    EXPECT_FLOAT_EQ(c->PostureBlendTime[0], 0.4f);
}

// What the parent's properties produced is inherited; where its reader stood is not. The parent
// ends at slot index 1 with prone selected, while the child starts at slot 0 and standing, so its
// first properties do not depend on the order of the parent's.
TEST_F(SoldierClassTest, ADerivedClassCopiesItsParentAndRestartsTheReader) {
    AddWeaponClass("rifle");
    EntitySoldierClass* parent = Derive();
    parent->SetProperty(0xd0329e80u, "2");
    parent->SetProperty(0x6f332041u, "rifle");
    parent->SetProperty(0x86df0364u, "11");
    parent->SetProperty(0xbaca6bf1u, "prone");
    EntitySoldierClass* child = Derive(parent);
    EXPECT_FLOAT_EQ(child->MaxSpeed, 11.0f);
    EXPECT_EQ(child->WeaponClasses[1], parent->WeaponClasses[1]);
    EXPECT_EQ(child->WeaponCount, 2);
    EXPECT_EQ(child->GetCurrentWeaponSlot(), 0);
    EXPECT_EQ(child->GetPostureSelector(), 0);
    EXPECT_EQ(child->GetAimerDesc(), parent->GetAimerDesc());   // shared until the child sets its own
    // The inherited values are the child's own copies, so changing one must not reach back to the
    // parent.
    child->SetProperty(0x86df0364u, "4");
    EXPECT_FLOAT_EQ(parent->MaxSpeed, 11.0f);
}

TEST_F(SoldierClassTest, ADerivedClassKeepsItsParentsSoundSetAndEngineButNotItsAdditions) {
    EntitySoldierClass* parent = Derive();
    // Entries count from 1 and the key table from 0, hence the entry - 1. Each entry gets a
    // distinct name, so one stored in the wrong place would show up below.
    for (int entry = 1; entry <= PlayableEntitySoundsClass::kEntryCount; ++entry) {
        const std::string name = "tst_event_" + std::to_string(entry) + " defer";
        ASSERT_TRUE(parent->SetProperty(PlayableEntitySoundsClass::kKeys[entry - 1], name.c_str())) << entry;
    }
    ASSERT_TRUE(parent->SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_jet_up 4 1"));
    ASSERT_TRUE(parent->SetProperty(VehicleEngineClass::kKeyEngineSound, "tst_jet"));
    EntitySoldierClass* child = Derive(parent);
    // Index 4 is entry 5, the only one where the child may differ from its parent.
    ASSERT_TRUE(child->SetProperty(PlayableEntitySoundsClass::kKeys[4], "tst_five defer"));
    ASSERT_TRUE(child->SetProperty(VehicleEngineClass::kKeyThresholdSound, "tst_jet_down 2 0"));
    for (int entry = 1; entry <= PlayableEntitySoundsClass::kEntryCount; ++entry) {
        SCOPED_TRACE(entry);
        const uint32_t own = HashName(("tst_event_" + std::to_string(entry)).c_str());
        EXPECT_EQ(parent->Entry(entry).GetNameHash(), own);
        EXPECT_EQ(parent->Entry(entry).GetKind(), SoundRef::kUnresolved) << "deferred until the list resolves";
        EXPECT_EQ(child->Entry(entry).GetNameHash(), entry == 5 ? HashName("tst_five") : own);
    }
    // The second bank answers the first one entry by entry.
    EXPECT_EQ(&parent->Entry(14), &parent->secondBank[0]);
    EXPECT_EQ(&parent->Entry(28), &parent->extra[1]);
    // Numbers just outside the range give an unset reference, so a caller can test the result with
    // IsSet.
    EXPECT_FALSE(parent->Entry(29).IsSet());
    EXPECT_FALSE(parent->Entry(0).IsSet());
    EXPECT_EQ(child->engineSoundHash, HashName("tst_jet"));
    // The child has the inherited threshold and its own; the parent still has one, so the list is
    // copied and not shared.
    EXPECT_EQ(child->VehicleEngineClass::ThresholdCount(), 2);
    EXPECT_EQ(parent->VehicleEngineClass::ThresholdCount(), 1);
}

TEST_F(SoldierClassTest, SkeletonPropertiesTakeTheAnimationsSkeletonAndBank) {
    ClearAnimationBankNames();
    ClearAnimationTable();
    // A root, the two leg joints of the soldier's lower body and a spine; the low-resolution one a root and a hip.
    using J = AnimationChunkWriter::Joint;
    // This local hides the fixture's root, but Derive is a member and still uses the class. Joint
    // order matters below: root 0, the two leg joints 1 and 2, spine 3.
    const uint32_t root = HashNameCrc("root"), spine = HashNameCrc("spine");
    ASSERT_TRUE(LoadTestSkeletonBank("beast", {J{root, 0, {}, {}}, J{0x16e27226u, root, {}, {0, 1, 0}},
                                               J{0xe6e47876u, 0x16e27226u, {}, {0, -0.5f, 0}}, J{spine, root, {}, {}}}));
    ASSERT_TRUE(LoadTestSkeletonBank("beast2", {J{root, 0, {}, {}}}));
    ASSERT_TRUE(LoadTestSkeletonBank("beastlz", {J{root, 0, {}, {}}, J{0xe6e47876u, root, {}, {}}}));
    // A bank named only by its animations has no skeleton.
    ASSERT_TRUE(LoadTestAnimationBank("bare", {StillAnimation("idle", 2, {root})}));
    AnimSkeleton* beast = FindRedAnimation(HashName("beast"))->GetSkeleton();
    AnimSkeleton* orphan = FindRedAnimation(HashName("beast2"))->GetSkeleton();
    AnimSkeleton* beastLow = FindRedAnimation(HashName("beastlz"))->GetSkeleton();
    // The value is an animation name followed by the parent bank's name. The name is stored even
    // when the lookup fails. A skeleton needs only the animation, while a new bank also needs a
    // registered parent, which is why the last row has a skeleton but no bank.
    struct {
        const char* what;
        const char* value;
        uint32_t name;
        AnimSkeleton* skeleton;
        bool newBank;
    } cases[] = {
        {"an animation with a skeleton", "beast human", HashName("beast"), beast, true},
        {"no such animation: unchanged", "missing human", HashName("missing"), nullptr, false},
        {"an animation without a skeleton: unchanged", "bare", HashName("bare"), nullptr, false},
        {"a parent never registered: the bank is kept", "beast2 nobody", HashName("beast2"), orphan, false},
    };
    for (const auto& c : cases) {
        // A new class for each row, so "unchanged" means the null skeleton and bank 0 it started
        // with.
        EntitySoldierClass* cls = Derive();
        EXPECT_TRUE(cls->SetProperty(0x7012f6cdu, c.value)) << c.what;
        EXPECT_EQ(cls->SkeletonName, c.name) << c.what;
        EXPECT_EQ(cls->Skeleton, c.skeleton) << c.what;
        EXPECT_EQ(cls->SkeletonBank != 0, c.newBank) << c.what;
    }
    EntitySoldierClass* cls = Derive();
    cls->SetProperty(0x4cacc3d0u, "1.5");   // the default skeleton is never scaled
    ASSERT_TRUE(cls->SetProperty(0x7012f6cdu, "beast human"));
    // The skeleton's leg joints (1, 2) make the lower body; the rest but the root the upper.
    EXPECT_EQ(cls->LowerBodyMask, 0x6u);
    EXPECT_EQ(cls->UpperBodyMask, 0x8u);
    // The scale is written into the joint of the loaded skeleton, not into the class, so every
    // class using that skeleton sees it. The property therefore has to come after the one that
    // picks the skeleton.
    ASSERT_TRUE(cls->SetProperty(0x4cacc3d0u, "1.25"));
    const AnimJoint& hips = beast->GetJoint(beast->FindJoint(0x16e27226u));
    EXPECT_FLOAT_EQ(hips.scale, 1.25f);
    EXPECT_TRUE(hips.flags & AnimSkeleton::kJointScaled);
    ASSERT_TRUE(cls->SetProperty(0x1ecc7e0du, "beastlz"));
    EXPECT_EQ(cls->LowResSkeleton, beastLow);
    // The low-resolution skeleton is also registered against the main skeleton's bank, so it can
    // be found from the bank number alone.
    EXPECT_GE(GetLowResSkeletonBank(cls->SkeletonBank), 0);
    ASSERT_TRUE(cls->SetProperty(0x26239cd4u, "0.8"));
    EXPECT_FLOAT_EQ(beastLow->GetJoint(beastLow->FindJoint(0xe6e47876u)).scale, 0.8f);
    EXPECT_EQ(Derive(cls)->Skeleton, beast);   // derived classes share the skeletons
    // A new model goes back to the default bank's skeletons.
    cls->SetProperty(0x47c86b4au, "tst_trooper");
    EXPECT_EQ(cls->Skeleton, nullptr);
    EXPECT_EQ(cls->LowResSkeleton, nullptr);
    EXPECT_EQ(cls->UpperBodyMask, 0u);
    ClearAnimationTable();
    ClearAnimationBankNames();
}

TEST_F(SoldierClassTest, JetEffectsAreTheEffectClassesOfTheirNames) {
    // Building the two effect classes is all it takes for their names to be found. The checks
    // compare addresses, so the soldier class must point to these very objects.
    OvEffectClass flame(HashName("jet_flame")), idle(HashName("jet_idle"));
    struct {
        uint32_t property;
        const char* value;
        OvEffectClass* jet;
        OvEffectClass* jetIdle;
    } cases[] = {{0x69c4d0ddu, "jet_flame", &flame, nullptr},
                 {0xbc5edad3u, "jet_idle", nullptr, &idle},
                 {0x69c4d0ddu, "no_such_effect", nullptr, nullptr},
                 {0x69c4d0ddu, "", nullptr, nullptr}};
    for (const auto& c : cases) {
        EntitySoldierClass* cls = Derive();
        EXPECT_TRUE(cls->SetProperty(c.property, c.value)) << c.value;
        EXPECT_EQ(cls->JetEffect, c.jet) << c.value;
        EXPECT_EQ(cls->JetIdleEffect, c.jetIdle) << c.value;
    }
    EntitySoldierClass* parent = Derive();
    parent->SetProperty(0x69c4d0ddu, "jet_flame");
    EXPECT_EQ(Derive(parent)->JetEffect, &flame);
}

TEST_F(SoldierClassTest, FinishBuildsThePostureModelsByScale) {
    // Scale is not one factor over the whole model. At 0.5 the head centre halves from 1.65 to
    // 0.825, but the upper body sits at 0.627 instead of 0.74, and the head radius stays 0.17.
    struct {
        float scale;
        float upperY;
        float headY;
    } cases[] = {{1.0f, 1.48f, 1.65f}, {0.5f, 0.627f, 0.825f}};
    for (const auto& k : cases) {
        EntitySoldierClass* c = Derive();
        // Finish builds the models from Scale, so the scale has to be set first.
        c->Scale = k.scale;
        c->Finish();
        const CollisionModel& stand = c->PostureCollision[0];
        ASSERT_EQ(stand.GetBodyCount(), 6);
        const int upper = stand.FindBodyByName(HashName("coll_body_upper"));
        EXPECT_NEAR(stand.GetBodyLocalMatrixRef(upper).m[3][1], k.upperY, 1e-5f) << k.scale;
        EXPECT_EQ(c->UpperBodyIndex[0], upper);
        const int head = stand.FindBodyByName(HashName("coll_head"));
        EXPECT_NEAR(stand.GetBody(head)->GetPrimitive()->GetRadius(), 0.17f, 1e-6f);
        EXPECT_NEAR(stand.GetBodyLocalMatrixRef(head).m[3][1], k.headY, 1e-5f);
        // Row 3 of the body matrix is its translation. The standing and the last aim entry both
        // track the upper body's centre, so the value follows the scale with it.
        EXPECT_EQ(c->PostureAim[0].trackCentre, stand.GetBodyLocalMatrixRef(upper).Row(3));
        EXPECT_EQ(c->PostureAim[7].trackCentre, stand.GetBodyLocalMatrixRef(upper).Row(3));
        EXPECT_EQ(c->PostureCollision[2].GetBodyCount(), 8);
        // Kind masks: the round bodies for terrain, statics and vehicles, the main body
        // against units, head, torso and body for shots.
        const CollisionMask round = stand.GetKindMask(COLLISION_CLASS_TERRAIN);
        EXPECT_TRUE(round.TestBit(c->LowerBodyIndex[0]) && round.TestBit(upper));
        EXPECT_FALSE(round.TestBit(head));
        EXPECT_EQ(stand.GetKindMask(COLLISION_CLASS_VEHICLE), round);
        EXPECT_EQ(stand.GetKindMask(COLLISION_CLASS_UNIT).Bits(), 1ull << stand.FindBodyByName(HashName("main_body")));
        // Bits 0 to 2, so the shot mask relies on those three bodies being added first. A body
        // inserted before them would shift the mask.
        EXPECT_EQ(stand.GetKindMask(COLLISION_KIND_SHOT).Bits(), 0x7ull);
        EXPECT_EQ(c->LyingCollision.GetBodyCount(), 4);
        // 0xF is all four bodies. Shots get an empty mask from the lying model, so they pass it
        // by.
        EXPECT_EQ(c->LyingCollision.GetKindMask(COLLISION_CLASS_STATIC).Bits(), 0xFull);
        EXPECT_TRUE(c->LyingCollision.GetKindMask(COLLISION_KIND_SHOT).IsEmpty());
        // The head takes three times the damage; the energy minimum reaches the largest cost.
        EXPECT_FLOAT_EQ(c->GetPartMultiplier(0), 3.0f);
        EXPECT_FLOAT_EQ(c->Energy.minimum, -30.0f);
    }
    // A class with damage pairs of its own keeps them.
    EntitySoldierClass* own = Derive();
    own->parts = new EntityGeometryClass::PartMultiplier[EntityGeometryClass::kMaxPartMultipliers];
    // The pair covers part 2 only. Part 0 then answers the neutral 1 and not 3, which shows that
    // Finish adds its head pair only to a class without pairs.
    own->parts[0] = {2, 0.5f};
    own->partCount = 1;
    own->Finish();
    EXPECT_FLOAT_EQ(own->GetPartMultiplier(0), 1.0f);
}

TEST_F(SoldierClassTest, FinishAddsTheWeaponsAnimationBanksToTheSkeletonBank) {
    ClearAnimationBankNames();
    AddWeaponClass("rifle");
    AddWeaponClass("pistol");
    AddWeaponClass("remote");
    weapons[0]->animationBank = 3;
    weapons[1]->animationBank = -1;   // taken as bank 0
    weapons[2]->animationBank = 7;
    // This weapon has a valid bank but opts out of soldier animation, so Finish must not add the
    // pair (2, 7).
    weapons[2]->noSoldierAnimation = true;
    EntitySoldierClass* c = Derive();
    c->SetProperty(0x2ce1a1d1u, "rifle");
    c->SetProperty(0x4adc9acdu, "pistol");
    c->SetProperty(0x2ae19eabu, "remote");
    // The bank is set directly, without loading a skeleton. Finish pairs it with each weapon's
    // bank, so it has to be known before that call.
    c->SkeletonBank = 2;
    c->Finish();
    EXPECT_GE(FindSoldierAnimationBank(2, 3), 5);   // after the five base pairs of "human"
    EXPECT_GE(FindSoldierAnimationBank(2, 0), 5);
    EXPECT_EQ(FindSoldierAnimationBank(2, 7), -1);
    EXPECT_EQ(FindSoldierAnimationBank(0, 3), 3);
    // The pair table holds 30 banks; a known pair is found again, a new one refused.
    for (int bank = 10; FindSoldierAnimationBank(5, 39) < 0 && bank < 40; ++bank) AddSoldierAnimationBank(5, bank);
    EXPECT_EQ(AddSoldierAnimationBank(6, 1), -1);
    EXPECT_EQ(AddSoldierAnimationBank(2, 3), FindSoldierAnimationBank(2, 3));
    // The table is shared between tests, so a full one must not be left to the next.
    ClearAnimationBankNames();
}

TEST_F(SoldierClassTest, AnAttachedModelBelongsToTheClassThatMadeIt) {
    const uint32_t root = HashNameCrc("root");
    ClearAnimationTable();
    ASSERT_TRUE(LoadTestSkeletonBank("backpack_anims", {AnimationChunkWriter::Joint{root, 0, {}, {}}}));
    ASSERT_TRUE(LoadTestAnimationBank("backpack_anims", {StillAnimation("idle", 2, {root})}));
    RedModel pack;
    GameModel packModel;
    packModel.name = HashName("backpack");
    packModel.firstModel = &pack;
    ASSERT_TRUE(AddGameModel(&packModel));

    // Later counts are relative to this one, so instances alive before the test do not matter.
    const int live = AnimatedModelInstance::GetLiveCount();
    EntitySoldierClass* parent = Derive();
    parent->SetProperty(0x94272331u, "ignored");   // no model yet: ignored
    ASSERT_TRUE(parent->SetProperty(0xe8888b42u, ""));
    ASSERT_TRUE(parent->SetProperty(0xe8888b42u, ""));   // the first one is freed
    EXPECT_EQ(AnimatedModelInstance::GetLiveCount(), live + 1);
    AnimatedModelInstance* m = parent->AttachedModel;
    ASSERT_NE(m, nullptr);
    parent->SetProperty(0x94272331u, "backpack");
    // The bone is found whatever the case of its name in the property: the expected hash is that
    // of the lower-case form.
    parent->SetProperty(0xa423e008u, "Bone_Back");
    parent->SetProperty(0xdddcde45u, "backpack_anims");
    EXPECT_EQ(m->GetModel(), &pack);   // through the game's model table
    EXPECT_EQ(m->GetAttachBone(), HashNameCrc("bone_back"));
    EXPECT_EQ(m->GetBank(), FindRedAnimation(HashName("backpack_anims")));
    // The idle animation and the animation table are filled by Finish, from the bank named before
    // it.
    parent->Finish();
    EXPECT_NE(m->GetIdle(), nullptr);
    EXPECT_EQ(m->GetTable().GetCount(), 1);

    EntitySoldierClass* child = Derive(parent);
    EXPECT_EQ(child->AttachedModel, m);   // shared with the parent
    // The child holds a pointer it does not own here. Making its own model must replace that
    // pointer without freeing the parent's instance, so the live count goes up to two.
    ASSERT_TRUE(child->SetProperty(0xe8888b42u, ""));   // its own: the parent's stays
    EXPECT_NE(child->AttachedModel, m);
    EXPECT_EQ(parent->AttachedModel, m);
    EXPECT_EQ(AnimatedModelInstance::GetLiveCount(), live + 2);
    // Destroying both classes brings the count back to the start, so each instance is freed once,
    // by the class that made it. This comes before the tables are cleared and the local model goes
    // away, as the instances still refer to them; m is no longer valid afterwards.
    derived.clear();
    EXPECT_EQ(AnimatedModelInstance::GetLiveCount(), live);
    ClearGameModelTable();
    ClearAnimationTable();
}

}  // namespace
