// Fuzz target: remote administration requests (type 28) into a dedicated
// host's receive step. Byte 0: bit 0 sends the datagrams from one port (one
// tool with its session) instead of a new port each, bit 1 logs the console in
// beforehand; the rest is a list of datagrams, each a length byte and that many
// bytes (the transport header first). Nothing may crash or hang; the capture
// buffer stays terminated within its size.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSocketIo.h"
#include "Source/net/AdminCommands.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "Source/net/RemoteAdmin.h"

namespace {

uint64_t s_micros = 0;
uint64_t Clock() { return s_micros; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        NetSetConnectionType(0);
        NetSetSocketIo({FuzzReceive, FuzzSend});
        NetSetClockCounter(Clock, 1000000);
        return true;
    }();
    (void)once;
    if (size == 0) return 0;
    g_fuzzInbound.clear();
    g_fuzzPort = 41000;
    g_fuzzPortSteps = (data[0] & 1) == 0;
    ResetNetPlayerTable();
    NetResetTransport(false);
    ResetRemoteAdmin();
    ResetAdminCommands();
    SeedSessionRandom(3);
    SetAdminPassword("fuzz");
    NetSetAmHost(true);
    SetDedicated(true);
    SetPlayerSlotInUse(0, true);
    SetNetPlayerName(0, "tst_trooper");
    NetSetSlotCount(1);
    if ((data[0] & 2) != 0) SetAdminConsoleLoggedIn(true);
    for (size_t at = 1; at < size;) {
        const size_t n = data[at++];
        const size_t take = n < size - at ? n : size - at;
        g_fuzzInbound.emplace_back(data + at, data + at + take);
        at += take;
    }
    for (int step = 0; step < 4; ++step) {
        s_micros += 500000;
        NetAdvanceClock(false);
        NetReceivePending();
        RemoteAdminProcessRequests();
        NetFlushSendQueues();
        if (std::strlen(GetAdminCaptureBuffer()) >= static_cast<size_t>(kAdminCaptureBytes)) std::abort();
    }
    g_fuzzInbound.clear();
    NetFreeReceivedPackets();
    SetAdminConsoleLoggedIn(false);
    SetPlayerSlotInUse(0, false);
    SetDedicated(false);
    NetSetAmHost(false);
    return 0;
}
