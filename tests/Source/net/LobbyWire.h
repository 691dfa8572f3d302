// The lobby tests' other side: a plain UDP socket on 127.0.0.1 that sends
// one-packet messages with the transport's 5-byte header to a port and takes
// the datagrams that arrive, and a fixture that resets the session state and
// drives the network clock by hand.
//
//   LobbyWire wire;
//   wire.Send(NetGetGamePort(), 4, [&](BitStream& s) { WriteJoinRequest(s, r); });
//   for (auto& payload : wire.Take(6)) { BitStream in; LoadPayload(in, payload); ... }
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "base/KtlString.h"

class LobbyWire {
public:
    // `ip` (host order): another loopback address plays another machine.
    explicit LobbyWire(uint32_t ip = INADDR_LOOPBACK) : ip_(ip) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(ip_);
        bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t size = sizeof at;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
    }
    ~LobbyWire() { close(fd_); }
    LobbyWire(const LobbyWire&) = delete;
    LobbyWire& operator=(const LobbyWire&) = delete;

    uint16_t Port() const { return port_; }
    SessionAddress Address() const {
        SessionAddress a;
        a.hasAddress = 1;
        a.ip = htonl(ip_);
        a.port = port_;
        return a;
    }

    void Send(uint16_t to, int type, const std::function<void(BitStream&)>& writer) {
        BitStream s;
        s.BeginWrite();
        writer(s);
        s.EndWrite();
        std::vector<uint8_t> d = {static_cast<uint8_t>(type), static_cast<uint8_t>(sequence_), static_cast<uint8_t>(sequence_ >> 8), 0, 1};
        ++sequence_;
        if (const NetPacket* p = s.Front()) {
            const uint8_t* payload = p->Buffer() + p->payloadStart_;
            d.insert(d.end(), payload, payload + s.GetWrittenBytes());
        }
        s.FreePackets();
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        at.sin_port = htons(to);
        sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&at), sizeof at);
        Settle();
    }

    // A loaded machine may deliver a loopback datagram a little later. A
    // one-byte probe to this socket goes through the same queue behind it:
    // once the probe is here (at most 50 ms), the game's next read finds what
    // was sent before it. Datagrams that come meanwhile are kept.
    void Settle() {
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(ip_);
        self.sin_port = htons(port_);
        const uint8_t probe = 0xFF;
        sendto(fd_, &probe, 1, 0, reinterpret_cast<sockaddr*>(&self), sizeof self);
        pollfd p{fd_, POLLIN, 0};
        while (poll(&p, 1, 50) > 0) {
            uint8_t buffer[2048];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n == 1) return;
            if (n >= 5) seen_.emplace_back(buffer, buffer + n);
        }
    }

    // Payloads of the one-packet datagrams of `type` that arrived (every one
    // sent before the call, then waiting up to waitMs for the first if none
    // came); datagrams of other types are kept for later.
    std::vector<std::vector<uint8_t>> Take(int type, int waitMs = 50) {
        Settle();
        pollfd p{fd_, POLLIN, 0};
        int wait = seen_.empty() ? waitMs : 0;
        while (poll(&p, 1, wait) > 0) {
            uint8_t buffer[2048];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n >= 5) seen_.emplace_back(buffer, buffer + n);
            wait = 0;
        }
        std::vector<std::vector<uint8_t>> found;
        for (auto it = seen_.begin(); it != seen_.end();) {
            if ((*it)[0] == type) {
                found.emplace_back(it->begin() + 5, it->end());
                it = seen_.erase(it);
            } else {
                ++it;
            }
        }
        return found;
    }

    // Messages of `type` whose parts all arrived, each as its parts' payloads
    // in order (a session state carrying file blocks spans several datagrams).
    std::vector<std::vector<std::vector<uint8_t>>> TakeMessages(int type, int waitMs = 50) {
        Take(-1, waitMs);
        std::vector<std::vector<std::vector<uint8_t>>> found;
        for (auto it = seen_.begin(); it != seen_.end();) {
            const std::vector<uint8_t>& first = *it;
            const int count = first[4] & 0x7F;
            if (first[0] != type || first[3] != 0 || count < 1) {
                ++it;
                continue;
            }
            std::vector<std::vector<uint8_t>> parts(1, std::vector<uint8_t>(first.begin() + 5, first.end()));
            auto next = it + 1;
            for (int part = 1; part < count && next != seen_.end() && (*next)[0] == type && (*next)[3] == part; ++part, ++next)
                parts.emplace_back(next->begin() + 5, next->end());
            if (static_cast<int>(parts.size()) != count) {
                ++it;
                continue;
            }
            found.push_back(std::move(parts));
            it = seen_.erase(it, next);
        }
        return found;
    }

private:
    uint32_t ip_ = INADDR_LOOPBACK;
    int fd_ = -1;
    uint16_t port_ = 0;
    uint16_t sequence_ = 0;
    std::vector<std::vector<uint8_t>> seen_;
};

// A session finder (mode 0) that lists `host` from its reply, with its cursor
// on that session (hosts of other processes may be listed beside it).
inline CNetFindGame* FinderListing(LobbyWire& host) {
    auto* finder = new CNetFindGame(0, nullptr);
    host.Send(NetGetGamePort(), 1, [&](BitStream& s) {
        WriteSessionQuery(s, GetSessionSearchNonce(), kSessionProtocol, kSessionBuildKind);
        WriteNetString(s, "tstlan", 64);
        WriteNetString(s, "host", 64);
        s.WriteBits(0, 32);
        s.WriteBits(0, 32);
        s.WriteBits(host.Port(), 16);
        s.WriteBits(8, 6);
        s.WriteBits(1, 6);
    });
    finder->Update();
    finder->SelectFirst();
    for (int i = 0; i < finder->GetSessionCount(); ++i) {
        const FinderEntry* e = finder->Current();
        if (e != nullptr && e->address.port == host.Port()) return finder;
        finder->Step(1);
    }
    ADD_FAILURE() << "the wire's session is not listed";
    return finder;
}

// A received payload as a stream ready for reading (the caller frees it).
inline void LoadPayload(BitStream& s, const std::vector<uint8_t>& payload) {
    NetPacket* p = AllocNetPacket(false);
    ASSERT_NE(p, nullptr);
    p->PlaceReceived(payload.data(), static_cast<int>(payload.size()), NetPacket::kReceivedGameOffset);
    s.PushBack(p);
    s.BeginRead();
}

// A message received in parts as one stream ready for reading (the caller frees it).
inline void LoadParts(BitStream& s, const std::vector<std::vector<uint8_t>>& parts) {
    for (const auto& payload : parts) {
        NetPacket* p = AllocNetPacket(false);
        ASSERT_NE(p, nullptr);
        p->PlaceReceived(payload.data(), static_cast<int>(payload.size()), NetPacket::kReceivedGameOffset);
        s.PushBack(p);
    }
    s.BeginRead();
}

inline uint64_t s_lobbyClockMicros = 0;
inline uint64_t LobbyClock() { return s_lobbyClockMicros; }

// The session state of the lobby tests: the network clock by hand (LobbyClock), direct sockets,
// every session module reset; EndLobbyNet puts it back.
inline void BeginLobbyNet() {
    // Discovery broadcasts stay on loopback. Hosts of other processes on this
    // machine may answer them: a test takes the sessions of its own wire only.
    setenv("SK_NET_BROADCAST", "127.255.255.255", 1);
    s_lobbyClockMicros = 1000000;
    NetSetClockCounter(LobbyClock, 1000000);
    NetCloseShell(1);
    NetSetConnectionType(0);
    NetResetTransport(false);
    ResetNetSessionFlow();
    ResetNetSettings();
    ResetNetPlayerTable();
    ResetLobbySessionState();
    ResetDroppedLobbyMessages();
    ClearJoinError();
    SetDedicated(false);
    SetHostEndpointIndex(-1);
    NetSetLocalSlot(0, -1);
    NetSetLocalSlot(1, -1);
    NetSetSlotCount(0);
    SeedSessionRandom(1234);
}

inline void EndLobbyNet() {
    SetAutoAssignTeams(true);
    SetConfiguredAutoAssignTeams(true);
    NetGetSimulatorSettings() = NetSimulatorSettings{};
    StopSessionHosting();
    StopSessionSearch(true);
    ResetNetSessionFlow();
    ResetNetSettings();
    ResetLobbySessionState();
    ClearJoinError();
    SetDedicated(false);
    SetHostEndpointIndex(-1);
    NetCloseShell(1);
    NetSetAmHost(false);
    NetSetClockCounter(nullptr, 0);
    unsetenv("SK_NET_BROADCAST");
}

// A join request for `name` to the game port.
inline void SendJoinRequest(LobbyWire& wire, const char* name, uint32_t key = 0, int extra = 0, int version = 1) {
    JoinRequest r;
    r.version = version;
    r.key = key;
    r.extraPlayers = extra;
    StringCopy(r.name, name, sizeof r.name);
    StringCopy(r.extraName, "second", sizeof r.extraName);
    r.ownAddress = wire.Address();
    wire.Send(NetGetGamePort(), 4, [&](BitStream& s) { WriteJoinRequest(s, r); });
}

// The joiner info that confirms (or, leaving, gives up) `slot`.
inline void SendJoinerInfo(LobbyWire& wire, int slot, const char* name, bool leaving = false) {
    JoinerInfo j;
    StringCopy(j.name, name, sizeof j.name);
    j.slotCount = 1;
    j.slots[0] = slot;
    j.leaving = leaving;
    wire.Send(NetGetGamePort(), 7, [&](BitStream& s) { WriteJoinerInfo(s, j); });
}

// Moves the network clock on (in steps of at most 1 s, as frames do), calling `step` after each.
inline void AdvanceLobbyClock(float seconds, const std::function<void()>& step = {}) {
    while (seconds > 0.0f) {
        const float d = seconds < 0.25f ? seconds : 0.25f;
        s_lobbyClockMicros += static_cast<uint64_t>(d * 1e6f + 0.5f);
        seconds -= d;
        if (step) step();
    }
}

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override { BeginLobbyNet(); }
    void TearDown() override { EndLobbyNet(); }
    static void Advance(float seconds, const std::function<void()>& step = {}) { AdvanceLobbyClock(seconds, step); }
};
