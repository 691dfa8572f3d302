// Fuzz target: the lobby, launch and load messages as the host lobby, the
// joiner and the finder, and then the launch and load steps, read them from
// their game socket. Byte 0 mod 4 picks the side (0: a host lobby with a local
// player reading join requests and joiner infos; 1: a joiner of a listed
// session reading join answers, session states and launch infos, and its
// finder reading details replies; 2: a host's launch and load steps with
// slot 0 playing there, reading launch acknowledgements (17) and loaded
// messages (18); 3: a client's launch and load steps in slot 0 reading launch
// infos (8) and load infos (9)); the rest is a list of datagrams, each a length
// byte and that many bytes (the first of them is the type), all from
// 127.0.0.1:40000. Nothing may crash; names stay terminated, slots below 64,
// the slot count at most 64 and the simulator figures a host pushes within bounds.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "FuzzSocketIo.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetAddress.h"
#include "Source/net/NetLaunchGame.h"
#include "Source/net/NetLoadGame.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"

namespace {

constexpr uint16_t kPeerPort = 40000;
uint64_t s_micros = 0;
uint64_t Clock() { return s_micros; }

NetAddress Peer() {
    NetAddress a;
    NetAddressSetIpPort(a, htonl(0x7F000001u), kPeerPort);
    return a;
}

// The launch step, then the load step, three updates each, 0.1 s apart.
void RunLaunchAndLoad(bool host) {
    {
        CNetLaunchGame launch(host);
        for (int step = 0; step < 3; ++step) {
            s_micros += 100000;
            launch.Update();
        }
    }
    CNetLoadGame load(host);
    for (int step = 0; step < 3; ++step) {
        s_micros += 100000;
        load.Update();
        if (NetGetSlotCount() > 64 || NetGetSlotCount() < 0) std::abort();
    }
}

void CheckNames() {
    for (int slot = 0; slot < 64; ++slot)
        if (std::memchr(GetNetPlayerName(slot), 0, 32) == nullptr) std::abort();
    if (GetLocalPlayerSlot(0) >= 64 || GetLocalPlayerSlot(1) >= 64 || GetSessionHostSlot() >= 64) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        setenv("SK_NET_BROADCAST", "127.255.255.255", 1);   // discovery stays on loopback
        NetSetConnectionType(0);
        NetSetSocketIo({FuzzReceive, FuzzSend});
        g_fuzzPort = kPeerPort;
        g_fuzzPortSteps = false;
        NetSetClockCounter(Clock, 1000000);
        return true;
    }();
    (void)once;
    if (size == 0) return 0;
    const int side = data[0] & 3;
    const bool host = (side & 1) == 0;
    g_fuzzInbound.clear();
    NetResetTransport(false);
    NetGetSimulatorSettings() = NetSimulatorSettings{};
    ResetLobbySessionState();
    SeedSessionRandom(7);
    SetAmHost(host);
    SetDedicated(false);
    SetHostEndpointIndex(-1);
    NetSetLocalSlot(0, -1);
    NetSetLocalSlot(1, -1);
    SetNetLoginName(0, "fuzz");
    SetSessionPlayerLimit(64);

    // A joiner's finder reads the details replies; the rest arrives once the joiner connected.
    std::deque<std::vector<uint8_t>> later;
    for (size_t at = 1; at < size;) {
        const size_t n = data[at++];
        const size_t take = n < size - at ? n : size - at;
        std::vector<uint8_t> d(data + at, data + at + take);
        (host || side == 3 || (take > 0 && d[0] == 3) ? g_fuzzInbound : later).push_back(std::move(d));
        at += take;
    }
    if (side >= 2) {
        NetSetSlotCount(2);
        NetSetPeerAddress(host ? 0 : kNetHostPeer, Peer());
        NetSetLocalSlot(0, host ? 1 : 0);
        SetPlayerSlotInUse(0, true);
        SetPlayerSlotInUse(1, true);
        RunLaunchAndLoad(host);
        CheckNames();
        SetPlayerSlotInUse(0, false);
        SetPlayerSlotInUse(1, false);
    } else if (host) {
        CNetHostGame lobby;
        for (int step = 0; step < 3; ++step) {
            s_micros += 100000;
            lobby.Update();
            CheckNames();
        }
        lobby.BeginLeave();
    } else {
        auto* finder = new CNetFindGame(0, nullptr);
        SessionAddress a;
        a.hasAddress = 1;
        a.ip = htonl(0x7F000001u);
        a.port = kPeerPort;
        FoundSession found;
        found.address = a;
        std::strcpy(found.gameName, "tstlan");
        FinderAddSession(a);
        FinderUpdateSession(found);
        // The finder reads the details replies among the datagrams first.
        s_micros += 100000;
        finder->Update();
        for (int i = 0; const FinderEntry* e = finder->GetValidEntry(i); ++i)
            if (std::memchr(e->name, 0, sizeof e->name) == nullptr || std::memchr(e->mapName, 0, sizeof e->mapName) == nullptr)
                std::abort();
        CNetJoinGame joiner(finder);
        s_micros += 100000;
        joiner.Update();
        g_fuzzInbound = std::move(later);
        for (int step = 0; step < 3; ++step) {
            s_micros += 100000;
            joiner.Update();
            CheckNames();
            const NetSimulatorSettings& sim = NetGetSimulatorSettings();
            if (sim.latencyMs > 2000 || sim.lossPercent > 100 || sim.jitterPercent > 100) std::abort();
        }
        joiner.BeginLeave();
    }
    g_fuzzInbound.clear();
    NetFreeReceivedPackets();
    return 0;
}
