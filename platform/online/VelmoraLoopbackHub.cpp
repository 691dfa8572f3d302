// The loopback channel's hub: greetings register users, messages go on to the user they name.
#include "platform/online/VelmoraLoopbackHubLocal.h"

#include "platform/online/VelmoraLoopbackSocketLocal.h"
#include "platform/online/VelmoraLoopbackWireLocal.h"

namespace velmora::local {

// Serve drains the hub's socket and sorts each datagram. A greeting files the sender's port in
// users_, is answered, and releases what was held for that user. Any other message must come from
// the port filed for its sender, and then goes to peer routing, the lobby service or Deliver.
// Lobby answers also leave through Deliver, so they too can be held. Everything uses the one fd_,
// so Serve does nothing until Open has succeeded.
LoopbackHub::~LoopbackHub() { Close(); }

bool LoopbackHub::Open(uint16_t port) {
    // Closing first drops users, held messages and lobbies, so a reopened hub starts empty, and
    // port_ stays 0 if the open fails.
    Close();
    fd_ = OpenLoopbackSocket(port, &port_);
    return fd_ >= 0;
}

void LoopbackHub::Close() {
    CloseLoopbackSocket(fd_);
    fd_ = -1;
    port_ = 0;
    users_.clear();
    held_.clear();
    lobbies_.Clear();
}

void LoopbackHub::SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const { SendLoopback(fd_, port, bytes); }

void LoopbackHub::Deliver(uint64_t to, const std::vector<uint8_t>& bytes) {
    auto it = users_.find(to);
    if (it != users_.end()) {
        SendTo(it->second, bytes);
        return;
    }
    // The cap counts messages for all absent users together: with 64 held, the next one pushes out
    // the oldest, whoever it was for.
    if (held_.size() >= kMaxHeld) held_.pop_front();
    held_.emplace_back(to, bytes);
}

bool LoopbackHub::Route(uint64_t to, uint64_t from, uint64_t* user, uint16_t* port, bool* toLobby) const {
    if (to == from) return false;
    *user = to;
    *toLobby = false;
    // An owner of 0 means `to` is handled as a user id, and that user must share a lobby with the
    // sender.
    if (const uint64_t owner = lobbies_.OwnerOf(to); owner != 0) {
        if (owner == from || !lobbies_.IsMember(to, from)) return false;
        *user = owner;
        *toLobby = true;
    } else if (!lobbies_.ShareALobby(from, to)) {
        return false;
    }
    auto it = users_.find(*user);
    if (it == users_.end()) return false;
    *port = it->second;
    return true;
}

void LoopbackHub::RoutePacket(uint64_t to, wire::Reader& r) const {
    const uint64_t from = r.U64();
    r.U8();   // the side is the hub's to set
    const uint8_t channel = r.U8();
    const std::vector<uint8_t> bytes = r.Block();
    uint64_t user = 0;
    uint16_t port = 0;
    bool toLobby = false;
    // A failed reader stays failed and yields zeros, so one check after the last field covers them
    // all.
    if (!r.Ok() || !Route(to, from, &user, &port, &toLobby)) return;
    SendTo(port, wire::Writer(wire::kPacket)
                     .U64(user)
                     .U64(from)
                     .U8(toLobby ? 1 : 0)
                     .U8(channel)
                     .Block(bytes.data(), bytes.size())
                     .Bytes());
}

void LoopbackHub::RouteProbe(uint8_t kind, uint64_t to, wire::Reader& r) const {
    const uint64_t from = r.U64();
    const uint64_t stamp = r.U64();
    uint64_t target = r.U64();
    uint64_t user = 0;
    uint16_t port = 0;
    bool toLobby = false;
    if (!r.Ok() || !Route(to, from, &user, &port, &toLobby)) return;
    // User 5 pinging lobby 90, owned by 7, reaches 7 with target 90; a pong keeps the target its
    // sender wrote.
    if (kind == wire::kPing) target = to;
    SendTo(port, wire::Writer(static_cast<wire::Kind>(kind)).U64(user).U64(from).U64(stamp).U64(target).Bytes());
}

void LoopbackHub::Serve() {
    if (fd_ < 0) return;
    uint8_t buffer[wire::kMaxDatagram];
    uint16_t fromPort = 0;
    for (long n; (n = ReceiveLoopback(fd_, buffer, sizeof buffer, &fromPort)) >= 0;) {
        wire::Reader r(buffer, static_cast<size_t>(n));
        if (!r.Ok()) continue;
        if (r.GetKind() == wire::kHello) {
            const uint64_t id = r.U64();
            r.Text();
            if (!r.Ok() || id == 0) continue;
            users_[id] = fromPort;
            SendTo(users_[id], wire::Writer(wire::kWelcome).U64(id).Bytes());
            // Held messages go out oldest first, after the welcome: with messages for 7, 9 and 7
            // waiting, a greeting from 7 sends the first and third and leaves the second.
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
        // The copy reads the sender while r stays just past the receiver, where RoutePacket and
        // RouteProbe start reading.
        wire::Reader peek = r;
        const uint64_t senderId = peek.U64();
        auto known = users_.find(senderId);
        if (!peek.Ok() || known == users_.end() || known->second != fromPort) continue;
        if (r.GetKind() == wire::kPacket)
            RoutePacket(to, r);
        else if (r.GetKind() == wire::kPing || r.GetKind() == wire::kPong)
            RouteProbe(r.GetKind(), to, r);
        else if (to == 0)
            lobbies_.Handle(r, [this](uint64_t user, const std::vector<uint8_t>& m) { Deliver(user, m); });
        else
            Deliver(to, std::vector<uint8_t>(buffer, buffer + n));
    }
}

}  // namespace velmora::local
