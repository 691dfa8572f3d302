// Flyer class files through the level builder and the class loader: the
// weapon slots and their ammunition bits, the ramp keys' floor of 1, hostile
// indices and counts, the effect lists' limits, a derived class's vehicle
// type, the geometry key's "main_body" cylinder and landing height, and a
// child's turret lines on its own copy of the parent's turret (both unloaded
// under ASan).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/collision/CollisionModel.h"
#include "Source/core/LevelLoader.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "support/TempFolder.h"
#include "support/TestRedModels.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Writes class files to a temporary folder, builds them into level bytes in memory, reads those
// bytes back through the level reader and checks the fields of the flyer classes that result. The
// fixture makes a root class named "flyer", the label the files give as their ClassLabel, and the
// tests then look up their classes by name hash. The class list, id table, string pool and model
// tables are shared by the whole program, so SetUp and TearDown clear them around a test. TearDown
// finds the classes to delete through this list, so a class name used in a new test must be added
// here.
const char* const kClasses[] = {"tst_jet", "tst_jet_child", "tst_jet_model", "tst_jet_lands", "tst_jet_early",
                                "tst_jet_hostile"};

class FlyerClassSource : public ::testing::Test {
protected:
    // The shared tables are emptied before the root is made, so a lookup in this test cannot find
    // something an earlier test registered.
    void SetUp() override {
        ClearEntityClassList();
        ObjectIdTable::Clear();
        StringPool::Reset();
        root = new EntityFlyerClass(HashName("flyer"));
    }
    void TearDown() override {
        // The pointers are collected while the class list can still find them; once it is cleared,
        // a lookup by name would give nothing to delete. Names the test did not build are skipped,
        // so one list serves all the tests.
        std::vector<EntityClass*> made;
        for (const char* name : kClasses)
            if (EntityClass* c = FindEntityClass(HashName(name))) made.push_back(c);
        ClearEntityClassList();
        // The parent goes first: the child keeps its own turret copy (one owner each).
        for (EntityClass* c : made) delete c;
        delete root;
        // The game model table was given a raw pointer to the object model_ owns, so it is emptied
        // before the reset frees that object. The check skips this for tests that never called
        // JetModel.
        if (model_ != nullptr) ClearGameModelTable();
        model_.reset();
        ClearModelTable();
        ObjectIdTable::Clear();
        StringPool::Free();
    }
    // Returns false both when the build fails, with the builder's log in errors, and when the
    // reader refuses the bytes, which leaves errors as it was. The bytes are kept in a member, so
    // the memory the stream was opened on outlives this call.
    bool BuildAndRead(const std::string& description) {
        LevelBuilder builder(dir.Path());
        if (!builder.BuildText(description, "test.lvl.txt")) {
            errors = builder.Log().Text();
            return false;
        }
        bytes = builder.Output().Bytes();
        FileStream s;
        s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return ReadLevelStream(s);
    }
    // Null means either that no class has this name or that it is not a flyer; the kind is checked
    // before the cast, so the tests' null check covers both.
    static EntityFlyerClass* Class(const char* name) {
        EntityClass* c = FindEntityClass(HashName(name));
        return c != nullptr && c->IsKindOf(EntityFlyerClass::kTypeId) ? static_cast<EntityFlyerClass*>(c) : nullptr;
    }
    // A game model 4 wide, 2.5 high (1.5 of it below its origin) and 6 long, without a collision mesh.
    void JetModel() {
        // The two corners fix the numbers expected later: the lowest y of -1.5 gives a landing
        // height of 1.5, and the highest y of 1 gives an eye height of 0.9.
        RedModel* red = LoadTestRedModel("tst_jet_body", Vector3(-2, -1.5f, -3), Vector3(2, 1, 3));
        ASSERT_NE(red, nullptr);
        model_ = std::make_unique<GameModel>();
        model_->name = HashName("tst_jet_body");
        model_->firstModel = red;
        model_->models[0] = red;
        ASSERT_TRUE(AddGameModel(model_.get()));
    }
    // The head gets its line end here, but each property line must bring its own.
    static std::string File(const std::string& head, const std::string& properties) {
        return "[GameObjectClass]\n" + head + "\n[Properties]\n" + properties;
    }

    TempFolder dir{"sk_flyer_classes"};
    EntityFlyerClass* root = nullptr;
    std::vector<uint8_t> bytes;
    std::string errors;
    std::unique_ptr<GameModel> model_;
};

TEST_F(FlyerClassSource, WeaponSlotsAmmunitionAndTheRampFloorReadFromAClassFile) {
    // The order of these lines matters: 0xD0329E80 picks a slot, counted from 1, and the slot keys
    // after it go there until the next index. Ammunition and heat sources are counted from 1 too,
    // with 0 for no source.
    dir.Write("classes/tst_jet.odf", File("ClassLabel = \"flyer\"",
                                          "0x5233B817 = \"fighter\"\n"
                                          "weapon     = \"no_such_gun\"    // before any index key: slot 0\n"
                                          "0xDC19BD13 = 40\n"
                                          "0xD0329E80 = 2                // the keys below fill slot 1\n"
                                          "weapon     = \"no_such_gun\"\n"
                                          "0x8585BB8A = 0                // ammo source 0: unlimited\n"
                                          "0xD0329E80 = 3\n"
                                          "0x8585BB8A = 3                // its own number: unlimited\n"
                                          "0x9455A446 = 1                // heat of weapon 1\n"
                                          "0xD0329E80 = 4\n"
                                          "0x8585BB8A = 2                // the ammunition of weapon 2\n"
                                          "0x4D32015D = 0.5              // pitch ramp: at least 1\n"
                                          "0x482C5704 = 2.5\n"
                                          "0x4CD7E18F = 30               // spin cost\n"
                                          "0x89C72EE4 = 60               // loop cost\n"
                                          "0x459CE661 = 60               // path turn: cos 60 degrees\n"
                                          "0x14989EAF = 12               // wander radius, kept squared\n"
                                          "0xDF92A1D2 = 1\n"));
    dir.Write("classes/tst_jet_child.odf", File("ClassParent = tst_jet", "0xA5900707 = 80\n"));
    ASSERT_TRUE(BuildAndRead("class \"classes/tst_jet.odf\" \"classes/tst_jet_child.odf\"")) << errors;
    EntityFlyerClass* jet = Class("tst_jet");
    EntityFlyerClass* child = Class("tst_jet_child");
    ASSERT_NE(jet, nullptr);
    ASSERT_NE(child, nullptr);
    // A shared source is stored counted from 0. In slot 3 the source 2 becomes the share bit with
    // index 1, while in slot 2 the heat source 1 becomes index 0 and adds nothing beside its share
    // bit.
    struct Slot {
        const char* what;
        uint32_t flags;
    } slots[] = {
        {"slot 0: 40 rounds", 40u},
        {"slot 1: ammo source 0, unlimited", kWeaponUnlimitedAmmo},
        {"slot 2: its own number, unlimited; heat of slot 0", kWeaponUnlimitedAmmo | kWeaponShareHeat},
        {"slot 3: the ammunition of slot 1", kWeaponShareAmmo | 1u},
    };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(jet->weaponFlags[i], slots[i].flags) << slots[i].what;
    // Slots 2 and 3 were given ammunition keys but no weapon line, so they do not count; the
    // weapon lines do, even though their name resolves to nothing.
    EXPECT_EQ(jet->weaponCount, 2) << "the two weapon keys filled slots 0 and 1";
    EXPECT_EQ(jet->GetWeaponClass(0), nullptr) << "a name that resolves to nothing";
    EXPECT_EQ(jet->pitchRampMax, 1.0f);
    // 2.5 is above the floor and stays as written, while the 0.5 of the pitch ramp was raised to
    // 1.
    EXPECT_EQ(jet->yawRampMax, 2.5f);
    // The costs are 30 for the spin and 60 for the loop; the larger one, negated, becomes the
    // minimum.
    EXPECT_EQ(jet->energyLimits.minimum, -60.0f) << "the dearest manoeuvre may overdraw the bar";
    EXPECT_NEAR(jet->pathTurnCos, 0.5f, 1e-6f);
    // 12 * 12 = 144, which a float holds exactly, so no tolerance is needed.
    EXPECT_EQ(jet->wanderRadiusSq, 144.0f);
    EXPECT_TRUE(jet->MayFlyEmpty());
    EXPECT_EQ(jet->GetVehicleType(), 4);
    // A derived class: vehicle type 9 whatever its parent's, everything else copied.
    EXPECT_EQ(child->GetVehicleType(), 9);
    // The child's file sets one key only, so these flags can only have come from the parent.
    EXPECT_EQ(child->weaponFlags[3], kWeaponShareAmmo | 1u);
    EXPECT_EQ(child->boostSpeed, 80.0f);
    // The parent's file ended with slot 3 selected. Had the child copied that reading state, its
    // own slot keys would land in slot 3 instead of slot 0.
    EXPECT_EQ(child->GetCurrentWeapon(), 0) << "a fresh reader state";
    EXPECT_EQ(child->firstPersonModel, -1);
}

TEST_F(FlyerClassSource, HostileIndicesCountsAndFullEffectListsAreIgnored) {
    // An index out of range must also switch off the keys after it, or they would change whichever
    // slot was selected before. -2147483648 is the lowest 32-bit integer, where subtracting 1 to
    // count from 0 would overflow.
    std::string lines =
        "0xD0329E80 = 9                // a slot past the fourth: its keys are ignored\n"
        "weapon     = \"no_such_gun\"\n"
        "0xDC19BD13 = 7\n"
        "0xD0329E80 = -2147483648\n"
        "0x16472328 = 1\n"
        "0xD0329E80 = 1\n"
        "0xDC19BD13 = 16777216         // 2^24: clamped below the heat bits\n"
        "0x9455A446 = 1                // slot 0's own number: no sharing\n"
        "0x64C511A4 = 9                // passengers: at most 4\n";
    // Ten engine entries go into a list of 8, and 13 boost entries below into a list of 12. Each
    // value is its entry's number, so a value from a refused entry that overwrote the last one
    // would show up as 8 or 9 in entry 7.
    for (int i = 0; i < 10; ++i) lines += "0x0894D756 = \"tst_jet_flame\"\n0xF174A3F8 = " + std::to_string(i) + "\n";
    for (int i = 0; i < 13; ++i) lines += "0x050DFA58 = \"tst_jet_boost\"\n0x75EE599F = " + std::to_string(i) + "\n";
    lines += "0xE97041B8 = 0.5\n";   // the full engine list: no current entry
    dir.Write("classes/tst_jet_hostile.odf", File("ClassLabel = \"flyer\"", lines));
    ASSERT_TRUE(BuildAndRead("class \"classes/tst_jet_hostile.odf\"")) << errors;
    EntityFlyerClass* jet = Class("tst_jet_hostile");
    ASSERT_NE(jet, nullptr);
    // The only weapon line stood under the refused index 9.
    EXPECT_EQ(jet->weaponCount, 0);
    EXPECT_EQ(jet->weaponFlags[0], kWeaponAmmoMask) << "2^24 rounds clamped to 2^24 - 1; no heat bits";
    // No accepted line touched slots 1 to 3, so they show what a new class starts with: unlimited
    // ammunition and no sharing.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(jet->weaponFlags[i], kWeaponUnlimitedAmmo) << i;
    // The line under index -2147483648 did not fall back to slot 0.
    EXPECT_EQ(jet->fireButton[0], 0);
    EXPECT_EQ(jet->passengerCount, 4);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(jet->engineEffects[i].intensityLow, static_cast<float>(i)) << i;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(jet->boostEffects[i].enableValue, static_cast<float>(i)) << i;
    EXPECT_EQ(jet->GetCurrentEngineEffect(), -1);
    EXPECT_EQ(jet->GetCurrentBoostEffect(), -1);
    // The 0.5 was read after the engine list had filled up; it must not reach the last entry or
    // any other.
    for (const FlyerEngineEffect& e : jet->engineEffects) EXPECT_EQ(e.startFraction, 0.0f);
}

TEST_F(FlyerClassSource, TheGeometryKeyGivesAMainBodyAndTheLandingHeightUnlessTheKeyFollowsIt) {
    // The model has to be registered before the level is read, so that the geometry key can find
    // it by name and measure it.
    JetModel();
    struct Case {
        const char* name;
        std::string properties;
        float landingHeight;
    } cases[] = {
        {"tst_jet_model", "0x47C86B4A = \"tst_jet_body\"\n", 1.5f},
        {"tst_jet_lands", "0x47C86B4A = \"tst_jet_body\"\n0x7642977A = 4\n", 4.0f},
        {"tst_jet_early", "0x7642977A = 4\n0x47C86B4A = \"tst_jet_body\"\n", 1.5f},
    };
    std::string description = "class";
    for (const Case& c : cases) {
        dir.Write(std::string("classes/") + c.name + ".odf", File("ClassLabel = \"flyer\"", c.properties));
        description += std::string(" \"classes/") + c.name + ".odf\"";
    }
    ASSERT_TRUE(BuildAndRead(description)) << errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityFlyerClass* jet = Class(c.name);
        ASSERT_NE(jet, nullptr);
        EXPECT_EQ(jet->landingHeight, c.landingHeight);
        EXPECT_EQ(jet->collisionModel.GetBodyCount(), 1) << "one cylinder round the model";
        // The lookup gives a body's index, or a negative number when no body has the name.
        EXPECT_GE(jet->collisionModel.FindBodyByName(HashName("main_body")), 0);
        EXPECT_NEAR(jet->aimSettings.eyeOffset.y, 0.9f, 1e-5f) << "at 0.9 of the model's top";
        EXPECT_EQ(jet->footprint[0], -1.0f) << "no collision mesh: no footprint";
    }
}

TEST_F(FlyerClassSource, AChildsTurretLinesWorkOnItsOwnCopyOfTheParentsTurret) {
    // "Turret2" selects turretClasses[1], since the names count from 1 and the array from 0.
    dir.Write("classes/tst_jet.odf", File("ClassLabel = \"flyer\"",
                                          "0x4CBE283C = \"Turret2\"\n"
                                          "0x86DF0364 = 44              // not a turret key: the flyer takes it\n"
                                          "0x4CBE283C = \"BODY\"          // back to the flyer\n"
                                          "0x86DF0364 = 45\n"));
    // The child opens the turret section but sets nothing in it, which alone must not make a copy.
    dir.Write("classes/tst_jet_child.odf", File("ClassParent = tst_jet", "0x4CBE283C = \"Turret2\"\n"));
    ASSERT_TRUE(BuildAndRead("class \"classes/tst_jet.odf\" \"classes/tst_jet_child.odf\"")) << errors;
    EntityFlyerClass* jet = Class("tst_jet");
    EntityFlyerClass* child = Class("tst_jet_child");
    ASSERT_NE(jet, nullptr);
    ASSERT_NE(child, nullptr);
    // Both lines set the same field and the later one stays, so 45 shows that "BODY" led back to
    // the flyer.
    EXPECT_EQ(jet->maxSpeed, 45.0f);
    ASSERT_NE(jet->turretClasses[1], nullptr);
    EXPECT_EQ(child->turretClasses[1], jet->turretClasses[1]) << "shared until the child reads a line of it";
    EXPECT_FALSE(child->OwnsTurretClass(1));
    // The section is chosen first, because the next call's key goes to the selected turret. That
    // first turret key is what makes the child's copy.
    child->SetProperty(EntityFlyerClass::kPropTurretSection, "Turret2");
    child->SetProperty(MountedTurretClass::kPropYawSpeed, "5");
    EXPECT_TRUE(child->OwnsTurretClass(1));
    ASSERT_NE(child->turretClasses[1], jet->turretClasses[1]);
    EXPECT_EQ(child->turretClasses[1]->yawSpeed, 5.0f);
    EXPECT_NE(jet->turretClasses[1]->yawSpeed, 5.0f) << "the parent's turret is untouched";
}

}  // namespace
