// The loopback channel's sockets over POSIX UDP.
#include "platform/online/VelmoraLoopbackSocketLocal.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::local {
namespace {

// These helpers open, use and close UDP sockets tied to the loopback address; ports are in host
// order at their interface and are converted to network order only inside the socket address.
sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

}  // namespace

int OpenLoopbackSocket(uint16_t port, uint16_t* bound) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a = Loopback(port);
    socklen_t len = sizeof a;
    // getsockname must follow bind: for port 0 it reads back the port the system chose.
    // Non-blocking mode is what lets callers that receive in a loop reach the -1 that ends it.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    if (bound != nullptr) *bound = ntohs(a.sin_port);
    return fd;
}

bool SendLoopback(int fd, uint16_t port, const std::vector<uint8_t>& bytes) {
    if (fd < 0 || port == 0) return false;
    const sockaddr_in a = Loopback(port);
    return sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) ==
           static_cast<ssize_t>(bytes.size());
}

long ReceiveLoopback(int fd, uint8_t* buffer, size_t capacity, uint16_t* fromPort) {
    if (fd < 0) return -1;
    // A skipped datagram leads to another read, not to -1, which would make the caller stop with
    // messages still queued.
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(fd, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return -1;
        if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK) || from.sin_port == 0) continue;
        if (fromPort != nullptr) *fromPort = ntohs(from.sin_port);
        // A datagram longer than capacity is cut to it, so the count never exceeds the buffer; an
        // empty one returns 0, not -1.
        return static_cast<long>(n);
    }
}

void CloseLoopbackSocket(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace velmora::local
