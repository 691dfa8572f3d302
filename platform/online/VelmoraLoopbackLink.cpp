// An instance's end of the loopback channel: its socket, the greeting, the hub it may hold.
#include "platform/online/VelmoraLoopbackLinkLocal.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::local {

// Start binds the instance's own socket and tries to open the hub as well; SetUser sends the first
// greeting, and Poll repeats it until a welcome sets welcomed_. Start has to come before SetUser,
// because it runs Stop, which forgets the user. Outgoing messages go to servicePort_ even when the
// hub lives in this same object.
LoopbackLink::~LoopbackLink() { Stop(); }

bool LoopbackLink::Start(uint16_t servicePort) {
    Stop();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // Taken port: another instance holds the hub.
    if (hub_.Open(servicePort)) servicePort = hub_.Port();
    // If port 0 was asked for and the hub got 40001, Send aims at 40001; if the hub did not open,
    // the requested number stays.
    servicePort_ = servicePort;
    return true;
}

void LoopbackLink::Stop() {
    hub_.Close();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    servicePort_ = 0;
    user_ = 0;
    welcomed_ = false;
}

void LoopbackLink::SetUser(uint64_t id, const std::string& persona) {
    // Repeating the same user and persona keeps the welcome and sends no new greeting.
    if (id == user_ && persona == persona_) return;
    user_ = id;
    persona_ = persona;
    welcomed_ = false;
    nextGreeting_ = {};
    // At once, so that it reaches the hub ahead of the user's first request.
    if (user_ != 0) {
        Send(wire::Writer(wire::kHello).U64(user_).Text(persona_).Bytes());
        nextGreeting_ = std::chrono::steady_clock::now() + kGreetEvery;
    }
}

bool LoopbackLink::Send(const std::vector<uint8_t>& bytes) const {
    if (fd_ < 0 || servicePort_ == 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(servicePort_);
    return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
           static_cast<ssize_t>(bytes.size());
}

void LoopbackLink::Poll(const std::function<void(wire::Reader&)>& handler) {
    if (fd_ < 0) return;
    // The hub is served before this socket is read, so its answers can be picked up in the same
    // Poll.
    hub_.Serve();
    const auto now = std::chrono::steady_clock::now();
    if (user_ != 0 && !welcomed_ && now >= nextGreeting_) {
        Send(wire::Writer(wire::kHello).U64(user_).Text(persona_).Bytes());
        nextGreeting_ = now + kGreetEvery;
    }
    uint8_t buffer[wire::kMaxDatagram];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return;
        // Only the hub speaks to a link.
        if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK) || ntohs(from.sin_port) != servicePort_) continue;
        wire::Reader r(buffer, static_cast<size_t>(n));
        if (!r.Ok()) continue;
        if (r.GetKind() == wire::kWelcome) {
            // A cut-off welcome reads as id 0, which equals user_ when nobody is signed in, so Ok
            // is asked as well, after the read.
            if (r.U64() == user_ && r.Ok()) welcomed_ = true;
            continue;
        }
        // The reader points into buffer, which the next datagram overwrites, so a handler must
        // copy out what it keeps.
        handler(r);
    }
}

}  // namespace velmora::local
