// Fuzz target: the host-endpoint messages as an endpoint reads them. Byte 0
// picks the endpoint (even: a state mirror, endpoint 1 of kind 1, reading
// world states (type 13, relayed to endpoint 2 and read whole as type 14);
// odd: a control mirror, endpoint 1 of kind 2, reading the controls (type
// 15) of slots 0 and 1); the rest is a list of datagrams, each a length byte
// and that many bytes (the transport header first), all from the main host
// at 127.0.0.1:40000. Nothing may crash or hang; every control filed is finite
// and inside its axis ranges.
#include <arpa/inet.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSocketIo.h"
#include "Source/control/ControlRecord.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"

namespace {

constexpr uint16_t kHostPort = 40000;
uint64_t s_micros = 0;
uint64_t Clock() { return s_micros; }

NetAddress Loopback(uint16_t port) {
    NetAddress a;
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

void CheckControls() {
    for (uint32_t t = 0; t < 32; ++t)
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            const ControlRecord& c = GetHostControls(t, slot);
            for (int i = 0; i < 4; ++i) {
                const float limit = i < 2 ? 1.0f : 16.0f;
                if (!std::isfinite(c.axes[i]) || c.axes[i] < -limit || c.axes[i] > limit) std::abort();
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        NetSetConnectionType(0);
        NetSetSocketIo({FuzzReceive, FuzzSend});
        g_fuzzPort = kHostPort;
        g_fuzzPortSteps = false;
        NetSetClockCounter(Clock, 1000000);
        return true;
    }();
    (void)once;
    if (size == 0) return 0;
    const int kind = (data[0] & 1) != 0 ? 2 : 1;
    g_fuzzInbound.clear();
    ResetNetPlayerTable();
    NetResetTransport(false);
    NetResetTickClocks();
    ResetHostTickState();
    ResetHostEndpointRecords();
    ResetHostEndpointCounters();
    SetNetGameActive(true);
    SetNetGamePending(true);
    NetSetTickRate(20, 1);
    NetSetSlotCount(2);
    NetSetAmHost(false);
    SetDedicated(true);
    NetSetLocalSlot(0, -1);
    SetHostEndpointIndex(1);
    NetSetHostEndpointCount(3);
    SetHostEndpointKind(0, 0);
    SetHostEndpointKind(1, kind);
    SetHostEndpointKind(2, kind);
    NetSetPeerAddress(kNetHostPeer, Loopback(kHostPort));
    NetSetPeerAddress(kNetHostPeer + 2, Loopback(40002));
    SetPlayerSlotInUse(0, true);
    SetPlayerSlotInUse(1, true);
    GetNetPlayer(0).assignedEndpoint_ = 1;
    SetNetHostTick(40);
    for (size_t at = 1; at < size;) {
        const size_t n = data[at++];
        const size_t take = n < size - at ? n : size - at;
        g_fuzzInbound.emplace_back(data + at, data + at + take);
        at += take;
    }
    for (int frame = 0; frame < 3; ++frame) {
        s_micros += 50000;
        NetReceivePending();
        NetReceiveEndpointWorld();
        NetReceiveEndpointInputs();
        CheckControls();
    }
    g_fuzzInbound.clear();
    NetFreeReceivedPackets();
    for (int slot = 0; slot < 64; ++slot) GetNetPlayer(slot).Clear(slot);   // the object tables the readers took
    SetPlayerSlotInUse(0, false);
    SetPlayerSlotInUse(1, false);
    SetHostEndpointIndex(-1);
    NetSetHostEndpointCount(1);
    ResetHostEndpointRecords();
    return 0;
}
