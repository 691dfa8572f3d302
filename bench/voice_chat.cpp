// Voice chat receiving twelve talkers: each round, one 200 ms GSM block from
// each of twelve remote players of a network game arrives as a voice packet,
// one VoiceChatStep takes, checks, queues and schedules them, and the sound
// update's pull decodes the twelve channels and mixes them. Against libgsm's
// gsm_decode of the same 120 frames alone. Prints round / decode (aim <= 2)
// and the round's share of a 1/30 s frame, from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <gsm.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchDatagrams.h"
#include "BenchmarkTimes.h"
#include "Source/net/GameVoiceChat.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VoiceDecoder.h"
#include "Source/net/VoicePacket.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/net/VoiceTalker.h"
#include "sound/GsmState.h"

namespace {

constexpr int kTalkers = 12;
constexpr int kFrames = kVoiceBlockBytes / 33;
constexpr float kStep = 1.0f / 30.0f;
constexpr uint16_t kPortBase = 4100;

uint64_t s_clock = 0;
uint64_t Clock() { return s_clock; }
int Drop(const uint8_t*, int length, const NetAddress&) { return length; }

// Ten frames of a talker's speech: a tone of its own pitch.
std::vector<uint8_t> SpeechBlock(int talker) {
    gsm g = Snd::CreateGsmState();
    std::vector<uint8_t> out(kVoiceBlockBytes);
    gsm_signal pcm[160];
    const double hz = 300.0 + 70.0 * talker;
    for (int f = 0; f < kFrames; ++f) {
        for (int i = 0; i < 160; ++i)
            pcm[i] = static_cast<gsm_signal>(std::lround(4000.0 * std::sin(2.0 * M_PI * hz * (160 * f + i) / 8000.0)));
        gsm_encode(g, pcm, out.data() + 33 * f);
    }
    gsm_destroy(g);
    return out;
}

// The datagram of a voice packet: the transport's 5-byte header, then the packet.
std::vector<uint8_t> Datagram(int source, int sequence, const std::vector<uint8_t>& block) {
    VoicePacketHeader h;
    h.source = static_cast<uint8_t>(source);
    h.sequence = static_cast<uint16_t>(sequence % kVoiceSequenceModulo);
    h.target = 0;
    std::vector<uint8_t> d = {24, 3, 0, 0, 1};
    d.resize(5 + kVoicePacketMaxBytes);
    const int n = WriteVoicePacket(h, block.data(), kVoiceBlockBytes, d.data() + 5, kVoicePacketMaxBytes);
    d.resize(static_cast<size_t>(5 + n));
    return d;
}

// A client of a network game whose player (slot 0) hears everybody; players 1 to 12 speak.
void Session() {
    NetSetConnectionType(0);
    NetSetSocketIo({BenchReceive, Drop});
    NetSetClockCounter(Clock, 1000);
    NetResetTransport(false);
    NetSetSlotCount(kTalkers + 1);
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetPlayerSlotInUse(0, true);
    for (int s = 1; s <= kTalkers; ++s) {
        SetPlayerSlotInUse(s, true);
        NetAddress a{};
        NetAddressSetIpPort(a, htonl(0x7F000001u), static_cast<uint16_t>(kPortBase + s));
        NetSetPeerAddress(s, a);
    }
    VoiceChatStart(true, 20.0f);
    SetLocalVoicePlayer(0);
    VoiceChatStep(kStep);
}

void EndSession() {
    VoiceChatStop();
    for (int s = 0; s <= kTalkers; ++s) SetPlayerSlotInUse(s, false);
    for (int s = 1; s <= kTalkers; ++s) NetResetPeer(s);
    SetNetGameActive(false);
    SetNetGamePending(false);
    NetSetSocketIo({});
    NetSetClockCounter(nullptr, 0);
}

void BM_VoiceChatRound(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> blocks;
    for (int t = 1; t <= kTalkers; ++t) blocks.push_back(SpeechBlock(t));
    Session();
    VoiceDecoder* decoder = GetLocalVoiceTalker()->GetOutputDevice();
    std::vector<int16_t> mix(8 * 1600);
    int sequence = 0;
    // One round: every talker's next block arrives, one step, the mix of what was handed pulled.
    auto round = [&] {
        g_benchQueue.clear();
        g_benchNext = 0;
        for (int t = 1; t <= kTalkers; ++t)
            g_benchQueue.push_back({Datagram(t, sequence, blocks[static_cast<size_t>(t - 1)]),
                                    static_cast<uint16_t>(kPortBase + t)});
        ++sequence;
        s_clock += 200;
        NetReceivePending();
        VoiceChatStep(kStep);
        return decoder->PullMix(mix.data(), static_cast<uint32_t>(mix.size()));
    };
    for (int i = 0; i < 10; ++i) round();   // queues started, channels taken
    const int playedBefore = GetVoiceChatCounts().blocksPlayed;
    uint64_t samples = 0;
    int rounds = 0;
    for (auto _ : state) {
        samples += round();
        benchmark::DoNotOptimize(mix[0]);
        ++rounds;
    }
    const int played = GetVoiceChatCounts().blocksPlayed - playedBefore;
    EndSession();
    if (played < kTalkers * rounds - kTalkers) state.SkipWithError("fewer blocks than twelve a round reached the decoders");
    if (samples + 1600 < 1600ull * static_cast<uint64_t>(rounds)) state.SkipWithError("less than 200 ms mixed a round");
}
BENCHMARK(BM_VoiceChatRound)->Unit(benchmark::kMicrosecond);

void BM_GsmDecode(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> blocks;
    for (int t = 1; t <= kTalkers; ++t) blocks.push_back(SpeechBlock(t));
    gsm states[kTalkers];
    for (gsm& g : states) g = Snd::CreateGsmState();
    gsm_signal pcm[160];
    for (auto _ : state) {
        for (int t = 0; t < kTalkers; ++t)
            for (int f = 0; f < kFrames; ++f) {
                gsm_decode(states[t], blocks[static_cast<size_t>(t)].data() + 33 * f, pcm);
                benchmark::DoNotOptimize(pcm[0]);
            }
    }
    for (gsm g : states) gsm_destroy(g);
}
BENCHMARK(BM_GsmDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("twelve talkers' blocks taken, queued, decoded and mixed / gsm_decode alone (aim <= 2)",
                     "BM_VoiceChatRound", "BM_GsmDecode");
    const double round = times.Of("BM_VoiceChatRound");
    if (round > 0.0) std::printf("the round's share of a 1/30 s frame: %.4f\n", round / (1.0e6 / 30.0));
    benchmark::Shutdown();
    return 0;
}
