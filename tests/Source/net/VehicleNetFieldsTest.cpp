// The vehicles' shared replication pieces: a read matrix goes on the object
// only when its three axes and its position are finite; the control axes are
// four UnitFloat7 in a row, the teams and the vitals the fields of the plain
// codecs in a row.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"
#include "base/NameHash.h"

namespace {

// Two written streams hold the same bits; both are then read from their start.
void ExpectSameBitsThenRewind(BitStream& ours, BitStream& plain) {
    ASSERT_EQ(ours.GetWrittenBits(), plain.GetWrittenBits());
    const int bits = ours.GetWrittenBits();
    ours.EndWrite();
    plain.EndWrite();
    ours.BeginRead();
    plain.BeginRead();
    for (int b = 0; b < bits; ++b) ASSERT_EQ(ours.ReadBits(1), plain.ReadBits(1)) << "bit " << b;
    ours.BeginRead();
    plain.BeginRead();
}

// n zero bits written or read (any n: the stream takes at most 32 at a time).
void Pad(BitStream& s, int n) {
    for (; n > 0; n -= 32) s.WriteBits(0, n < 32 ? n : 32);
}
void Skip(BitStream& s, int n) {
    for (; n > 0; n -= 32) s.ReadBits(n < 32 ? n : 32);
}

Matrix4 Placed(float x) {
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(x, 2.0f, -3.0f);
    return m;
}

bool SameBits(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::signbit(a.m[r][c]) != std::signbit(b.m[r][c]) ||
                !(a.m[r][c] == b.m[r][c] || (std::isnan(a.m[r][c]) && std::isnan(b.m[r][c]))))
                return false;
    return true;
}

// Every entry of the matrix in turn takes each value; the reference is the entry-by-entry finiteness of the
// three axes and the position (the fourth column is not looked at).
TEST(VehicleNetFields, AReadMatrixIsAppliedOnlyWhenItsAxesAndPositionAreFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {std::nanf(""), -std::nanf(""), inf, -inf, FLT_MAX, -FLT_MAX, -0.0f, FLT_TRUE_MIN, 1e-30f};
    GameObject object{HashName("tst_vehicle")};
    int refused = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (const float v : values) {
                SCOPED_TRACE(testing::Message() << "[" << r << "][" << c << "] = " << v);
                const Matrix4 before = Placed(static_cast<float>(4 * r + c));
                object.SetMatrix(before);
                Matrix4 m = Placed(100.0f);
                m.m[r][c] = v;
                const bool expected = c == 3 || std::isfinite(v);
                EXPECT_EQ(ApplyReadMatrix(object, m), expected);
                EXPECT_TRUE(SameBits(object.GetMatrix(), expected ? m : before));
                refused += expected ? 0 : 1;
            }
    EXPECT_EQ(refused, 12 * 4);
    // Several entries at once, and a finite matrix of extreme values.
    Matrix4 m = Placed(FLT_MAX);
    m.m[0][0] = -FLT_MAX;
    m.m[2][1] = FLT_TRUE_MIN;
    EXPECT_TRUE(ApplyReadMatrix(object, m));
    EXPECT_TRUE(SameBits(object.GetMatrix(), m));
    m.m[1][2] = inf;
    m.m[3][0] = -inf;
    EXPECT_FALSE(ApplyReadMatrix(object, m));
}

// A seat of its own, for its axes.
class AxesSeat final : public Controllable {
public:
    explicit AxesSeat(const ControllableClass* cls) : Controllable(cls, -1) {}
    const Matrix4& GetMatrix() const override { return matrix_; }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return nullptr; }
    const GameObject* GetEntity() const override { return nullptr; }

private:
    Matrix4 matrix_ = Matrix4::Identity();
};

bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Each set of axes written by WriteControlAxes and by four WriteUnitFloat7 gives the same bits, and
// ReadControlAxes reads them as four ReadUnitFloat7 do: quantised, at the exact precision and with raw floats on;
// the ends of the range, just inside and past them, a half, tiny and not finite values, every code's edges.
// The axes start where the stream's two words in hand have room, fill up and have a bit left.
TEST(VehicleNetFields, TheControlAxesAreFourUnitFloat7InARowBitForBit) {
    NetResetTransport(false);
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f,    -0.0f,         1.0f,  -1.0f, 0.5f,         -0.5f,   0.99f,  -0.999f,
                            1.0001f, -1.0001f,      3.0f,  -7.5f, FLT_TRUE_MIN, 1e-20f,  0.0078f, 0.0079f,
                            inf,     -inf,          std::nanf(""), 0.3333333f,  -0.6666f, 0.015748f};
    std::vector<std::array<float, 4>> sets;
    const int n = static_cast<int>(std::size(values));
    for (int i = 0; i < n; ++i)
        sets.push_back({values[i], values[(i + 5) % n], values[(i + 11) % n], values[(i + 17) % n]});
    // Every code's rounding edge and the floats either side of it, spread over the four lanes.
    std::vector<float> edges;
    for (int c = 0; c <= 127; ++c) {
        const float edge = (static_cast<float>(c) - 0.5f) / 63.0f - 1.0f;
        edges.insert(edges.end(), {std::nextafter(edge, -inf), edge, std::nextafter(edge, inf)});
    }
    const int m = static_cast<int>(edges.size());
    for (int i = 0; i < m; ++i) sets.push_back({edges[i], edges[(i + 97) % m], edges[(i + 191) % m], edges[(i + 283) % m]});
    ControllableClass cls;
    AxesSeat host(&cls), client(&cls);
    struct Mode {
        const char* what;
        int precision;
        bool raw;
    };
    for (const Mode mode : {Mode{"quantised", 0, false}, Mode{"exact", kNetPrecisionExact, false},
                            Mode{"raw floats", 0, true}}) {
        SCOPED_TRACE(mode.what);
        BitStream::SetRawFloats(mode.raw);
        for (const int before : {3, 33, 63}) {
            SCOPED_TRACE(testing::Message() << "after " << before);
            for (const auto& axes : sets) {
                SCOPED_TRACE(testing::Message() << axes[0] << " " << axes[1] << " " << axes[2] << " " << axes[3]);
                host.SetMoveAxes(axes[0], axes[1]);
                host.SetLookInput(axes[2], axes[3]);
                BitStream ours, plain;
                ResetNetPrecision();
                SetNetPrecision(mode.precision);
                ours.BeginWrite();
                plain.BeginWrite();
                plain.WriteBits(5, 3);   // off the word boundary
                Pad(plain, before - 3);
                for (const float a : axes) WriteUnitFloat7(plain, a);
                plain.WriteBits(0x2A, 6);
                ours.WriteBits(5, 3);
                Pad(ours, before - 3);
                WriteControlAxes(ours, host);
                ours.WriteBits(0x2A, 6);
                ASSERT_NO_FATAL_FAILURE(ExpectSameBitsThenRewind(ours, plain));
                plain.ReadBits(3);
                Skip(plain, before - 3);
                float want[4];
                for (float& a : want) a = ReadUnitFloat7(plain);
                ours.ReadBits(3);
                Skip(ours, before - 3);
                ReadControlAxes(ours, client);
                EXPECT_EQ(ours.ReadBits(6), 0x2Au);
                EXPECT_TRUE(SameFloat(client.GetStrafeAxis(), want[0]));
                EXPECT_TRUE(SameFloat(client.GetForwardAxis(), want[1]));
                EXPECT_TRUE(SameFloat(client.GetYawInput(), want[2]));
                EXPECT_TRUE(SameFloat(client.GetPitchInput(), want[3]));
                EXPECT_FALSE(ours.ReadPastEnd());
                ours.FreePackets();
                plain.FreePackets();
            }
        }
    }
    BitStream::ClearRawFloats();
    ResetNetPrecision();
}

// Teams and vitals against the plain codecs (two 2-bit fields; WriteNetFloat over [0, maximum] in 11 bits and
// the alive bit, the shield's pair when there is a shield): the same bits written, the same health, alive flag,
// shield and teams read, for healths at, inside and past the range, maxima of none, zero and below, quantised and
// with raw floats on; the vitals start where the stream's words in hand have room, fill up and have a bit left.
TEST(VehicleNetFields, TeamsAndVitalsAreThePlainFieldsInARowBitForBit) {
    NetResetTransport(false);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float health, maxHealth, maxShield;
        bool alive;
        int team, disguise;
    };
    const Case cases[] = {
        {100.0f, 100.0f, 0.0f, true, 1, 2},   {0.0f, 100.0f, 0.0f, false, 3, 0},
        {37.5f, 100.0f, 0.0f, true, 2, 2},    {150.0f, 100.0f, 0.0f, true, 0, 3},
        {-5.0f, 100.0f, 0.0f, false, 1, 1},   {0.049f, 100.0f, 0.0f, true, 2, 1},
        {50.0f, 0.0f, 0.0f, true, 3, 3},      {50.0f, -10.0f, 0.0f, true, 0, 0},
        {50.0f, inf, 0.0f, true, 1, 0},       {50.0f, std::nanf(""), 0.0f, false, 2, 3},
        {FLT_TRUE_MIN, 1e-30f, 0.0f, true, 3, 1}, {800.0f, 1200.0f, 400.0f, true, 1, 2},
        {20.0f, 100.0f, 50.0f, false, 0, 1},
    };
    for (const bool raw : {false, true})
        for (const int before : {5, 52, 63}) {
            SCOPED_TRACE(testing::Message() << (raw ? "raw floats" : "quantised") << " after " << before);
            BitStream::SetRawFloats(raw);
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.health << " of " << c.maxHealth);
                GameObject host{HashName("tst_vehicle")};
                host.SetMaxHealth(c.maxHealth);
                host.SetMaxShield(c.maxShield);
                host.SetHealth(c.health, false);
                host.SetShield(c.maxShield * 0.3f);
                host.SetDamageFlags(c.alive ? Damageable::kFlagAlive : 0u);
                host.SetShieldActive(c.alive);
                host.SetTeam(c.team);
                host.SetDisguiseTeam(c.disguise);
                BitStream ours, plain;
                ours.BeginWrite();
                plain.BeginWrite();
                ours.WriteBits(1, 5);   // off the word boundary
                plain.WriteBits(1, 5);
                WriteSmallTeams(ours, host);
                plain.WriteBits(static_cast<uint32_t>(c.team), 2);
                plain.WriteBits(static_cast<uint32_t>(c.disguise), 2);
                Pad(ours, before - 5);
                Pad(plain, before - 5);
                WriteVitals(ours, host);
                ours.WriteBits(0x15, 5);
                const float max = std::isfinite(c.maxHealth) && c.maxHealth > 0.0f ? c.maxHealth : 0.0f;
                WriteNetFloat(plain, host.GetHealth(), 0.0f, max, 11);
                plain.WriteBool(c.alive);
                if (c.maxShield > 0.0f) {
                    WriteNetFloat(plain, host.GetShield(), 0.0f, c.maxShield, 11);
                    plain.WriteBool(host.IsShieldActive());
                }
                plain.WriteBits(0x15, 5);
                ASSERT_NO_FATAL_FAILURE(ExpectSameBitsThenRewind(ours, plain));
                ours.ReadBits(5);
                plain.ReadBits(5);
                GameObject client{HashName("tst_vehicle")};
                client.SetMaxHealth(c.maxHealth);
                client.SetMaxShield(c.maxShield);
                client.SetDamageFlags(c.alive ? 0u : Damageable::kFlagAlive);
                client.SetShieldActive(!c.alive);
                ReadSmallTeams(ours, client);
                Skip(ours, before - 5);
                ReadVitals(ours, client, false);
                EXPECT_EQ(ours.ReadBits(5), 0x15u);
                EXPECT_EQ(client.GetTeam(), static_cast<int>(plain.ReadBits(2)));
                EXPECT_EQ(client.GetDisguiseTeam(), static_cast<int>(plain.ReadBits(2)));
                Skip(plain, before - 5);
                const float health = ReadNetFloat(plain, 0.0f, max, 11);
                EXPECT_EQ(std::bit_cast<uint32_t>(client.GetHealth()), std::bit_cast<uint32_t>(health));
                EXPECT_EQ((client.GetDamageFlags() & Damageable::kFlagAlive) != 0, plain.ReadBool());
                if (c.maxShield > 0.0f) {
                    const float shield = ReadNetFloat(plain, 0.0f, c.maxShield, 11);
                    EXPECT_EQ(std::bit_cast<uint32_t>(client.GetShield()), std::bit_cast<uint32_t>(shield));
                    EXPECT_EQ(client.IsShieldActive(), plain.ReadBool());
                }
                EXPECT_FALSE(ours.ReadPastEnd());
                ours.FreePackets();
                plain.FreePackets();
            }
        }
    BitStream::ClearRawFloats();
}

// A health read reaches the object as SetHealth with the read value puts it there: the same health, and the
// same change notices (none for the health it already has; a client raising 0 to its floor), host and client.
TEST(VehicleNetFields, AReadHealthIsSetAsSetHealthSetsIt) {
    // Records the health changes it is told of.
    class Recorder : public GameObject {
    public:
        Recorder() : GameObject(HashName("tst_vehicle")) { SetMaxHealth(100.0f); }
        void OnHealthChanged(bool notify, float delta) override {
            notices.emplace_back(notify, delta);
            GameObject::OnHealthChanged(notify, delta);
        }
        std::vector<std::pair<bool, float>> notices;
    };
    const float before[] = {100.0f, 37.5f, 0.0f, 0.0001f, -4.0f};
    const float written[] = {100.0f, 37.5f, 0.0f, 150.0f, -5.0f, 0.01f};
    const auto roles = [](bool client) {
        SetNetGamePending(client);
        SetNetGameActive(client);
        NetSetAmHost(!client);
    };
    NetResetTransport(false);
    for (const bool client : {false, true}) {
        for (const float b : before)
            for (const float w : written)
                for (const bool notify : {false, true}) {
                    SCOPED_TRACE(testing::Message() << (client ? "client " : "host ") << b << " reads " << w
                                                    << (notify ? " notified" : ""));
                    roles(false);   // the healths written and before as they are, 0 too
                    GameObject host{HashName("tst_vehicle")};
                    host.SetMaxHealth(100.0f);
                    host.SetHealth(w, false);
                    BitStream s, plain;
                    s.BeginWrite();
                    WriteVitals(s, host);
                    s.EndWrite();
                    plain.BeginWrite();
                    WriteNetFloat(plain, host.GetHealth(), 0.0f, 100.0f, 11);
                    plain.EndWrite();
                    plain.BeginRead();
                    const float value = ReadNetFloat(plain, 0.0f, 100.0f, 11);
                    Recorder read, reference;
                    for (Recorder* r : {&read, &reference}) {
                        r->SetHealth(b, false);
                        r->notices.clear();
                    }
                    roles(client);
                    ASSERT_EQ(IsMultiplayerClient(), client);
                    s.BeginRead();
                    ReadVitals(s, read, notify);
                    reference.SetHealth(value, notify);
                    EXPECT_EQ(std::bit_cast<uint32_t>(read.GetHealth()), std::bit_cast<uint32_t>(reference.GetHealth()));
                    EXPECT_EQ(read.notices, reference.notices);
                    s.FreePackets();
                    plain.FreePackets();
                }
    }
    roles(false);
    NetSetAmHost(false);
}

}  // namespace
