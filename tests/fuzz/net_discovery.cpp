// Fuzz target: session discovery datagrams (types 0-3) as a host and as a
// searcher see them. Byte 0 picks the side; the rest is a list of datagrams,
// each a length byte and that many bytes (the first of them is the type),
// received on the game socket. The host answers queries and details
// requests, the searcher reads replies and details replies; nothing may crash
// and every session listed must have a private address.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "FuzzSocketIo.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        setenv("SK_NET_BROADCAST", "127.255.255.255", 1);
        NetSetConnectionType(0);
        NetSetSocketIo({FuzzReceive, FuzzSend});
        return true;
    }();
    (void)once;
    if (size == 0) return 0;
    const bool host = (data[0] & 1) != 0;
    NetResetTransport(false);
    static CNetFindGame* finder = nullptr;
    delete finder;
    finder = nullptr;
    SetAmHost(host);
    if (host) {
        StopSessionSearch(false);
        StartSessionHosting();
    } else {
        StopSessionHosting();
        finder = new CNetFindGame(0, nullptr);
    }
    for (size_t at = 1; at < size;) {
        const size_t n = data[at++];
        const size_t take = n < size - at ? n : size - at;
        g_fuzzInbound.emplace_back(data + at, data + at + take);
        at += take;
    }
    if (!host && size > 9) {
        // A reply to the current search, so the reader gets past the nonce.
        std::vector<uint8_t> d = {1, 0, 0, 0, 1};
        const uint32_t nonce = GetSessionSearchNonce();
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(nonce >> (8 * i)));
        d.insert(d.end(), data + 1, data + size);
        g_fuzzInbound.push_back(d);
    }
    NetReceivePending();
    if (host) {
        ServeSessionRequests();
    } else {
        PollSessionSearch();
        BitStream s;
        while (NetReceiveMessage(s, 3)) {
            s.BeginRead();
            SessionDetails d;
            ReadDetailsReply(s, &d);
            s.FreePackets();
            if (d.gameName[63] != 0 || d.sessionName[31] != 0 || d.missionName[31] != 0) std::abort();
        }
        for (int i = 0; const FinderEntry* e = finder->GetValidEntry(i); ++i)
            if (!IsPrivateIPv4(e->address.ip)) std::abort();
    }
    g_fuzzInbound.clear();
    NetFreeReceivedPackets();
    return 0;
}
