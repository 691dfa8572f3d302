/*
 * Moves datagrams between the network and NetPacket objects over two routes, plain UDP sockets or
 * the online SDK. Incoming data from either route lands in one shared buffer, and Dispatch copies
 * it into a packet of fitting size before NetOnDatagram gets it. Outgoing data goes through
 * NetSendDatagram, which picks the route by NetUsesDirectSockets. The game socket must be opened
 * before direct traffic can flow, unless replacement calls are set with NetSetSocketIo.
 * INVALID_SOCKET marks a closed socket throughout.
 */
#include "Source/net/NetSocket.h"

#include <cstdlib>
#include <cstring>

#include "Source/net/NetPacket.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "base/Log.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraSdk.h"
#include "platform/net/Winsock.h"

namespace {

SOCKET s_game = INVALID_SOCKET;
SOCKET s_broadcast = INVALID_SOCKET;
SOCKET s_listen = INVALID_SOCKET;
uint16_t s_gamePort = 0;
uint16_t s_basePort = kNetDefaultBasePort;
// Overwritten by each receive, so its content holds only until the next one. It is larger than the
// biggest accepted datagram, which lets Dispatch see an oversized one's real length and drop it.
uint8_t s_buffer[2048];
NetSocketIo s_io;

constexpr int kSocketPollLimit = 80;
constexpr int kDiscoveryPollLimit = 64;
constexpr int kSdkPollLimit = 80;
constexpr int kSdkHostPollLimit = 64;

// Returns -1 for a closed socket, an empty queue and an error alike; callers treat each as the end
// of the drain. An empty datagram returns 0 and does not end it.
int ReceiveFrom(SOCKET s, uint8_t* buffer, int capacity, NetAddress* sender) {
    if (s == s_game && s_io.receive != nullptr) return s_io.receive(buffer, capacity, sender);
    if (s == INVALID_SOCKET) return -1;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = recvfrom(s, buffer, static_cast<size_t>(capacity), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) {
        (void)WSAGetLastError();
        return -1;
    }
    *sender = NetAddress{};
    // The raw sockaddr_in is stored as it stands; NetSendDatagram copies it back out the same way
    // to reply.
    std::memcpy(sender->socketAddress, &from, sizeof from);
    return static_cast<int>(n);
}

// Copies one datagram into a packet by its first byte and dispatches it.
void Dispatch(const uint8_t* bytes, int length, const NetAddress& sender, bool gameOffsetAlways) {
    // Must come before the first byte is read: an empty datagram leaves the previous one's byte in
    // the buffer.
    if (length <= 0) return;
    const bool game = gameOffsetAlways || bytes[0] < 30;
    const int offset = game ? NetPacket::kReceivedGameOffset : 0;
    // Game datagrams above 1009 bytes and others above 1012 are dropped.
    if (length > NetPacket::kLargeCapacity - offset) return;
    // The offset counts against the capacity too, so a game datagram has to be that much shorter
    // to fit a small packet.
    const bool small = length <= NetPacket::kSmallCapacity - offset;
    NetPacket* p = AllocNetPacket(small);
    if (p == nullptr) return;
    if (!p->PlaceReceived(bytes, length, offset)) {
        // A packet that was not filled still belongs to this function; after NetOnDatagram it no
        // longer does.
        FreeNetPacket(p);
        return;
    }
    NetOnDatagram(p, sender);
}

void DrainSocket(SOCKET s, int limit, bool gameOffsetAlways, int capacity) {
    NetAddress sender;
    int calls = 0;
    for (; calls < limit; ++calls) {
        const int n = ReceiveFrom(s, s_buffer, capacity, &sender);
        if (n < 0) return;
        Dispatch(s_buffer, n, sender, gameOffsetAlways);
    }
    // A flood: whatever still waits is read and discarded.
    while (ReceiveFrom(s, s_buffer, capacity, &sender) >= 0) {
    }
}

SOCKET OpenUdp() {
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    // Folds every negative result into INVALID_SOCKET, the one value the other functions test for.
    return s < 0 ? INVALID_SOCKET : s;
}

// Resets the caller's handle as well, so closing twice does nothing the second time.
void CloseSocket(SOCKET& s) {
    if (s != INVALID_SOCKET) closesocket(s);
    s = INVALID_SOCKET;
}

}  // namespace

void NetSetSocketIo(const NetSocketIo& io) { s_io = io; }

void NetStartup() {
    WSADATA data;
    WSAStartup(0x0202, &data);
}

// Returns the bound port in host byte order, or 0 on failure. Any earlier game socket is closed
// first, so a failed call leaves none open.
uint16_t OpenGameSocket(bool isHost) {
    CloseGameSocket();
    const SOCKET s = OpenUdp();
    if (s == INVALID_SOCKET) {
        SK_LOG(LOG_WARNING, "network: no game socket (error %d)", WSAGetLastError());
        return 0;
    }
    int receive = kNetReceiveBufferBytes;
    int send = kNetSendBufferBytes;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receive, sizeof receive);
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &send, sizeof send);
    u_long on = 1;
    // Without this, DrainSocket would hang in recvfrom once the last waiting datagram was read.
    ioctlsocket(s, FIONBIO, &on);
    // With base 3658 a host starts at 3658 and a client at 3659, so one of each on the same
    // machine begin on different ports.
    const int base = s_basePort + (isHost ? 0 : 1);
    // The upper bound keeps the port from wrapping in the 16-bit cast: from 65500 only 36 ports
    // are tried, up to 65535.
    for (int i = 0; i < kNetBindAttempts && base + i <= 65535; ++i) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        at.sin_port = htons(static_cast<uint16_t>(base + i));
        if (bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
            // The handle is published only once bound; until then it stays local and the failure
            // path closes it.
            s_game = s;
            s_gamePort = static_cast<uint16_t>(base + i);
            if (i > 0) SK_LOG(LOG_INFORM, "network: port %d taken, game socket on port %d", base, s_gamePort);
            return s_gamePort;
        }
        (void)WSAGetLastError();
    }
    SK_LOG(LOG_WARNING, "network: no free port in %d..%d, no game socket", base, base + kNetBindAttempts - 1);
    closesocket(s);
    return 0;
}

void CloseGameSocket() {
    CloseSocket(s_game);
    s_gamePort = 0;
}

bool IsGameSocketOpen() { return s_game != INVALID_SOCKET; }

// Also 0 when the system refuses the query, so 0 alone does not prove the socket is closed.
int NetGetGameSocketBufferBytes(bool receive) {
    if (s_game == INVALID_SOCKET) return 0;
    int bytes = 0;
    socklen_t length = sizeof bytes;
    if (getsockopt(s_game, SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, &bytes, &length) != 0) return 0;
    return bytes;
}

void OpenLanDiscoverySockets() {
    CloseLanDiscoverySockets();
    s_broadcast = OpenUdp();
    if (s_broadcast != INVALID_SOCKET) {
        int on = 1;
        // The system refuses sends to a broadcast address without this option, so it is set before
        // connect.
        setsockopt(s_broadcast, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = NetGetBroadcastAddress();
        to.sin_port = htons(NetGetDiscoveryPort());
        // Fixes the destination, which is why NetSendDatagram can use send without an address for
        // broadcasts.
        connect(s_broadcast, reinterpret_cast<sockaddr*>(&to), sizeof to);   // failure tolerated
    }
    s_listen = OpenUdp();
    if (s_listen != INVALID_SOCKET) {
        int on = 1;
        // Has to precede bind to have effect; it lets several processes listen on the discovery
        // port.
        setsockopt(s_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        at.sin_port = htons(NetGetDiscoveryPort());
        bind(s_listen, reinterpret_cast<sockaddr*>(&at), sizeof at);   // failure tolerated
        u_long nb = 1;
        ioctlsocket(s_listen, FIONBIO, &nb);
    }
}

uint16_t NetGetDiscoveryPort() {
    const char* text = std::getenv("SK_NET_DISCOVERY_PORT");
    if (text == nullptr || text[0] == 0) return kNetDiscoveryPort;
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    // The whole text must be a number: "3700" is taken, while "3700x" stops at the x and falls
    // back to the default.
    if (*end == 0 && port >= 1 && port <= 65535) return static_cast<uint16_t>(port);
    // The environment is read on every call, so the flag limits the warning to once per process.
    static bool warned = false;
    if (!warned) SK_LOG(LOG_WARNING, "network: SK_NET_DISCOVERY_PORT \"%.16s\" is no port, discovery on %d", text,
                        kNetDiscoveryPort);
    warned = true;
    return kNetDiscoveryPort;
}

uint32_t NetGetBroadcastAddress() {
    in_addr a{};
    const char* text = std::getenv("SK_NET_BROADCAST");
    if (text != nullptr && inet_pton(AF_INET, text, &a) == 1) return a.s_addr;
    return htonl(INADDR_BROADCAST);
}

void CloseLanDiscoverySockets() {
    CloseSocket(s_broadcast);
    CloseSocket(s_listen);
}

// Returns the bytes sent, -1 when the datagram could not go out, or 0 when the online service is
// not initialised.
int NetSendDatagram(int peer, const uint8_t* bytes, int length) {
    if (bytes == nullptr || length <= 0) return -1;
    if (NetUsesDirectSockets()) {
        if (peer == kNetBroadcastPeer) {
            if (s_broadcast == INVALID_SOCKET) return -1;
            return static_cast<int>(send(s_broadcast, bytes, static_cast<size_t>(length), 0));
        }
        const NetAddress* to = NetGetPeerAddress(peer);
        if (to == nullptr) return -1;
        // The replacement send is tried before the socket check, so it works with no game socket
        // open.
        if (s_io.send != nullptr) return s_io.send(bytes, length, *to);
        if (s_game == INVALID_SOCKET) return -1;
        sockaddr_in at;
        std::memcpy(&at, to->socketAddress, sizeof at);
        const ssize_t n = sendto(s_game, bytes, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(&at), sizeof at);
        if (n < 0) (void)WSAGetLastError();
        return static_cast<int>(n);
    }
    if (!tz::isInitialized()) return 0;
    // The SDK route needs a lobby and a single peer, so numbers above the host's are refused.
    if (peer > kNetHostPeer || GetCurrentLobbyId() == 0) return -1;
    tz::OnlineHeapScope heap;
    velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance();
    const NetAddress* to = NetGetPeerAddress(peer);
    if (v == nullptr || to == nullptr) return -1;
    // The SDK reports only success or failure; success is turned into the full length to match the
    // socket route.
    return v->GetNetworking()->SendPacket(to->onlineId, bytes, static_cast<uint32_t>(length), 2, 0) ? length : -1;
}

int NetSendVoiceDatagram(int peer, const uint8_t* bytes, int length) { return NetSendDatagram(peer, bytes, length); }

void NetPollSocket() {
    DrainSocket(s_game, kSocketPollLimit, false, static_cast<int>(sizeof s_buffer));
    // Discovery datagrams always get the game offset, whatever their first byte, and 1009 bytes is
    // the most Dispatch accepts with it.
    if (s_broadcast != INVALID_SOCKET) DrainSocket(s_listen, kDiscoveryPollLimit, true, 1009);
}

namespace {

void DrainSdk(velmora::api::INetworking* net, int limit, bool gameOffsetAlways, uint32_t capacity) {
    uint32_t size = 0;
    int counted = 0;
    while (net->IsPacketAvailable(&size, 0)) {
        ++counted;
        // Packets past the limit or too big for the buffer are popped unread. Leaving one queued
        // would keep IsPacketAvailable true and the loop running.
        if (counted >= limit || size > sizeof s_buffer) {
            net->PopPacket(0);
            continue;
        }
        uint32_t got = 0;
        velmora::api::VelmoraID sender = 0;
        if (!net->ReadPacket(s_buffer, capacity, &got, &sender, 0)) {
            net->PopPacket(0);
            continue;
        }
        NetAddress from{};
        // Senders on this route are known by online ID alone; the socket address stays at its
        // default.
        from.onlineId = sender;
        Dispatch(s_buffer, static_cast<int>(got), from, gameOffsetAlways);
    }
}

}  // namespace

void NetPollSdkPackets() {
    tz::OnlineHeapScope heap;
    velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance();
    if (v == nullptr) return;
    DrainSdk(v->GetNetworking(), kSdkPollLimit, false, sizeof s_buffer);
    // The host channel is polled only on a machine that takes part in the network game, with the
    // same offset and size as LAN discovery.
    if (IsNetParticipant()) DrainSdk(v->GetHostNetworking(), kSdkHostPollLimit, true, 1009);
}

uint16_t NetGetGamePort() { return s_gamePort; }
// Changes only the recorded number, not the socket's binding; opening or closing the game socket
// overwrites it.
void NetSetGamePort(uint16_t port) { s_gamePort = port; }
uint16_t NetGetBasePort() { return s_basePort; }
// Takes effect at the next OpenGameSocket; a socket already open keeps its port.
void NetSetBasePort(uint16_t port) { s_basePort = port; }
