// The water effect's splashes under the scheduler: the 200-slot limit, riding
// the surface and the level's end with splashes alive.
#include "Source/effects/WaterEffect.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "Graphics/scene/WaterData.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "Source/world/TerrainFixture.h"
#include "support/ObjectWorldTest.h"

namespace {

// Runs the water effect's splash slots through scheduler passes and checks the slot count, the
// heights and what happens to instances when their manager goes. Splashes are asked for by a
// class's name hash, so the fixture registers a class of its own once the managers exist. A slot
// belongs to the manager while its instance is a separate live object, so one can outlast the
// other, and several tests need two passes before a change shows in both. TearDown ends the
// managers first and the instances next; the class is a fixture member and is freed after both.
class WaterSplashes : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        ASSERT_TRUE(LoadWaterOnly(1.0f));
        UpdateWaterWaves(0.0f);
        CreateAllEffects();
        splash_ = std::make_unique<OvEffectClass>(HashName("tst_splash"));
        ASSERT_EQ(OvEffectClass::Find(HashName("tst_splash")), splash_.get());
        ASSERT_NE(WaterEffect::Get(), nullptr);
        ASSERT_EQ(OvEffect::Find(WaterEffect::kNameHash), WaterEffect::Get());
        EXPECT_FALSE(WaterEffect::Get()->DrawsInReflection());
    }
    void TearDown() override {
        // The guard covers a SetUp that failed before the managers were made, since TearDown runs
        // then too.
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        OvEffectObject::DestroyAll();
        ObjectWorldTest::TearDown();
    }

    std::unique_ptr<OvEffectClass> splash_;
};

}  // namespace

TEST_F(WaterSplashes, TwoHundredLiveAtMostAndAnEndedOneFreesASlot) {
    WaterEffect* water = WaterEffect::Get();
    // One call more than the limit. The x values repeat after 50, so four splashes share each
    // place and still take a slot each.
    for (int i = 0; i < 201; ++i) WaterEffect::MakeSplash(HashName("tst_splash"), Vector3(float(i % 50), 1.0f, 3.0f));
    EXPECT_EQ(water->GetSplashCount(), 200);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 200);

    // Unknown classes and non-finite places make nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    water->GetSplashInstance(7)->Remove();
    RunThreadSchedules(true, false, 0.1f);   // the removed one goes
    RunThreadSchedules(true, false, 0.1f);   // the manager compacts
    EXPECT_EQ(water->GetSplashCount(), 199);
    // Both calls come while a slot is free, so a full table can't be the reason that they make
    // nothing.
    WaterEffect::MakeSplash(HashName("tst_nothing"), Vector3(0, 1, 0));
    WaterEffect::MakeSplash(HashName("tst_splash"), Vector3(nan, 1, 0));
    EXPECT_EQ(water->GetSplashCount(), 199);
    WaterEffect::MakeSplash(HashName("tst_splash"), Vector3(5, 1, 5));
    EXPECT_EQ(water->GetSplashCount(), 200);
    // After the removal and the refill the slots in use are still 0 to 199 without a hole.
    for (int i = 0; i < water->GetSplashCount(); ++i) EXPECT_NE(water->GetSplashInstance(i), nullptr) << i;
}

TEST_F(WaterSplashes, ASplashRidesTheMovingSurfaceJustAboveIt) {
    WaterEffect* water = WaterEffect::Get();
    WaterEffect::MakeSplashAt(HashName("tst_splash"), Vector3(4, 0.7f, 6), Vector3(0, 1, 0));
    ASSERT_EQ(water->GetSplashCount(), 1);
    // Before any pass the slot holds the caller's height plus 0.02 (0.7 gives 0.72).
    EXPECT_FLOAT_EQ(water->GetSplashPosition(0).y, 0.72f);
    OvEffectObject* instance = water->GetSplashInstance(0);
    for (float t : {0.8f, 2.5f, 1.6f}) {
        UpdateWaterWaves(t);
        // A step of zero seconds leaves the moved surface as the only thing that can change the
        // height.
        RunThreadSchedules(true, false, 0.0f);
        float h = 0.0f;
        ASSERT_TRUE(GetWaterHeightAt(Vector3(4, 0, 6), &h));
        EXPECT_FLOAT_EQ(water->GetSplashPosition(0).y, h + 0.02f) << t;
        RunThreadSchedules(true, false, 0.0f);   // the instance follows the slot
        EXPECT_FLOAT_EQ(instance->GetWorldMatrix().Row(3).y, h + 0.02f) << t;
    }
}

TEST_F(WaterSplashes, TheLevelsEndLetsLiveSplashesGoBeforeTheSlotsDo) {
    for (int i = 0; i < 5; ++i) WaterEffect::MakeSplash(HashName("tst_splash"), Vector3(float(i), 1.0f, 0.0f));
    WaterEffect* water = WaterEffect::Get();
    ASSERT_EQ(water->GetSplashCount(), 5);
    OvEffectObject* instance = water->GetSplashInstance(2);
    water->OnLevelUnloaded();
    EXPECT_EQ(water->GetSplashCount(), 0);
    // Checked before the pointer is used: the instance must outlive its slot, but without
    // following it or keeping a pointer to its placement.
    ASSERT_EQ(OvEffectObject::FindLive(instance), instance);
    EXPECT_EQ(instance->GetFlags() & OvEffectObject::kFollowing, 0u);
    EXPECT_EQ(instance->GetPlacementData(), nullptr);
    EXPECT_FALSE(instance->IsActive());

    // Rounds of level ends with splashes alive.
    std::vector<std::unique_ptr<OvEffectClass>> classes;   // each level's own class
    // The level ends here by destroying the managers with five splashes alive, without
    // OnLevelUnloaded first. The classes stay in the vector until the test ends, so none is freed
    // between rounds while its splashes may still be live.
    for (int round = 0; round < 3; ++round) {
        water->OnLevelLoaded();
        classes.push_back(std::make_unique<OvEffectClass>(HashName("tst_splash")));
        for (int i = 0; i < 5; ++i) WaterEffect::MakeSplash(HashName("tst_splash"), Vector3(float(i), 1.0f, 0.0f));
        EXPECT_EQ(water->GetSplashCount(), 5) << round;
        DestroyAllEffects();
        EXPECT_EQ(WaterEffect::Get(), nullptr);
        WaterEffect::MakeSplash(HashName("tst_splash"), Vector3(0, 1, 0));   // no manager: nothing
        CreateAllEffects();
        // The old pointer went stale with DestroyAllEffects and has to be fetched again.
        water = WaterEffect::Get();
        ASSERT_NE(water, nullptr);
        EXPECT_EQ(water->GetSplashCount(), 0);
        // Steps the splashes left over from the destroyed manager, now that a new one is in place.
        RunThreadSchedules(true, false, 0.1f);
    }
}
