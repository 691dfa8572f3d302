/*
 * Pins the bit cost and the values of the network codecs for precision, positions, vectors,
 * rotations, matrices, character references, texts, energy bars and button words, and the parsing
 * of property rows. Simple tests write to one stream, flip it and read back in the same order,
 * because the fields carry no tags. The bit-for-bit tests give combined codecs and plain single
 * fields the same input on separate streams and compare bits, then values. Precision level and
 * raw-float flag are global state rather than part of each field, so a reader has to be at the
 * level its data was written with.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "base/Geometry.h"
#include "base/NameHash.h"
#include "tests/Source/net/PacketBytes.h"

namespace {

// A precision level with or without raw floats.
struct Mode {
    int precision;
    bool raw;
};
// Quantised, exact and raw floats.
constexpr Mode kThreeModes[] = {{0, false}, {1, false}, {0, true}};

// Leaves `s` open for writing when a test starts, so tests write first and call Flip once before
// reading.
class NetFieldCodecsTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetResetTransport(false);
        ResetNetPrecision();
        s.BeginWrite();
    }
    void TearDown() override {
        s.FreePackets();
        ResetNetPrecision();
        BitStream::ClearRawFloats();
    }

    // Gives the number of bits written as long as they fit in one packet. Each finished packet
    // adds 10000, so a write that unexpectedly crosses into another packet cannot pass for one of
    // the small counts expected.
    int Bits() const {
        BitStream::Mark m;
        s.SavePosition(m);
        return m.packetsBefore * 10000 + m.bytes * 8 + m.bitPos;
    }
    // Ends the write and starts reading from the first bit.
    void Flip() {
        s.EndWrite();
        s.BeginRead();
    }

    BitStream s;
};

TEST_F(NetFieldCodecsTest, PrecisionTravelsOnlyWhenItChanges) {
    WriteNetPrecision(s);
    EXPECT_EQ(Bits(), 1) << "unchanged after a reset: one bit";
    // SetNetPrecision returns the level it replaces, 0 after the reset.
    EXPECT_EQ(SetNetPrecision(kNetPrecisionExact), 0);
    WriteNetPrecision(s);
    // One bit for the first call, then three for the change: a 0 flag and the two-bit level.
    EXPECT_EQ(Bits(), 4) << "a change: 0 and two bits of level";
    WriteNetPrecision(s);
    EXPECT_EQ(Bits(), 5);
    Flip();
    // Writer and reader share the one global level, so it is reset here; otherwise the read below
    // would find the exact level already set and prove nothing.
    ResetNetPrecision();
    // The first flag is taken by hand: 1 means unchanged. The two reads after it take the change
    // and the second unchanged flag.
    EXPECT_EQ(s.ReadBits(1), 1u);
    ReadNetPrecision(s);
    EXPECT_EQ(GetNetPrecision(), kNetPrecisionExact);
    ReadNetPrecision(s);
    EXPECT_EQ(GetNetPrecision(), kNetPrecisionExact) << "the reader keeps the last level sent";
}

TEST_F(NetFieldCodecsTest, PositionsAreQuantisedOrExactByPrecision) {
    const Vector3 p{1234.5678f, -55.125f, -9000.0009f};
    WriteNetPosition(s, p);
    // Three coordinates of 21 bits each; at the exact level they take 32 bits each, 96 in all.
    EXPECT_EQ(Bits(), 63);
    SetNetPrecision(kNetPrecisionExact);
    WriteNetPosition(s, p);
    EXPECT_EQ(Bits(), 63 + 96);
    SetNetPrecision(0);
    // One coordinate above its range, one below and one infinite, to see where each is clamped.
    WriteNetPosition(s, Vector3{20000.0f, -5000.0f, std::numeric_limits<float>::infinity()});
    Flip();
    Vector3 q;
    ReadNetPosition(s, &q);
    // The tolerance is the width of one code: 20480 units over 2^21 codes is 10240 / 2^20, about
    // 0.01. The height has a tenth of that range and so a tenth of the tolerance.
    EXPECT_NEAR(q.x, p.x, 10240.0 / (1 << 20));
    EXPECT_NEAR(q.y, p.y, 1024.0 / (1 << 20));
    // The stream does not say how the position was coded, so the level is switched by hand in step
    // with the writes above.
    SetNetPrecision(kNetPrecisionExact);
    ReadNetPosition(s, &q);
    EXPECT_EQ(std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(p.x));
    EXPECT_EQ(std::bit_cast<uint32_t>(q.y), std::bit_cast<uint32_t>(p.y));
    EXPECT_EQ(std::bit_cast<uint32_t>(q.z), std::bit_cast<uint32_t>(p.z));
    SetNetPrecision(0);
    ReadNetPosition(s, &q);
    EXPECT_EQ(q.x, 10240.0f) << "out of range: the nearest end";
    EXPECT_EQ(q.y, -1024.0f);
    EXPECT_EQ(q.z, -10240.0f) << "a non-finite value: the low end";
}

TEST_F(NetFieldCodecsTest, ARawFloatThatIsNotFiniteArrivesAsTheLowEnd) {
    // The patterns go in as plain words, so that they reach the float readers whatever the float
    // writers would make of such values.
    s.WriteBits(std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN()), 32);
    s.WriteBits(std::bit_cast<uint32_t>(-std::numeric_limits<float>::infinity()), 32);
    Flip();
    SetNetPrecision(kNetPrecisionExact);
    EXPECT_EQ(ReadNetAngle(s), -3.1415927f);
    EXPECT_EQ(ReadWorldCoordinate(s), -10240.0f);
}

TEST_F(NetFieldCodecsTest, VectorsCostOneBitWhenZeroAndDeriveTheirWidth) {
    struct Case {
        float max;
        int width;
    };
    // These cases fit the smallest width whose power of two is at least 40 times the maximum, up
    // to 32. For 3.2 that is 128, exactly 2^7, so 7 bits; 3.25 gives 130 and needs 8; 5120 gives
    // 204800 and needs 18; 1e9 would need 36 and stops at 32.
    for (const Case c : {Case{5.0f, 8}, Case{0.05f, 1}, Case{0.1f, 2}, Case{3.2f, 7}, Case{3.25f, 8}, Case{6.4f, 8}, Case{6.5f, 9}, Case{5120.0f, 18}, Case{1e9f, 32}})
        EXPECT_EQ(NetVectorWidth(c.max), c.width) << c.max;

    // A length of 0.0001 already counts as zero and costs only the flag. A width of -1 asks for
    // the width derived from the maximum.
    WriteNetVector(s, Vector3{0.0f, 0.0001f, 0.0f}, 5.0f, -1);
    EXPECT_EQ(Bits(), 1);
    const Vector3 v{3.0f, 0.0f, -4.0f};
    WriteNetVector(s, v, 5.0f, -1);
    // One bit for the zero vector before it, one flag bit, three direction parts of 11 bits and a
    // length of 8 bits, the width derived from a maximum of 5.
    EXPECT_EQ(Bits(), 1 + 1 + 33 + 8);
    WriteNetVector(s, v, 10.0f, 32);
    Flip();
    // Starts at 9 so that the zero vector has to be stored, not merely skipped.
    Vector3 r{9.0f, 9.0f, 9.0f};
    ReadNetVector(s, &r, 5.0f, -1);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.z, 0.0f);
    ReadNetVector(s, &r, 5.0f, -1);
    EXPECT_NEAR(r.x, 3.0f, 0.03f);
    EXPECT_NEAR(r.z, -4.0f, 0.03f);
    ReadNetVector(s, &r, 10.0f, 32);
    EXPECT_NEAR(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), 5.0f, 0.01f) << "raw magnitude, quantised direction";
}

// A vector in a run is WriteNetVector's bits and ReadNetVector's value, by the general group and, at the
// quantised mode, by the constant-width form, for vectors below, at and past the maximum, tiny and not finite.
TEST_F(NetFieldCodecsTest, AVectorInARunIsTheVectorCodecBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    // The vector (60, -80, 0) has length 100, past the maxima of 5 and 90 but inside 5120. The
    // parts of 1e20 are finite, but their squares overflow a float, so the length comes out
    // infinite.
    std::vector<Vector3> vectors = {{3.0f, 0.0f, -4.0f}, {0.0f, 0.0001f, 0.0f}, {-0.0f, 0.0f, 2e-4f}, {60.0f, -80.0f, 0.0f},
                                    {1e20f, 1e20f, 1e20f}, {1e-3f, -1e-3f, 5e-4f}, {inf, 0.0f, 1.0f},
                                    {std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f}, {-0.5f, 0.25f, 0.125f}};
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> around(-120.0f, 120.0f);
    for (int i = 0; i < 100; ++i) vectors.push_back({around(rng), around(rng), around(rng)});
    for (const Mode mode : kThreeModes)
        for (const float max : {5.0f, 90.0f, 0.05f, 5120.0f})
            for (const Vector3& v : vectors) {
                SCOPED_TRACE(testing::Message() << "precision " << mode.precision << " raw " << mode.raw << " max " << max
                                                << " vector " << v.x << " " << v.y << " " << v.z);
                BitStream::SetRawFloats(mode.raw);
                // Stream 0 gets the plain codec and is the reference, stream 1 the general group,
                // and stream 2 the constant-width form where it is allowed.
                BitStream streams[3];
                for (int k = 0; k < 3; ++k) {
                    ResetNetPrecision();
                    SetNetPrecision(mode.precision);
                    streams[k].BeginWrite();
                    // Seven leading bits put the vector off the byte boundary in all three
                    // streams.
                    streams[k].WriteBits(1, 7);
                }
                const NetFieldBatch::Group g = NetVectorGroup(max, -1);
                // Both conditions are needed before the template form may be used. Where they
                // fail, as in the exact and raw modes, stream 2 repeats the general form.
                const bool straight =
                    NetFieldBatch::QuantisedMode() && NetFieldBatch::Straight<11, 11, 11, NetFieldBatch::kGroupWidth>(g);
                WriteNetVector(streams[0], v, max, -1);
                {
                    NetFieldBatch::Writer w(streams[1]);
                    PutNetVector(w, v, g);
                }
                {
                    NetFieldBatch::Writer w(streams[2]);
                    if (straight) PutNetVector<true>(w, v, g);
                    else PutNetVector(w, v, g);
                }
                const int bits = streams[0].GetWrittenBits();
                for (BitStream& b : streams) {
                    ASSERT_EQ(b.GetWrittenBits(), bits);
                    b.EndWrite();
                    b.BeginRead();
                }
                // ReadBits returns at most 32 bits, so the written bits are compared a word at a
                // time with a shorter last piece.
                for (int at = 0; at < bits; at += 32) {
                    const int n = bits - at < 32 ? bits - at : 32;
                    const uint32_t want = streams[0].ReadBits(n);
                    ASSERT_EQ(streams[1].ReadBits(n), want) << "bit " << at;
                    ASSERT_EQ(streams[2].ReadBits(n), want) << "bit " << at;
                }
                Vector3 got[3];
                for (BitStream& b : streams) {
                    // A second BeginRead goes back to the first bit, and the seven leading bits
                    // are skipped to reach the vector again.
                    b.BeginRead();
                    b.ReadBits(7);
                }
                ReadNetVector(streams[0], &got[0], max, -1);
                {
                    NetFieldBatch::Reader r(streams[1]);
                    got[1] = TakeNetVector(r, g);
                }
                {
                    NetFieldBatch::Reader r(streams[2]);
                    got[2] = straight ? TakeNetVector<true>(r, g) : TakeNetVector(r, g);
                }
                // memcmp tells -0 from 0, which a comparison of floats would not.
                for (int k = 1; k < 3; ++k)
                    EXPECT_EQ(std::memcmp(&got[k], &got[0], sizeof got[0]), 0) << "read " << k;
                for (BitStream& b : streams) b.FreePackets();
            }
    // Shows that a maximum of 90 does give a group that passes. If no group did, stream 2 would
    // only ever have repeated stream 1 and the template form would have gone untested.
    EXPECT_TRUE((NetFieldBatch::Straight<11, 11, 11, NetFieldBatch::kGroupWidth>(NetVectorGroup(90.0f, -1))));
}

TEST_F(NetFieldCodecsTest, QuaternionsAndMatricesRoundTripAndAZeroQuaternionIsTheIdentity) {
    Matrix4 m;
    const Quaternion q0{0.0f, 0.38268343f, 0.0f, 0.9238795f};   // 45 degrees about y
    D3DXMatrixRotationQuaternion(&m, &q0);
    m._41 = 10.0f;
    m._42 = 2.0f;
    m._43 = -30.0f;
    WriteNetMatrix(s, m);
    // Four quaternion parts of 13 bits and three position parts of 21 bits; the other terms of the
    // matrix are not sent.
    EXPECT_EQ(Bits(), 52 + 63);
    // Two zero quaternions: the first is read back alone, the second together with the position
    // after it as a matrix.
    WriteNetQuaternion(s, Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
    WriteNetQuaternion(s, Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
    WriteNetPosition(s, Vector3{1.0f, 2.0f, 3.0f});
    Flip();
    Matrix4 r;
    ReadNetMatrix(s, &r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.m[i][j], m.m[i][j], 1e-3f) << i << j;
    EXPECT_NEAR(r._41, 10.0f, 0.01f);
    EXPECT_NEAR(r._43, -30.0f, 0.01f);
    EXPECT_EQ(r._44, 1.0f);
    Quaternion q;
    ReadNetQuaternion(s, &q);
    // A default Quaternion is the identity, so this also says that the reader does not hand back
    // four zeros.
    EXPECT_EQ(q, Quaternion{}) << "a zero quaternion reads as the identity";
    ReadNetMatrix(s, &r);
    EXPECT_EQ(r._11, 1.0f);
    EXPECT_EQ(r._22, 1.0f);
    EXPECT_EQ(r._33, 1.0f);
    EXPECT_EQ(r._12, 0.0f);
}

// What the plain codecs make of a matrix's bits: the quaternion and position read alone, the quaternion
// normalised and turned by D3DXMatrixRotationQuaternion, the position put in.
Matrix4 PlainMatrixRead(BitStream& s) {
    // The fields are read in the order WriteNetMatrix sends them, rotation first and then
    // position. This function is the reference for ReadNetMatrix, so its arithmetic has to stay
    // the plain form: changing the order of the sums or divisions can change the last bit.
    Quaternion q;
    Vector3 at;
    ReadNetQuaternion(s, &q);
    ReadNetPosition(s, &at);
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A length of zero gives the identity; that covers four zeros and also parts such as 1e-30,
    // whose squares underflow to 0. Where the squares overflow, the length is infinite and each
    // finite part divided by it becomes zero.
    const Quaternion n = len > 0.0f ? Quaternion{q.x / len, q.y / len, q.z / len, q.w / len} : Quaternion{};
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &n);
    m._41 = at.x;
    m._42 = at.y;
    m._43 = at.z;
    m._44 = 1.0f;
    return m;
}

// WriteNetMatrix after a lead of `leadBits` bits against QuaternionFromMatrix's quaternion and the position
// written as single fields at `precision`: the same bit count and bits.
void ExpectWrittenMatrixIsPlainFields(const Matrix4& m, int precision, uint32_t lead, int leadBits) {
    Quaternion mq;
    // The reference uses the library's own matrix-to-quaternion conversion, so WriteNetMatrix has
    // to match its choice of branch and its rounding as well as the layout of the fields.
    QuaternionFromMatrix(&mq, m);
    const Vector3 p(m._41, m._42, m._43);
    BitStream ours, plain;
    // Both streams get the same level and the same lead, so the fields start at the same bit in
    // each.
    for (BitStream* b : {&ours, &plain}) {
        ResetNetPrecision();
        SetNetPrecision(precision);
        b->BeginWrite();
        b->WriteBits(lead, leadBits);
    }
    WriteNetMatrix(ours, m);
    WriteNetQuaternion(plain, mq);
    WriteNetPosition(plain, p);
    const int bits = ours.GetWrittenBits();
    EXPECT_EQ(bits, plain.GetWrittenBits());
    for (BitStream* b : {&ours, &plain}) {
        b->EndWrite();
        b->BeginRead();
    }
    // The loop runs only when the counts are equal, so neither stream is read past its end after a
    // mismatch that has already been reported.
    for (int at = 0; at < bits && bits == plain.GetWrittenBits(); at += 32) {
        const int n = bits - at < 32 ? bits - at : 32;
        const uint32_t a = ours.ReadBits(n), b = plain.ReadBits(n);
        // Stops at the first word that differs, as the ones after it would mostly repeat the news.
        // Leaving by break and not by ASSERT lets the packets below still be freed.
        if (a != b) {
            ADD_FAILURE() << "bit " << at << ": " << a << " against " << b;
            break;
        }
    }
    ours.FreePackets();
    plain.FreePackets();
}

// The matrix read against a plain reference from the same bits: the quaternion and position read alone, the
// quaternion normalised and turned by D3DXMatrixRotationQuaternion, the position put in; equal bit for bit at
// both precision levels and with raw floats on, for rotations about each axis, half turns, tiny and zero
// quaternions and random ones. The matrix written is its quaternion's and position's fields bit for bit.
TEST_F(NetFieldCodecsTest, AReadMatrixIsItsNormalisedQuaternionsRotationBitForBit) {
    // The first 18 entries are chosen cases and 200 random ones follow, so a failure at index 18
    // or above is a random quaternion. Many are not of unit length, which is what puts the
    // normalising step to work.
    std::vector<Quaternion> qs = {{0, 0, 0, 1},        {0, 0, 0, 0},       {1, 0, 0, 0},          {0, 1, 0, 0},
                                  {0, 0, 1, 0},        {0, 0, 0, -1},      {0.5f, 0.5f, 0.5f, 0.5f},
                                  {-0.7071068f, 0, 0, 0.7071068f},         {0.0002f, 0, 0, 0},   {0.3f, -0.2f, 0.1f, 0.05f},
                                  {1, 1, 1, 1},        {-1, -1, -1, -1},
                                  // Zero products of either sign in the off-diagonal terms; with raw floats
                                  // squares that underflow to a zero length and overflow to an infinite one.
                                  {0, -0.6f, 0, -0.8f}, {-0.0f, 0.6f, -0.0f, 0.8f}, {-0.0f, 0, 0, 0},
                                  {1e-30f, 0, 0, 0},   {1e30f, 1e30f, 0, 0}, {3e38f, -3e38f, 3e38f, -3e38f}};
    uint32_t seed = 12345u;
    // Gives a float from -1 up to but not including 1. The seed wraps modulo 2^32; its top 24
    // bits, which a float holds exactly, are divided by 2^23 to reach 0 to 2, and 1 is taken off.
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    };
    for (int i = 0; i < 200; ++i) qs.push_back({next(), next(), next(), next()});
    for (const Mode mode : kThreeModes) {
        SCOPED_TRACE(testing::Message() << "precision " << mode.precision << " raw " << mode.raw);
        const int precision = mode.precision;
        BitStream::SetRawFloats(mode.raw);
        for (size_t i = 0; i < qs.size(); ++i) {
            // Up to 9000 across and 900 in height, inside the position ranges, so clamping plays
            // no part in this test.
            const Vector3 p(next() * 9000.0f, next() * 900.0f, next() * 9000.0f);
            {
                // Written: the matrix against its quaternion and position as single fields, off the word boundary.
                Matrix4 m;
                D3DXMatrixRotationQuaternion(&m, &qs[i]);
                m._41 = p.x;
                m._42 = p.y;
                m._43 = p.z;
                SCOPED_TRACE("quaternion " + std::to_string(i));
                // A lead of five bits, so that the matrix starts in the middle of a byte.
                ExpectWrittenMatrixIsPlainFields(m, precision, 3, 5);
            }
            // Both streams are written with single fields, so the quaternion arrives as listed and
            // not as a matrix conversion would change it. Only the reading differs: ReadNetMatrix
            // on one, the plain reference on two.
            BitStream one, two;
            for (BitStream* b : {&one, &two}) {
                ResetNetPrecision();
                SetNetPrecision(precision);
                b->BeginWrite();
                WriteNetQuaternion(*b, qs[i]);
                WriteNetPosition(*b, p);
                b->EndWrite();
                b->BeginRead();
            }
            Matrix4 got;
            ReadNetMatrix(one, &got);
            const Matrix4 want = PlainMatrixRead(two);
            // Compares all sixteen terms, the signs of zeros included.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "quaternion " << i;
            one.FreePackets();
            two.FreePackets();
        }
    }
    BitStream::ClearRawFloats();
}

// The matrix written against QuaternionFromMatrix's quaternion and the position as single fields, in every
// mode, off the word boundary: matrices at the trace branch and at each largest diagonal term, ties between
// the terms, near-degenerate and scaled ones, signed zeros, NaN and infinity in the rotation and position.
TEST_F(NetFieldCodecsTest, AWrittenMatrixIsItsQuaternionAndPositionFieldsBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only the upper 3x3 part of a matrix. It need not be a rotation, and many of the entries
    // below are not.
    struct Rotation {
        float m[3][3];
    };
    std::vector<Rotation> rs = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},          // trace 3
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},        // half turns: term 2, 1 and 0 largest
        {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
        {{{-0.5f, 0.8f, 0.1f}, {-0.3f, -0.2f, 0.9f}, {0.7f, 0.4f, -0.6f}}},   // all negative: ties broken in order
        {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},          // trace 0: the largest-term branch, all terms equal
        {{{-0.0f, 1, 0}, {-0.0f, -0.0f, 1}, {1, -0.0f, -0.0f}}},
        {{{0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, -0.4f}}},   // trace exactly 0 with distinct terms
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},       // a reflection: sqrt of a negative
        {{{1e-20f, 0, 0}, {0, 1e-20f, 0}, {0, 0, 1e-20f}}},   // tiny trace
        {{{-1e-20f, 0, 0}, {0, -1e-20f, 0}, {0, 0, -1e-20f}}},
        {{{3.0f, 0, 0}, {0, 3.0f, 0}, {0, 0, 3.0f}}},   // scaled
        {{{-3e38f, 3e38f, 0}, {-3e38f, -3e38f, 3e38f}, {3e38f, -3e38f, 3e38f}}},   // sums that overflow
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{{-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f}}},
        {{{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{{1, 0, 0}, {0, nan, 0}, {0, 0, 1}}},
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, nan}}},
        {{{-1, nan, 0}, {0, 1, -nan}, {0, 0, -1}}},
        {{{inf, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{{-inf, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
        {{{-1, 0, 0}, {0, -inf, 0}, {0, 0, inf}}},
        {{{1, inf, 0}, {0, 1, 0}, {-inf, 0, 1}}},
    };
    // The listed entries come first in the failure messages, at indices 0 to 22; the random ones
    // start at 23.
    std::mt19937 rng(777);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 300; ++i) {
        // Rotations of every angle, and a quarter of them off a rotation by up to a few units in the last place.
        Quaternion q{unit(rng), unit(rng), unit(rng), unit(rng)};
        Matrix4 m;
        D3DXMatrixRotationQuaternion(&m, &q);
        Rotation r;
        // In every fourth matrix each term moves by one float step towards -1, 0 or 1, so that its
        // rows no longer agree exactly with any rotation.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                r.m[a][b] = i % 4 == 0 ? std::nextafter(m.m[a][b], static_cast<float>(rng() % 3) - 1.0f) : m.m[a][b];
        rs.push_back(r);
    }
    // In turn a position inside the ranges, zeros of both signs, values that are not finite, and
    // values far outside the ranges.
    const Vector3 positions[] = {{12.5f, -3.0f, 4000.0f}, {-0.0f, 0.0f, -0.0f}, {nan, inf, -inf}, {1e30f, -1e30f, 0}};
    for (const Mode mode : kThreeModes) {
        SCOPED_TRACE(testing::Message() << "precision " << mode.precision << " raw " << mode.raw);
        BitStream::SetRawFloats(mode.raw);
        for (size_t i = 0; i < rs.size(); ++i) {
            Matrix4 m;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) m.m[a][b] = rs[i].m[a][b];
            // The positions rotate with the index: matrix 0 gets the ordinary one and matrix 2 the
            // NaN and infinities.
            const Vector3 p = positions[i % 4];
            m._41 = p.x;
            m._42 = p.y;
            m._43 = p.z;
            SCOPED_TRACE("matrix " + std::to_string(i));
            // Three leading bits here, against five in the test above, for another starting bit.
            ExpectWrittenMatrixIsPlainFields(m, mode.precision, 5, 3);
        }
    }
}

// Any bits read as a matrix, in every mode: random codes, and with raw floats random words mixed with NaNs,
// infinities, zeros of either sign, denormals and values whose squares underflow or overflow; equal bit for
// bit to the plain reads of the same bits, off the word boundary.
TEST_F(NetFieldCodecsTest, AnyBitsReadAsAMatrixAreThePlainReadsOfThemBitForBit) {
    const uint32_t patterns[] = {0x00000000u, 0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00001u,
                                 0x00000001u, 0x807FFFFFu, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x3F800000u, 0xBF800000u,
                                 0x1F800000u, 0x9F000000u, 0x5F800000u, 0xDF7FFFFFu};
    std::mt19937 random(777u);
    // The generator's result type may be wider than 32 bits, so it is cut to the word size the
    // stream takes.
    const auto next = [&random] { return static_cast<uint32_t>(random()); };
    int failures = 0;
    // Adds level 2 and the exact level with raw floats to the usual three. The widths below show
    // that level 2 sends positions in 21 bits, as level 0 does, and that the raw flag outweighs
    // the level.
    for (const Mode mode : {Mode{0, false}, Mode{1, false}, Mode{2, false}, Mode{0, true}, Mode{1, true}}) {
        SCOPED_TRACE(testing::Message() << "precision " << mode.precision << " raw " << mode.raw);
        BitStream::SetRawFloats(mode.raw);
        // A quaternion part keeps its 13 bits at the exact level too; only raw floats widen it. So
        // a matrix takes 52+63 = 115 bits quantised, 52+96 = 148 exact and 7*32 = 224 raw. These
        // widths must match the codecs, or the words below would not line up with the fields read.
        const int quaternionWidth = mode.raw ? 32 : 13;
        const int positionWidth = mode.raw || mode.precision == kNetPrecisionExact ? 32 : 21;
        for (int i = 0; i < 3000; ++i) {
            uint32_t words[7];
            for (int k = 0; k < 7; ++k) {
                const int width = k < 4 ? quaternionWidth : positionWidth;
                uint32_t w = next();
                // Three raw words in four come from the table, and half of those have their lowest
                // bit flipped to reach the neighbouring pattern.
                if (mode.raw && (next() & 3u) != 0) w = patterns[next() % std::size(patterns)] ^ (next() & 1u);
                if (mode.raw && i % 7 == 0 && k < 4) w = 0x80000000u * (next() & 1u);   // all four zero
                // Shifting a 32-bit one by 32 is undefined, so the full width skips the mask. For
                // 13 bits the mask is 8191.
                words[k] = width == 32 ? w : w & ((1u << width) - 1u);
            }
            BitStream one, two;
            for (BitStream* b : {&one, &two}) {
                ResetNetPrecision();
                SetNetPrecision(mode.precision);
                b->BeginWrite();
                // Three leading bits, read again before the matrix, keep it off the word boundary.
                b->WriteBits(5, 3);
                for (int k = 0; k < 7; ++k) b->WriteBits(words[k], k < 4 ? quaternionWidth : positionWidth);
                b->EndWrite();
                b->BeginRead();
                b->ReadBits(3);
            }
            Matrix4 got;
            ReadNetMatrix(one, &got);
            const Matrix4 want = PlainMatrixRead(two);
            // The counter rises only on a mismatch. The first five cases are printed with their
            // words and the rest are only counted, so that a broken codec does not flood the log
            // with up to 15000 messages.
            if (std::memcmp(&got, &want, sizeof got) != 0 && ++failures <= 5)
                ADD_FAILURE() << "case " << i << ": " << std::hex << words[0] << " " << words[1] << " " << words[2]
                              << " " << words[3] << " " << words[4] << " " << words[5] << " " << words[6];
            one.FreePackets();
            two.FreePackets();
        }
    }
    EXPECT_EQ(failures, 0);
    BitStream::ClearRawFloats();
}

// Matrices after leads of 1 to 37 bits in small packets, so that they start at every bit of a word and at
// many distances from a packet's end (some 90 packets a mode): the packets are those of the plain quaternion
// and position fields, and each matrix read is the plain read of its bits, in every mode.
TEST_F(NetFieldCodecsTest, MatricesAtEveryDistanceFromAPacketsEndAreThePlainFieldsBitForBit) {
    std::mt19937 random(4242u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // One matrix and the bits sent before it. The entries are made once, so each mode writes and
    // reads the same ones.
    struct Entry {
        uint32_t lead;
        int leadBits;
        Matrix4 m;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < 1000; ++i) {
        Entry e;
        e.leadBits = 1 + i % 37;
        // Keeps the value within its width: 5 bits give a mask of 31. The shift stops at 31
        // because shifting by 32 is undefined, so longer leads have zeros above their low 31 bits.
        e.lead = static_cast<uint32_t>(random()) & ((1u << (e.leadBits < 32 ? e.leadBits : 31)) - 1u);
        const Quaternion q{unit(random), unit(random), unit(random), unit(random)};
        D3DXMatrixRotationQuaternion(&e.m, &q);
        e.m._41 = unit(random) * 9000.0f;
        e.m._42 = unit(random) * 900.0f;
        e.m._43 = unit(random) * 9000.0f;
        entries.push_back(e);
    }
    // The lead goes through the stream's own fields (up to 32 bits at a time), leaving it with one or two words in hand.
    const auto lead = [](BitStream& b, const Entry& e) {
        b.WriteBits(e.lead, e.leadBits < 32 ? e.leadBits : 32);
        // A lead of 37 bits goes out as 32 and then 5 more, these all zero.
        if (e.leadBits > 32) b.WriteBits(0, e.leadBits - 32);
    };
    const auto readLead = [](BitStream& b, const Entry& e) {
        // Takes the pieces in the order the lead wrote them. The second one is widened to 64 bits
        // before the shift, since a 32-bit value cannot be shifted by 32.
        const uint64_t low = b.ReadBits(e.leadBits < 32 ? e.leadBits : 32);
        return e.leadBits > 32 ? low | uint64_t{b.ReadBits(e.leadBits - 32)} << 32 : low;
    };
    for (const Mode mode : kThreeModes) {
        SCOPED_TRACE(testing::Message() << "precision " << mode.precision << " raw " << mode.raw);
        BitStream::SetRawFloats(mode.raw);
        BitStream ours, plain;
        for (BitStream* b : {&ours, &plain}) {
            ResetNetPrecision();
            SetNetPrecision(mode.precision);
            b->SetSmallPackets(true);
            b->BeginWrite();
        }
        size_t count = 0;
        // Writing stops once the plain stream has 90 packets, and `count` remembers how many
        // entries went in, because only those can be read back.
        for (; count < entries.size() && plain.Count() < 90; ++count) {
            const Entry& e = entries[count];
            lead(ours, e);
            WriteNetMatrix(ours, e.m);
            Quaternion q;
            QuaternionFromMatrix(&q, e.m);
            lead(plain, e);
            WriteNetQuaternion(plain, q);
            WriteNetPosition(plain, Vector3(e.m._41, e.m._42, e.m._43));
        }
        ours.EndWrite();
        plain.EndWrite();
        // Fails if the 1000 entries ran out first, in which case fewer packet ends than intended
        // would have been covered.
        ASSERT_EQ(plain.Count(), 90);
        ASSERT_FALSE(ours.Failed());
        // Equal packets mean that WriteNetMatrix breaks off and starts a new packet at the same
        // fields as the single writes do.
        ASSERT_EQ(PacketBytes(ours), PacketBytes(plain));
        ours.BeginRead();
        plain.BeginRead();
        for (size_t i = 0; i < count; ++i) {
            // The lead is checked before each matrix, so a reader that took one bit too many or
            // too few is caught at the next entry.
            ASSERT_EQ(readLead(ours, entries[i]), readLead(plain, entries[i])) << "entry " << i;
            Matrix4 got;
            ReadNetMatrix(ours, &got);
            const Matrix4 want = PlainMatrixRead(plain);
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "entry " << i;
        }
        // The reads took no more than was written, across all the packet ends.
        EXPECT_FALSE(ours.ReadPastEnd());
        ours.FreePackets();
        plain.FreePackets();
    }
    BitStream::ClearRawFloats();
}

TEST_F(NetFieldCodecsTest, FlatDirectionsAreRenormalisedByTwoNewtonSteps) {
    WriteFlatDirection(s, 0.6f, 0.8f);
    WriteFlatDirection(s, 0.59f, 0.79f);   // slightly short
    // The length is 0.5, so a full renormalisation would double both parts.
    WriteFlatDirection(s, 0.3f, 0.4f);     // half length: two steps from 1 go part of the way
    Flip();
    float a = 0.0f, b = 0.0f;
    ReadFlatDirection(s, &a, &b);
    EXPECT_NEAR(a * a + b * b, 1.0f, 2e-3f);
    ReadFlatDirection(s, &a, &b);
    EXPECT_NEAR(a * a + b * b, 1.0f, 2e-3f);
    // Both parts are scaled by the same factor, so the direction survives even where the length is
    // only nearly 1.
    EXPECT_NEAR(b / a, 0.79f / 0.59f, 0.01f);
    ReadFlatDirection(s, &a, &b);
    // The two steps for a squared length of 0.25: the first gives (3 - 0.25) / 2 = 1.375, the
    // second about 1.738, still short of the 2 that would make the length 1. The reader has to
    // show this shortfall, so an exact square root in its place would fail here.
    const float sq = 0.25f;
    float k = (3.0f - sq) * 0.5f;
    k = k * (3.0f - sq * k * k) * 0.5f;
    EXPECT_NEAR(a, 0.3f * k, 2e-3f);
    EXPECT_NEAR(b, 0.4f * k, 2e-3f);
}

TEST_F(NetFieldCodecsTest, CharacterReferencesUseTheNarrowestCodeAndAnswerNullPastTheArray) {
    CreateCharacters(300);
    // Takes all 300 records, so each index used below belongs to a record in use.
    for (int i = 0; i < 300; ++i) ASSERT_NE(Character::TakeFreeRecord(), nullptr);
    struct Case {
        int index;
        int bits;
    };
    // A two-bit code comes first, then an index of 4, 6 or 8 bits: 15 costs 2+4, 16 costs 2+6 and
    // 64 costs 2+8. No character costs the code alone, and so does index 256, which 8 bits cannot
    // hold.
    const Case cases[] = {{-1, 2}, {0, 6}, {15, 6}, {16, 8}, {63, 8}, {64, 10}, {255, 10}, {256, 2}};
    for (const Case& c : cases) {
        const int before = Bits();
        WriteCharacterRef(s, c.index < 0 ? nullptr : Character::Get(c.index));
        EXPECT_EQ(Bits() - before, c.bits) << c.index;
    }
    // A reference made by hand with the widest code and index 200, kept for the last check.
    s.WriteBits(3, 2);
    s.WriteBits(200, 8);
    Flip();
    // The null reference comes first and is nothing but a code of 0; the loop skips that case
    // because it has been read here.
    EXPECT_EQ(s.ReadBits(2), 0u);
    for (const Case& c : cases) {
        if (c.index < 0) continue;
        Character* r = ReadCharacterRef(s);
        // Index 256 was sent as the null code, so it comes back as no character and not as index
        // 0.
        if (c.index > 255)
            EXPECT_EQ(r, nullptr);
        else
            EXPECT_EQ(r, Character::Get(c.index)) << c.index;
    }
    // The smaller array is made only now, after the loop has compared its pointers with the old
    // one.
    CreateCharacters(64);
    EXPECT_EQ(ReadCharacterRef(s), nullptr) << "index 200 of a smaller array";
}

TEST_F(NetFieldCodecsTest, TextsAreCutToTheBufferAndAlwaysTerminated) {
    const char* forty = "0123456789012345678901234567890123456789";
    WriteNetString(s, forty, 32);
    // Eight bits of length and 31 characters: one place of the 32 is kept for the terminator,
    // which is not sent.
    EXPECT_EQ(Bits(), 8 + 31 * 8);
    WriteNetString(s, "abc", 32);
    WriteNetString(s, forty, 64);
    Flip();
    char buffer[32];
    // Filled with a letter so that a missing terminator would show in the length.
    std::memset(buffer, 'x', sizeof buffer);
    ReadNetString(s, buffer, sizeof buffer);
    EXPECT_EQ(std::strlen(buffer), 31u);
    EXPECT_EQ(std::strncmp(buffer, forty, 31), 0);
    std::memset(buffer, 'x', sizeof buffer);
    ReadNetString(s, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "abc");
    char small[8];
    // Seven characters and the terminator fit. The other 33 still have to be taken from the
    // stream, or the next field would start inside the text.
    ReadNetString(s, small, sizeof small);
    EXPECT_STREQ(small, "0123456") << "40 bytes into 8: the rest read and dropped";
}

TEST_F(NetFieldCodecsTest, EnergyBarsPickTheirRangeFromTheDepletedFlag) {
    EnergyBarLimits limits;
    limits.Set(100.0f, 20.0f);
    limits.ExtendMinimum(10.0f);
    EnergyBar* full = EnergyBar::Create(&limits);
    EnergyBar* spent = EnergyBar::Create(&limits);
    ASSERT_NE(full, nullptr);
    // One bar is full and the other depleted with a value below zero, so both ranges of the codec
    // are used.
    full->SetValue(75.0f);
    spent->SetFromNet(-5.0f, true);
    WriteEnergyBar(s, *full);
    WriteEnergyBar(s, *spent);
    // Each bar is one flag bit and a 12-bit value, 13 bits, so two make 26.
    EXPECT_EQ(Bits(), 26);
    Flip();
    EnergyBar* a = EnergyBar::Create(&limits);
    EnergyBar* b = EnergyBar::Create(&limits);
    ReadEnergyBar(s, *a);
    ReadEnergyBar(s, *b);
    EXPECT_FALSE(a->IsDepleted());
    EXPECT_NEAR(a->GetValue(), 75.0f, 0.05f);
    EXPECT_TRUE(b->IsDepleted());
    EXPECT_NEAR(b->GetValue(), -5.0f, 0.01f);
    for (EnergyBar* e : {full, spent, a, b}) e->Release();
}

// A bar against the plain fields (the depleted flag, then WriteNetFloat over the flag's range in 12 bits): the
// same bits written off the word boundary and the same value and flag read, for values at, inside and past
// either range and not finite, full and depleted, quantised and with raw floats on.
TEST_F(NetFieldCodecsTest, AnEnergyBarIsItsFlagAndValueFieldsBitForBit) {
    EnergyBarLimits limits;
    limits.Set(100.0f, 20.0f);
    limits.ExtendMinimum(10.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {75.0f, 0.0f, -0.0f, 100.0f, 100.5f, 150.0f, 20.0f, 19.99f, -5.0f, -10.0f,
                            -20.0f, 0.0244f, 1e-30f, inf, -inf, std::nanf("")};
    // `host` is the bar written, `ours` takes the value through ReadEnergyBar and `plain` takes it
    // from the single fields.
    EnergyBar* host = EnergyBar::Create(&limits);
    EnergyBar* ours = EnergyBar::Create(&limits);
    EnergyBar* plain = EnergyBar::Create(&limits);
    ASSERT_TRUE(host != nullptr && ours != nullptr && plain != nullptr);
    for (const bool raw : {false, true}) {
        BitStream::SetRawFloats(raw);
        for (const bool depleted : {false, true}) {
            for (const float v : values) {
                SCOPED_TRACE(testing::Message() << "raw " << raw << " depleted " << depleted << " value " << v);
                // Sets value and flag together. The reference writes what GetValue returns
                // afterwards, so both streams start from the value the bar really holds.
                host->SetFromNet(v, depleted);
                // The range follows the flag: zero to the maximum for a full bar, the minimum to
                // the threshold for a depleted one.
                const float lo = depleted ? limits.minimum : 0.0f;
                const float hi = depleted ? limits.threshold : limits.maximum;
                // Each stream written twice over: once to compare the bits, once to read.
                BitStream a, b;
                for (BitStream* x : {&a, &b}) x->BeginWrite();
                for (int round = 0; round < 2; ++round) {
                    a.WriteBits(5, 3);
                    b.WriteBits(5, 3);
                    WriteEnergyBar(a, *host);
                    b.WriteBool(depleted);
                    WriteNetFloat(b, host->GetValue(), lo, hi, 12);
                }
                ASSERT_EQ(a.GetWrittenBits(), b.GetWrittenBits());
                // Half of the bits is one round. Quantised that is 3+1+12 = 16 bits, with raw
                // floats 3+1+32 = 36.
                const int bits = a.GetWrittenBits() / 2;
                for (BitStream* x : {&a, &b}) {
                    x->EndWrite();
                    x->BeginRead();
                }
                for (int at = 0; at < bits; at += 16) {
                    const int n = bits - at < 16 ? bits - at : 16;
                    ASSERT_EQ(a.ReadBits(n), b.ReadBits(n)) << "bit " << at;
                }
                // The comparison used up the first round, so both streams now stand at the second
                // and skip its three leading bits.
                a.ReadBits(3);
                b.ReadBits(3);
                ReadEnergyBar(a, *ours);
                const bool flag = b.ReadBool();
                // The flag has to be read before the value, because it decides the range that the
                // 12 bits are scaled to.
                plain->SetFromNet(ReadNetFloat(b, flag ? limits.minimum : 0.0f, flag ? limits.threshold : limits.maximum, 12),
                                  flag);
                EXPECT_EQ(ours->IsDepleted(), plain->IsDepleted());
                EXPECT_EQ(std::bit_cast<uint32_t>(ours->GetValue()), std::bit_cast<uint32_t>(plain->GetValue()));
                EXPECT_FALSE(a.ReadPastEnd());
                a.FreePackets();
                b.FreePackets();
            }
        }
    }
    BitStream::ClearRawFloats();
    for (EnergyBar* e : {host, ours, plain}) e->Release();
}

TEST_F(NetFieldCodecsTest, ButtonWordsKeepTheirCombinationAndTheTopOfTheHoldTime) {
    struct Case {
        uint32_t word;
        uint32_t combination;
        uint32_t top;   // bits 24-28 read back
        // Whether bit 23 is set on reading. It is worth half a unit of bit 24, and it stands in
        // for the lower part of the hold time, which is not sent.
        bool halfUnit;
    };
    // Words 12 and 28 share code 15, as the checks at the end show, and the hold-time bits tell
    // them apart: 12 comes back with 1 there, 28 with 0. The combination 7 has no code and reads
    // back as 0.
    const Case cases[] = {
        {28, 28, 0, false},                  // tap, held, double tap, no hold time
        {12, 12, 1, true},                   // tap and held: 1 in the top bits
        {1u | (3u << 24), 1, 3, true},       // down with hold time
        {3, 3, 0, false},
        {7, 0, 0, false},                    // no code
        {26u | (31u << 24), 26, 31, true},
    };
    for (const Case& c : cases) WriteButtonWord(c.word, s);
    // Each word costs nine bits whatever it holds, so the six take 54.
    EXPECT_EQ(Bits(), 9 * static_cast<int>(std::size(cases)));
    Flip();
    for (const Case& c : cases) {
        // These bits are set beforehand because the reader must change only the fields it owns and
        // leave the rest of the caller's word alone.
        uint32_t w = 0xE00000E0u;   // bits 5-7 and 29-31 stay
        ReadButtonWord(&w, s);
        EXPECT_EQ(w & 0x1Fu, c.combination) << c.word;
        EXPECT_EQ((w >> 24) & 0x1Fu, c.top) << c.word;
        EXPECT_EQ(w & 0xE00000E0u, 0xE00000E0u) << c.word;
        // The mask covers bits 8 to 23. Either bit 23 alone is set, when the hold time is not
        // zero, or none of them is.
        EXPECT_EQ((w & 0x00FFFF00u) == 0x00800000u, c.halfUnit) << c.word;
    }
    EXPECT_EQ(ButtonComboCode(12), 15);
    EXPECT_EQ(ButtonComboCode(28), 15);
    EXPECT_EQ(ButtonComboCode(3), 1);
}

// A target with one member for each kind of row. It stays a plain struct, since the rows reach its
// members by offsetof and size.
struct PropertyFixture {
    float speed = 1.0f;
    char name[8] = "none";
    int32_t count = 3;
    uint16_t flags = 0;
};

TEST_F(NetFieldCodecsTest, PropertyTableRowsParseIntoTheirFieldsWithinTheFieldSize) {
    // Each row gives a name hash, a kind, an offset and a size. "Count" appears twice with
    // different kinds, so the order of the rows decides which one is used.
    const NetPropertyRow rows[] = {
        {HashName("Speed"), kPropFloat, offsetof(PropertyFixture, speed), sizeof(float)},
        {HashName("Name"), kPropText, offsetof(PropertyFixture, name), 8},
        {HashName("Count"), kPropInt, offsetof(PropertyFixture, count), sizeof(int32_t)},
        {HashName("Count"), kPropFloat, offsetof(PropertyFixture, speed), sizeof(float)},
        {HashName("Flags"), kPropUShort, offsetof(PropertyFixture, flags), sizeof(uint16_t)},
    };
    PropertyFixture o;
    EXPECT_TRUE(ReadPropertyByTable(rows, 5, &o, HashName("Speed"), "12.5"));
    EXPECT_EQ(o.speed, 12.5f);
    // The leading spaces are dropped and seven characters kept, leaving the eighth byte for the
    // terminator.
    EXPECT_TRUE(ReadPropertyByTable(rows, 5, &o, HashName("Name"), "  tst_trooper_long_name"));
    EXPECT_STREQ(o.name, "tst_tro") << "cut to the field, terminated";
    EXPECT_TRUE(ReadPropertyByTable(rows, 5, &o, HashName("Count"), "42"));
    EXPECT_EQ(o.count, 42);
    EXPECT_EQ(o.speed, 12.5f) << "the first row with the hash";
    // The result tells whether a row was found, not whether the text could be parsed, so it is
    // true here although nothing was stored.
    EXPECT_TRUE(ReadPropertyByTable(rows, 5, &o, HashName("Count"), "abc"));
    EXPECT_EQ(o.count, 42) << "text that does not parse keeps the value";
    for (const char* notFinite : {"nan", "inf", "-inf"}) {
        EXPECT_TRUE(ReadPropertyByTable(rows, 5, &o, HashName("Speed"), notFinite));
        EXPECT_EQ(o.speed, 12.5f) << notFinite << ": a float read must be finite";
    }
    // 65535 is the largest value the 16-bit member can hold.
    EXPECT_TRUE(ReadPropertyByTable(rows, 5, &o, HashName("Flags"), "65535"));
    EXPECT_EQ(o.flags, 65535u);
    // A copy of the whole object, to show that a name without a row changes none of its members.
    const PropertyFixture before = o;
    EXPECT_FALSE(ReadPropertyByTable(rows, 5, &o, HashName("Unknown"), "1"));
    EXPECT_EQ(std::memcmp(&before, &o, sizeof o), 0);
}

}  // namespace
