// A client's walker follows the host's entries: the layout's bits (check
// values included), the stance, the animation state and every leg pair's
// contacts while the host walks, and a state read outside the class's table
// keeping the one the client has.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <set>

#include "Source/net/NetEntry.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/net/NetPoseHistory.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/Controllable.h"
#include "Source/vehicles/WalkerAnimationStates.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"
#include "tests/Source/vehicles/NetRoundTrip.h"
#include "tests/Source/vehicles/WireFingerprint.h"
#include "tests/Source/vehicles/WalkerWorld.h"

namespace {

using walker_test::WalkerWorld;

// The animation state's place in the entry: precision 1, matrix 115, still
// velocity 1, energy 13, check value 1, stance 2.
constexpr int kStateOffset = 1 + 115 + 1 + 13 + 1 + 2;

class WalkerReplication : public WalkerWorld {
protected:
    // 24-bit time, 2-bit count, 11 bits a unit.
    static int BlendBits(const WalkerBlend* b) { return 26 + 11 * (b != nullptr ? b->activeChannels : 0); }
    // A host walker of the one-leg-pair class and its client mirror (which does not simulate).
    void MakePair() {
        LoadBank({});
        cls = Walker("tst_walker", OneLegPair());
        host = MakeWalker(cls, Vector3(0, 2, 0));
        client = MakeWalker(cls, Vector3(10, 2, 0));
        ASSERT_NE(host, nullptr);
        ASSERT_NE(client, nullptr);
        client->StopThreads();
    }
    EntityWalkerClass* cls = nullptr;
    EntityWalker* host = nullptr;
    EntityWalker* client = nullptr;
};

TEST_F(WalkerReplication, AClientWalkerTakesTheHostsStanceStateAndLegPhasesFrameByFrame) {
    ASSERT_NO_FATAL_FAILURE(MakePair());
    ASSERT_EQ(host->GetLegPairCount(), 1);
    ASSERT_EQ(host->GetMaxShield(), 0.0f);
    NetTrip t = DeliverUpdate(host, client);
    EXPECT_TRUE(t.aligned);
    // Check values of 1, 2 and 3 bits; heading 9 and three flat directions of 22; the leg pair 15; axes 28;
    // vitals 12; wreck 1; three words 96.
    EXPECT_EQ(t.bits, kStateOffset + 4 + BlendBits(host->GetBodyBlend()) +
                          BlendBits(host->GetLegPair(0)->GetBlend()) + 9 + 66 + 2 + 15 + 3 + 28 + 12 + 1 + 96 +
                          2 * ReplicatedSeats(host));

    bool walked = false;
    for (int i = 0; i < 90; ++i) {
        WalkerFrame(host, 1.0f);
        t = DeliverUpdate(host, client);
        ASSERT_TRUE(t.aligned) << "frame " << i;
        EXPECT_EQ(client->GetAnimationState(), host->GetAnimationState());
        EXPECT_EQ(client->GetAnimationStates().GetWalkDirection(), host->GetAnimationStates().GetWalkDirection());
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(client->GetLegPair(0)->HasContact(c), host->GetLegPair(0)->HasContact(c));
        EXPECT_NEAR(client->GetLegPair(0)->GetLean(), host->GetLegPair(0)->GetLean(), 0.002f);
        EXPECT_NEAR(client->GetBodyBlend()->time, host->GetBodyBlend()->time, 0.001f);
        walked = walked || host->GetAnimationState() == WalkerAnimationStates::kWalkLeftRight ||
                 host->GetAnimationState() == WalkerAnimationStates::kWalkRightLeft;
    }
    EXPECT_TRUE(walked) << "the host walked its strides";
}

// The scene sphere of a walking walker in a network game. A client's replica, last shown 3 units aside, converges
// toward where each step puts it and its sphere goes with the pose drawn; a host's own walker is drawn where it
// is simulated and its sphere keeps to its collision bounds.
TEST_F(WalkerReplication, TheSceneSphereFollowsTheDrawnWalkerOnAClientAndTheCollisionBoundsOnAHost) {
    LoadBank({});
    cls = Walker("tst_walker", OneLegPair());
    struct Case {
        const char* role;
        bool host;
    };
    for (const Case& c : {Case{"client", false}, Case{"host", true}}) {
        SCOPED_TRACE(c.role);
        EntityWalker* w = MakeWalker(cls, Vector3(c.host ? 40.0f : 0.0f, 2, 0));
        ASSERT_NE(w, nullptr);
        NetCloseShell(1);
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(c.host);
        SetHostEndpointIndex(c.host ? 0 : -1);
        NetResetTickClocks();   // outside the re-stepping every step is a new, last tick
        w->SetInterpolationSlot(40);
        Matrix4 aside = w->GetMatrix();
        aside.Row(3) += Vector3(3, 0, 0);
        GetNetPoseHistory(40)->Init(aside, -1, w->GetObjectKind(), GetNetClientSteps().sampleTime - 1.0f / 60.0f);
        WalkerFrame(w, 1.0f);
        const Vector3 drawn = w->GetDisplayMatrix().Row(3);
        const Vector3 aimed = drawn - w->GetPosition();
        const Vector3 centre = w->GetBoundingSphere().center - w->GetBoundCenter();
        if (c.host) {
            EXPECT_EQ(&w->GetDisplayMatrix(), &w->GetMatrix());
            EXPECT_LT(std::hypot(centre.x, centre.z), 1e-4f);
        } else {
            EXPECT_GT(D3DXVec3Length(&aimed), 0.1f) << "still converging";
            EXPECT_LT(D3DXVec3Length(&aimed), 3.0f) << "toward the step's pose";
            EXPECT_LT(std::hypot(centre.x - aimed.x, centre.z - aimed.z), 1e-4f);
        }
        w->SetInterpolationSlot(-1);
    }
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    NetResetTickClocks();
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetCloseShell(1);
}

// A walker killed on the host falls on the client too: the death state and
// then the dead one reach the client, with the wreck flag.
TEST_F(WalkerReplication, AKilledWalkersDeathAndDeadStatesReachTheClient) {
    ASSERT_NO_FATAL_FAILURE(MakePair());
    ASSERT_TRUE(DeliverUpdate(host, client).aligned);
    host->Kill(nullptr, false);
    bool death = false, dead = false;
    for (int i = 0; i < 300 && !dead; ++i) {
        WalkerFrame(host);
        const NetTrip t = DeliverUpdate(host, client);
        ASSERT_TRUE(t.aligned) << "frame " << i;
        EXPECT_EQ(client->GetAnimationState(), host->GetAnimationState()) << "frame " << i;
        death = death || client->GetAnimationState() == WalkerAnimationStates::kDeath;
        dead = client->GetAnimationState() == WalkerAnimationStates::kDead;
    }
    EXPECT_TRUE(death);
    EXPECT_TRUE(dead);
    EXPECT_FALSE(client->IsAlive());
}

// The 4-bit state indexes the class's table: 15 (past it) keeps the client's
// state, and the rest of the entry is still read in step.
TEST_F(WalkerReplication, AStatePastTheClassTableKeepsThePreviousState) {
    ASSERT_NO_FATAL_FAILURE(MakePair());
    ASSERT_LT(cls->GetAnimationCount(), 15);
    ASSERT_GT(cls->GetAnimationCount(), WalkerAnimationStates::kTurnLeft);
    host->StartAnimationState(WalkerAnimationStates::kTurnLeft);
    ASSERT_TRUE(DeliverUpdate(host, client).aligned);
    ASSERT_EQ(client->GetAnimationState(), WalkerAnimationStates::kTurnLeft);
    host->SetHealth(0.3f * host->GetMaxHealth(), false);
    const NetTrip t = RoundTripPatched([&](BitStream& s) { host->WriteNetUpdate(s, nullptr); },
                                       [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); }, kStateOffset, 4, 15);
    EXPECT_TRUE(t.aligned);
    EXPECT_EQ(client->GetAnimationState(), WalkerAnimationStates::kTurnLeft);
    EXPECT_NEAR(client->GetHealth(), 0.3f * host->GetMaxHealth(), 0.01f * host->GetMaxHealth()) << "the fields after the state were read";
}

// A walk as a table of states, each entry's bits and what the client read
// fingerprinted against the recorded ones: standing, setting off, striding,
// turning in place, walking back, aiming while turning, and dying.
TEST_F(WalkerReplication, EveryEntryOfAWalkIsTheRecordedOneBitForBit) {
    ASSERT_NO_FATAL_FAILURE(MakePair());
    struct Step {
        const char* what;
        int frames;
        float forward, turn, aim;
        bool kill;
        int bits;
        uint64_t written, read;
    };
    const Step steps[] = {
        {"standing", 3, 0.0f, 0.0f, 0.0f, false, 489, 0xa6558b402fcd6455ull, 0xd8f765eff786478dull},
        {"setting off", 12, 1.0f, 0.0f, 0.0f, false, 540, 0x10af41a6b1ba748bull, 0x1afb5d05940a5c45ull},
        {"striding", 40, 1.0f, 0.0f, 0.0f, false, 540, 0xfe3259fb1e1d2539ull, 0xdc50b10c20d5a097ull},
        {"turning in place", 24, 0.0f, 1.0f, 0.0f, false, 489, 0xc28042930c83a256ull, 0x0a6e2fbe74dd57d7ull},
        {"walking back", 30, -1.0f, 0.0f, 0.0f, false, 540, 0xa0ba9a8428cc2ed6ull, 0xd29ba390e01ed5e4ull},
        {"aiming while turning", 24, 0.7f, -0.6f, 0.8f, false, 540, 0xfb2d647f2c49ac05ull, 0x2279e7cc660f0fdcull},
        {"dying", 40, 0.0f, 0.0f, 0.0f, true, 445, 0x6499ccc822813d83ull, 0x455f577d98a39740ull},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.kill) host->Kill(nullptr, false);
        for (int f = 0; f < step.frames; ++f) WalkerFrame(host, step.forward, step.turn, step.aim);
        const WireFingerprint f = Fingerprint(
            [&](BitStream& s) { host->WriteNetUpdate(s, nullptr); }, [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); },
            [&](FnvHash& h) {
                h.Add(client->GetMatrix());
                h.Add(client->GetVelocity());
                for (float v : {client->GetAimYaw(), client->GetAimPitch(), client->GetPitchRotor().c,
                                client->GetPitchRotor().s, client->GetRollRotor().c, client->GetRollRotor().s,
                                client->GetHealth(), client->GetThrottle()})
                    h.Add(v);
                WalkerBlend* blends[] = {client->GetBodyBlend(), client->GetLegPair(0)->GetBlend()};
                for (WalkerBlend* b : blends) {
                    h.Add(b->time);
                    for (int i = 0; i < WalkerBlend::kChannels; ++i)
                        if (const WalkerBlendUnit* u = b->GetUnit(i)) h.Add(u->weight);
                }
                h.Add(client->GetLegPair(0)->GetLean());
                h.Add(static_cast<uint32_t>(client->GetAnimationState()));
            });
        ASSERT_TRUE(f.aligned);
        EXPECT_EQ(f.bits, step.bits);
        EXPECT_EQ(f.written, step.written) << std::hex << "0x" << f.written;
        EXPECT_EQ(f.read, step.read) << std::hex << "0x" << f.read;
    }
}

// The tick history's entry of a walker aiming while it turns at each precision:
// quantised, the exact level (the levelled fields raw) and raw floats, against
// the recorded bits and what the client read.
TEST_F(WalkerReplication, ATickHistoryEntryIsTheRecordedOneAtEveryPrecision) {
    ASSERT_NO_FATAL_FAILURE(MakePair());
    for (int f = 0; f < 24; ++f) WalkerFrame(host, 0.7f, -0.6f, 0.8f);
    const PrecisionFingerprint modes[] = {
        {"quantised", 0, false, 513, 0x23ce4b11b99c59b2ull, 0xff5d491a438fde3bull},
        {"exact", kNetPrecisionExact, false, 1030, 0x482646c77283bcd1ull, 0x45a17a4ca8e64093ull},
        {"raw floats", 0, true, 1136, 0xe2dfdb673d83b85eull, 0x58e95946ebb4c766ull},
    };
    ExpectFingerprintsAtEachPrecision(
        modes, [&](BitStream& s) { host->WriteNetTransform(s); }, [&](BitStream& s) { client->ReadNetTransform(s); },
        [&](FnvHash& h) {
            h.Add(client->GetMatrix());
            h.Add(client->GetVelocity());
            for (float v : {client->GetAimYaw(), client->GetAimPitch(), client->GetPitchRotor().c,
                            client->GetPitchRotor().s, client->GetRollRotor().c, client->GetRollRotor().s,
                            client->GetThrottle()})
                h.Add(v);
            h.Add(client->GetLegPair(0)->GetLean());
        });
}

// An update entry of a walker striding and aiming while it turns, at each
// precision (a host-link update keeps the level it is given): the recorded bits
// and what the client read, its blends' times, weights and sampled positions
// among them.
TEST_F(WalkerReplication, AnUpdateEntryIsTheRecordedOneAtEveryPrecision) {
    ASSERT_NO_FATAL_FAILURE(MakePair());
    for (int f = 0; f < 30; ++f) WalkerFrame(host, 0.7f, -0.6f, 0.8f);
    const PrecisionFingerprint modes[] = {
        {"quantised", 0, false, 539, 0x970cd50b3311e41cull, 0x15b473c448bd6de0ull},
        {"exact", kNetPrecisionExact, false, 1031, 0x34154b4cd01807ecull, 0xb7477b1d65be657cull},
        {"raw floats", 0, true, 1178, 0x45cb185f93763998ull, 0x8dd1085649503257ull},
    };
    SetHostLinkUpdate(true);
    ExpectFingerprintsAtEachPrecision(
        modes, [&](BitStream& s) { host->WriteNetUpdate(s, nullptr); }, [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); },
        [&](FnvHash& h) {
            h.Add(client->GetMatrix());
            h.Add(client->GetVelocity());
            for (float v : {client->GetAimYaw(), client->GetAimPitch(), client->GetPitchRotor().c,
                            client->GetPitchRotor().s, client->GetRollRotor().c, client->GetRollRotor().s,
                            client->GetHealth(), client->GetThrottle()})
                h.Add(v);
            for (WalkerBlend* b : {client->GetBodyBlend(), client->GetLegPair(0)->GetBlend()}) {
                h.Add(b->time);
                for (int i = 0; i < WalkerBlend::kChannels; ++i)
                    if (const WalkerBlendUnit* u = b->GetUnit(i)) {
                        h.Add(u->weight);
                        h.Add(u->channel.position);
                        h.Add(u->channel.previousPosition);
                        h.Add(static_cast<uint32_t>(u->channel.finished));
                    }
            }
            h.Add(client->GetLegPair(0)->GetLean());
            h.Add(static_cast<uint32_t>(client->GetLegPair(0)->HasContact(0)) | client->GetLegPair(0)->HasContact(1) << 1);
            h.Add(static_cast<uint32_t>(client->GetAnimationState()));
        });
    SetHostLinkUpdate(false);
}

// The client's aim pitch, frame by frame, is the angle of the host's aim
// direction as the wire carries it (each component on 11 bits, renormalised),
// while the host aims up, holds, comes down past level (slowly too: near level
// the cosine's code stays while the sine's moves), returns to angles it had
// before and holds at the top.
TEST_F(WalkerReplication, AClientsAimPitchIsTheAngleOfTheDirectionEachEntryCarries) {
    ASSERT_NO_FATAL_FAILURE(MakePair());
    const auto carried = [](float v) { return DequantizeFloatCode(QuantizeFloatCode(v, -1.0f, 1.0f, 11), -1.0f, 1.0f, 11); };
    struct Leg {
        const char* what;
        int frames;
        float pitch;
    };
    const Leg legs[] = {{"level", 3, 0.0f},
                        {"up", 10, 1.0f},
                        {"held", 4, 0.0f},
                        {"down past level", 25, -1.0f},
                        {"back up", 12, 1.0f},
                        {"slowly down past level", 40, -0.1f},
                        {"slowly back up", 40, 0.1f},
                        {"to the top and held", 60, 1.0f}};
    std::set<uint32_t> angles;
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.what);
        for (int f = 0; f < leg.frames; ++f) {
            WalkerFrame(host, 0.0f, 0.0f, 0.0f, leg.pitch);
            ASSERT_TRUE(DeliverUpdate(host, client).aligned);
            float c = 0.0f, s = 0.0f;
            NormaliseFlatDirection(carried(std::cos(host->GetAimPitch())), carried(std::sin(host->GetAimPitch())), &c, &s);
            const float expected = std::atan2(s, c);
            ASSERT_EQ(std::bit_cast<uint32_t>(client->GetAimPitch()), std::bit_cast<uint32_t>(expected))
                << "frame " << f << ": host " << host->GetAimPitch() << ", client " << client->GetAimPitch();
            angles.insert(std::bit_cast<uint32_t>(expected));
        }
    }
    EXPECT_GE(angles.size(), 12u) << "the host's aim went through many angles";
    EXPECT_GT(host->GetAimPitch(), 0.4f) << "the host reached its upper limit";
}

// A client's replica rebuilds its pose once, when it is next used, however many
// entries it read before; that pose is, bit for bit, the one rebuilt after every
// read, through standing, strides, turns, walking back, and death.
TEST_F(WalkerReplication, APoseRebuiltOnUseEqualsThePoseRebuiltAfterEveryRead) {
    ASSERT_NO_FATAL_FAILURE(MakePair());
    EntityWalker* everyRead = MakeWalker(cls, Vector3(20, 2, 0));
    ASSERT_NE(everyRead, nullptr);
    everyRead->StopThreads();
    struct Step {
        const char* what;
        int frames;
        float forward, turn;
        int readsPerUse;
        bool kill;
    };
    const Step steps[] = {
        {"standing", 3, 0.0f, 0.0f, 1, false},
        {"setting off", 12, 1.0f, 0.0f, 1, false},
        {"striding, three reads a use", 45, 1.0f, 0.0f, 3, false},
        {"turning in place", 24, 0.0f, 1.0f, 2, false},
        {"walking back", 30, -1.0f, 0.0f, 1, false},
        {"turning while walking", 24, 1.0f, -0.6f, 2, false},
        {"dying", 300, 0.0f, 0.0f, 1, true},
    };
    const int joints = client->GetPoseMatrices().GetJointCount();
    ASSERT_GT(joints, 1);
    int states = 0, last = -1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.kill) host->Kill(nullptr, false);
        // A dead walker's host goes at the end of its fade: the steps stop at the dead state.
        for (int f = 0; f < step.frames && client->GetAnimationState() != WalkerAnimationStates::kDead; ++f) {
            WalkerFrame(host, step.forward, step.turn);
            ASSERT_TRUE(DeliverUpdate(host, client).aligned);
            ASSERT_TRUE(DeliverUpdate(host, everyRead).aligned);
            everyRead->PoseSkeleton();
            EXPECT_TRUE(client->IsPosePending());
            if (host->GetAnimationState() != last) ++states, last = host->GetAnimationState();
            if ((f + 1) % step.readsPerUse != 0) continue;
            const BoneMatrices64& used = client->GetPoseMatrices();
            EXPECT_FALSE(client->IsPosePending());
            for (int j = 0; j < joints; ++j)
                ASSERT_EQ(std::memcmp(&used.GetMatrix(j), &everyRead->GetPoseMatrices().GetMatrix(j), sizeof(Matrix4)), 0)
                    << "frame " << f << ", joint " << j;
        }
    }
    EXPECT_GE(states, 4) << "the steps went through several animation states";
    EXPECT_EQ(client->GetAnimationState(), WalkerAnimationStates::kDead);
}

}  // namespace
