/*
 * Checks that coding up to four float fields at once in SSE lanes gives exactly what the one-field
 * codecs give. Each check drives two streams side by side, one through the batch writer and reader
 * and one through the scalar codecs, then compares bit counts, finished packets and the bits of
 * the values read back. Groups are tried in their general form and in the form whose widths are
 * template arguments. The precision level and raw-float flag are shared by both streams, so they
 * are set before a write and must stay unchanged until the matching read is over.
 */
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
#include "tests/Source/net/PacketBytes.h"

namespace {

using B = NetFieldBatch;

constexpr float kPi = 3.1415927f;

// Groups over every width the blocks use and the ends a range can have.
struct GroupCase {
    const char* name;
    // A lane left as {} holds no field: WriteScalar writes nothing for it and ReadScalar gives 0,
    // and the group has to agree with both.
    B::Field lanes[4];
};
// The widths add up to totals on either side of 64 bits: "narrow" is 1+2+7+9 = 19, "middle" 61,
// "sixty-four bits" exactly 64, "wide" 72 and "two pieces" 84. A 32-bit lane is a raw float, so
// "odd ranges" and "no bits beside raw" mix raw and scaled lanes in one group.
const GroupCase kGroups[] = {
    {"narrow", {B::Float(0.0f, 1.0f, 1), B::Float(-1.0f, 1.0f, 2), B::Levelled(-1.0f, 1.0f, 7), B::Levelled(-kPi, kPi, 9)}},
    {"middle", {B::Levelled(-1.0f, 1.0f, 11), B::Float(-1.0f, 1.0f, 13), B::Float(-2.0f * kPi, 2.0f * kPi, 16),
                B::Levelled(-10240.0f, 10240.0f, 21)}},
    {"wide", {B::Float(0.0f, 10.0f, 24), B::Float(-5.0f, 5.0f, 31), B::Float(0.0f, 5120.0f, 17), {}}},
    {"odd ranges", {B::Float(3.0f, 3.0f, 8), B::Float(2.0f, -2.0f, 8), B::Float(-FLT_MAX, FLT_MAX, 16),
                    B::Float(0.0f, 1.0f, 32)}},
    // Finite ends whose range overflows, in a group without raw lanes: a value's scaled code is not a number.
    {"ends too far apart", {B::Float(-FLT_MAX, FLT_MAX, 16), B::Levelled(-FLT_MAX, 1.0f, 12), B::Float(-3e38f, 3e38f, 9),
                            B::Float(-1.0f, 1.0f, 8)}},
    {"no bits", {B::Float(0.0f, 1.0f, 0), B::Levelled(-1.0f, 1.0f, 11), {}, {}}},
    {"one lane", {B::Levelled(-1.0f, 1.0f, 11), {}, {}, {}}},
    {"no bits beside raw", {B::Float(0.0f, 1.0f, 0), B::Levelled(-1.0f, 1.0f, 11), B::Float(0.0f, 1.0f, 32),
                            B::Float(-1.0f, 1.0f, 5)}},
    {"sixty-four bits", {B::Float(-3.0f, 3.0f, 16), B::Float(-3.0f, 3.0f, 16), B::Float(-3.0f, 3.0f, 16),
                         B::Float(-3.0f, 3.0f, 16)}},
    {"two pieces", {B::Levelled(-1024.0f, 1024.0f, 21), B::Float(-1.0f, 1.0f, 21), B::Float(0.0f, 7.0f, 21),
                    B::Float(-1.0f, 0.0f, 21)}},
    // Code 0 reads as the low end itself, not min + 0.
    {"low ends of -0 and subnormal", {B::Float(-0.0f, 1.0f, 8), B::Levelled(-0.0f, -2.0f, 11),
                                      B::Float(-1e-40f, 1.0f, 12), B::Float(-0.0f, 0.0f, 4)}},
};

// The precision level and raw-float flag of each mode.
struct ModeCase {
    const char* name;
    int precision;
    bool raw;
};
// The raw mode stays at level 0, so it differs from the quantised one by the flag alone.
constexpr ModeCase kModes[] = {{"quantised", 0, false}, {"exact", kNetPrecisionExact, false}, {"raw", 0, true}};

// Values a lane is tried with: its ends and just past them, the middle, the
// specials, then random values around the range and random bit patterns.
std::vector<float> ValuesFor(const B::Field& f, std::mt19937& rng) {
    const float inf = std::numeric_limits<float>::infinity();
    // The midpoint halves each end before adding, because the sum of two huge ends of the same
    // sign would overflow. The nextafter pairs give the closest floats inside and outside each
    // end, where rounding and clamping could differ between the two codecs.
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
    // The factor runs from -0.1 to 1.1, so a range of -1 to 1 gives values from -1.2 to 1.2 and
    // both sides of the clamp are met. Where the range itself overflows, as for -FLT_MAX to
    // FLT_MAX, the product is infinite or NaN, which is wanted as input too.
    for (int i = 0; i < 300; ++i) v.push_back(f.min + (f.max - f.min) * unit(rng));
    // With the 18 fixed values and the 300 above this makes 378 for each field, so the lanes of a
    // group have lists of equal length.
    for (int i = 0; i < 60; ++i) v.push_back(std::bit_cast<float>(bits(rng)));
    return v;
}

// The reference encoding of one lane. It must pick the codec by the same flag as the group does,
// and skip an unused lane without spending a bit, or all the later fields would shift.
void WriteScalar(BitStream& s, float v, const B::Field& f) {
    if (!f.used) return;
    if (f.levelled) WriteLevelledFloat(s, v, f.min, f.max, f.bits);
    else WriteNetFloat(s, v, f.min, f.max, f.bits);
}
// Mirrors WriteScalar: the same choice of codec, and no bits taken for an unused lane.
float ReadScalar(BitStream& s, const B::Field& f) {
    if (!f.used) return 0.0f;
    return f.levelled ? ReadLevelledFloat(s, f.min, f.max, f.bits) : ReadNetFloat(s, f.min, f.max, f.bits);
}

// Holds the two streams compared, `batch` for the four-lane code and `scalar` for the reference,
// and puts the global codec state back around each test.
class NetFieldBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetResetTransport(false);
        ResetNetPrecision();
    }
    // A failed ASSERT leaves the test body at once, so the packets, the raw-float flag and the
    // division trap are cleaned up here as well. A trap left armed would stop a later test that
    // divides by zero harmlessly.
    void TearDown() override {
        batch.FreePackets();
        scalar.FreePackets();
        BitStream::ClearRawFloats();
        ResetNetPrecision();
        fedisableexcept(FE_DIVBYZERO);
    }
    // Starts both streams afresh under one mode. It is called once per combination of group, mode
    // and packet size, so the packets of the previous combination are freed first, and the mode is
    // in force before the first bit is written.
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
    // The fixed seed repeats the same values on each run, so a reported round can be reproduced.
    std::mt19937 rng(1234);
    for (const GroupCase& gc : kGroups) {
        const B::Group group(gc.lanes[0], gc.lanes[1], gc.lanes[2], gc.lanes[3]);
        std::vector<float> lanes[4];
        size_t rounds = 0;
        for (int i = 0; i < 4; ++i) {
            lanes[i] = ValuesFor(gc.lanes[i], rng);
            rounds = std::max(rounds, lanes[i].size());
        }
        // The lanes step through their lists at different strides, so that a value in one lane
        // meets changing neighbours in the others. Round 0 takes entries 0, 1, 2 and 3, round 1
        // takes entries 1, 3, 5 and 7.
        const auto value = [&](int lane, size_t round) { return lanes[lane][(round * (lane + 1) + lane) % lanes[lane].size()]; };
        for (const ModeCase& mode : kModes) {
            for (const bool small : {false, true}) {
                SCOPED_TRACE(std::string(gc.name) + ", " + mode.name + (small ? ", small packets" : ""));
                Begin(mode, small);
                // With the trap on, dividing a finite non-zero value by zero raises a signal
                // instead of giving infinity. The field from 3 to 3 has a range of zero, so its
                // scale must not be found by a plain division, not even in a lane whose result is
                // dropped.
                feenableexcept(FE_DIVBYZERO);
                for (size_t r = 0; r < rounds; ++r) {
                    const float v[4] = {value(0, r), value(1, r), value(2, r), value(3, r)};
                    {
                        // The writer lives in its own block, so it is gone before the stream's bit
                        // count is read below.
                        B::Writer w(batch);
                        // The three leading bits and the single field after the group move its
                        // starting bit from round to round. A quantised "narrow" round takes
                        // 3+19+1 = 23 bits, an odd number, so successive groups start at different
                        // bits of a word.
                        w.Bits(r % 7, 3);
                        w.Put(_mm_setr_ps(v[0], v[1], v[2], v[3]), group);
                        // Lane 1's value goes out through lane 0's field, so the single-field path
                        // also meets values chosen for another range.
                        w.Float(v[1], gc.lanes[0]);
                    }
                    scalar.WriteBits(r % 7, 3);
                    for (int i = 0; i < 4; ++i) WriteScalar(scalar, v[i], gc.lanes[i]);
                    WriteScalar(scalar, v[1], gc.lanes[0]);
                    // Comparing the count after each round names the first round that goes wrong;
                    // the packet comparison below could only say that something did.
                    ASSERT_EQ(batch.GetWrittenBits(), scalar.GetWrittenBits()) << "round " << r;
                }
                fedisableexcept(FE_DIVBYZERO);
                batch.EndWrite();
                scalar.EndWrite();
                // Once the packets are known to be equal, a difference in the loop below can only
                // come from the reading side.
                ASSERT_EQ(PacketBytes(batch), PacketBytes(scalar));
                batch.BeginRead();
                scalar.BeginRead();
                for (size_t r = 0; r < rounds; ++r) {
                    // _mm_store_ps needs an address aligned to 16 bytes.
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
                    // Values are compared as bit patterns, because == would accept -0 for 0 and
                    // would reject a NaN that matches.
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
            // 200 words give 6400 bits. Words 0, 5 and 10 are all ones and word 7 is all zeros;
            // word 35 is ones, since the test for five comes first.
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
                // How far the rounds get depends on the group: 150 quantised reads of the 61-bit
                // "middle" ask for 9150 bits, more than were written, while the 19-bit "narrow"
                // asks for 2850 and stays inside the data.
                alignas(16) float got[4];
                {
                    B::Reader reader(batch);
                    _mm_store_ps(got, reader.Take(group));
                }
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(ReadScalar(scalar, gc.lanes[i])))
                        << "round " << r << ", lane " << i;
            }
            // The flags have to agree whether or not the group's reads ran over the end.
            EXPECT_EQ(batch.ReadPastEnd(), scalar.ReadPastEnd());
        }
    }
}

// A group coded with constant widths (PutStraight, TakeStraight) at the quantised
// mode: the scalar codecs' packets, bits and values, and any bits read as they read them.
template <int... W>
void ExpectStraightIsScalar(const char* name, const B::Field (&lanes)[4], std::mt19937& rng) {
    // W lists the widths of the leading lanes, and kGroupWidth in the last place takes that lane's
    // width from the group at run time. A failed ASSERT ends only this call, so the test goes on
    // to its next shape.
    SCOPED_TRACE(name);
    const B::Group group(lanes[0], lanes[1], lanes[2], lanes[3]);
    // PutStraight and TakeStraight are for groups that pass this check, so it comes before they
    // are used.
    ASSERT_TRUE(B::Straight<W...>(group));
    std::vector<float> values[4];
    size_t rounds = 0;
    for (int i = 0; i < 4; ++i) {
        values[i] = ValuesFor(lanes[i], rng);
        rounds = std::max(rounds, values[i].size());
    }
    // Strides of 3, 4, 5 and 6 here: round 1 takes entries 3, 5, 7 and 9.
    const auto value = [&](int lane, size_t round) {
        return values[lane][(round * (lane + 3) + lane) % values[lane].size()];
    };
    for (const bool small : {false, true}) {
        SCOPED_TRACE(small ? "small packets" : "large packets");
        BitStream straight, scalar;
        straight.SetSmallPackets(small);
        scalar.SetSmallPackets(small);
        straight.BeginWrite();
        scalar.BeginWrite();
        // The other half of the condition for the constant-width form: level 0 and no raw floats,
        // as SetUp leaves them.
        ASSERT_TRUE(B::QuantisedMode());
        feenableexcept(FE_DIVBYZERO);
        for (size_t r = 0; r < rounds; ++r) {
            const float v[4] = {value(0, r), value(1, r), value(2, r), value(3, r)};
            {
                B::Writer w(straight);
                w.Bits(r % 5, 3);
                // Two groups follow each other in one writer, so the second starts wherever the
                // first ended. It takes the values in reverse, which gives each lane values made
                // for another lane's range.
                w.PutStraight<W...>(_mm_setr_ps(v[0], v[1], v[2], v[3]), group);
                w.PutStraight<W...>(_mm_setr_ps(v[3], v[2], v[1], v[0]), group);
            }
            scalar.WriteBits(r % 5, 3);
            for (int i = 0; i < 4; ++i) WriteScalar(scalar, v[i], lanes[i]);
            // Only the values are reversed; the fields keep their order, as in the second
            // PutStraight.
            for (int i = 0; i < 4; ++i) WriteScalar(scalar, v[3 - i], lanes[i]);
            ASSERT_EQ(straight.GetWrittenBits(), scalar.GetWrittenBits()) << "round " << r;
        }
        fedisableexcept(FE_DIVBYZERO);
        straight.EndWrite();
        scalar.EndWrite();
        ASSERT_EQ(PacketBytes(straight), PacketBytes(scalar));
        straight.BeginRead();
        scalar.BeginRead();
        for (size_t r = 0; r < rounds; ++r) {
            alignas(16) float got[2][4];
            uint64_t bits;
            {
                B::Reader reader(straight);
                bits = reader.Bits(3);
                _mm_store_ps(got[0], reader.TakeStraight<W...>(group));
                _mm_store_ps(got[1], reader.TakeStraight<W...>(group));
            }
            ASSERT_EQ(bits, scalar.ReadBits(3));
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(got[k][i]), std::bit_cast<uint32_t>(ReadScalar(scalar, lanes[i])))
                        << "round " << r << ", lane " << i;
        }
        straight.FreePackets();
        scalar.FreePackets();
    }
    // Any bits, the top codes and code 0 among them, and past the end.
    BitStream straight, scalar;
    // These streams are new ones, since the pair above ended with its loop. Raw words stand in for
    // written values here, so the reader meets codes that the writer might not produce.
    straight.SetSmallPackets(true);
    scalar.SetSmallPackets(true);
    straight.BeginWrite();
    scalar.BeginWrite();
    std::uniform_int_distribution<uint32_t> word;
    for (int i = 0; i < 200; ++i) {
        const uint32_t w = i % 5 == 0 ? ~0u : i % 7 == 0 ? 0u : word(rng);
        straight.WriteBits(w, 32);
        scalar.WriteBits(w, 32);
    }
    straight.EndWrite();
    scalar.EndWrite();
    straight.BeginRead();
    scalar.BeginRead();
    // At 64 bits a group, 150 rounds ask for 9600 of the 6400 bits written, so the end falls
    // inside the loop; an 18-bit group takes 2700 and does not reach it.
    for (int r = 0; r < 150; ++r) {
        alignas(16) float got[4];
        {
            B::Reader reader(straight);
            _mm_store_ps(got, reader.TakeStraight<W...>(group));
        }
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(ReadScalar(scalar, lanes[i])))
                << "any bits, round " << r << ", lane " << i;
    }
    EXPECT_EQ(straight.ReadPastEnd(), scalar.ReadPastEnd());
    straight.FreePackets();
    scalar.FreePackets();
}

// Widths fixed at compile time over ranges given at run time: every shape the
// flight block uses, a class-sized last lane, 64 bits, one lane and wide lanes.
TEST_F(NetFieldBatchTest, StraightGroupsAreTheScalarCodecsBitForBit) {
    std::mt19937 rng(4321);
    // Between 90 and 96, drawn at run time so that the range is not a constant the compiler could
    // fold into the code.
    const float speed = 90.0f + static_cast<float>(rng() % 7);
    const B::Field unit = B::Levelled(-1.0f, 1.0f, 11);
    const B::Field wide = B::Float(-2.0f * kPi, 2.0f * kPi, 16);
    {
        const B::Field lanes[4] = {unit, unit, unit, B::Float(0.0f, speed, NetVectorWidth(speed))};
        ExpectStraightIsScalar<11, 11, 11, B::kGroupWidth>("vector", lanes, rng);
    }
    {
        const B::Field lanes[4] = {unit, unit, unit, B::Float(0.0f, 5.0f, 31)};
        // 33 bits of direction and 31 of length make 64, the largest total the constant-width form
        // takes.
        ExpectStraightIsScalar<11, 11, 11, B::kGroupWidth>("vector, 64 bits", lanes, rng);
    }
    {
        const B::Field lanes[4] = {B::Float(-10.0f, speed, 16), B::Float(-45.0f, 45.0f, 16), B::Float(-45.0f, 45.0f, 16),
                                   B::Float(-1.0f, 1.0f, 16)};
        ExpectStraightIsScalar<16, 16, 16, 16>("four wide", lanes, rng);
    }
    {
        const B::Field lanes[4] = {wide, B::Float(-3.25f * kPi, 3.25f * kPi, 16), unit, {}};
        // Only three widths are given, so the fourth lane has to be an unused one.
        ExpectStraightIsScalar<16, 16, 11>("three lanes", lanes, rng);
    }
    {
        const B::Field lanes[4] = {B::Float(0.0f, 15.0f, 16), B::Levelled(-1.0f, 1.0f, 7), B::Levelled(-1.0f, 1.0f, 7),
                                   B::Float(-1.0f, 1.0f, 9)};
        ExpectStraightIsScalar<16, 7, 7, 9>("mixed", lanes, rng);
    }
    {
        const B::Field lanes[4] = {B::Levelled(-kPi, kPi, 9), B::Levelled(-kPi, kPi, 9), {}, {}};
        ExpectStraightIsScalar<9, 9>("two lanes", lanes, rng);
    }
    {
        const B::Field lanes[4] = {B::Float(3.0f, 3.0f, 1), {}, {}, {}};
        // Both ends are 3, so this field has a range of zero while the division trap is armed.
        ExpectStraightIsScalar<1>("one bit, no range", lanes, rng);
    }
    {
        const B::Field lanes[4] = {B::Float(0.0f, 10.0f, 31), B::Float(2.0f, -2.0f, 31), B::Float(-1.0f, 1.0f, 2), {}};
        // 31+31+2 is again 64 bits, this time with a lane whose low end lies above its high end.
        ExpectStraightIsScalar<31, 31, 2>("wide lanes, reversed range", lanes, rng);
    }
    {
        const B::Field lanes[4] = {B::Float(-0.0f, speed, 16), B::Float(1e-40f, 1.0f, 16), B::Float(-0.0f, -0.0f, 9),
                                   B::Float(0.0f, 1.0f, 16)};
        ExpectStraightIsScalar<16, 16, 9, 16>("low ends of -0 and subnormal", lanes, rng);
    }
}

// Straight holds only for the widths given, no raw lane, finite ends and at most 64 bits.
TEST_F(NetFieldBatchTest, AGroupIsStraightOnlyForItsOwnWidths) {
    const B::Field unit = B::Levelled(-1.0f, 1.0f, 11);
    const B::Group vector(unit, unit, unit, B::Float(0.0f, 100.0f, 12));
    // The extra parentheses keep the macro from splitting its argument at the commas of the
    // template list.
    EXPECT_TRUE((B::Straight<11, 11, 11, B::kGroupWidth>(vector)));
    EXPECT_TRUE((B::Straight<11, 11, 11, 12>(vector)));
    EXPECT_FALSE((B::Straight<11, 11, 11, 13>(vector)));
    // Leaving out the last width claims an unused lane, but this group has 12 bits there.
    EXPECT_FALSE((B::Straight<11, 11, 11>(vector)));
    EXPECT_FALSE((B::Straight<11, 11, 12, B::kGroupWidth>(vector)));
    EXPECT_FALSE((B::Straight<11, 11, 11, B::kGroupWidth>(B::Group(unit, unit, unit, B::Float(0.0f, 1.0f, 32)))));
    EXPECT_TRUE((B::Straight<11, 11, 11, B::kGroupWidth>(B::Group(unit, unit, unit))));   // a last lane of no bits
    // Both ends are finite, yet the distance between them overflows to infinity, and that is
    // refused as well.
    EXPECT_FALSE((B::Straight<16, 16>(B::Group(B::Float(-FLT_MAX, FLT_MAX, 16), B::Float(0.0f, 1.0f, 16)))));
    EXPECT_FALSE((B::Straight<16, 16>(B::Group(B::Float(0.0f, INFINITY, 16), B::Float(0.0f, 1.0f, 16)))));
    // 31+31+2+1 = 65 bits, one more than fits.
    EXPECT_FALSE((B::Straight<31, 31, 2, B::kGroupWidth>(B::Group(B::Float(0, 1, 31), B::Float(0, 1, 31),
                                                                  B::Float(0, 1, 2), B::Float(0, 1, 1)))));
    SetNetPrecision(kNetPrecisionExact);
    EXPECT_FALSE(B::QuantisedMode());
    SetNetPrecision(0);
    EXPECT_TRUE(B::QuantisedMode());
    // The level is back at 0, so the raw-float flag alone turns the quantised mode off. TearDown
    // clears it.
    BitStream::SetRawFloats(true);
    EXPECT_FALSE(B::QuantisedMode());
}

}  // namespace
