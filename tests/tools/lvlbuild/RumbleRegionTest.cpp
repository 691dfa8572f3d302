// Rumble regions of a level built by the level builder: classes and regions
// from the level file, a delay of 5 s firing about every 5 s while the camera
// stays inside, a fifth shake refused while the effects still show, names
// with an unknown class or an over-long word left plain, the arrays' room,
// delays that are not finite, and the level end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RegionRulesFixture.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ChaseCamera.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/RumbleEffect.h"
#include "Source/effects/RumbleEffectClass.h"
#include "Source/objects/EntityClass.h"
#include "Source/world/CameraRegionServices.h"
#include "Source/world/RumbleRegion.h"
#include "Source/world/RumbleRegionManager.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"

namespace {

using namespace region_rules_test;

// Builds the text of a class file whose ClassLabel ties it to the root class made in SetUp. The
// delays text must end each of its lines with a newline, because the next property follows it
// directly. The sound and effect values carry a second word on purpose: the first test expects
// only the hash of "tst_dust", so the word after the space must not reach the class.
std::string RumbleClass(const char* delays, const char* effect) {
    return std::string("[GameObjectClass]\nClassLabel = rumbleeffect\n[Properties]\n") + delays +
           "0xc3e9c081 = 0.5\n0x4fb4269f = 0.5\n0x626eeba0 = 2\n0xcff18812 = 2\n"
           "0x7a5ff18f = \"tst_rumble_sound extra\"\n0xb5234678 = \"" + effect + " x\"\n";
}

// Adds what rumble regions need to the region fixture: a root class for the class files to derive
// from and the factory that turns region names into rumble regions. Both have to exist before
// Build reads a level, so SetUp makes them and each test calls Build afterwards.
class RumbleRegions : public RegionRulesTest {
protected:
    void SetUp() override {
        RegionRulesTest::SetUp();
        root = std::make_unique<RumbleEffectClass>(HashName("rumbleeffect"));
        factory = std::make_unique<RumbleRegionManager>();
        dir.Write("c/tst_quake.odf", RumbleClass("0x8b37cab4 = 5\n0xf8c69a26 = 5\n", "tst_dust"));
        dir.Write("c/tst_stuck.odf", RumbleClass("0x8b37cab4 = -1\n0xf8c69a26 = -1\n", "tst_dust"));
    }
    // The order matters. Regions and effect objects go first, while the classes they were made
    // from still exist, then the effect class; the base then clears the region factories while the
    // factory object is still alive, and only after that are the factory and the root class freed.
    void ReleaseTestObjects() override {
        ResetRumble();
        OvEffectObject::DestroyAll();
        dust.reset();
        RegionRulesTest::ReleaseTestObjects();
        factory.reset();
        root.reset();
        ClearEntityClassList();   // the derived classes went with the level's heap
    }
    void Build(const std::string& world, const std::string& classes) { Load(world, classes); }
    ChaseCamera* Chase() { return GetCameraManager()->GetChaseCamera(0); }

    std::unique_ptr<RumbleEffectClass> root;
    std::unique_ptr<RumbleRegionManager> factory;
    // Set only by the test that plays effects; elsewhere it stays null and the reset in
    // ReleaseTestObjects does nothing.
    std::unique_ptr<OvEffectClass> dust;
};

TEST_F(RumbleRegions, AFiveSecondDelayFiresAboutEveryFiveSecondsWhileTheCameraStaysInside) {
    CapturedLog log;
    // Four regions, of which two become rumble regions: tst_quake and tst_stuck. The second names
    // a class that was not loaded, and the third has a word of 64 letters, one over the limit of
    // 63. The words after "rumble" are the class and then an optional group name.
    Build("region \"rumble tst_quake tst_quake_fx\" box 0 0 0  10 10 10\n"
          "region \"rumble no_such_class\" box 50 0 0  5 5 5\n"
          "region \"rumble " + std::string(64, 'q') + "\" box 100 0 0  5 5 5\n"
          "region \"rumble tst_stuck\" box 0 0 0  10 10 10\n",
          "class \"c/tst_quake.odf\" \"c/tst_stuck.odf\"\n");
    ASSERT_EQ(RumbleRegionManager::GetRegionCount(), 2);
    EXPECT_TRUE(log.Contains("rumble region 'rumble no_such_class' not made: no rumble effect class of that name"))
        << log.All();
    EXPECT_TRUE(log.Contains("a word is longer than 63 characters"));
    EXPECT_NE(FindRegionById(HashName("rumble no_such_class")), nullptr) << "its plain region stays";
    const RumbleEffectClass* quake = FindRumbleEffectClass(HashName("tst_quake"));
    ASSERT_NE(quake, nullptr);
    EXPECT_FLOAT_EQ(quake->ranges.delay[1], 5.0f);
    EXPECT_EQ(quake->effectClassHash, HashName("tst_dust"));
    EXPECT_EQ(RumbleRegionManager::GetRegion(0)->GetGroupHash(), HashName("tst_quake_fx"));

    // The camera manager's calls, once a frame at 30 frames a second for 20 s, the camera inside.
    Matrix4 eye = Matrix4::Identity();
    eye.Row(3) = Vector3(1, 2, 3);
    int fired = 0;
    float firstAt = -1.0f;
    // 620 frames at 30 a second are about 20.7 s, enough for the fourth firing even though each
    // round runs a frame late, and well short of a fifth at 25 s.
    for (int frame = 0; frame < 620; ++frame) {
        // Emptying the shakes each frame keeps earlier ones from filling the camera's room and
        // makes shake 0 the one just added.
        Chase()->ClearShakes();
        UpdateRumbleRegions(1.0f / 30.0f);
        // Counted after the update, so only a shake added by the region test itself is taken as a
        // firing.
        const int before = Chase()->GetShakeCount();
        TestRumbleRegions(eye, 0);
        if (Chase()->GetShakeCount() > before) {
            ++fired;
            if (firstAt < 0.0f) firstAt = static_cast<float>(frame) / 30.0f;
            EXPECT_FLOAT_EQ(Chase()->GetShakeStrength(0), 0.5f);
        }
    }
    EXPECT_NEAR(firstAt, 5.0f, 0.1f);
    EXPECT_EQ(fired, 4) << "at about 5, 10, 15 and 20 s (a frame more each round); the stuck class's delay never ends";
    // Outside, nothing.
    eye.Row(3) = Vector3(30, 0, 0);
    // With the timer at zero the delay can no longer hold the region back, so the false result
    // comes from the camera's place alone.
    RumbleRegionManager::GetRegion(0)->SetTimer(0.0f);
    EXPECT_FALSE(RumbleAtCamera(eye.Row(3), 0));
}

TEST_F(RumbleRegions, AFifthShakeIsRefusedButTheEffectsStillShow) {
    Build("region \"rumble tst_quake tst_quake_fx\" box 0 0 0  10 10 10\n", "class \"c/tst_quake.odf\"\n");
    dust = std::make_unique<OvEffectClass>(HashName("tst_dust"));
    ASSERT_EQ(OvEffectClass::Find(HashName("tst_dust")), dust.get());
    auto* quake = const_cast<RumbleEffectClass*>(FindRumbleEffectClass(HashName("tst_quake")));
    EntityDesc desc;
    // An effect's object id is matched against the region's group name: a and b share tst_quake_fx
    // and c does not, which is why playing that group below reaches 2 of the 3.
    desc.objectId = HashName("tst_quake_fx");
    std::unique_ptr<Entity> a(quake->CreateObject(desc));
    std::unique_ptr<Entity> b(quake->CreateObject(desc));
    desc.objectId = HashName("tst_other_fx");
    std::unique_ptr<Entity> c(quake->CreateObject(desc));
    ASSERT_EQ(RumbleEffect::GetCount(), 3);
    // Four shakes use up the camera's room, so the region's own shake is refused; RumbleAtCamera
    // still returns true and the count stays at 4.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Chase()->AddShake(1.0f, 1.0f));
    RumbleRegionManager::GetRegion(0)->SetTimer(0.0f);
    EXPECT_EQ(PlayRumbleEffects(quake, Vector3(0, 0, 0), HashName("tst_quake_fx")), 2);
    EXPECT_TRUE(RumbleAtCamera(Vector3(0, 0, 0), 0));
    EXPECT_EQ(Chase()->GetShakeCount(), 4);
    a.reset();
    EXPECT_EQ(RumbleEffect::GetCount(), 2) << "a deleted effect leaves the array";

    // The arrays' room: 32 placed effects, then refused.
    std::vector<std::unique_ptr<Entity>> more;
    // Two effects, b and c, are still alive here, so the first 30 of these 40 calls fill the array
    // to 32 and the last 10 return null.
    for (int i = 0; i < 40; ++i) more.emplace_back(quake->CreateObject(desc));
    EXPECT_EQ(RumbleEffect::GetCount(), RumbleEffect::kMaxEffects);
    EXPECT_EQ(more.back(), nullptr);
    more.clear();
    b.reset();
    c.reset();
}

TEST_F(RumbleRegions, SixteenRegionsFitAndTheLevelEndEmptiesEveryArray) {
    std::string world;
    // The boxes stand 20 apart, from x = 0 to x = 340; the last two of the 18 find no room.
    for (int i = 0; i < 18; ++i) world += "region \"rumble tst_quake\" box " + std::to_string(20 * i) + " 0 0  5 5 5\n";
    CapturedLog log;
    Build(world, "class \"c/tst_quake.odf\"\n");
    EXPECT_EQ(RumbleRegionManager::GetRegionCount(), RumbleRegionManager::kMaxRegions);
    EXPECT_TRUE(log.Contains("only 16 fit")) << log.All();
    // The fixture calls this again at teardown, so it also has to work when everything is already
    // empty.
    ResetRumble();
    EXPECT_EQ(RumbleRegionManager::GetRegionCount(), 0);
    EXPECT_EQ(FindRumbleEffectClass(HashName("tst_quake")), nullptr);
    // The origin lies in the first region's box, so a region left behind could still answer here.
    EXPECT_FALSE(RumbleAtCamera(Vector3(0, 0, 0), 0));
}

}  // namespace
