/*
 * Follows a flash of light from its creation in a fixed-size pool, through the scheduler runs that
 * fade it, to its deletion. The tests create flashes, advance time with RunThreadSchedules and
 * read the outcome from the pool's in-use count and the active light list. Pool, light list,
 * schedules and creation record are global, so the fixture resets them around each test.
 */
#include "Source/effects/LightFlash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Graphics/scene/LightManager.h"
#include "base/MemoryPool.h"
#include "base/ThreadScheduler.h"

namespace {

class LightFlashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearAllThreadSchedules();
        GetLightFlashPool().Release();
        GetLightFlashPool().Reserve(16, GetLightFlashPool().GetElementSize(), 0);
        LightFlash::ResetRecord();
    }
    void TearDown() override {
        // Live flashes sit in the pool's memory, so they go before the pool is released.
        LightFlash::DestroyAll();
        EXPECT_TRUE(GetActiveLightList().IsEmpty());
        ClearAllThreadSchedules();
        GetLightFlashPool().Release();
    }

    // Compares addresses without reading through the argument, so it also serves for a flash the
    // scheduler has already deleted.
    static bool Listed(const RedLight* light) {
        for (KtlList<RedLight>::Iterator it(GetActiveLightList()); it.Get() != nullptr; it.Next())
            if (it.Get() == light) return true;
        return false;
    }
};

const float kSphere[4] = {1.0f, 2.0f, 3.0f, 6.0f};

}  // namespace

TEST_F(LightFlashTest, AWhiteFlashFadesToHalfThenEndsAndLeavesTheLights) {
    LightFlash* flash = LightFlash::Create(1.0f, kSphere, 0xFFFFFFFFu);
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->IsActive());
    EXPECT_TRUE(Listed(flash));
    EXPECT_FLOAT_EQ(flash->Color().x, 1.0f);
    EXPECT_FLOAT_EQ(flash->range_, 6.0f);

    RunThreadSchedules(true, false, 0.5f);
    // Halfway through the 1 s life 255 has fallen to 127.5, which is expected rounded up to 128.
    EXPECT_EQ(flash->GetCurrentColour() & 0xFFu, 128u);
    EXPECT_FLOAT_EQ(flash->Color().x, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(flash->Color().w, 1.0f);   // alpha fades toward 255 from 255

    RunThreadSchedules(true, false, 0.5f);   // the scheduler deletes it
    EXPECT_EQ(GetLightFlashPool().GetInUse(), 0u);
    EXPECT_FALSE(Listed(flash));
}

TEST_F(LightFlashTest, ZeroNegativeOrNonFiniteDurationsEndAtTheFirstRun) {
    for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        ASSERT_NE(LightFlash::Create(d, kSphere, 0xFF8040C0u), nullptr) << d;
        // A step of zero seconds is enough: the end must not depend on time passing, nor on a
        // comparison that NaN would fail.
        RunThreadSchedules(true, false, 0.0f);
        EXPECT_EQ(GetLightFlashPool().GetInUse(), 0u) << d;
        EXPECT_TRUE(GetActiveLightList().IsEmpty()) << d;
    }
}

TEST_F(LightFlashTest, AnExhaustedPoolMakesNoFlash) {
    GetLightFlashPool().Release();
    GetLightFlashPool().Reserve(1, GetLightFlashPool().GetElementSize(), 0);
    ASSERT_NE(LightFlash::Create(2.0f, kSphere, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(LightFlash::Create(2.0f, kSphere, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(LightFlash::GetRecord().made, 1u);
}
