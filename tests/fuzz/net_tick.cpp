// Fuzz target: the tick messages. Byte 0 picks the side (even: a client in
// slot 0 reading pre-game infos (type 10) and heartbeats (20) from its host;
// odd: a dedicated host with slots 0 and 1 in use reading pre-game requests
// (16), wait states (19) and client updates (11, with their chat field) from
// slot 0); the rest is a list of datagrams, each a length byte and that many
// bytes (the transport header first), all from 127.0.0.1:40000. Nothing may
// crash or hang; every control the host files is finite and inside its axis
// ranges. The host accepts journal uploads (in a scratch working folder).
#include <arpa/inet.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSocketIo.h"
#include "Source/control/ControlRecord.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetJournal.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateFields.h"

namespace {

constexpr uint16_t kPeerPort = 40000;
uint64_t s_micros = 0;
uint64_t Clock() { return s_micros; }

NetAddress Peer() {
    NetAddress a;
    NetAddressSetIpPort(a, htonl(0x7F000001u), kPeerPort);
    return a;
}

void CheckControls() {
    for (uint32_t t = 0; t < 32; ++t)
        for (int slot = 0; slot < 2; ++slot) {
            const ControlRecord& c = GetHostControls(t, slot);
            for (int i = 0; i < 4; ++i) {
                const float limit = i < 2 ? 1.0f : 16.0f;
                if (!std::isfinite(c.axes[i]) || c.axes[i] < -limit || c.axes[i] > limit) std::abort();
            }
        }
    for (int slot = 0; slot < 64; ++slot)
        for (const char* c = GetPreGameName(slot); *c != 0; ++c)
            if (static_cast<unsigned char>(*c) < 0x20 || c - GetPreGameName(slot) >= 31) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        NetSetConnectionType(0);
        NetSetSocketIo({FuzzReceive, FuzzSend});
        g_fuzzPort = kPeerPort;
        g_fuzzPortSteps = false;
        NetSetClockCounter(Clock, 1000000);
        // The host takes journal uploads: what they write goes to a scratch working folder.
        char folder[] = "/tmp/sk-fuzz-tick-XXXXXX";
        if (mkdtemp(folder) != nullptr && chdir(folder) != 0) std::abort();
        return true;
    }();
    (void)once;
    if (size == 0) return 0;
    const bool host = (data[0] & 1) != 0;
    g_fuzzInbound.clear();
    ResetNetPlayerTable();
    NetResetTransport(false);
    NetResetTickClocks();
    ResetNetJournal();
    SetJournalUploadsAccepted(true);
    SeedSessionRandom(7);
    SetNetGameActive(true);
    SetNetGamePending(true);
    NetSetTickRate(20, 1);
    NetSetSlotCount(2);
    SetNoCountdown(true);
    NetSetAmHost(host);
    SetDedicated(host);
    SetHostEndpointIndex(host ? 0 : -1);
    NetSetLocalSlot(0, host ? -1 : 0);
    NetSetPeerAddress(host ? 0 : kNetHostPeer, Peer());
    if (host) {
        SetPlayerSlotInUse(0, true);
        SetPlayerSlotInUse(1, true);
        SetNetHostTick(40);
        SetLocalNetTick(41);
        SetTickCodeReference(40);
    } else {
        SetLocalNetTick(40);
    }
    for (size_t at = 1; at < size;) {
        const size_t n = data[at++];
        const size_t take = n < size - at ? n : size - at;
        g_fuzzInbound.emplace_back(data + at, data + at + take);
        at += take;
    }
    for (int frame = 0; frame < 3; ++frame) {
        s_micros += 50000;
        if (host) {
            NetHostReceive();
            if (NetBeginHostTick()) NetEndHostTick();
            NetHostSend();
        } else {
            NetClientStepTicks(1);
            NetClientReceive();
            NetClientSendUpdate();
        }
        CheckControls();
    }
    g_fuzzInbound.clear();
    NetFreeReceivedPackets();
    for (int slot = 0; slot < 64; ++slot) GetNetPlayer(slot).Clear(slot);   // the object tables the readers took
    SetPlayerSlotInUse(0, false);
    SetPlayerSlotInUse(1, false);
    SetNoCountdown(false);
    return 0;
}
