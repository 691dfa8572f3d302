// Datagrams through the transport against a bare socket: a forked echo peer on
// 127.0.0.1 sends back every datagram; one side sends a message and waits for
// its echo through NetSendMessage/NetReceiveMessage, the other through plain
// sendto/recvfrom, at 100 and 1,000 bytes. Prints bare time / transport time.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Source/net/BitStream.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "platform/net/Winsock.h"
#include "bench/BenchmarkTimes.h"

namespace {

uint16_t s_echoPort = 0;
pid_t s_echo = -1;

// The echo peer: a bounded life, so a killed parent never leaves it behind.
void StartEcho() {
    // Created and bound before the fork, so the child inherits the socket and the parent learns
    // the port. A datagram sent before the child first runs waits in the socket's buffer.
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t len = sizeof at;
    getsockname(s, reinterpret_cast<sockaddr*>(&at), &len);
    s_echoPort = ntohs(at.sin_port);
    s_echo = fork();
    if (s_echo == 0) {
        alarm(300);
        uint8_t buffer[2048];
        for (;;) {
            sockaddr_in from{};
            socklen_t fl = sizeof from;
            const ssize_t n = recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fl);
            if (n > 0) sendto(s, buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), fl);
        }
    }
    // Only the parent gets here, as the child's loop has no exit. Closing this copy leaves the
    // child's open.
    closesocket(s);
}

void StopEcho() {
    // A failed fork leaves -1, and kill with -1 would signal every process the user may signal.
    if (s_echo > 0) {
        kill(s_echo, SIGKILL);
        waitpid(s_echo, nullptr, 0);
    }
}

void BM_TransportEcho(benchmark::State& state) {
    const int bytes = static_cast<int>(state.range(0));
    NetSetConnectionType(0);
    NetResetTransport(false);
    NetSetLocalSlot(0, 0);
    NetSetLocalSlot(1, -1);
    NetSetSlotCount(4);
    // Ports 30000 to 49999, spread by process id so that two runs at once rarely meet: id 54321
    // gives 30000 + 14321 = 44321.
    NetSetBasePort(static_cast<uint16_t>(30000 + getpid() % 20000));
    OpenGameSocket(true);
    NetAddress echo{};
    NetAddressSetIpPort(echo, htonl(INADDR_LOOPBACK), s_echoPort);
    NetSetPeerAddress(3, echo);
    // Five bytes are left for the datagram header, so size 100 means a payload of 95 bytes and the
    // same datagram length as in the bare test.
    std::string payload(static_cast<size_t>(bytes - 5), 'x');
    BitStream out, in;
    out.SetSmallPackets(bytes <= 100);
    for (auto _ : state) {
        out.BeginWrite();
        out.WriteBytes(payload.data(), static_cast<int>(payload.size()));
        out.EndWrite();
        // The peer returns the bytes unchanged, so the echo carries type 11 as well. One message
        // is under way at a time, which makes an iteration one round trip.
        NetSendMessage(3, 11, out);
        while (!NetReceiveMessage(in, 11)) NetPump();
        benchmark::DoNotOptimize(in.Front());
        in.FreePackets();
    }
    CloseGameSocket();
}

void BM_BareEcho(benchmark::State& state) {
    const int bytes = static_cast<int>(state.range(0));
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    // Non-blocking, so the receive loop below spins on -1 until the echo arrives, much as the
    // transport's loop polls.
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(s_echoPort);
    uint8_t buffer[2048] = {11, 0, 0, 0, 1};
    for (auto _ : state) {
        sendto(s, buffer, static_cast<size_t>(bytes), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ssize_t n;
        while ((n = recvfrom(s, buffer, sizeof buffer, 0, nullptr, nullptr)) < 0) {
        }
        benchmark::DoNotOptimize(n);
    }
    closesocket(s);
}

// Wall time, because the wait for another process counts here and CPU time would not show it. It
// also adds "/real_time" to the names main looks up.
BENCHMARK(BM_TransportEcho)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareEcho)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    StartEcho();
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    StopEcho();
    for (const char* size : {"100", "1000"}) {
        const double bare = times.Of(std::string("BM_BareEcho/") + size + "/real_time");
        const double net = times.Of(std::string("BM_TransportEcho/") + size + "/real_time");
        // Bare time is on top, so higher is better: 0.5 means the transport takes twice as long as
        // the bare socket.
        if (bare > 0 && net > 0)
            std::printf("bare echo / transport echo, %s bytes: %.3f (aim at least 0.5)\n", size, bare / net);
    }
    return 0;
}
