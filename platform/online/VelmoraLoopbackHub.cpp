// The loopback channel's hub: greetings register users, messages go on to the user they name.
#include "platform/online/VelmoraLoopbackHubLocal.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/online/VelmoraLoopbackWireLocal.h"

namespace velmora::local {

LoopbackHub::~LoopbackHub() { Close(); }

bool LoopbackHub::Open(uint16_t port) {
    Close();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    port_ = ntohs(a.sin_port);
    return true;
}

void LoopbackHub::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    port_ = 0;
    users_.clear();
    held_.clear();
    lobbies_.Clear();
}

void LoopbackHub::SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

void LoopbackHub::Deliver(uint64_t to, const std::vector<uint8_t>& bytes) {
    auto it = users_.find(to);
    if (it != users_.end()) {
        SendTo(it->second, bytes);
        return;
    }
    if (held_.size() >= kMaxHeld) held_.pop_front();
    held_.emplace_back(to, bytes);
}

void LoopbackHub::Serve() {
    if (fd_ < 0) return;
    uint8_t buffer[wire::kMaxDatagram];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return;
        // Only this machine's instances take part.
        if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK) || from.sin_port == 0) continue;
        wire::Reader r(buffer, static_cast<size_t>(n));
        if (!r.Ok()) continue;
        if (r.GetKind() == wire::kHello) {
            const uint64_t id = r.U64();
            r.Text();
            if (!r.Ok() || id == 0) continue;
            users_[id] = ntohs(from.sin_port);
            SendTo(users_[id], wire::Writer(wire::kWelcome).U64(id).Bytes());
            for (auto h = held_.begin(); h != held_.end();) {
                if (h->first == id) {
                    SendTo(users_[id], h->second);
                    h = held_.erase(h);
                } else {
                    ++h;
                }
            }
            continue;
        }
        const uint64_t to = r.U64();
        wire::Reader peek = r;
        const uint64_t senderId = peek.U64();
        auto known = users_.find(senderId);
        if (!peek.Ok() || known == users_.end() || known->second != ntohs(from.sin_port)) continue;
        if (to == 0)
            lobbies_.Handle(r, [this](uint64_t user, const std::vector<uint8_t>& m) { Deliver(user, m); });
        else
            Deliver(to, std::vector<uint8_t>(buffer, buffer + n));
    }
}

}  // namespace velmora::local
