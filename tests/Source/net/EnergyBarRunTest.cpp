/*
 * Writes the same fields to two bit streams, with the energy bar going through a NetFieldBatch
 * writer on one and through WriteVehicleEnergy on the other, and requires equal packets and equal
 * bars after reading. For each combination of float mode, packet size and kind of limits, the test
 * writes 40 bars between known words, adds 40 loose 13-bit patterns, ends both streams and reads
 * everything back in the order written. The precision and raw-float settings are shared by both
 * streams, so they are set before writing, stay put until the reading is done, and are restored
 * after the test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/EnergyBarRun.h"
#include "Source/net/NetFieldBatch.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "tests/Source/net/PacketBytes.h"

namespace {

using B = NetFieldBatch;

struct ModeCase {
    const char* name;
    int precision;
    bool raw;
};
constexpr ModeCase kModes[] = {{"quantised", 0, false}, {"exact", kNetPrecisionExact, false}, {"raw", 0, true}};

// A bar's state as the network sets it: the value and the depleted flag.
struct BarCase {
    const char* name;
    float value;
    bool depleted;
};
const float kInf = std::numeric_limits<float>::infinity();
// Values outside the limits, a NaN and infinities are included because both codecs must treat them
// alike, not just the ordinary ones.
const BarCase kBars[] = {
    {"full", 100.0f, false},         {"middle", 37.25f, false},   {"empty", 0.0f, false},
    {"above the maximum", 250.0f, false}, {"depleted", 5.5f, true}, {"depleted below 0", -12.0f, true},
    {"depleted at the floor", -30.0f, true}, {"not a number", std::nanf(""), false}, {"infinite", kInf, false},
    {"minus infinity, depleted", -kInf, true},
};

class EnergyBarRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetResetTransport(false);
        ResetNetPrecision();
        limits.Set(100.0f, 20.0f);
        limits.ExtendMinimum(30.0f);
        // Limits with no range at all: scaling a value by such a range would divide by zero, so
        // both paths have to handle it in the same way.
        flat.Set(0.0f, 0.0f);
        // The array has no initialiser, so its pointers are indeterminate until this loop; Bar and
        // TearDown both rely on null meaning not yet created.
        for (EnergyBar*& b : bars) b = nullptr;
    }
    void TearDown() override {
        for (EnergyBar* b : bars)
            if (b != nullptr) b->Release();
        run.FreePackets();
        plain.FreePackets();
        BitStream::ClearRawFloats();
        ResetNetPrecision();
    }
    // Creates the bar on first use and ignores the limits after that, so an index must keep to one
    // set of limits. Bars are reused from one combination to the next and are released in
    // TearDown.
    EnergyBar* Bar(int i, const EnergyBarLimits* l) {
        if (bars[i] == nullptr) bars[i] = EnergyBar::Create(l);
        return bars[i];
    }

    EnergyBarLimits limits, flat;
    // Written, read through the run, read through the plain codec.
    EnergyBar* bars[6];
    BitStream run, plain;
};

// A bar written and read inside a run among other fields is WriteVehicleEnergy's
// and ReadVehicleEnergy's packets, bits, value and state, in every mode, with the
// flag and code as one piece or apart, across packet breaks; any 13 bits read alike.
TEST_F(EnergyBarRunTest, ARunsBarIsThePlainCodecBitForBit) {
    // The fixed seed gives the same words on every run, so a failure can be repeated.
    std::mt19937 rng(77);
    const EnergyBarLimits* const kinds[] = {&limits, &flat, nullptr};   // the last: no bar
    for (const ModeCase& mode : kModes) {
        for (const bool quantised : {true, false}) {
            // The one-piece form is tried in the quantised mode alone, while the form with flag
            // and code apart runs in all three. That makes 4 pairs, and 24 combinations with two
            // packet sizes and three kinds of bar.
            if (quantised && (mode.raw || mode.precision != 0)) continue;
            for (const bool small : {false, true}) {
                for (const EnergyBarLimits* l : kinds) {
                    SCOPED_TRACE(std::string(mode.name) + (quantised ? ", one piece" : ", apart") +
                                 (small ? ", small packets" : "") +
                                 (l == &flat ? ", flat limits" : l == nullptr ? ", no bar" : ""));
                    run.FreePackets();
                    plain.FreePackets();
                    run.SetSmallPackets(small);
                    plain.SetSmallPackets(small);
                    SetNetPrecision(mode.precision);
                    BitStream::SetRawFloats(mode.raw);
                    EnergyBar* out = l != nullptr ? Bar(l == &flat ? 1 : 0, l) : nullptr;
                    EnergyBar* inRun = l != nullptr ? Bar(l == &flat ? 3 : 2, l) : nullptr;
                    EnergyBar* inPlain = l != nullptr ? Bar(l == &flat ? 5 : 4, l) : nullptr;
                    constexpr int kRounds = 40;
                    std::vector<uint32_t> words;
                    run.BeginWrite();
                    plain.BeginWrite();
                    for (int r = 0; r < kRounds; ++r) {
                        const BarCase& bc = kBars[r % std::size(kBars)];
                        if (out != nullptr) out->SetFromNet(bc.value, bc.depleted);
                        // The 7 bits in front move the bar off a byte boundary, and the 32 behind
                        // it come back right only if the bar took exactly its own bits.
                        const uint32_t before = rng() & 0x7Fu, after = rng();
                        words.push_back(before);
                        words.push_back(after);
                        {
                            // The writer's scope closes before the bit counts are compared, so
                            // anything it does on destruction is included.
                            B::Writer w(run);
                            w.Bits(before, 7);
                            PutEnergyBar(w, out, quantised);
                            w.Bits(after, 32);
                        }
                        plain.WriteBits(before, 7);
                        WriteVehicleEnergy(plain, out);
                        plain.WriteBits(after, 32);
                        ASSERT_EQ(run.GetWrittenBits(), plain.GetWrittenBits()) << bc.name;
                    }
                    // Any 13 bits: random flags and codes, the top code and past it.
                    for (int r = 0; r < kRounds; ++r) {
                        // The flag is the lowest bit, with the 12-bit code above it. Rounds 0 to 3
                        // give 0, 1, 0x1FFE and 0x1FFF, which are both flags with the lowest and
                        // the highest code; later rounds are random.
                        const uint32_t bits = r < 4 ? (r & 1u) | (0xFFFu << 1) * (r >> 1) : rng() & 0x1FFFu;
                        run.WriteBits(bits, 13);
                        plain.WriteBits(bits, 13);
                    }
                    run.EndWrite();
                    plain.EndWrite();
                    ASSERT_EQ(PacketBytes(run), PacketBytes(plain));
                    run.BeginRead();
                    plain.BeginRead();
                    // Compares bit patterns because a NaN is unequal to itself as a float, while 0
                    // and -0 would pass as equal. With no bar there is nothing to compare, and the
                    // words around it still check the stream position.
                    const auto same = [&](const char* what, int r) {
                        if (inRun == nullptr) return;
                        ASSERT_EQ(std::bit_cast<uint32_t>(inRun->GetValue()), std::bit_cast<uint32_t>(inPlain->GetValue()))
                            << what << ", round " << r;
                        ASSERT_EQ(inRun->IsDepleted(), inPlain->IsDepleted()) << what << ", round " << r;
                    };
                    for (int r = 0; r < kRounds; ++r) {
                        uint64_t before, after;
                        {
                            B::Reader rd(run);
                            before = rd.Bits(7);
                            TakeEnergyBar(rd, inRun, quantised);
                            after = rd.Bits(32);
                        }
                        ASSERT_EQ(before, words[2 * r]);
                        ASSERT_EQ(plain.ReadBits(7), before);
                        ReadVehicleEnergy(plain, inPlain);
                        ASSERT_EQ(plain.ReadBits(32), after);
                        ASSERT_EQ(after, words[2 * r + 1]);
                        same(kBars[r % std::size(kBars)].name, r);
                    }
                    for (int r = 0; r < kRounds; ++r) {
                        {
                            B::Reader rd(run);
                            TakeEnergyBar(rd, inRun, quantised);
                        }
                        ReadVehicleEnergy(plain, inPlain);
                        same("any bits", r);
                    }
                    ASSERT_FALSE(run.Failed());
                    ASSERT_FALSE(plain.Failed());
                }
            }
        }
    }
}

}  // namespace
