#include <gtest/gtest.h>

#include <fenv.h>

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
#include "Source/net/NetTransport.h"

namespace {

using B = NetFieldBatch;

constexpr float kPi = 3.1415927f;

// Groups over every width the blocks use and the ends a range can have.
struct GroupCase {
    const char* name;
    B::Field lanes[4];
};
const GroupCase kGroups[] = {
    {"narrow", {B::Float(0.0f, 1.0f, 1), B::Float(-1.0f, 1.0f, 2), B::Levelled(-1.0f, 1.0f, 7), B::Levelled(-kPi, kPi, 9)}},
    {"middle", {B::Levelled(-1.0f, 1.0f, 11), B::Float(-1.0f, 1.0f, 13), B::Float(-2.0f * kPi, 2.0f * kPi, 16),
                B::Levelled(-10240.0f, 10240.0f, 21)}},
    {"wide", {B::Float(0.0f, 10.0f, 24), B::Float(-5.0f, 5.0f, 31), B::Float(0.0f, 5120.0f, 17), {}}},
    {"odd ranges", {B::Float(3.0f, 3.0f, 8), B::Float(2.0f, -2.0f, 8), B::Float(-FLT_MAX, FLT_MAX, 16),
                    B::Float(0.0f, 1.0f, 32)}},
    {"no bits", {B::Float(0.0f, 1.0f, 0), B::Levelled(-1.0f, 1.0f, 11), {}, {}}},
    {"one lane", {B::Levelled(-1.0f, 1.0f, 11), {}, {}, {}}},
    {"no bits beside raw", {B::Float(0.0f, 1.0f, 0), B::Levelled(-1.0f, 1.0f, 11), B::Float(0.0f, 1.0f, 32),
                            B::Float(-1.0f, 1.0f, 5)}},
    {"sixty-four bits", {B::Float(-3.0f, 3.0f, 16), B::Float(-3.0f, 3.0f, 16), B::Float(-3.0f, 3.0f, 16),
                         B::Float(-3.0f, 3.0f, 16)}},
    {"two pieces", {B::Levelled(-1024.0f, 1024.0f, 21), B::Float(-1.0f, 1.0f, 21), B::Float(0.0f, 7.0f, 21),
                    B::Float(-1.0f, 0.0f, 21)}},
};

// The precision level and raw-float flag of each mode.
struct ModeCase {
    const char* name;
    int precision;
    bool raw;
};
constexpr ModeCase kModes[] = {{"quantised", 0, false}, {"exact", kNetPrecisionExact, false}, {"raw", 0, true}};

// Values a lane is tried with: its ends and just past them, the middle, the
// specials, then random values around the range and random bit patterns.
std::vector<float> ValuesFor(const B::Field& f, std::mt19937& rng) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {0.0f,
                            -0.0f,
                            f.min,
                            f.max,
                            std::nextafter(f.min, inf),
                            std::nextafter(f.min, -inf),
                            std::nextafter(f.max, inf),
                            std::nextafter(f.max, -inf),
                            f.min / 2.0f + f.max / 2.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            inf,
                            -inf,
                            1e-40f,
                            -1e-40f,
                            FLT_MIN,
                            FLT_MAX,
                            -FLT_MAX};
    std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 300; ++i) v.push_back(f.min + (f.max - f.min) * unit(rng));
    for (int i = 0; i < 60; ++i) v.push_back(std::bit_cast<float>(bits(rng)));
    return v;
}

void WriteScalar(BitStream& s, float v, const B::Field& f) {
    if (!f.used) return;
    if (f.levelled) WriteLevelledFloat(s, v, f.min, f.max, f.bits);
    else WriteNetFloat(s, v, f.min, f.max, f.bits);
}
float ReadScalar(BitStream& s, const B::Field& f) {
    if (!f.used) return 0.0f;
    return f.levelled ? ReadLevelledFloat(s, f.min, f.max, f.bits) : ReadNetFloat(s, f.min, f.max, f.bits);
}

// Every packet's size and bytes.
std::vector<int> Packets(const BitStream& s) {
    std::vector<int> out;
    for (NetPacket* p = s.Front(); p != nullptr; p = p == s.Back() ? nullptr : p->Next()) {
        out.push_back(-(p->end_ - p->payloadStart_));
        for (int i = p->payloadStart_; i < p->end_; ++i) out.push_back(p->Buffer()[i]);
    }
    return out;
}

class NetFieldBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetResetTransport(false);
        ResetNetPrecision();
    }
    void TearDown() override {
        batch.FreePackets();
        scalar.FreePackets();
        BitStream::ClearRawFloats();
        ResetNetPrecision();
        fedisableexcept(FE_DIVBYZERO);
    }
    void Begin(const ModeCase& mode, bool small) {
        batch.FreePackets();
        scalar.FreePackets();
        batch.SetSmallPackets(small);
        scalar.SetSmallPackets(small);
        SetNetPrecision(mode.precision);
        BitStream::SetRawFloats(mode.raw);
        batch.BeginWrite();
        scalar.BeginWrite();
    }

    BitStream batch, scalar;
};

// Each group written and read four lanes at a time among plain bit fields and
// single fields gives the field-by-field codecs' packets, bits and values, in
// every mode, across packet breaks, with a division-by-zero trap armed.
TEST_F(NetFieldBatchTest, GroupsAreTheScalarCodecsBitForBit) {
    std::mt19937 rng(1234);
    for (const GroupCase& gc : kGroups) {
        const B::Group group(gc.lanes[0], gc.lanes[1], gc.lanes[2], gc.lanes[3]);
        std::vector<float> lanes[4];
        size_t rounds = 0;
        for (int i = 0; i < 4; ++i) {
            lanes[i] = ValuesFor(gc.lanes[i], rng);
            rounds = std::max(rounds, lanes[i].size());
        }
        const auto value = [&](int lane, size_t round) { return lanes[lane][(round * (lane + 1) + lane) % lanes[lane].size()]; };
        for (const ModeCase& mode : kModes) {
            for (const bool small : {false, true}) {
                SCOPED_TRACE(std::string(gc.name) + ", " + mode.name + (small ? ", small packets" : ""));
                Begin(mode, small);
                feenableexcept(FE_DIVBYZERO);
                for (size_t r = 0; r < rounds; ++r) {
                    const float v[4] = {value(0, r), value(1, r), value(2, r), value(3, r)};
                    {
                        B::Writer w(batch);
                        w.Bits(r % 7, 3);
                        w.Put(_mm_setr_ps(v[0], v[1], v[2], v[3]), group);
                        w.Float(v[1], gc.lanes[0]);
                    }
                    scalar.WriteBits(r % 7, 3);
                    for (int i = 0; i < 4; ++i) WriteScalar(scalar, v[i], gc.lanes[i]);
                    WriteScalar(scalar, v[1], gc.lanes[0]);
                    ASSERT_EQ(batch.GetWrittenBits(), scalar.GetWrittenBits()) << "round " << r;
                }
                fedisableexcept(FE_DIVBYZERO);
                batch.EndWrite();
                scalar.EndWrite();
                ASSERT_EQ(Packets(batch), Packets(scalar));
                batch.BeginRead();
                scalar.BeginRead();
                for (size_t r = 0; r < rounds; ++r) {
                    alignas(16) float got[4];
                    float single;
                    uint64_t bits;
                    {
                        B::Reader reader(batch);
                        bits = reader.Bits(3);
                        _mm_store_ps(got, reader.Take(group));
                        single = reader.Float(gc.lanes[0]);
                    }
                    ASSERT_EQ(bits, scalar.ReadBits(3));
                    for (int i = 0; i < 4; ++i)
                        ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(ReadScalar(scalar, gc.lanes[i])))
                            << "round " << r << ", lane " << i << ", written " << value(i, r);
                    ASSERT_EQ(std::bit_cast<uint32_t>(single), std::bit_cast<uint32_t>(ReadScalar(scalar, gc.lanes[0])));
                }
            }
        }
    }
}

// Any bits at all (codes at and past the top, raw patterns that are not finite,
// the end of the data) read as the scalar codecs read them.
TEST_F(NetFieldBatchTest, AnyBitsReadAsTheScalarCodecsReadThem) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<uint32_t> word;
    for (const GroupCase& gc : kGroups) {
        const B::Group group(gc.lanes[0], gc.lanes[1], gc.lanes[2], gc.lanes[3]);
        for (const ModeCase& mode : kModes) {
            SCOPED_TRACE(std::string(gc.name) + ", " + mode.name);
            Begin(mode, true);
            for (int i = 0; i < 200; ++i) {
                // Runs of ones and zeros reach the top codes and code 0.
                const uint32_t w = i % 5 == 0 ? ~0u : i % 7 == 0 ? 0u : word(rng);
                batch.WriteBits(w, 32);
                scalar.WriteBits(w, 32);
            }
            batch.EndWrite();
            scalar.EndWrite();
            batch.BeginRead();
            scalar.BeginRead();
            // Past the end: both read zeros.
            for (int r = 0; r < 150; ++r) {
                alignas(16) float got[4];
                {
                    B::Reader reader(batch);
                    _mm_store_ps(got, reader.Take(group));
                }
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(ReadScalar(scalar, gc.lanes[i])))
                        << "round " << r << ", lane " << i;
            }
            EXPECT_EQ(batch.ReadPastEnd(), scalar.ReadPastEnd());
        }
    }
}

}  // namespace
