// The walk cycle of a walker class's animation table: the state table's
// events (walking backward plays the strides reversed, death from any living
// state), the blend times between states, the variants a leg pair mixes, and
// the blend-in that closes the gap to a new animation over its duration.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "Graphics/scene/animation/BoneMatrices64.h"
#include "Graphics/scene/animation/BonePose64.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldBatch.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/WalkerNetFields.h"
#include "Source/vehicles/WalkerAnimation.h"
#include "Source/vehicles/WalkerAnimationStates.h"
#include "Source/vehicles/WalkerBlend.h"
#include "tests/Source/vehicles/WalkerClassWorld.h"

namespace {

using S = WalkerAnimationStates;

class WalkerCycle : public walker_test::WalkerClassWorld {
protected:
    void TearDown() override {
        for (WalkerBlend* b : blends) WalkerBlend::Destroy(b);
        blends.clear();
        WalkerClassWorld::TearDown();
    }
    // The class "tst_walker" on the bank (with the names left out), and the states bound to a body blend and one
    // leg pair's blend on its pose.
    void Bind(const std::set<std::string>& leftOut, bool blendFlag) {
        LoadBank(leftOut);
        cls = Walker("tst_walker", {{EntityWalkerClass::kPropAnimationBank, "tst_walker"},
                                    {0x7F5A5828u, blendFlag ? "1" : "0"}});
        ASSERT_NE(cls, nullptr);
        ASSERT_NE(cls->GetAnimationTable(), nullptr);
        ASSERT_TRUE(matrices.Bind(cls->skeleton, &pose));
        pose.SetMatrices(&matrices);
        pose.SetBindPose();
        body = Blend();
        leg = Blend();
        const uint32_t all[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
        const uint32_t legMask[2] = {0x1C, 0}, liftMask[2] = {0x10, 0};
        states.Bind(cls->GetAnimationTable(), cls->GetAnimationCount(), body, all, blendFlag);
        ASSERT_TRUE(states.AddLeg(leg, legMask, liftMask));
        states.StartState(S::kIdle);
    }
    WalkerBlend* Blend() {
        WalkerBlend* b = WalkerBlend::Create(&matrices);
        EXPECT_NE(b, nullptr);
        blends.push_back(b);
        return b;
    }

    EntityWalkerClass* cls = nullptr;
    BoneMatrices64 matrices;
    BonePose64 pose;
    WalkerAnimationStates states;
    WalkerBlend* body = nullptr;
    WalkerBlend* leg = nullptr;
    std::vector<WalkerBlend*> blends;
};

TEST(WalkerStateTable, DeathFromAnyLivingStateAndTheDeadStatesKeepDead) {
    for (int state = 0; state <= 12; ++state) {
        SCOPED_TRACE(state);
        if (state == S::kDeath || state == S::kDead) {
            for (int e = 0; e <= 6; ++e) EXPECT_EQ(S::NextState(state, e), S::kDead);
        } else {
            EXPECT_EQ(S::NextState(state, S::kEventDie), S::kDeath);
        }
    }
    // A special animation answers events as idle does.
    for (int e = 0; e <= 6; ++e) EXPECT_EQ(S::NextState(12, e), S::NextState(S::kIdle, e));
    EXPECT_EQ(S::NextState(S::kIdle, 7), S::kIdle) << "an unknown event keeps the state";
}

TEST(WalkerStateTable, BlendTimesFollowTheFeetOfTheTwoStates) {
    struct Case {
        bool flag;
        int from, to;
        float seconds;
    };
    const Case cases[] = {
        {true, S::kIdle, S::kIdleToLeft, 0.2f},            // idle has no end foot
        {true, S::kWalkLeftRight, S::kWalkRightLeft, 0.0f},  // ends right, starts right
        {true, S::kWalkLeftRight, S::kLeftToIdle, 0.2f},   // ends right, starts left
        {true, S::kTurnLeft, S::kIdleToRight, 0.0f},       // both feet planted
        {true, S::kLeftToIdle, 11, 0.0f},                  // a special starts with both feet planted
        {true, S::kDeath, S::kDead, 0.2f},
        {true, S::kWalkLeftRight, S::kWalkLeftRight, 0.0f},
        {false, S::kIdle, S::kIdleToLeft, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_FLOAT_EQ(S::BlendTime(c.flag, c.from, c.to), c.seconds);
    }
}

TEST_F(WalkerCycle, WalkingBackwardFromIdlePlaysTheStridesReversed) {
    Bind({}, false);
    EXPECT_TRUE(states.SendEvent(S::kEventWalkBackward));
    EXPECT_EQ(states.GetState(), S::kLeftToIdle);
    EXPECT_EQ(states.GetWalkDirection(), S::kBackward);
    for (WalkerBlend* b : {body, leg}) {
        EXPECT_TRUE(b->reversed);
        EXPECT_FLOAT_EQ(b->time, b->duration) << "a reversed animation starts at its end";
        EXPECT_FLOAT_EQ(b->GetTimeLeft(), b->duration);
    }
    // Stopping there is a stop while walking backward: the left foot comes back through idle_to_leftfoot, reversed.
    states.SendEvent(S::kEventStop);
    EXPECT_EQ(states.GetState(), S::kIdleToLeft);
    EXPECT_TRUE(body->reversed);
    // Idle clears the walk direction and plays forward again.
    states.StartState(S::kIdle);
    EXPECT_EQ(states.GetWalkDirection(), S::kNoWalk);
    EXPECT_FALSE(body->reversed);
    EXPECT_FALSE(leg->reversed);
}

TEST_F(WalkerCycle, WithTheBlendFlagIdleToAFootBlendsInOverAFifthOfASecond) {
    Bind({}, true);
    states.SendEvent(S::kEventWalkForward);
    ASSERT_EQ(states.GetState(), S::kIdleToLeft);
    EXPECT_FLOAT_EQ(body->blendDuration, 0.2f);
    EXPECT_FLOAT_EQ(body->blendFactor, 0.0f);
    EXPECT_FLOAT_EQ(leg->blendDuration, 0.0f) << "leg pairs never blend";
    body->Advance(0.05f);
    EXPECT_NEAR(body->blendFactor, 0.25f, 1e-5f);
    body->Advance(0.05f);
    EXPECT_NEAR(body->blendFactor, 1.0f / 3.0f, 1e-5f) << "a third of what is left after a quarter";
    body->Advance(0.1f);
    EXPECT_FLOAT_EQ(body->blendFactor, 1.0f);
    EXPECT_FLOAT_EQ(body->blendDuration, 0.0f);
    // Stride to stride meets on the right foot: no blend.
    states.StartState(S::kWalkLeftRight);
    states.SendEvent(S::kEventWalkForward);
    ASSERT_EQ(states.GetState(), S::kWalkRightLeft);
    EXPECT_FLOAT_EQ(body->blendDuration, 0.0f);
    EXPECT_FLOAT_EQ(body->blendFactor, 1.0f);
}

TEST_F(WalkerCycle, IdleVariantsPlayOnThreeChannelsAndAMissingOnePlaysTheBaseAlone) {
    Bind({"walk_leftfoot_rightfoot_rightup"}, false);
    EXPECT_EQ(body->activeChannels, 3) << "idle with both variants";
    EXPECT_EQ(leg->GetUnit(1)->mask[0], 0x10u) << "the lift mask on the variant channels";
    EXPECT_EQ(leg->GetUnit(0)->mask[0], 0x1Cu);
    states.StartState(S::kWalkLeftRight);
    EXPECT_FALSE(cls->GetAnimationTable()[S::kWalkLeftRight]->HasVariants());
    EXPECT_EQ(body->activeChannels, 1);
    EXPECT_TRUE(body->looping);
    // Advancing a stride moves the root forward at the animation's speed.
    body->Advance(0.5f);
    EXPECT_NEAR(body->GetRootMotion().z, 1.0f, 0.02f);
    body->Apply(&pose);
    EXPECT_NEAR(pose.keys[0].position.z, 1.0f, 0.02f);
}

// What a blend's channels hold after a read, bit for bit.
struct BlendState {
    uint32_t time;
    uint32_t weight[WalkerBlend::kChannels], position[WalkerBlend::kChannels], previous[WalkerBlend::kChannels];
    bool finished[WalkerBlend::kChannels];
    bool operator==(const BlendState&) const = default;
};
BlendState StateOf(WalkerBlend& b) {
    BlendState s{std::bit_cast<uint32_t>(b.time), {}, {}, {}, {}};
    for (int i = 0; i < WalkerBlend::kChannels; ++i) {
        const WalkerBlendUnit* u = b.GetUnit(i);
        s.weight[i] = std::bit_cast<uint32_t>(u->weight);
        s.position[i] = std::bit_cast<uint32_t>(u->channel.position);
        s.previous[i] = std::bit_cast<uint32_t>(u->channel.previousPosition);
        s.finished[i] = u->channel.finished;
    }
    return s;
}
void SetState(WalkerBlend& b, const BlendState& s) {
    b.time = std::bit_cast<float>(s.time);
    for (int i = 0; i < WalkerBlend::kChannels; ++i) {
        WalkerBlendUnit* u = b.GetUnit(i);
        u->weight = std::bit_cast<float>(s.weight[i]);
        u->channel.position = std::bit_cast<float>(s.position[i]);
        u->channel.previousPosition = std::bit_cast<float>(s.previous[i]);
        u->channel.finished = s.finished[i];
    }
}
// Both streams' bits, word by word.
void ExpectSameBits(BitStream& a, BitStream& b, int bits) {
    a.BeginRead();
    b.BeginRead();
    for (int at = 0; at < bits; at += 32) {
        const int n = std::min(32, bits - at);
        ASSERT_EQ(a.ReadBits(n), b.ReadBits(n)) << "bits " << at << " to " << at + n;
    }
}

// A blend's fields written and read inside a batch run are WriteWalkerBlend's and
// ApplyWalkerBlend's (or ReadWalkerBlendWeights') bit for bit, at every precision and
// after any number of bits in the accumulator: every unit count (and counts outside the
// units), times and weights at and past the ends, signed zeros, values that are not
// finite, a reversed blend, and a null blend.
TEST_F(WalkerCycle, ABlendInABatchRunIsItsPlainFieldsBitForBitAtEveryPrecision) {
    ASSERT_NO_FATAL_FAILURE(Bind({}, false));
    ASSERT_EQ(body->activeChannels, 3) << "idle with both variants: three channels with animations";
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int active;
        float time, duration;
        float weight[3];
        bool reversed, null;
    };
    const Case cases[] = {
        {"no units", 0, 1.5f, 4.0f, {0.3f, 0.2f, 0.1f}, false, false},
        {"one unit", 1, 0.75f, 4.0f, {1.0f, 0.5f, 0.5f}, false, false},
        {"two units at the ends", 2, 10.0f, 4.0f, {-1.0f, 1.0f, 0.0f}, false, false},
        {"three units", 3, 4.321f, 8.0f, {0.2f, -0.35f, 0.999f}, false, false},
        {"past the ends", 3, 12.5f, 4.0f, {1.5f, -2.0f, 3e38f}, false, false},
        {"below and zeros", 3, -0.5f, 4.0f, {-0.0f, 1e-30f, -1e-30f}, false, false},
        {"not finite", 3, nan, 4.0f, {inf, nan, -inf}, false, false},
        {"an infinite time", 2, inf, 4.0f, {0.25f, 0.75f, 0.0f}, false, false},
        {"a count past the units", 5, 3.0f, 4.0f, {0.1f, 0.2f, 0.3f}, false, false},
        {"a negative count", -2, 3.0f, 4.0f, {0.1f, 0.2f, 0.3f}, false, false},
        {"reversed", 3, 1.25f, 2.0f, {0.6f, 0.3f, 0.1f}, true, false},
        {"reversed past its duration", 3, 3.5f, 2.0f, {0.6f, 0.3f, 0.1f}, true, false},
        {"null", 3, 1.0f, 4.0f, {}, false, true},
    };
    struct Mode {
        const char* what;
        int precision;
        bool raw;
    };
    const Mode modes[] = {{"quantised", 0, false}, {"exact", kNetPrecisionExact, false}, {"raw floats", 0, true}};
    const BlendState start = StateOf(*body);
    const float startDuration = body->duration;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        const int previousPrecision = SetNetPrecision(mode.precision);
        BitStream::SetRawFloats(mode.raw);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            for (int lead : {0, 7, 38, 63}) {
                SCOPED_TRACE(lead);
                SetState(*body, start);
                body->activeChannels = c.active;
                body->time = c.time;
                body->duration = c.duration;
                body->reversed = c.reversed;
                for (int i = 0; i < 3; ++i) body->SetWeight(i, c.weight[i]);
                WalkerBlend* sent = c.null ? nullptr : body;
                const bool quantised = NetFieldsQuantised();
                BitStream plain, run;
                plain.BeginWrite();
                run.BeginWrite();
                // `lead` bits before the blends: the run starts with that much in the accumulator.
                for (BitStream* s : {&plain, &run})
                    for (int n = lead; n > 0; n -= 32) s->WriteBits(0x5A5A5A5Au & (~0u >> (32 - std::min(n, 32))), std::min(n, 32));
                WriteWalkerBlend(plain, sent);
                WriteWalkerBlend(plain, sent);
                {
                    NetFieldBatch::Writer w(run);
                    PutWalkerBlend(w, sent, quantised);
                    PutWalkerBlend(w, sent, quantised);
                }
                const int bits = plain.GetWrittenBits(), runBits = run.GetWrittenBits();
                plain.EndWrite();
                run.EndWrite();
                const bool same = runBits == bits;
                EXPECT_TRUE(same) << runBits << " bits in the run, " << bits << " plain";
                if (same) ExpectSameBits(plain, run, bits);
                // The same bits read the plain way and in a run: the time, then the weights alone.
                BlendState read[2][2];
                for (int way = 0; way < 2; ++way) {
                    SetState(*body, start);
                    body->activeChannels = c.active;
                    plain.BeginRead();
                    for (int n = lead; n > 0; n -= 32) plain.ReadBits(std::min(n, 32));
                    if (way == 0) {
                        ApplyWalkerBlend(plain, body);
                        read[way][0] = StateOf(*body);
                        ReadWalkerBlendWeights(plain, body);
                    } else {
                        NetFieldBatch::Reader r(plain);
                        TakeWalkerBlend(r, body, quantised, false);
                        read[way][0] = StateOf(*body);
                        TakeWalkerBlend(r, body, quantised, true);
                    }
                    read[way][1] = StateOf(*body);
                }
                plain.FreePackets();
                run.FreePackets();
                EXPECT_TRUE(read[0][0] == read[1][0]) << "time and weights taken";
                EXPECT_TRUE(read[0][1] == read[1][1]) << "weights alone";
            }
        }
        BitStream::SetRawFloats(false);
        SetNetPrecision(previousPrecision);
    }
    SetState(*body, start);
    body->activeChannels = 3;
    body->duration = startDuration;
    body->reversed = false;
}

TEST_F(WalkerCycle, AStateWithoutItsAnimationEndsAtOnce) {
    Bind({"turnl", "turnl_leftup", "turnl_rightup"}, false);
    states.SendEvent(S::kEventTurnLeft);
    EXPECT_EQ(states.GetState(), S::kTurnLeft);
    EXPECT_EQ(body->activeChannels, 0);
    EXPECT_FLOAT_EQ(body->GetTimeLeft(), 0.0f);
    body->Advance(0.1f);   // nothing to play, nothing to write
    body->Apply(&pose);
    // A class without banks has no table: its walker's states play nothing and it stands still.
    WalkerAnimationStates bare;
    const uint32_t all[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    bare.Bind(nullptr, 0, body, all, true);
    EXPECT_FALSE(bare.HasTable());
    for (int e : {S::kEventWalkForward, S::kEventWalkForward, S::kEventStop, S::kEventDie}) bare.SendEvent(e);
    EXPECT_EQ(bare.GetState(), S::kDeath);
    EXPECT_EQ(body->activeChannels, 0);
    body->Advance(0.1f);
    EXPECT_FLOAT_EQ(body->GetRootMotion().z, 0.0f) << "no root motion: it does not advance";
}

TEST_F(WalkerCycle, ReplicatedTimesAreTakenOnlyWhenNotAheadOfTheStoredOne) {
    Bind({}, false);
    states.StartState(S::kWalkLeftRight);
    body->Advance(0.5f);
    const float stored = body->GetPlayTime();
    EXPECT_NEAR(stored, 15.0f, 0.01f);
    body->SetTime(20.0f);
    EXPECT_NEAR(body->GetUnit(0)->channel.position * 30.0f, 15.0f, 0.01f) << "ahead: nothing changes";
    body->SetTime(10.0f);
    EXPECT_NEAR(body->GetUnit(0)->channel.position * 30.0f, 10.0f, 0.01f);
    body->ResetTime();
    EXPECT_NEAR(body->GetUnit(0)->channel.position * 30.0f, 15.0f, 0.01f);
}

// Clips are found by their own names, else as the level builder stores them ("<bank>_<clip>"), bank by bank.
TEST_F(WalkerCycle, AOneFrameAnimationHasNoDurationNorRootSpeedAndClipsAreFoundAsTheBuilderStoresThem) {
    LoadBank({});
    ASSERT_TRUE(LoadTestAnimationBank("tst_walker1", {Moving("blink", 1, 0.0f), Moving("tst_walker1_stride", 31, 2.0f)}));
    const RedAnimation* banks[] = {FindRedAnimation(HashName("tst_walker")), FindRedAnimation(HashName("tst_walker1"))};
    const char* names[] = {"tst_walker", "tst_walker1"};
    WalkerAnimation blink(banks, names, 2, "blink", false);
    ASSERT_NE(blink.GetAnimation(), nullptr);
    EXPECT_FLOAT_EQ(blink.GetDuration(), 0.0f);
    EXPECT_FLOAT_EQ(blink.GetRootSpeed(), 0.0f);
    WalkerAnimation missing(banks, names, 2, "no_such_animation idle idle", false);
    EXPECT_EQ(missing.GetAnimation(), nullptr);
    EXPECT_FALSE(missing.HasVariants());
    WalkerAnimation stride(banks, names, 2, "stride", true);
    ASSERT_NE(stride.GetAnimation(), nullptr) << "stored as tst_walker1_stride";
    EXPECT_NEAR(stride.GetRootSpeed(), 2.0f, 1e-3f);
    EXPECT_EQ(WalkerAnimation(banks, nullptr, 2, "stride", true).GetAnimation(), nullptr) << "plain names only";
    EXPECT_EQ(FindWalkerAnimation(banks, names, 2, "tst_walker1_stride"), stride.GetAnimation());
}

}  // namespace
