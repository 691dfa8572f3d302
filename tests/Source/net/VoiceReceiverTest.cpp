// Voice packets as a receiver takes them: from the game socket into voice
// chat's step, each checked against the peer that sent it and run through its
// source's receive state (sequence, lost blocks, arrival interval, silence).
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <vector>

#include "Source/net/FakeSocketIo.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VoiceReceiver.h"

namespace {

uint64_t s_clock = 0;

NetAddress Address(uint16_t port) {
    NetAddress a{};
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

std::vector<uint8_t> Voice(int source, int sequence, bool last = false, int target = 1, int blockBytes = kVoiceBlockBytes) {
    VoicePacketHeader h;
    h.source = static_cast<uint8_t>(source);
    h.sequence = static_cast<uint16_t>(sequence);
    h.target = static_cast<uint8_t>(target);
    h.lastBlock = last;
    std::vector<uint8_t> block(kVoiceBlockBytes, 0x5A);
    std::vector<uint8_t> out(kVoicePacketMaxBytes);
    out.resize(static_cast<size_t>(WriteVoicePacket(h, block.data(), blockBytes, out.data(), static_cast<int>(out.size()))));
    return out;
}

// A packet of source 3 whose source field says `slot` (the writer refuses slots from 50).
std::vector<uint8_t> Forged(int slot, int sequence) {
    std::vector<uint8_t> v = Voice(3, sequence);
    v[1] = static_cast<uint8_t>((v[1] & 0x0F) | (slot & 0x0F) << 4);
    v[2] = static_cast<uint8_t>((v[2] & 0xFC) | slot >> 4);
    return v;
}

// Type 24 as it arrives on the game socket: the datagram header, then the voice packet.
std::vector<uint8_t> Datagram(const std::vector<uint8_t>& voice) {
    std::vector<uint8_t> d = {24, 3, 0, 0, 1};
    d.insert(d.end(), voice.begin(), voice.end());
    return d;
}

class VoiceReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_inbound.clear();
        s_sent.clear();
        NetCloseShell(1);
        NetSetConnectionType(0);
        NetSetSocketIo({FakeReceive, FakeSend});
        NetSetClockCounter([] { return s_clock; }, 1000);
        NetGetSimulatorSettings() = NetSimulatorSettings{};
        NetResetSimulator();
        NetResetTransport(false);
        NetSetSlotCount(8);
        NetSetPeerAddress(3, Address(4003));
        VoiceChatStart(false, 20.0f);
    }
    void TearDown() override {
        VoiceChatStop();
        while (NetPacket* p = NetTakePacket(24)) FreeNetPacket(p);
        NetResetPeer(3);
        NetSetSocketIo({});
        NetSetClockCounter(nullptr, 0);
    }
    // The datagrams from peer 3, then one voice step.
    static void Arrive(const std::vector<std::vector<uint8_t>>& packets, float step = 1.0f / 30.0f) {
        for (const auto& v : packets) s_inbound.push_back({Datagram(v), Address(4003)});
        NetReceivePending();
        VoiceChatStep(step);
    }
};

TEST_F(VoiceReceiverTest, TheStepTakesTheSendersOwnBlocksAndDropsForgedOrMalformedOnes) {
    const VoiceReceiver* r = GetVoiceChatReceiver();
    ASSERT_NE(r, nullptr);
    std::vector<uint8_t> cut = Voice(3, 9);
    cut.pop_back();
    Arrive({Voice(3, 2), Voice(3, 5), Forged(55, 6), Voice(4, 7), cut, Voice(3, 1)});
    EXPECT_EQ(r->Counts().taken, 2);
    EXPECT_EQ(r->Counts().badSlots, 1) << "slot 55 has no routing";
    EXPECT_EQ(r->Counts().refused, 1) << "peer 3 may not speak for slot 4";
    EXPECT_EQ(r->Counts().malformed, 1) << "neither a header alone nor a header and one block";
    EXPECT_EQ(r->Counts().old, 1);
    const VoiceSourceState& s = r->Source(3);
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.lastSequence, 5);
    EXPECT_EQ(s.lostBlocks, 2) << "sequence 5 after 2: two concealment blocks";
    EXPECT_EQ(s.lastPayload, kVoiceBlockBytes);
    EXPECT_FALSE(r->Source(4).active);
    EXPECT_EQ(NetTakePacket(24), nullptr) << "every voice packet was taken";

    // A bare end marker closes the stretch; the next block starts anew without concealment.
    Arrive({Voice(3, 6, true, 1, 0)});
    EXPECT_FALSE(r->Source(3).active);
    EXPECT_EQ(r->Source(3).lastPayload, 0);
    Arrive({Voice(3, 40)});
    EXPECT_TRUE(r->Source(3).active);
    EXPECT_EQ(r->Source(3).lostBlocks, 2);
    // More than a second of silence closes it too.
    Arrive({}, 0.6f);
    Arrive({}, 0.6f);
    EXPECT_TRUE(r->Source(3).active);
    Arrive({});
    EXPECT_FALSE(r->Source(3).active);
}

TEST(VoiceReceiverState, TheArrivalIntervalRisesFastAndFallsSlowly) {
    VoiceReceiver r;
    const std::vector<uint8_t> first = Voice(3, 0);
    ASSERT_EQ(r.Receive(first.data(), static_cast<int>(first.size()), 3, -1, 2, true).concealment, 0);
    EXPECT_FLOAT_EQ(r.Source(3).interval, 1.0f);
    r.Step(2.0f);   // still active when stepped: the silence is measured at the next step
    const std::vector<uint8_t> late = Voice(3, 1);
    r.Receive(late.data(), static_cast<int>(late.size()), 3, -1, 2, true);
    EXPECT_FLOAT_EQ(r.Source(3).interval, 1.5f) << "longer: half and half";
    r.Step(0.2f);
    const std::vector<uint8_t> soon = Voice(3, 2);
    r.Receive(soon.data(), static_cast<int>(soon.size()), 3, -1, 2, true);
    EXPECT_NEAR(r.Source(3).interval, 0.99f * 1.5f + 0.01f * 0.2f, 1e-5f) << "shorter: one hundredth";
    const std::vector<uint8_t> relayed = Voice(9, 0);
    EXPECT_FALSE(r.Receive(relayed.data(), static_cast<int>(relayed.size()), 64, -1, 4, true).refused)
        << "the host endpoint forwards any source";
    EXPECT_TRUE(r.Receive(relayed.data(), static_cast<int>(relayed.size()), 5, -1, 4, true).refused)
        << "a player speaks only for itself outside relay mode";
}

}  // namespace
