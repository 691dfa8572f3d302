// The loopback channel's datagrams between instances of the local online
// service and its hub: a four-byte mark, a kind, then little-endian fields.
// Every message but the greeting names its receiver first (0: the service's
// lobbies), and every message an instance sends names its sender next.
// Readers check each length against the datagram and fail on a short one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velmora::local::wire {

enum Kind : uint8_t {
    kHello = 1,         // id, persona
    kWelcome = 2,       // id
    kJoinRequest = 3,   // to, from, has-string, string
    // A peer-to-peer packet: to a user (its player side) or to a lobby (its
    // owner's host side; the hub sends it on to the owner with the side set).
    kPacket = 4,        // to, from, side, channel, bytes
    // A round-trip probe and its echo, routed as packets are; the hub puts the
    // probe's receiver (a user or a lobby) in its target.
    kPing = 5,          // to, from, stamp, target
    kPong = 6,          // to, from, stamp, target
    // Lobby requests (to 0, from, ...) and their answers (to, ...).
    kLobbyCreate = 10,       // limit
    kLobbyCreated = 11,      // lobby, result
    kLobbyListRequest = 12,  // filter count, {key, value, comparison}
    kLobbyListed = 13,       // count, ids
    kLobbyDataRequest = 14,  // lobby
    kLobbyData = 15,         // lobby, owner (0: gone), members, count, {key, value}
    kLobbySetData = 16,      // lobby, key, value
    kLobbySetJoinable = 17,  // lobby, flag
    kLobbyJoin = 18,         // lobby
    kLobbyEntered = 19,      // lobby, result, owner
    kLobbyLeave = 20,        // lobby
    kLobbyLeft = 21,         // lobby, reason
    kLobbyOwner = 22,        // lobby, owner
};

constexpr size_t kMaxDatagram = 4096;
constexpr size_t kMaxText = 1024;
// The largest packet the channel carries (its datagram holds the fields too).
constexpr size_t kMaxPacket = 4000;

class Writer {
public:
    explicit Writer(Kind kind) { bytes_ = {'V', 'L', 'M', 'R', kind}; }
    Writer& U8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    Writer& U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Writer& Text(const std::string& t) {
        const size_t n = t.size() < kMaxText ? t.size() : kMaxText;
        bytes_.push_back(static_cast<uint8_t>(n));
        bytes_.push_back(static_cast<uint8_t>(n >> 8));
        bytes_.insert(bytes_.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(n));
        return *this;
    }
    // A 16-bit length, then the bytes; longer blocks are cut to kMaxPacket.
    Writer& Block(const uint8_t* b, size_t n) {
        if (n > kMaxPacket) n = kMaxPacket;
        bytes_.push_back(static_cast<uint8_t>(n));
        bytes_.push_back(static_cast<uint8_t>(n >> 8));
        if (n > 0) bytes_.insert(bytes_.end(), b, b + n);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : p_(bytes), n_(size) {
        ok_ = n_ >= 5 && std::memcmp(p_, "VLMR", 4) == 0;
        if (ok_) {
            kind_ = p_[4];
            at_ = 5;
        }
    }
    bool Ok() const { return ok_; }
    // The whole datagram, as given.
    std::vector<uint8_t> Whole() const { return std::vector<uint8_t>(p_, p_ + n_); }
    uint8_t GetKind() const { return kind_; }
    uint8_t U8() {
        if (!Need(1)) return 0;
        return p_[at_++];
    }
    uint64_t U64() {
        if (!Need(8)) return 0;
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p_[at_ + i]) << (8 * i);
        at_ += 8;
        return v;
    }
    std::string Text() {
        size_t len = 0;
        const uint8_t* at = Counted(kMaxText, &len);
        return at != nullptr ? std::string(reinterpret_cast<const char*>(at), len) : std::string();
    }
    // A block as the writer gave it: its length checked against the
    // datagram and kMaxPacket.
    std::vector<uint8_t> Block() {
        size_t len = 0;
        const uint8_t* at = Counted(kMaxPacket, &len);
        return at != nullptr ? std::vector<uint8_t>(at, at + len) : std::vector<uint8_t>();
    }

private:
    bool Need(size_t k) {
        if (!ok_ || n_ - at_ < k) ok_ = false;
        return ok_;
    }
    // A 16-bit length of at most `max`, then that many bytes: their start, or
    // null (and the reader failed) when they do not fit.
    const uint8_t* Counted(size_t max, size_t* len) {
        if (!Need(2)) return nullptr;
        *len = p_[at_] | (static_cast<size_t>(p_[at_ + 1]) << 8);
        at_ += 2;
        if (*len > max || !Need(*len)) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* at = p_ + at_;
        at_ += *len;
        return at;
    }
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
    uint8_t kind_ = 0;
    bool ok_ = false;
};

}  // namespace velmora::local::wire
