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

#include "Source/net/BitStream.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"

namespace {

std::deque<std::vector<uint8_t>> s_inbound;
uint16_t s_port = 40000;

int Receive(uint8_t* buffer, int capacity, NetAddress* sender) {
    if (s_inbound.empty()) return -1;
    const std::vector<uint8_t> d = std::move(s_inbound.front());
    s_inbound.pop_front();
    const int n = static_cast<int>(d.size()) < capacity ? static_cast<int>(d.size()) : capacity;
    std::memcpy(buffer, d.data(), static_cast<size_t>(n));
    *sender = NetAddress{};
    NetAddressSetIpPort(*sender, htonl(0x7F000001u), s_port++);
    return n;
}
int Send(const uint8_t*, int length, const NetAddress&) { return length; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        setenv("SK_NET_BROADCAST", "127.255.255.255", 1);
        NetSetConnectionType(0);
        NetSetSocketIo({Receive, Send});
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
        s_inbound.emplace_back(data + at, data + at + take);
        at += take;
    }
    if (!host && size > 9) {
        // A reply to the current search, so the reader gets past the nonce.
        std::vector<uint8_t> d = {1, 0, 0, 0, 1};
        const uint32_t nonce = GetSessionSearchNonce();
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(nonce >> (8 * i)));
        d.insert(d.end(), data + 1, data + size);
        s_inbound.push_back(d);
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
    s_inbound.clear();
    NetFreeReceivedPackets();
    return 0;
}
