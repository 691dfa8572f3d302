#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldBatch.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/net/WalkerNetFields.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/WalkerLegPair.h"

namespace {

// Four lanes against the one-pair normalisation, compared bit for bit.
void ExpectSameAsOnePairAtATime(const float (&x)[4], const float (&y)[4]) {
    __m128 av, bv;
    NormaliseFlatDirections(_mm_loadu_ps(x), _mm_loadu_ps(y), &av, &bv);
    float a[4], b[4];
    _mm_storeu_ps(a, av);
    _mm_storeu_ps(b, bv);
    for (int i = 0; i < 4; ++i) {
        float ra = 0.0f, rb = 0.0f;
        NormaliseFlatDirection(x[i], y[i], &ra, &rb);
        ASSERT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(ra))
            << "lane " << i << " (" << x[i] << ", " << y[i] << ")";
        ASSERT_EQ(std::bit_cast<uint32_t>(b[i]), std::bit_cast<uint32_t>(rb))
            << "lane " << i << " (" << x[i] << ", " << y[i] << ")";
    }
}

// Quantised directions, signed zeros, tiny and huge components, the raw-float
// reads that overflow or are not numbers, each lane apart from its neighbours.
TEST(WalkerNetFields, FourFlatDirectionsAtOnceAreEachTheOnePairResult) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float x[4], y[4];
    };
    const Case cases[] = {
        {"unit and near-unit", {1.0f, 0.0f, 0.70710677f, -0.6f}, {0.0f, 1.0f, 0.70710677f, 0.8f}},
        {"quantised levels", {0.99902344f, -0.50048852f, 0.00097752f, -1.0f}, {0.04398827f, 0.86608014f, -1.0f, 0.0f}},
        {"signed zeros", {0.0f, -0.0f, 0.0f, -0.0f}, {0.0f, 0.0f, -0.0f, -0.0f}},
        {"tiny and subnormal", {1e-20f, FLT_MIN, FLT_TRUE_MIN, -1e-38f}, {1e-20f, 0.0f, FLT_TRUE_MIN, 3e-39f}},
        {"short and long", {0.1f, 1.5f, 1.732f, -2.0f}, {0.1f, -0.2f, 0.0f, 1.0f}},
        {"overflowing", {1e10f, -1e19f, 3e38f, 1e5f}, {0.0f, 1e19f, 3e38f, 1e5f}},
        {"not finite beside finite", {inf, 0.6f, nan, 0.6f}, {0.0f, 0.8f, 0.5f, -0.8f}},
        {"not finite second", {0.6f, -inf, 0.6f, 0.0f}, {nan, 0.8f, -inf, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameAsOnePairAtATime(c.x, c.y);
    }
    // Any bit pattern, and components spread over the coded range.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.2f, 1.2f);
    for (int round = 0; round < 4000; ++round) {
        float x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            x[i] = round % 2 ? std::bit_cast<float>(static_cast<uint32_t>(rng())) : unit(rng);
            y[i] = round % 2 ? std::bit_cast<float>(static_cast<uint32_t>(rng())) : unit(rng);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsOnePairAtATime(x, y)) << "round " << round;
    }
}

// The walker's groups at the quantised level through PutQuantised and TakeQuantised
// against the batch's own Put and Take: the same bits after any number of bits in the
// accumulator, and any bits read as the same values; the velocity group is the plain
// vector codec's layout (WriteNetVector at the vehicles' motion bound).
TEST(WalkerNetFields, TheGroupsAtFoldedWidthsAreTheBatchsPutAndTakeBitForBit) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        const NetFieldBatch::Group* group;
    };
    const Case groups[] = {{"velocity", &walker_net::kVelocity}, {"aim", &walker_net::kAim}, {"turn", &walker_net::kTurn}};
    const float edges[][4] = {{0.0f, -0.0f, 1.0f, -1.0f},         {3.1415927f, -3.1415927f, 5120.0f, 6000.0f},
                              {nan, inf, -inf, 1e-30f},           {0.99902344f, -0.50048852f, 2559.99f, 0.0001f},
                              {1.0000001f, -1.0000001f, 3e38f, -3e38f}};
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spread(-1.3f, 1.3f), length(-10.0f, 5200.0f);
    ResetNetPrecision();
    BitStream::SetRawFloats(false);
    ASSERT_TRUE(NetFieldsQuantised());
    for (const Case& c : groups) {
        SCOPED_TRACE(c.what);
        const NetFieldBatch::Group& g = *c.group;
        for (int round = 0; round < 600; ++round) {
            float v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = round < 5 ? edges[round][i] : i == 3 && c.group == &walker_net::kVelocity ? length(rng) : spread(rng);
            const int lead = round % 64;
            const uint64_t random = (uint64_t{rng()} << 32) | rng();
            BitStream plain, folded;
            for (BitStream* s : {&plain, &folded}) {
                s->BeginWrite();
                for (int n = lead; n > 0; n -= 32) s->WriteBits(0x3C3C3C3Cu & (~0u >> (32 - std::min(n, 32))), std::min(n, 32));
            }
            {
                NetFieldBatch::Writer a(plain), b(folded);
                a.Put(_mm_loadu_ps(v), g);
                b.Put(_mm_loadu_ps(v), g);   // both streams written alike, then the folded form after it
            }
            {
                NetFieldBatch::Writer a(plain), b(folded);
                a.Put(_mm_loadu_ps(v), g);
                PutQuantised(b, _mm_loadu_ps(v), g);
                a.Bits(random & 0xFFFFFFFFFFFFu, 48);   // then bits that take both words through a flush
                b.Bits(random & 0xFFFFFFFFFFFFu, 48);
            }
            const int bits = plain.GetWrittenBits();
            ASSERT_EQ(folded.GetWrittenBits(), bits) << "round " << round;
            plain.EndWrite();
            folded.EndWrite();
            plain.BeginRead();
            folded.BeginRead();
            for (int at = 0; at < bits; at += 32)
                ASSERT_EQ(plain.ReadBits(std::min(32, bits - at)), folded.ReadBits(std::min(32, bits - at)))
                    << "round " << round << ", bits from " << at;
            // Any bits read back: the plain stream's through Take, the same bits through TakeQuantised.
            plain.BeginRead();
            folded.BeginRead();
            for (BitStream* s : {&plain, &folded})
                for (int n = lead; n > 0; n -= 32) s->ReadBits(std::min(n, 32));
            alignas(16) float a[4][4], b[4][4];
            {
                NetFieldBatch::Reader ra(plain), rb(folded);
                for (int k = 0; k < 3; ++k) {   // the two groups written and the random bits as a third
                    _mm_store_ps(a[k], ra.Take(g));
                    _mm_store_ps(b[k], TakeQuantised(rb, g));
                }
            }
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(a[k][i]), std::bit_cast<uint32_t>(b[k][i]))
                        << "round " << round << ", group " << k << ", lane " << i;
            plain.FreePackets();
            folded.FreePackets();
        }
    }
    // The velocity group's bits are WriteNetVector's.
    for (const Vector3& v : {Vector3{0.6f, 0.0f, 0.8f}, Vector3{-3.0f, 2.0f, 2500.0f}, Vector3{1e-3f, 0.0f, 0.0f}}) {
        BitStream plain, run;
        plain.BeginWrite();
        run.BeginWrite();
        WriteNetVector(plain, v, kVehicleMotionMax, kNetAutoWidth);
        {
            NetFieldBatch::Writer w(run);
            PutNetVector(w, v, walker_net::kVelocity);
        }
        const int bits = plain.GetWrittenBits();
        EXPECT_EQ(run.GetWrittenBits(), bits);
        plain.EndWrite();
        run.EndWrite();
        plain.BeginRead();
        run.BeginRead();
        for (int at = 0; at < bits; at += 32)
            EXPECT_EQ(plain.ReadBits(std::min(32, bits - at)), run.ReadBits(std::min(32, bits - at))) << "bits from " << at;
        plain.FreePackets();
        run.FreePackets();
    }
    EXPECT_EQ(NetVectorWidth(kVehicleMotionMax), walker_net::kVelocityWidth);
}

// A leg pair at the quantised level, its flags and lean as one field, against
// WriteWalkerLegPair and ReadWalkerLegPair: the bits written for every contact and
// lift combination with leans at and past the ends, signed zeros, tiny and not
// finite, after any number of bits in the accumulator; and every 15-bit field read
// back, across word ends, as the same contacts and lean.
TEST(WalkerNetFields, ALegPairAtTheQuantisedLevelIsItsPlainFieldsBitForBit) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    ResetNetPrecision();
    BitStream::SetRawFloats(false);
    ASSERT_TRUE(NetFieldsQuantised());
    WalkerLegPair* pair = WalkerLegPair::Create(nullptr, WalkerLegPairRecord{}, nullptr);
    ASSERT_NE(pair, nullptr);
    const float leans[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.37f, -0.999f, 0.0004f, 1.5f, -3.0f, 1e-30f, 3e38f, nan, inf, -inf};
    // Probe fractions: below 0.5 lifts the foot, 0.5 leaves it level, above lowers it.
    const float fractions[] = {0.25f, 0.5f, 0.75f};
    int written = 0;
    for (int contacts = 0; contacts < 4; ++contacts)
        for (float left : fractions)
            for (float right : fractions)
                for (float lean : leans) {
                    pair->TakeProbes(left, right, 0.8f, true);
                    pair->SetNetState((contacts & 1) != 0, (contacts & 2) != 0, lean);
                    const int lead = written % 64;
                    BitStream plain, run;
                    for (BitStream* s : {&plain, &run}) {
                        s->BeginWrite();
                        for (int n = lead; n > 0; n -= 32) s->WriteBits(0x6D6D6D6Du & (~0u >> (32 - std::min(n, 32))), std::min(n, 32));
                    }
                    WriteWalkerLegPair(plain, *pair);
                    {
                        NetFieldBatch::Writer w(run);
                        PutWalkerLegPair(w, *pair, true);
                    }
                    const int bits = plain.GetWrittenBits();
                    ASSERT_EQ(run.GetWrittenBits(), bits);
                    plain.EndWrite();
                    run.EndWrite();
                    plain.BeginRead();
                    run.BeginRead();
                    for (int at = 0; at < bits; at += 32)
                        ASSERT_EQ(plain.ReadBits(std::min(32, bits - at)), run.ReadBits(std::min(32, bits - at)))
                            << "contacts " << contacts << ", probes " << left << " " << right << ", lean " << lean;
                    plain.FreePackets();
                    run.FreePackets();
                    ++written;
                }
    // Every field, one after another from a 5-bit lead: each crosses word ends at another place.
    constexpr int kFields = 1 << (walker_net::kLegFlagBits + walker_net::kWeightBits);
    BitStream s;
    s.BeginWrite();
    s.WriteBits(0x15u, 5);
    for (uint32_t v = 0; v < kFields; ++v) s.WriteBits(v, walker_net::kLegFlagBits + walker_net::kWeightBits);
    s.EndWrite();
    std::vector<uint32_t> lean(kFields);
    std::vector<int> contacts(kFields);
    s.BeginRead();
    s.ReadBits(5);
    for (uint32_t v = 0; v < kFields; ++v) {
        ReadWalkerLegPair(s, *pair);
        lean[v] = std::bit_cast<uint32_t>(pair->GetLean());
        contacts[v] = (pair->HasContact(0) ? 1 : 0) | (pair->HasContact(1) ? 2 : 0);
    }
    s.BeginRead();
    s.ReadBits(5);
    for (uint32_t v = 0; v < kFields; ++v) {
        ReadQuantisedWalkerLegPair(s, *pair);
        ASSERT_EQ((pair->HasContact(0) ? 1 : 0) | (pair->HasContact(1) ? 2 : 0), contacts[v]) << "field " << v;
        ASSERT_EQ(std::bit_cast<uint32_t>(pair->GetLean()), lean[v]) << "field " << v;
    }
    EXPECT_EQ(s.ReadBits(1), 0u) << "the fields end where they were written";
    s.FreePackets();
    WalkerLegPair::Destroy(pair);
}

}  // namespace
