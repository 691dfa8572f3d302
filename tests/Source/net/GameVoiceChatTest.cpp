// The voice chat engine through its step: a tone captured from a WAV file
// comes back through the loopback ring, the decoders and the mix; blocks
// from the network are queued with their concealment, forged or muted ones
// change nothing; a host forwards through the host endpoint only to those
// who may hear, at most ten blocks a second of one source; a talker's team
// preset keeps its blocks from the other team.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Source/net/FakeSocketIo.h"
#include "Source/net/GameVoiceChat.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VoiceDecoder.h"
#include "Source/net/VoicePacket.h"
#include "Source/net/VoiceReceiver.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/net/VoiceTalker.h"
#include "platform/dsound/DirectSoundCapture.h"
#include "sound/ThreadUpdate.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;
// Nothing here advances this counter, so the transport's clock stands still; voice time passes
// through the step length given to VoiceChatStep.
uint64_t s_clock = 0;

// Every peer shares the loopback address, so the port alone tells them apart: 4003 is slot 3.
NetAddress Address(uint16_t port) {
    NetAddress a{};
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

// Writes the lowest byte first whatever the host's byte order: 8000 (0x1F40) in four bytes becomes
// 40 1F 00 00.
void PutLe(FILE* f, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
}

// 8000 Hz mono: `silence` seconds, then a tone of `hz` for `seconds`.
std::string WriteTone(float hz, float seconds, float silence = 0.2f) {
    // The process id keeps test processes running side by side from overwriting each other's file.
    const std::string path = ::testing::TempDir() + "voice_tone_" + std::to_string(getpid()) + ".wav";
    std::vector<int16_t> s(static_cast<size_t>(8000 * silence), 0);
    for (int i = 0; i < static_cast<int>(8000 * seconds); ++i)
        s.push_back(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * hz * i / 8000.0)));
    FILE* f = std::fopen(path.c_str(), "wb");
    const uint32_t data = static_cast<uint32_t>(s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The size counts what follows this field: 4 bytes of WAVE, 24 of the format chunk and 8 of
    // the data chunk's header make 36, plus the samples.
    PutLe(f, 36 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // In order: chunk length, PCM, one channel, sample rate, bytes a second (8000 * 2), bytes a
    // frame, bits a sample.
    PutLe(f, 16, 4), PutLe(f, 1, 2), PutLe(f, 1, 2), PutLe(f, 8000, 4), PutLe(f, 16000, 4), PutLe(f, 2, 2), PutLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    PutLe(f, data, 4);
    std::fwrite(s.data(), 2, s.size(), f);
    std::fclose(f);
    return path;
}

// Power of one frequency (Goertzel), per sample.
double Power(const std::vector<int16_t>& s, double hz) {
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / 8000.0);
    double a = 0.0, b = 0.0;
    for (int16_t x : s) {
        const double n = x + k * a - b;
        b = a;
        a = n;
    }
    // Dividing by the length squared makes results independent of length: a steady sine of
    // amplitude 8000 gives about 4000 squared, and silence around it lowers that. Empty input
    // gives 0 instead of dividing by zero.
    return s.empty() ? 0.0 : (a * a + b * b - k * a * b) / (static_cast<double>(s.size()) * s.size());
}

// One step of the capture's clock: the WAV file moves on and the update thread serves it.
void CaptureStep() {
    // 8000 samples a second over 30 steps is 266.7, rounded up to 267.
    DirectSoundCaptureAdvance(267);
    Snd::ThreadUpdate& t = Snd::GetThreadUpdate();
    const uint32_t start = t.PassCount();
    // Waits for two further passes, because one already under way may have missed the advance. The
    // limit of 2000 sleeps of 500 microseconds, about a second, keeps a stalled thread from
    // hanging the test.
    for (int i = 0; i < 2000 && t.IsRunning() && t.PassCount() < start + 2; ++i) usleep(500);
}

// The meaning of targets depends on toAll: 3 is the mask of slots 0 and 1 when it is set, and slot
// 3 when it is not.
std::vector<uint8_t> Voice(int source, int sequence, uint64_t targets, bool toAll) {
    VoicePacketHeader h;
    h.source = static_cast<uint8_t>(source);
    h.sequence = static_cast<uint16_t>(sequence);
    h.toAll = toAll;
    if (toAll)
        h.targetMask = targets;
    else
        h.target = static_cast<uint8_t>(targets);
    std::vector<uint8_t> block(kVoiceBlockBytes, 0x5A);
    std::vector<uint8_t> out(kVoicePacketMaxBytes);
    out.resize(static_cast<size_t>(WriteVoicePacket(h, block.data(), kVoiceBlockBytes, out.data(), static_cast<int>(out.size()))));
    return out;
}

std::vector<uint8_t> Datagram(const std::vector<uint8_t>& voice) {
    // Five bytes go before the voice packet, the first being the type 24 that SentTargets and
    // TearDown look for; SentTargets skips the same five.
    std::vector<uint8_t> d = {24, 3, 0, 0, 1};
    d.insert(d.end(), voice.begin(), voice.end());
    return d;
}

// Widened before the shift, since shifting a 32-bit one would be undefined from slot 32 up.
uint64_t Bit(int slot) { return uint64_t{1} << slot; }

class GameVoiceChatTest : public ::testing::Test {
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
        SetSessionPlayerLimit(8);
        // These addresses tie inbound datagrams to slots, so a test picks the sending peer by its
        // port.
        for (int slot : {3, 5, 7}) NetSetPeerAddress(slot, Address(static_cast<uint16_t>(4000 + slot)));
        NetSetPeerAddress(kNetHostPeer, Address(4064));
        DirectSoundSetCaptureBackend(DirectSoundCaptureBackend::Wav, tone_.c_str());
    }
    // Voice chat stops first, while the players, peers and capture backend it works with are still
    // in place.
    void TearDown() override {
        VoiceChatStop();
        while (NetPacket* p = NetTakePacket(24)) FreeNetPacket(p);
        for (int slot : {0, 1, 3, 5, 7}) {
            SetPlayerSlotInUse(slot, false);
            SetNetPlayerTeam(slot, 0);
        }
        for (int peer : {3, 5, 7, kNetHostPeer}) NetResetPeer(peer);
        SetNetGameActive(false);
        SetNetGamePending(false);
        NetSetAmHost(false);
        DirectSoundSetCaptureBackend(DirectSoundCaptureBackend::Sdl);
        NetSetSocketIo({});
        NetSetClockCounter(nullptr, 0);
    }
    void NetworkGame(bool host) {
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(host);
    }
    // All the packets are queued before the single receive and the single voice step, so a burst
    // lands within one step's time.
    static void Arrive(const std::vector<std::vector<uint8_t>>& packets, uint16_t fromPort) {
        for (const auto& v : packets) s_inbound.push_back({Datagram(v), Address(fromPort)});
        NetReceivePending();
        VoiceChatStep(kStep);
    }
    // The single-target voice datagrams sent, by target slot.
    static std::vector<int> SentTargets() {
        // A slot is listed as itself and a mask as its negative, so both forms fit one list: a
        // packet for slot 5 gives 5, a mask with just bit 5 gives -32.
        std::vector<int> out;
        for (const FakeDatagram& d : s_sent) {
            if (d.bytes.size() < 5 || d.bytes[0] != 24) continue;
            VoicePacketView v;
            if (ReadVoicePacket(d.bytes.data() + 5, static_cast<int>(d.bytes.size()) - 5, &v) != VoicePacketCheck::kTaken)
                continue;
            out.push_back(v.header.toAll ? -static_cast<int>(v.header.targetMask & 0x7FFFFFFF) : v.header.target);
        }
        return out;
    }
    // Written while the fixture is constructed, so the file exists before SetUp hands its name to
    // the capture backend.
    std::string tone_ = WriteTone(1000.0f, 3.0f);
};

TEST_F(GameVoiceChatTest, ACapturedToneComesBackThroughTheLoopbackRingTheDecodersAndTheMix) {
    VoiceChatStart(true, 20.0f);
    VoiceTalker* talker = GetLocalVoiceTalker();
    ASSERT_NE(talker, nullptr);
    ASSERT_TRUE(IsVoiceInputPresent(talker->GetInputDevice())) << "the WAV file is the headset";
    SetLocalVoicePlayer(3);
    VoiceRouting* r = GetVoiceRoutingTable();
    r->SetSendAllowed(3, 3, true);   // the local echo
    r->SetReceiveAllowed(3, 3, true);
    std::vector<int16_t> heard;
    // 150 steps are 5 s against 3.2 s of file, which leaves time for the last blocks to pass the
    // decoders and the mix.
    for (int i = 0; i < 150; ++i) {
        CaptureStep();
        VoiceChatStep(kStep);
        int16_t mix[3200];
        const uint32_t n = talker->GetOutputDevice()->PullMix(mix, 3200);
        heard.insert(heard.end(), mix, mix + n);
    }
    const VoiceChatCounts& c = GetVoiceChatCounts();
    EXPECT_GE(c.blocksCaptured, 10) << "about 3 s of tone in 200 ms blocks";
    EXPECT_EQ(c.packetsSent, c.blocksCaptured) << "one listener: itself";
    EXPECT_EQ(c.blocksQueued, c.blocksCaptured);
    EXPECT_EQ(c.concealed, 0);
    EXPECT_GT(c.blocksPlayed, 5);
    ASSERT_GT(heard.size(), 8000u);
    // 430 Hz is not in the tone, so it measures what noise and distortion leave elsewhere in the
    // spectrum.
    const double tone = Power(heard, 1000.0), off = Power(heard, 430.0);
    EXPECT_GT(tone, 100.0 * off) << "the 1 kHz band carries the tone";
    EXPECT_GT(std::sqrt(tone), 300.0);
}

TEST_F(GameVoiceChatTest, ASequenceJumpQueuesTwoConcealmentBlocksWhileForgedAndMutedPacketsChangeNothing) {
    VoiceChatStart(true, 20.0f);
    SetLocalVoicePlayer(1);
    VoiceRouting* r = GetVoiceRoutingTable();
    r->SetRemoteSlotRows(3, true);
    VoiceChatStep(kStep);   // the receive preset (everyone) applied
    ASSERT_TRUE(r->CanHear(3, 1));
    // Sequences 3 and 4 are missing, hence two concealment blocks; the first packet's own start at
    // 2 adds none.
    Arrive({Voice(3, 2, 1, false), Voice(3, 5, 1, false)}, 4003);
    // Copied by value so that later packets cannot change the figures compared against.
    const VoiceChatCounts before = GetVoiceChatCounts();
    EXPECT_EQ(before.blocksQueued, 2);
    EXPECT_EQ(before.concealed, 2) << "sequence 5 after 2: the last block twice more";

    std::vector<uint8_t> forged = Voice(3, 6, 1, false);
    // The source slot spans two bytes: 55 is 110111 in binary, so its low four bits (7) go in the
    // upper half of byte 1 and its top two (3) in the bottom of byte 2.
    forged[1] = static_cast<uint8_t>((forged[1] & 0x0F) | (55 & 0x0F) << 4);
    forged[2] = static_cast<uint8_t>((forged[2] & 0xFC) | 55 >> 4);
    Arrive({forged, Voice(5, 0, 1, false)}, 4003);   // slot 55, and slot 5 spoken for by peer 3
    const VoiceChatCounts& after = GetVoiceChatCounts();
    EXPECT_EQ(after.blocksQueued, before.blocksQueued);
    EXPECT_EQ(after.concealed, before.concealed);
    EXPECT_EQ(GetVoiceChatReceiver()->Counts().badSlots, 1);
    EXPECT_EQ(GetVoiceChatReceiver()->Source(3).lastSequence, 5) << "nothing of the forged packet was written";

    r->SetMuted(3, true);
    // Sequence 6 is still the next one due, as the forged packet left no trace, so muting is the
    // only reason for the drop.
    Arrive({Voice(3, 6, 1, false)}, 4003);
    EXPECT_EQ(GetVoiceChatCounts().blocksQueued, before.blocksQueued);
    EXPECT_EQ(GetVoiceChatCounts().mutedDropped, 1);
}

TEST_F(GameVoiceChatTest, TheHostForwardsOnlyToThoseWhoMayHearAndAtMostTenBlocksASecondOfOneSource) {
    NetworkGame(true);
    for (int slot : {0, 3, 5, 7}) SetPlayerSlotInUse(slot, true);
    VoiceChatStart(true, 20.0f);
    SetLocalVoicePlayer(0);
    VoiceRouting* r = GetVoiceRoutingTable();
    r->SetVoiceTransportMode({4, 6}, true);
    VoiceChatStep(kStep);
    s_sent.clear();
    // Talker 5 marks the host's player, listeners 3 and 7, and itself.
    Arrive({Voice(5, 0, Bit(0) | Bit(3) | Bit(5) | Bit(7), true)}, 4005);
    EXPECT_EQ(SentTargets(), (std::vector<int>{3, 7})) << "one single-target packet each, none back to the sender";
    EXPECT_EQ(GetVoiceChatCounts().blocksQueued, 1) << "the host's own player hears it";

    s_sent.clear();
    std::vector<std::vector<uint8_t>> burst;
    // With the block already sent, 16 blocks meet a budget of ten: 9 of these pass and 6 are
    // dropped.
    for (int i = 1; i <= 15; ++i) burst.push_back(Voice(5, i, Bit(3), true));
    Arrive(burst, 4005);
    EXPECT_EQ(SentTargets().size(), 9u) << "ten a second: one was spent above";
    EXPECT_EQ(GetVoiceChatCounts().rateDropped, 6);

    // Without the refill, the empty result below could come from the spent budget instead of the
    // muting.
    for (int i = 0; i < 30; ++i) VoiceChatStep(kStep);   // a second refills the budget
    s_sent.clear();
    r->SetMuted(5, true);
    Arrive({Voice(5, 16, Bit(3) | Bit(7), true)}, 4005);
    EXPECT_TRUE(SentTargets().empty()) << "a muted player is not forwarded";
}

TEST_F(GameVoiceChatTest, TheTeamPresetSendsToTheOwnTeamOnlyDirectlyOrOnceThroughTheHost) {
    NetworkGame(false);
    NetSetLocalSlot(0, 0);
    for (int slot : {0, 3, 7}) SetPlayerSlotInUse(slot, true);
    SetNetPlayerTeam(0, 1);
    SetNetPlayerTeam(3, 1);
    SetNetPlayerTeam(7, 2);
    VoiceChatStart(true, 20.0f);
    SetLocalVoicePlayer(0);
    // The same capture runs on through both modes: twice 45 steps are 3 s, less than the file's
    // 3.2 s, so the second mode still has tone to send.
    for (int mode : {2, 4}) {
        GetVoiceRoutingTable()->SetVoiceTransportMode({mode, 6}, true);
        s_sent.clear();
        for (int i = 0; i < 45; ++i) {
            CaptureStep();
            VoiceChatStep(kStep);
        }
        const std::vector<int> sent = SentTargets();
        ASSERT_FALSE(sent.empty()) << "mode " << mode;
        // Mode 2 names slot 3 directly, mode 4 sends the mask 8. Equality also shows that the
        // speaker's own bit and slot 7 of the other team are absent.
        for (int t : sent) EXPECT_EQ(t, mode == 2 ? 3 : -static_cast<int>(Bit(3))) << "mode " << mode;
    }
}

}  // namespace

// Stands outside the unnamed namespace but can still use its fixture, because those names are
// visible throughout the same source file.
TEST_F(GameVoiceChatTest, DirectVoiceReachesAPlayerWhoseMachineTheClientDoesNotKnowThroughTheHost) {
    NetworkGame(false);
    NetSetLocalSlot(0, 0);
    NetResetPeer(5);   // a client knows the host's machine and player, not the other clients'
    for (int slot : {0, 3, 5}) {
        SetPlayerSlotInUse(slot, true);
        SetNetPlayerTeam(slot, 1);
    }
    VoiceChatStart(true, 20.0f);
    SetLocalVoicePlayer(0);
    GetVoiceRoutingTable()->SetVoiceTransportMode({2, 6}, true);
    s_sent.clear();
    for (int i = 0; i < 45; ++i) {
        CaptureStep();
        VoiceChatStep(kStep);
    }
    const std::vector<int> sent = SentTargets();
    ASSERT_FALSE(sent.empty());
    int direct = 0, relayed = 0;
    for (int t : sent) {
        // A relayed block carries a mask with slot 5 alone, which SentTargets lists as -32.
        EXPECT_TRUE(t == 3 || t == -static_cast<int>(Bit(5))) << t;
        (t == 3 ? direct : relayed) += 1;
    }
    EXPECT_EQ(direct, relayed) << "each block once to 3 and once through the host for 5";

    // The host, in the same mode, hands such a packet on to its one listener alone.
    VoiceChatStop();
    NetworkGame(true);
    NetSetAmHost(true);
    // The address was reset earlier in this test, and the host needs it to reach slot 5.
    NetSetPeerAddress(5, Address(4005));
    VoiceChatStart(true, 20.0f);
    SetLocalVoicePlayer(0);
    GetVoiceRoutingTable()->SetVoiceTransportMode({2, 6}, true);
    VoiceChatStep(kStep);
    s_sent.clear();
    Arrive({Voice(3, 0, Bit(5), true)}, 4003);
    // A positive 5 shows the mask packet went out again in single-target form; a mask passed on
    // unchanged would be listed as -32.
    EXPECT_EQ(SentTargets(), (std::vector<int>{5}));
}
