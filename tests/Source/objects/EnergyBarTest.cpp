// Energy bars: limits and their properties, spending, depletion and recovery,
// shared references and the pool.
#include <gtest/gtest.h>

#include <vector>

#include "support/CapturedLog.h"
#include "base/MemoryPool.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"

namespace {

// Fields are assigned directly, so nothing is adjusted on the way in. The order here is maximum,
// minimum, threshold, while Set takes maximum, threshold.
EnergyBarLimits Limits(float maximum, float minimum, float threshold) {
    EnergyBarLimits l;
    l.maximum = maximum;
    l.minimum = minimum;
    l.threshold = threshold;
    return l;
}

// The maximum is settled first and the threshold is then held between 0 and that result. In the
// last row -5 becomes 0, so a threshold of 3 also ends at 0.
TEST(EnergyBarLimitsTest, SetKeepsMaximumAtLeastZeroAndThresholdWithinIt) {
    struct Case { float maximum, threshold, wantMaximum, wantThreshold; };
    const Case cases[] = {
        {100.0f, 20.0f, 100.0f, 20.0f},
        {1.0f, 2.0f, 1.0f, 1.0f},
        {1.0f, -1.0f, 1.0f, 0.0f},
        {-5.0f, 3.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The starting 7s match no expected value, so a field that Set failed to write would show
        // up. The minimum is not Set's to change and must still be -0.5.
        EnergyBarLimits l = Limits(7.0f, -0.5f, 7.0f);
        l.Set(c.maximum, c.threshold);
        EXPECT_FLOAT_EQ(l.maximum, c.wantMaximum) << c.maximum << " " << c.threshold;
        EXPECT_FLOAT_EQ(l.threshold, c.wantThreshold) << c.maximum << " " << c.threshold;
        EXPECT_FLOAT_EQ(l.minimum, -0.5f);
    }
}

TEST(EnergyBarLimitsTest, PropertiesByHash) {
    // kThr and kThr2 both set the threshold. For kFraction the expected threshold is 1 minus the
    // value held to 0..1: "0.25" gives 0.75, "1.5" counts as 1 and gives 0, "-1" counts as 0 and
    // gives 1.
    constexpr uint32_t kMax = 0x97105D6Au, kFraction = 0x5621511Eu, kThr = 0xA733FBF5u, kThr2 = 0xF03FFABBu;
    struct Case { uint32_t hash; const char* text; bool handled; float wantMaximum, wantThreshold; };
    // Every case starts from maximum 2, threshold 1.
    const Case cases[] = {
        {kMax, "2.5", true, 2.5f, 1.0f},
        {kMax, "0.5", true, 0.5f, 0.5f},     // threshold lowered to the new maximum
        {kMax, "-3", true, 0.0f, 1.0f},      // below 0: maximum 0, threshold left alone
        {kFraction, "0.25", true, 2.0f, 0.75f},
        {kFraction, "1", true, 2.0f, 0.0f},
        {kFraction, "1.5", true, 2.0f, 0.0f},
        {kFraction, "0", true, 2.0f, 1.0f},
        {kFraction, "-1", true, 2.0f, 1.0f},
        {kThr, "3", true, 3.0f, 3.0f},       // maximum raised to the new threshold
        {kThr2, "0.5", true, 2.0f, 0.5f},
        {kThr, "-1", true, 2.0f, 0.0f},
        {kMax, "fast", true, 2.0f, 1.0f},    // no number: ours, nothing changes
        {0x12345678u, "5", false, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EnergyBarLimits l = Limits(2.0f, -0.25f, 1.0f);
        // The return value says whether the hash belongs to the limits, not whether the text could
        // be used: "fast" still returns true, and the unknown hash returns false.
        EXPECT_EQ(l.SetProperty(c.hash, c.text), c.handled) << std::hex << c.hash << " " << c.text;
        EXPECT_FLOAT_EQ(l.maximum, c.wantMaximum) << std::hex << c.hash << " " << c.text;
        EXPECT_FLOAT_EQ(l.threshold, c.wantThreshold) << std::hex << c.hash << " " << c.text;
        EXPECT_FLOAT_EQ(l.minimum, -0.25f);
    }
}

TEST(EnergyBarLimitsTest, PropertyWithoutNumberIsReported) {
    CapturedLog log;
    EnergyBarLimits l = Limits(2.0f, 0.0f, 1.0f);
    EXPECT_TRUE(l.SetProperty(0xA733FBF5u, ""));
    EXPECT_TRUE(l.SetProperty(0x97105D6Au, nullptr));
    // The calls above still return true, so the log is the sole sign of the rejected text: one
    // message per call.
    EXPECT_EQ(log.Count(), 2u) << log.All();
    EXPECT_FLOAT_EQ(l.maximum, 2.0f);
    EXPECT_FLOAT_EQ(l.threshold, 1.0f);
}

// A cost lowers the minimum to its negative if that is lower than before. One object runs through
// all four costs, so order matters: 0.5 gives -0.5, 0.2 would give -0.2 and is ignored, 1 gives
// -1, and -3 would give +3 and is ignored.
TEST(EnergyBarLimitsTest, ExtendMinimumOnlyLowers) {
    EnergyBarLimits l;
    const float costs[] = {0.5f, 0.2f, 1.0f, -3.0f};
    const float want[] = {-0.5f, -0.5f, -1.0f, -1.0f};
    for (int i = 0; i < 4; ++i) {
        l.ExtendMinimum(costs[i]);
        EXPECT_FLOAT_EQ(l.minimum, want[i]) << costs[i];
    }
}

class EnergyBarTest : public ::testing::Test {
protected:
    void TearDown() override {
        // As a level unload does: the pool's block goes back with every bar in it.
        if (MemoryPool* pool = MemoryPool::Find("EnergyBar")) pool->Release();
    }
    // Without a pool the result is 0xFFFFFFFF, so a missing pool cannot pass for an empty one.
    static uint32_t InUse() {
        MemoryPool* pool = MemoryPool::Find("EnergyBar");
        return pool != nullptr ? pool->GetInUse() : 0xFFFFFFFFu;
    }
};

enum class Op { Consume, Recharge, SetValue };
// x is the amount to spend or add, or the new value for SetValue. The other fields are what is
// expected after the step.
struct Step { Op op; float x; bool result; float value; bool depleted; };

// All steps act on the same bar, so each row's numbers build on the rows before it. Inserting or
// removing a row shifts the expectations that follow.
void RunSteps(EnergyBar* bar, const std::vector<Step>& steps) {
    int i = 0;
    for (const Step& s : steps) {
        // Only Consume reports success, so Recharge and SetValue rows must expect true.
        bool result = true;
        switch (s.op) {
        case Op::Consume: result = bar->Consume(s.x); break;
        case Op::Recharge: bar->Recharge(s.x); break;
        case Op::SetValue: bar->SetValue(s.x); break;
        }
        EXPECT_EQ(result, s.result) << "step " << i;
        // Sums such as 1.0 - 1.2 are not exact in float, hence the tolerance.
        EXPECT_NEAR(bar->GetValue(), s.value, 1e-5f) << "step " << i;
        EXPECT_EQ(bar->IsDepleted(), s.depleted) << "step " << i;
        ++i;
    }
}

TEST_F(EnergyBarTest, SpendDepleteAndRecover) {
    // The bar keeps the address of its limits, not a copy, so they must outlive it.
    const EnergyBarLimits limits = Limits(1.0f, -0.5f, 0.3f);
    EnergyBar* bar = EnergyBar::Create(&limits);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    EXPECT_FALSE(bar->IsDepleted());
    // A usable bar may overspend: 1.0 - 1.2 leaves -0.2 and still succeeds. Recovery then has to
    // pass the threshold of 0.3, not just 0: -0.2 + 0.4 = 0.2 stays depleted, and another 0.2
    // reaches 0.4 and clears it.
    RunSteps(bar, {
        {Op::Consume, 0.0f, true, 1.0f, false},     // nothing to spend
        {Op::Consume, -1.0f, true, 1.0f, false},
        {Op::Consume, 1.2f, true, -0.2f, true},      // below 0: depleted
        {Op::Consume, 0.1f, false, -0.2f, true},     // refused while depleted
        {Op::Consume, 0.0f, true, -0.2f, true},
        {Op::Recharge, 0.4f, true, 0.2f, true},      // below the threshold
        {Op::Recharge, 0.2f, true, 0.4f, false},     // past it: usable
        {Op::Consume, 5.0f, true, -0.5f, true},      // stops at the minimum
        {Op::Recharge, 5.0f, true, 1.0f, false},     // stops at the maximum
        {Op::Recharge, 0.0f, true, 1.0f, false},
    });
    bar->Release();
}

TEST_F(EnergyBarTest, SetValue) {
    const EnergyBarLimits limits = Limits(1.0f, -0.5f, 0.3f);
    EnergyBar* bar = EnergyBar::Create(&limits);
    ASSERT_NE(bar, nullptr);
    // A value below 0 depletes the bar and one at or above the threshold restores it; in between,
    // the earlier state stands. That is why 0.1 appears twice with different states, and why the
    // final 0 leaves the bar usable.
    RunSteps(bar, {
        {Op::SetValue, 0.1f, true, 0.1f, false},     // between 0 and the threshold: state kept
        {Op::SetValue, -3.0f, true, -0.5f, true},    // raised to the minimum
        {Op::SetValue, -0.1f, true, -0.1f, true},
        {Op::SetValue, 0.1f, true, 0.1f, true},      // still depleted
        {Op::SetValue, 0.3f, true, 0.3f, false},     // at the threshold
        {Op::SetValue, 4.0f, true, 1.0f, false},     // lowered to the maximum
        {Op::SetValue, 0.0f, true, 0.0f, false},
    });
    bar->Release();
}

TEST_F(EnergyBarTest, ZeroMinimumStopsAtZero) {
    const EnergyBarLimits limits = Limits(1.0f, 0.0f, 0.3f);
    EnergyBar* bar = EnergyBar::Create(&limits);
    ASSERT_NE(bar, nullptr);
    // 0.5 - 0.8 would be -0.3 and is held at 0, yet the bar counts as depleted. Setting the value
    // to 0 directly, as in the test above, does not deplete it.
    RunSteps(bar, {
        {Op::SetValue, 0.5f, true, 0.5f, false},
        {Op::Consume, 0.8f, true, 0.0f, true},
        {Op::Consume, 0.1f, false, 0.0f, true},
    });
    bar->Release();
}

TEST_F(EnergyBarTest, SharedReferencesAndPool) {
    const EnergyBarLimits limits = Limits(2.0f, 0.0f, 1.0f);
    const uint32_t before = InUse();
    EnergyBar* bar = EnergyBar::Create(&limits);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(InUse(), before + 1);
    EXPECT_EQ(bar->GetLimits(), &limits);
    EXPECT_EQ(bar->GetReferenceCount(), 1u);

    // AddRef hands back the same bar with a higher count, so each user owes one Release.
    EnergyBar* shared = bar->AddRef();
    EXPECT_EQ(shared, bar);
    EXPECT_EQ(bar->GetReferenceCount(), 2u);
    EXPECT_TRUE(shared->Consume(3.0f));          // one value for both users
    EXPECT_TRUE(bar->IsDepleted());
    EXPECT_FALSE(bar->Consume(0.5f));

    // Release returns the references left. The pool slot stays taken until that reaches 0, after
    // which neither pointer may be used.
    EXPECT_EQ(bar->Release(), 1u);
    EXPECT_EQ(InUse(), before + 1);
    EXPECT_TRUE(shared->IsDepleted());           // the count does not touch the state
    EXPECT_EQ(shared->Release(), 0u);
    EXPECT_EQ(InUse(), before);
}

TEST_F(EnergyBarTest, ResetReferencesKeepsDepletedAndRefusesNewReferences) {
    const EnergyBarLimits limits = Limits(1.0f, -1.0f, 0.5f);
    EnergyBar* bar = EnergyBar::Create(&limits);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->AddRef(), nullptr);
    // 1 - 1.5 = -0.5 lies above the minimum of -1, so the bar is depleted without being clamped.
    bar->Consume(1.5f);
    const uint32_t inUse = InUse();
    // This drops the count to 0 without giving the slot back, unlike a last Release. The bar can
    // still be read, and its memory returns when TearDown releases the pool.
    bar->ResetReferences();
    EXPECT_EQ(bar->GetReferenceCount(), 0u);
    EXPECT_TRUE(bar->IsDepleted());
    EXPECT_EQ(bar->AddRef(), nullptr);
    EXPECT_EQ(bar->Release(), 0u);               // nothing to release, stays in the pool
    EXPECT_EQ(bar->GetReferenceCount(), 0u);
    EXPECT_EQ(InUse(), inUse);
}

TEST_F(EnergyBarTest, NoLimitsNoBar) {
    CapturedLog log;
    // Creation without limits fails with null and one log message.
    EXPECT_EQ(EnergyBar::Create(nullptr), nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

}  // namespace
