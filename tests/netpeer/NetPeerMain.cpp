// Two processes on loopback: "net_peer host" opens the game socket, prints its
// port, and checks what a client sends; "net_peer client PORT" sends it. Each
// side gives up after a few seconds, so a lost datagram fails instead of hanging.
//   host:   a 2,500-byte join request (type 4) arrives once under temporary
//           peer 69, byte-exact; the sender is bound to slot 1 and told so
//           (type 5); then its client update (type 11) is taken and the same
//           type from another socket is dropped.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "platform/net/Winsock.h"

namespace {

constexpr int kJoinBytes = 2500;

uint8_t Pattern(int i) { return static_cast<uint8_t>(i * 31 + 7); }

bool WaitFor(BitStream& s, int type, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        NetPump();
        if (NetReceiveMessage(s, type)) return true;
        usleep(2000);
    }
    return false;
}

void Setup(bool host) {
    NetSetConnectionType(0);
    NetResetTransport(false);
    NetSetAmHost(host);
    NetSetLocalSlot(0, host ? 0 : 1);
    NetSetLocalSlot(1, -1);
    NetSetSlotCount(2);
}

int Host() {
    Setup(true);
    NetSetBasePort(static_cast<uint16_t>(20000 + getpid() % 20000));
    const uint16_t port = OpenGameSocket(true);
    if (port == 0) return 2;
    std::printf("port %d\n", port);
    std::fflush(stdout);

    BitStream s;
    if (!WaitFor(s, 4, 10.0)) {
        std::printf("no join request\n");
        return 1;
    }
    NetPacket* first = s.Front();
    const int peer = first->peer_;
    uint8_t bytes[kJoinBytes];
    s.BeginRead();
    const int got = s.ReadBytes(bytes, kJoinBytes);
    bool exact = got == kJoinBytes;
    for (int i = 0; i < kJoinBytes && exact; ++i) exact = bytes[i] == Pattern(i);
    std::printf("type 4 from peer %d, %d bytes, %s\n", peer, got, exact ? "byte-exact" : "corrupt");
    s.FreePackets();
    if (peer != 69 || !exact) return 1;
    if (WaitFor(s, 4, 0.3)) {
        std::printf("join request arrived twice\n");
        return 1;
    }

    NetSetPeerAddress(1, *NetGetPeerAddress(69));
    s.BeginWrite();
    s.WriteBits(1, 1);
    s.EndWrite();
    NetSendMessage(1, 5, s);

    int taken = 0;
    int fromSlot1 = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end && taken < 2) {
        NetPump();
        while (NetReceiveMessage(s, 11)) {
            ++taken;
            if (s.Front()->peer_ == 1) ++fromSlot1;
            s.FreePackets();
        }
        usleep(2000);
    }
    std::printf("type 11 taken %d, from slot 1 %d\n", taken, fromSlot1);
    CloseGameSocket();
    return taken == 1 && fromSlot1 == 1 ? 0 : 1;
}

int Client(uint16_t hostPort) {
    Setup(false);
    if (OpenGameSocket(false) == 0) return 2;
    NetAddress host{};
    NetAddressSetIpPort(host, htonl(INADDR_LOOPBACK), hostPort);
    NetSetPeerAddress(64, host);

    BitStream s;
    uint8_t bytes[kJoinBytes];
    for (int i = 0; i < kJoinBytes; ++i) bytes[i] = Pattern(i);
    s.BeginWrite();
    s.WriteBytes(bytes, kJoinBytes);
    s.EndWrite();
    NetSendMessage(64, 4, s);
    if (!WaitFor(s, 5, 10.0)) {
        std::printf("no answer from the host\n");
        return 1;
    }
    s.FreePackets();

    // The same type from a socket the host does not know.
    const SOCKET stranger = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const uint8_t datagram[] = {11, 0, 0, 0, 1, 1, 2, 3, 4};
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(hostPort);
    sendto(stranger, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    closesocket(stranger);

    s.BeginWrite();
    s.WriteBits(0xC0FFEE, 24);
    s.EndWrite();
    NetSendMessage(64, 11, s);
    usleep(100000);
    CloseGameSocket();
    std::printf("client done\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "host") == 0) return Host();
    if (argc >= 3 && std::strcmp(argv[1], "client") == 0) return Client(static_cast<uint16_t>(std::atoi(argv[2])));
    std::fprintf(stderr, "usage: %s host | client PORT\n", argv[0]);
    return 2;
}
