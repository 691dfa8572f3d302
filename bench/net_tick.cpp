// One host frame's network work with 64 connected players, through the
// socket I/O hooks: 64 client updates (type 11, each with a control history
// of a few ticks) read, one host tick's control collection and transform
// history, and the game updates (type 12) the per-frame budget allows (at most
// 32), written and sent; no world simulation. Printed as a fraction of a
// 1/20 s tick.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "bench/BenchDatagrams.h"
#include "bench/BenchmarkTimes.h"

namespace {

constexpr int kPlayers = 64;
constexpr int kTps = 20;
// Host ticks run inside [kFirstTick, kLastTick): their tick codes keep the
// 11-bit form the datagrams are patched with.
constexpr uint32_t kFirstTick = 100;
constexpr uint32_t kLastTick = 1100;

uint64_t s_micros = 1000000;
uint32_t s_sent = 0;
uint32_t s_updates = 0;
bool s_capture = false;
std::vector<uint8_t> s_captured;

int Send(const uint8_t* bytes, int length, const NetAddress&) {
    ++s_sent;
    if (length > 0 && bytes[0] == 12) ++s_updates;
    if (s_capture) s_captured.assign(bytes, bytes + length);
    return length;
}
uint64_t Clock() { return s_micros; }

uint16_t Port(int slot) { return static_cast<uint16_t>(41000 + slot); }

NetAddress Loopback(uint16_t port) {
    NetAddress a;
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

// Bits [at, at + 11) of the payload (after the 5-byte datagram header), low bit first.
void PatchTickCode(std::vector<uint8_t>& d, int at, uint32_t tick) {
    for (int i = 0; i < 11; ++i) {
        const int bit = at + i;
        uint8_t& byte = d[5 + bit / 8];
        const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
        byte = static_cast<uint8_t>((tick >> i) & 1u ? byte | mask : byte & ~mask);
    }
}

void Session() {
    NetSetConnectionType(0);
    NetSetSocketIo({BenchReceive, Send});
    NetSetClockCounter(Clock, 1000000);
    ResetNetPlayerTable();
    NetResetTransport(false);
    NetResetTickClocks();
    ResetPlayerRequests();
    SetNetGameActive(true);
    SetNetGamePending(true);
    NetSetTickRate(kTps, 1);
    NetSetSlotCount(kPlayers);
    SetNoCountdown(true);
    CreateCharacters(kPlayers);
    for (int i = 0; i < kPlayers; ++i) Character::TakeFreeRecord();
}

// Each player's client update for newest tick `tick` as its own client writes it (ticks stepped since tick - 4).
std::vector<BenchDatagram> ClientUpdates(uint32_t tick) {
    std::vector<BenchDatagram> out;
    NetSetAmHost(false);
    SetDedicated(false);
    SetHostEndpointIndex(-1);
    NetSetPeerAddress(kNetHostPeer, Loopback(3658));
    for (int slot = 0; slot < kPlayers; ++slot) {
        NetSetLocalSlot(0, slot);
        ResetClientUpdateState();
        SetLocalNetTick(tick - 4);
        SetNetLastTickSent(tick - 5);
        NetSetLastHostTickHeard(tick - 5);
        if (float* at = NetGetPeerLastHeardRef(kNetHostPeer)) *at = GetNetTime();
        ControlRecord& in = *OvInputManager::GetControlRecord(0);
        in.axes[0] = static_cast<float>(slot % 5) * 0.2f - 0.4f;
        in.axes[1] = 1.0f;
        in.bits = 0x80000000u | static_cast<uint32_t>(slot & 3);
        NetClientStepTicks(3);
        in.axes[2] = 0.5f;
        NetClientStepTicks(2);
        s_capture = true;
        NetClientSendUpdate();
        s_capture = false;
        out.push_back({s_captured, Port(slot)});
    }
    NetSetLocalSlot(0, -1);
    return out;
}

void BeHost(uint32_t tick) {
    NetSetAmHost(true);
    SetDedicated(true);
    SetHostEndpointIndex(-1);
    const uint64_t all = ~uint64_t{0};
    for (int slot = 0; slot < kPlayers; ++slot) {
        SetPlayerSlotInUse(slot, true);
        NetSetPeerAddress(slot, Loopback(Port(slot)));
        if (int* group = NetGetPeerGroupRef(slot)) *group = 0;
        // The pacing starts again with the ticks, as at a level load (a pacing tick
        // left from the last lap would hold the slot's updates back for 1,000 ticks).
        GetNetPlayer(slot).Clear(slot);
        GetNetPlayer(slot).ResetForLoad(true);
    }
    SetConnectedPlayersMask(all, all);
    SetPreviousConnectedMask(all);
    SetNetHostTick(tick);
    SetLocalNetTick(tick + 1);
}

void BM_HostFrame64(benchmark::State& state) {
    Session();
    std::vector<BenchDatagram> updates = ClientUpdates(kFirstTick + 1);
    BeHost(kFirstTick);
    uint32_t frames = 0;
    uint32_t read = 0;
    s_sent = s_updates = 0;
    for (auto _ : state) {
        uint32_t host = GetNetHostTick();
        if (host + 1 >= kLastTick) {
            BeHost(kFirstTick);
            host = kFirstTick;
        }
        // Each client has stepped to host tick + 1 and heard the updates of the last frame (host tick).
        for (BenchDatagram& d : updates) {
            PatchTickCode(d.bytes, 1, (host + 1) & 2047u);
            PatchTickCode(d.bytes, 13, host & 2047u);
        }
        g_benchQueue = updates;
        g_benchNext = 0;
        s_micros += 1000000 / kTps;
        SetLocalNetTick(host + 1);
        NetHostReceive();
        NetReplayLateMoves();
        if (NetBeginHostTick()) {
            NetRecordControlledStates();
            NetEndHostTick();
        }
        NetHostReceive();
        NetHostSend();
        ++frames;
    }
    read = GetNetClientUpdateCounts().read;
    state.counters["updates read per frame"] = frames > 0 ? static_cast<double>(read) / frames : 0.0;
    state.counters["game updates per frame"] = frames > 0 ? static_cast<double>(s_updates) / frames : 0.0;
    if (frames > 0 && read != frames * kPlayers) state.SkipWithError("not every client update was read");
    // Each client is paced at one update every 2 ticks: half of them, the budget, every frame.
    if (frames >= 10 && s_updates < frames * 30) state.SkipWithError("fewer game updates than the budget allows");
    for (int slot = 0; slot < kPlayers; ++slot) {
        SetPlayerSlotInUse(slot, false);
        GetNetPlayer(slot).Clear(slot);
    }
    NetFreeReceivedPackets();
    FreeHostTickHistory();
    SetNoCountdown(false);
    SetDedicated(false);
    NetSetAmHost(false);
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetSetSocketIo({});
    NetSetClockCounter(nullptr, 0);
}

BENCHMARK(BM_HostFrame64)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double frame = times.Of("BM_HostFrame64");
    if (frame > 0) std::printf("host frame with 64 players / tick: %.4f (aim below 0.05)\n", frame / (1e6 / kTps));
    return 0;
}
