// The lobbies of the local online service: created, listed, described by
// their data, joined and left by users. It answers the service requests of
// the loopback channel (messages whose receiver is 0) with the messages that
// go back to the users they name: the hub runs it for every instance, an
// instance without the channel runs its own.
//
//   LobbyService lobbies;
//   lobbies.Handle(request, [](uint64_t to, const std::vector<uint8_t>& m) { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/online/VelmoraLoopbackWireLocal.h"

namespace velmora::local {

class LobbyService {
public:
    using Reply = std::function<void(uint64_t to, const std::vector<uint8_t>& message)>;

    // A request read past its kind (the receiver, 0, is read too): its answers go through reply.
    void Handle(wire::Reader& request, const Reply& reply);
    size_t LobbyCount() const { return lobbies_.size(); }
    // 0 when no such lobby lives.
    uint64_t OwnerOf(uint64_t lobby) const;
    bool IsMember(uint64_t lobby, uint64_t user) const;
    // Some lobby holds both users.
    bool ShareALobby(uint64_t a, uint64_t b) const;
    void Clear();

    static constexpr size_t kMaxLobbies = 256;
    static constexpr size_t kMaxEntries = 64;

private:
    struct Lobby {
        uint64_t owner = 0;
        uint32_t limit = 0;
        bool joinable = false;
        std::vector<uint64_t> members;
        std::vector<std::pair<std::string, std::string>> data;
    };
    void Leave(uint64_t lobby, uint64_t user, const Reply& reply);

    std::map<uint64_t, Lobby> lobbies_;
    uint64_t nextLobby_ = 0x0001000000000001ull;
};

}  // namespace velmora::local
