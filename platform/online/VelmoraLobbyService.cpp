// The local online service's lobbies and their requests.
#include "platform/online/VelmoraLobbyServiceLocal.h"

#include <algorithm>

namespace velmora::local {
namespace {

constexpr size_t kMaxText = 511;
constexpr size_t kMaxFilters = 8;

// Limits a text to kMaxText bytes, dropping the rest.
std::string Cut(std::string t) {
    if (t.size() > kMaxText) t.resize(kMaxText);
    return t;
}

}  // namespace

// nextLobby_ runs on, so ids from before a Clear are not handed out again.
void LobbyService::Clear() {
    lobbies_.clear();
}

uint64_t LobbyService::OwnerOf(uint64_t lobby) const {
    auto it = lobbies_.find(lobby);
    return it == lobbies_.end() ? 0 : it->second.owner;
}

bool LobbyService::IsMember(uint64_t lobby, uint64_t user) const {
    auto it = lobbies_.find(lobby);
    if (it == lobbies_.end()) return false;
    const std::vector<uint64_t>& m = it->second.members;
    return std::find(m.begin(), m.end(), user) != m.end();
}

// A user counts as sharing with itself when a and b are equal and it is in some lobby.
bool LobbyService::ShareALobby(uint64_t a, uint64_t b) const {
    for (const auto& [id, l] : lobbies_) {
        const bool hasA = std::find(l.members.begin(), l.members.end(), a) != l.members.end();
        if (hasA && std::find(l.members.begin(), l.members.end(), b) != l.members.end()) return true;
    }
    return false;
}

// Does nothing for an unknown lobby or a user who is not in it. Otherwise the leaver gets a reply,
// an emptied lobby is removed, and a departed owner is replaced.
void LobbyService::Leave(uint64_t lobby, uint64_t user, const Reply& reply) {
    auto it = lobbies_.find(lobby);
    if (it == lobbies_.end()) return;
    Lobby& l = it->second;
    auto m = std::find(l.members.begin(), l.members.end(), user);
    if (m == l.members.end()) return;
    l.members.erase(m);
    reply(user, wire::Writer(wire::kLobbyLeft).U64(user).U64(lobby).U64(0).Bytes());
    if (l.members.empty()) {
        lobbies_.erase(it);
        return;
    }
    if (l.owner != user) return;
    // Members are kept in joining order, so the longest-standing one takes over: if A owns [A, B,
    // C] and leaves, B becomes owner and both B and C are told.
    l.owner = l.members.front();
    for (uint64_t member : l.members)
        reply(member, wire::Writer(wire::kLobbyOwner).U64(member).U64(lobby).U64(l.owner).Bytes());
}

// Reads the kind and the sender, then the fields of that kind. A request that is cut short, has
// sender 0 or is of an unknown kind is dropped without a reply.
void LobbyService::Handle(wire::Reader& r, const Reply& reply) {
    const uint8_t kind = r.GetKind();
    const uint64_t from = r.U64();
    if (!r.Ok() || from == 0) return;
    switch (kind) {
    case wire::kLobbyCreate: {
        const uint64_t limit = r.U64();
        if (!r.Ok()) return;
        if (lobbies_.size() >= kMaxLobbies || limit == 0 || limit > 64) {
            // A refusal carries lobby id 0 and result 1.
            reply(from, wire::Writer(wire::kLobbyCreated).U64(from).U64(0).U64(1).Bytes());
            return;
        }
        const uint64_t id = nextLobby_++;
        // A new lobby starts with joinable false, so it is neither listed nor open to others until
        // its owner sends kLobbySetJoinable.
        Lobby& l = lobbies_[id];
        l.owner = from;
        l.limit = static_cast<uint32_t>(limit);
        l.members.push_back(from);
        reply(from, wire::Writer(wire::kLobbyCreated).U64(from).U64(id).U64(0).Bytes());
        // The creator is already a member, so it gets the entered message as well, without a join
        // request.
        reply(from, wire::Writer(wire::kLobbyEntered).U64(from).U64(id).U64(0).U64(from).Bytes());
        return;
    }
    case wire::kLobbyListRequest: {
        const uint64_t filters = r.U64();
        // Checked before the loop, so the sender's count cannot drive more than kMaxFilters reads.
        if (!r.Ok() || filters > kMaxFilters) return;
        std::vector<std::pair<std::pair<std::string, std::string>, uint64_t>> f;
        for (uint64_t i = 0; i < filters; ++i) {
            std::string key = r.Text();
            std::string value = r.Text();
            const uint64_t comparison = r.U64();
            f.push_back({{key, value}, comparison});
        }
        // One check covers all the filters read above; a truncated list gets no answer.
        if (!r.Ok()) return;
        std::vector<uint64_t> ids;
        for (const auto& [id, l] : lobbies_) {
            if (!l.joinable) continue;
            bool pass = true;
            for (const auto& [kv, comparison] : f) {
                // Stays empty when the lobby lacks the key, so a missing entry compares like an
                // empty value: "not equal to x" lets such a lobby pass.
                std::string value;
                for (const auto& d : l.data)
                    if (d.first == kv.first) value = d.second;
                // 0: equal, 1: not equal.
                if ((comparison == 1) == (value == kv.second)) pass = false;
            }
            if (pass) ids.push_back(id);
        }
        wire::Writer w(wire::kLobbyListed);
        w.U64(from).U64(ids.size());
        for (uint64_t id : ids) w.U64(id);
        reply(from, w.Bytes());
        return;
    }
    case wire::kLobbyDataRequest: {
        const uint64_t lobby = r.U64();
        if (!r.Ok()) return;
        auto it = lobbies_.find(lobby);
        wire::Writer w(wire::kLobbyData);
        w.U64(from).U64(lobby);
        if (it == lobbies_.end()) {
            // Owner 0 with no members and no entries tells the asker that the lobby does not
            // exist.
            w.U64(0).U64(0).U64(0);
        } else {
            w.U64(it->second.owner).U64(it->second.members.size()).U64(it->second.data.size());
            for (const auto& d : it->second.data) w.Text(d.first).Text(d.second);
        }
        reply(from, w.Bytes());
        return;
    }
    case wire::kLobbySetData: {
        const uint64_t lobby = r.U64();
        std::string key = Cut(r.Text());
        std::string value = Cut(r.Text());
        auto it = lobbies_.find(lobby);
        // Only the owner may write data. Refusals are silent, as are successful writes.
        if (!r.Ok() || key.empty() || it == lobbies_.end() || it->second.owner != from) return;
        for (auto& d : it->second.data)
            if (d.first == key) {
                d.second = value;
                return;
            }
        // The entry limit applies to new keys only; existing ones can still be changed in a full
        // lobby.
        if (it->second.data.size() < kMaxEntries) it->second.data.emplace_back(key, value);
        return;
    }
    case wire::kLobbySetJoinable: {
        const uint64_t lobby = r.U64();
        const bool joinable = r.U8() != 0;
        auto it = lobbies_.find(lobby);
        // Reopening or closing a lobby affects listing and later joins; current members stay.
        if (r.Ok() && it != lobbies_.end() && it->second.owner == from) it->second.joinable = joinable;
        return;
    }
    case wire::kLobbyJoin: {
        const uint64_t lobby = r.U64();
        if (!r.Ok()) return;
        auto it = lobbies_.find(lobby);
        // Results: 0 entered, 1 no such lobby or not joinable, 2 full.
        uint64_t result = 0;
        if (it == lobbies_.end() || !it->second.joinable) {
            result = 1;
        } else if (std::find(it->second.members.begin(), it->second.members.end(), from) == it->second.members.end()) {
            if (it->second.members.size() >= it->second.limit) result = 2;
            else it->second.members.push_back(from);
        }
        // Result 0 implies that the lobby was found, so `it` is dereferenced only when valid.
        const uint64_t owner = result == 0 ? it->second.owner : 0;
        reply(from, wire::Writer(wire::kLobbyEntered).U64(from).U64(lobby).U64(result).U64(owner).Bytes());
        return;
    }
    case wire::kLobbyLeave: {
        const uint64_t lobby = r.U64();
        if (r.Ok()) Leave(lobby, from, reply);
        return;
    }
    default:
        return;
    }
}

}  // namespace velmora::local
