// An instance's end of the loopback channel: its socket, the greeting, the hub it may hold.
#include "platform/online/VelmoraLoopbackLinkLocal.h"

#include "platform/online/VelmoraLoopbackSocketLocal.h"

namespace velmora::local {

LoopbackLink::~LoopbackLink() { Stop(); }

bool LoopbackLink::Start(uint16_t servicePort) {
    Stop();
    fd_ = OpenLoopbackSocket(0, nullptr);
    if (fd_ < 0) return false;
    // Taken port: another instance holds the hub.
    if (hub_.Open(servicePort)) servicePort = hub_.Port();
    servicePort_ = servicePort;
    return true;
}

void LoopbackLink::Stop() {
    hub_.Close();
    CloseLoopbackSocket(fd_);
    fd_ = -1;
    servicePort_ = 0;
    user_ = 0;
    welcomed_ = false;
}

void LoopbackLink::SetUser(uint64_t id, const std::string& persona) {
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

bool LoopbackLink::Send(const std::vector<uint8_t>& bytes) const { return SendLoopback(fd_, servicePort_, bytes); }

void LoopbackLink::Poll(const std::function<void(wire::Reader&)>& handler) {
    if (fd_ < 0) return;
    hub_.Serve();
    const auto now = std::chrono::steady_clock::now();
    if (user_ != 0 && !welcomed_ && now >= nextGreeting_) {
        Send(wire::Writer(wire::kHello).U64(user_).Text(persona_).Bytes());
        nextGreeting_ = now + kGreetEvery;
    }
    uint8_t buffer[wire::kMaxDatagram];
    uint16_t fromPort = 0;
    for (long n; (n = ReceiveLoopback(fd_, buffer, sizeof buffer, &fromPort)) >= 0;) {
        // Only the hub speaks to a link.
        if (fromPort != servicePort_) continue;
        wire::Reader r(buffer, static_cast<size_t>(n));
        if (!r.Ok()) continue;
        if (r.GetKind() == wire::kWelcome) {
            if (r.U64() == user_ && r.Ok()) welcomed_ = true;
            continue;
        }
        handler(r);
    }
}

}  // namespace velmora::local
