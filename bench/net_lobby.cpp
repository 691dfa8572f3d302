// The host lobby: one Update of a host with 63 joined players (63 joiner
// infos read, four session states written) through the socket I/O hooks,
// as a fraction of a 1/30 s frame; and a 64-slot session state written and
// read against a byte block of the same size through the same stream.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "base/KtlString.h"
#include "bench/BenchmarkTimes.h"

namespace {

constexpr int kJoiners = 63;

struct Datagram {
    std::vector<uint8_t> bytes;
    uint16_t port = 0;
};
std::vector<Datagram> s_queue;
size_t s_next = 0;
uint64_t s_micros = 1000000;
uint32_t s_sent = 0;

int Receive(uint8_t* buffer, int capacity, NetAddress* sender) {
    if (s_next >= s_queue.size()) return -1;
    const Datagram& d = s_queue[s_next++];
    const int n = static_cast<int>(d.bytes.size()) < capacity ? static_cast<int>(d.bytes.size()) : capacity;
    std::memcpy(buffer, d.bytes.data(), static_cast<size_t>(n));
    *sender = NetAddress{};
    NetAddressSetIpPort(*sender, htonl(0x7F000001u), d.port);
    return n;
}
int Send(const uint8_t*, int length, const NetAddress&) {
    ++s_sent;
    return length;
}
uint64_t Clock() { return s_micros; }

std::vector<uint8_t> Message(int type, void (*writer)(BitStream&, const void*), const void* record) {
    BitStream s;
    s.BeginWrite();
    writer(s, record);
    s.EndWrite();
    std::vector<uint8_t> d = {static_cast<uint8_t>(type), 0, 0, 0, 1};
    const NetPacket* p = s.Front();
    d.insert(d.end(), p->Buffer() + p->payloadStart_, p->Buffer() + p->payloadStart_ + s.GetWrittenBytes());
    s.FreePackets();
    return d;
}

uint16_t Port(int i) { return static_cast<uint16_t>(41000 + i); }

void BM_LobbyUpdate63(benchmark::State& state) {
    NetSetConnectionType(0);
    NetSetSocketIo({Receive, Send});
    NetSetClockCounter(Clock, 1000000);
    NetResetTransport(false);
    SeedSessionRandom(5);
    SetAmHost(true);
    SetDedicated(false);
    SetSessionPlayerLimit(64);
    SetNetLoginName(0, "hostp");
    {
        CNetHostGame lobby;
        // 63 joiners admitted, then each confirmed by its joiner info.
        s_queue.clear();
        s_next = 0;
        for (int i = 0; i < kJoiners; ++i) {
            JoinRequest r;
            std::snprintf(r.name, sizeof r.name, "player%02d", i);
            s_queue.push_back({Message(4, [](BitStream& s, const void* v) { WriteJoinRequest(s, *static_cast<const JoinRequest*>(v)); }, &r), Port(i)});
        }
        for (int i = 0; i < 8; ++i) {
            s_micros += 20000;
            lobby.Update();
        }
        std::vector<Datagram> infos;
        for (int i = 0; i < kJoiners; ++i) {
            JoinerInfo j;
            std::snprintf(j.name, sizeof j.name, "player%02d", i);
            j.slotCount = 1;
            j.slots[0] = i + 1;
            infos.push_back({Message(7, [](BitStream& s, const void* v) { WriteJoinerInfo(s, *static_cast<const JoinerInfo*>(v)); }, &j), Port(i)});
        }
        s_queue = infos;
        s_next = 0;
        s_micros += 20000;
        lobby.Update();
        if (lobby.GetConfirmedCount() != kJoiners + 1) {
            std::fprintf(stderr, "confirmed %d of %d\n", lobby.GetConfirmedCount(), kJoiners + 1);
            state.SkipWithError("the joiners were not all confirmed");
        }
        s_sent = 0;
        for (auto _ : state) {
            s_next = 0;
            s_micros += 20000;
            lobby.Update();
        }
        state.counters["datagrams per update"] = static_cast<double>(s_sent) / static_cast<double>(state.iterations());
        lobby.BeginLeave();
    }
    NetSetSocketIo({});
    NetSetClockCounter(nullptr, 0);
}

SessionStateMessage FullState() {
    SessionStateMessage m;
    m.slot = 5;
    for (int i = 0; i < 64; ++i) {
        LobbySlotState& s = m.slots[i];
        s.inUse = true;
        s.ping = 40 + i;
        s.bandwidth = s.window = 64;
        std::snprintf(s.name, sizeof s.name, "player%02d", i);
        s.address.hasAddress = 1;
        s.address.ip = htonl(0x0A000000u + static_cast<uint32_t>(i));
        s.address.port = 3658;
    }
    StringCopy(m.missionName, "tst1", sizeof m.missionName);
    return m;
}

int s_stateBytes = 0;

void BM_SessionState64(benchmark::State& state) {
    NetResetTransport(false);
    const SessionStateMessage m = FullState();
    SessionStateMessage got;
    BitStream s;
    for (auto _ : state) {
        s.BeginWrite();
        WriteSessionState(s, m);
        s.EndWrite();
        s_stateBytes = s.GetWrittenBytes();
        s.BeginRead();
        ReadSessionState(s, &got);
        s.FreePackets();
        benchmark::DoNotOptimize(got.slots[63].ping);
    }
}

void BM_ByteBlockOfTheSameSize(benchmark::State& state) {
    NetResetTransport(false);
    {
        BitStream s;
        s.BeginWrite();
        WriteSessionState(s, FullState());
        s.EndWrite();
        s_stateBytes = s.GetWrittenBytes();
        s.FreePackets();
    }
    std::vector<uint8_t> block(static_cast<size_t>(s_stateBytes), 0x5A);
    std::vector<uint8_t> back(block.size());
    BitStream s;
    for (auto _ : state) {
        s.BeginWrite();
        s.WriteBytes(block.data(), static_cast<int>(block.size()));
        s.EndWrite();
        s.BeginRead();
        s.ReadBytes(back.data(), static_cast<int>(back.size()));
        s.FreePackets();
        benchmark::DoNotOptimize(back[back.size() - 1]);
    }
}

BENCHMARK(BM_LobbyUpdate63)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionState64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ByteBlockOfTheSameSize)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double update = times.Of("BM_LobbyUpdate63");
    const double state = times.Of("BM_SessionState64");
    const double block = times.Of("BM_ByteBlockOfTheSameSize");
    if (update > 0) std::printf("lobby update / frame: %.4f (aim below 0.02)\n", update / (1e6 / 30.0));   // microseconds
    if (state > 0 && block > 0)
        std::printf("byte block / session state time: %.3f (aim at least 0.25; %d bytes)\n", block / state, s_stateBytes);
    return 0;
}
