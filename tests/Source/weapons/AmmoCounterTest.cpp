// The ammunition counter: clips and stock, shots, reloads and refills, the
// replicated bit form, its pool and the clip-size key.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetTransport.h"
#include "Source/weapons/AmmoCounter.h"
#include "base/MemoryPool.h"

namespace {

AmmoData Clip(const char* size) {
    AmmoData d;
    EXPECT_TRUE(d.SetProperty(AmmoData::kPropClipSize, size));
    return d;
}

struct Counter {
    explicit Counter(const AmmoData* data, int32_t clips) : c(new (std::nothrow) AmmoCounter(data, clips)) {}
    ~Counter() {
        if (c != nullptr) c->Release();
    }
    AmmoCounter* operator->() const { return c; }
    AmmoCounter* c;
};

class AmmoCounterTest : public ::testing::Test {
protected:
    void SetUp() override { NetResetTransport(false); }
    // As a level unload does: the pool's block goes back with every counter in it.
    void TearDown() override { GetAmmoCounterPool().Release(); }
};

TEST_F(AmmoCounterTest, AFullClipOfThirtyAndThreeInStock) {
    const AmmoData rifle = Clip("30");
    Counter a(&rifle, 4);
    ASSERT_NE(a.c, nullptr);
    EXPECT_FLOAT_EQ(a->GetClip(), 1.0f);
    EXPECT_FLOAT_EQ(a->GetStock(), 3.0f);
    EXPECT_EQ(a->GetRounds(), 120);
    EXPECT_EQ(a->GetMaxRounds(), 120);

    // Exactly thirty shots: the thirtieth leaves less than a share, which becomes 0.
    int shots = 0;
    while (a->HasAmmoFor(1.0f) && shots < 100) {
        a->Consume(1.0f);
        ++shots;
    }
    EXPECT_EQ(shots, 30);
    EXPECT_EQ(a->GetClip(), 0.0f);

    // Unload then reload keeps the total.
    a->SetClip(0.4f);
    const float total = a->GetClip() + a->GetStock();
    a->Unload();
    a->Reload();
    EXPECT_FLOAT_EQ(a->GetClip() + a->GetStock(), total);

    a->SetClip(0.4f);
    a->SetStock(0.3f);
    a->Reload();
    EXPECT_FLOAT_EQ(a->GetClip(), 0.7f);
    EXPECT_FLOAT_EQ(a->GetStock(), 0.0f);

    // A loaded clip keeps one clip of room below the maximum.
    a->SetClip(1.0f);
    a->AddClips(10.0f);
    EXPECT_FLOAT_EQ(a->GetStock(), 3.0f);
    a->Empty();
    a->AddClips(10.0f);
    EXPECT_FLOAT_EQ(a->GetStock(), 4.0f);
}

TEST_F(AmmoCounterTest, UnlimitedCountersAndClipsNeverRunOut) {
    struct Case {
        const char* what;
        const char* clipSize;
        int32_t clips;
    } cases[] = {
        {"unlimited clips", "30", AmmoData::kUnlimited},
        {"clip size 0", "0", 4},
        {"negative clip size", "-3", 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const AmmoData d = Clip(k.clipSize);
        Counter a(&d, k.clips);
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(a->HasAmmoFor(1.0f));
            a->Consume(1.0f);
            if (!a->HasAmmoFor(1.0f)) a->Reload();
        }
        EXPECT_EQ(a->GetRounds(), AmmoData::kUnlimited);
        EXPECT_EQ(a->GetMaxRounds(), AmmoData::kUnlimited);
    }
    // A clip-size line without a number leaves the class as it was; other keys are not its own.
    AmmoData d;
    EXPECT_TRUE(d.SetProperty(AmmoData::kPropClipSize, "many"));
    EXPECT_EQ(d.clipSize, 1);
    EXPECT_FALSE(d.SetProperty(0x12345678u, "5"));
    // Saturated at the int range.
    EXPECT_TRUE(d.SetProperty(AmmoData::kPropClipSize, "99999999999"));
    EXPECT_EQ(d.clipSize, INT32_MAX);
}

TEST_F(AmmoCounterTest, RoundsBeyondTheIntRangeAreCapped) {
    const AmmoData d = Clip("1000000");
    Counter a(&d, 100000);
    EXPECT_EQ(a->GetRounds(), AmmoCounter::kTooManyRounds);
    EXPECT_EQ(a->GetMaxRounds(), AmmoCounter::kTooManyRounds);
    a->SetStock(-5.0f);
    a->Empty();
    EXPECT_EQ(a->GetRounds(), 0);
}

TEST_F(AmmoCounterTest, ReferencesFreeTheCounterWithTheLastHolder) {
    MemoryPool& pool = GetAmmoCounterPool();
    const uint32_t before = pool.GetInUse();
    AmmoCounter* a = new (std::nothrow) AmmoCounter(nullptr, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool.GetInUse(), before + 1);
    EXPECT_EQ(a->AddRef(), a);
    EXPECT_EQ(a->Release(), 1);
    EXPECT_EQ(a->Release(), 0);
    EXPECT_EQ(pool.GetInUse(), before);

    AmmoCounter* kept = new (std::nothrow) AmmoCounter(nullptr, 2);
    kept->ClearReferences();
    EXPECT_EQ(kept->AddRef(), nullptr);
    EXPECT_EQ(kept->Release(), 0);   // nothing to free: it goes with its level
    EXPECT_EQ(pool.GetInUse(), before + 1);
}

TEST_F(AmmoCounterTest, TheNetFormIsAsWideAsTheShotsAndReadsBackEqual) {
    const AmmoData rifle = Clip("30");
    Counter a(&rifle, 4), b(&rifle, 4);
    a->Consume(7.0f);
    a->SetStock(2.5f);
    BitStream s;
    s.BeginWrite();
    a->WriteNet(s);
    s.EndWrite();
    EXPECT_EQ(s.GetWrittenBytes(), 4);
    s.BeginRead();
    const uint32_t clip = s.ReadBits(5);   // 30 shots per clip take 5 bits
    const uint32_t stock = s.ReadBits(7);  // 120 shots take 7
    EXPECT_EQ(clip, 23u);
    EXPECT_EQ(stock, 75u);
    s.BeginRead();
    b->ReadNet(s);
    EXPECT_EQ(b->GetRounds(), a->GetRounds());
    EXPECT_NEAR(b->GetClip(), a->GetClip(), 0.5f / 30);
    EXPECT_NEAR(b->GetStock(), a->GetStock(), 0.5f / 30);
    s.FreePackets();

    // Hostile values stay in range: a clip beyond its size reads as full, a stock beyond its maximum as the maximum.
    s.BeginWrite();
    s.WriteBits(31, 5);
    s.WriteBits(127, 7);
    s.EndWrite();
    s.BeginRead();
    b->ReadNet(s);
    EXPECT_FLOAT_EQ(b->GetClip(), 1.0f);
    EXPECT_FLOAT_EQ(b->GetStock(), 3.0f);
    s.FreePackets();

    // A maximum of more shots than 32 bits hold writes and reads 32 bits.
    const AmmoData huge = Clip("2000000000");
    Counter h(&huge, 1000);
    s.BeginWrite();
    h->WriteNet(s);
    s.EndWrite();
    EXPECT_EQ(s.GetWrittenBytes(), 8);   // 31 + 32 bits
    s.BeginRead();
    h->ReadNet(s);
    EXPECT_FLOAT_EQ(h->GetClip(), 1.0f);
    s.FreePackets();

    // Unlimited: nothing is written.
    const AmmoData none = Clip("0");
    Counter u(&none, 4);
    s.BeginWrite();
    u->WriteNet(s);
    s.EndWrite();
    EXPECT_EQ(s.GetWrittenBytes(), 0);
    s.FreePackets();
}

}  // namespace
