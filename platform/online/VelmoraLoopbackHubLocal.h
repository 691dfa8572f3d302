// The hub of the local online service's loopback channel: a UDP socket on
// 127.0.0.1 that learns where each signed-in user's instance listens (from
// its greeting), passes every message on to the user it names (holding a few
// for a user not yet greeted) and answers the lobby requests. A message is
// taken only from the port its sender greeted from. Peer-to-peer packets go
// to a lobby's owner from its members, or to a user who shares a lobby with
// the sender; they are never held. It serves inside the ProcessData of the
// instance that opened it.
//
//   LoopbackHub hub; if (hub.Open(port)) ... each ProcessData: hub.Serve();
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/online/VelmoraLobbyServiceLocal.h"
#include "platform/online/VelmoraLoopbackWireLocal.h"

namespace velmora::local {

class LoopbackHub {
public:
    LoopbackHub() = default;
    ~LoopbackHub();
    LoopbackHub(const LoopbackHub&) = delete;
    LoopbackHub& operator=(const LoopbackHub&) = delete;

    // Port 0 takes a free one. False when the port is taken.
    bool Open(uint16_t port);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    uint16_t Port() const { return port_; }
    void Serve();

private:
    void Deliver(uint64_t to, const std::vector<uint8_t>& bytes);
    // Where a packet or probe from `from` to `to` goes: the user, its port,
    // whether it went to a lobby's owner; false when the route is not allowed.
    bool Route(uint64_t to, uint64_t from, uint64_t* user, uint16_t* port, bool* toLobby) const;
    // A packet or probe read past its receiver: sent on, or dropped.
    void RoutePacket(uint64_t to, wire::Reader& r) const;
    void RouteProbe(uint8_t kind, uint64_t to, wire::Reader& r) const;
    void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const;

    static constexpr size_t kMaxHeld = 64;
    int fd_ = -1;
    uint16_t port_ = 0;
    // User id -> the loopback port its instance listens on.
    std::map<uint64_t, uint16_t> users_;
    std::deque<std::pair<uint64_t, std::vector<uint8_t>>> held_;
    LobbyService lobbies_;
};

}  // namespace velmora::local
