// netload: a load test of one host on this machine by simulated clients, each
// on a socket of its own. A client joins through the lobby messages (join
// request, joiner infos while it reads its session states), acknowledges the
// launch and reports itself loaded at once, then sends a client update with
// its (neutral) control history every tick and reads the game updates.
//
//   netload --host 127.0.0.1:PORT --clients N --seconds S
//
// Once every client is in the game (at most 120 s of joining) it measures S
// seconds and prints a line per client and the summary
//   netload: client K slot L, B bytes/s, U updates/s
//   netload: N clients, S s, per client B bytes/s (max M), U updates/s
// (bytes: every datagram the host sent the client; updates: its game updates),
// then leaves with a client update carrying the quit bit. Exit status 1 when
// a client did not get into the game or the host was not heard.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "base/KtlString.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxClients = 64;
constexpr double kJoinSeconds = 120.0;
constexpr double kJoinRequestGap = 0.5;
constexpr double kJoinerInfoGap = 0.5;
constexpr double kLaunchAckGap = 0.5;
constexpr double kLoadedGap = 0.1;
constexpr int kJoinAnswerType = 5;
constexpr int kSessionStateType = 6;
constexpr int kJoinRequestType = 4;
constexpr int kJoinerInfoType = 7;
constexpr int kGameUpdateType = 12;
constexpr int kTryAgain = 6;

double Now() {
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Newer(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// The parts of one message as they came, by part index.
struct Partial {
    int count = 0;
    int have = 0;
    std::vector<std::vector<uint8_t>> parts;
};

struct Client {
    enum class Phase { kJoining, kLobby, kLoading, kPlaying, kFailed };
    int index = 0;
    int fd = -1;
    sockaddr_in own{};
    Phase phase = Phase::kJoining;
    int slot = -1;
    uint16_t sequence = 0;
    double nextJoin = 0.0;
    double nextInfo = 0.0;
    double nextAck = 0.0;
    double nextLoaded = 0.0;
    bool gameRunning = false;
    bool launched = false;
    uint32_t infoSequence = 0;
    char mission[64] = {};
    int ticksPerSecond = 20;
    // Ticks: the newest host tick heard, the local tick, the last sent.
    uint32_t heard = 0;
    uint32_t reference = 0;
    uint32_t local = 0;
    uint32_t lastSent = 0;
    double tickClock = 0.0;
    std::map<uint32_t, Partial> partials;   // by type << 16 | sequence
    // Counted while measuring.
    uint64_t bytes = 0;
    uint32_t updates = 0;
};

struct Options {
    sockaddr_in host{};
    int clients = 0;
    double seconds = 0.0;
};

int Usage() {
    std::fprintf(stderr, "usage: netload --host 127.0.0.1:PORT --clients N --seconds S   (N 1-64, S up to 3600)\n");
    return 2;
}

bool ParseHost(const char* text, sockaddr_in* out) {
    const char* colon = std::strrchr(text, ':');
    if (colon == nullptr) return false;
    const std::string ip(text, colon);
    char* end = nullptr;
    const long port = std::strtol(colon + 1, &end, 10);
    if (end == colon + 1 || *end != 0 || port < 1 || port > 65535) return false;
    in_addr a{};
    // The load test only ever targets this machine.
    if (inet_pton(AF_INET, ip.c_str(), &a) != 1 || ntohl(a.s_addr) != INADDR_LOOPBACK) return false;
    out->sin_family = AF_INET;
    out->sin_addr = a;
    out->sin_port = htons(static_cast<uint16_t>(port));
    return true;
}

bool ParseOptions(int argc, char** argv, Options* o) {
    bool host = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        char* end = nullptr;
        if (option == "--host") {
            host = ParseHost(value, &o->host);
            if (!host) return false;
        } else if (option == "--clients") {
            const long n = std::strtol(value, &end, 10);
            if (end == value || *end != 0 || n < 1 || n > kMaxClients) return false;
            o->clients = static_cast<int>(n);
        } else if (option == "--seconds") {
            const double s = std::strtod(value, &end);
            if (end == value || *end != 0 || !(s > 0.0) || s > 3600.0) return false;
            o->seconds = s;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && host && o->clients > 0 && o->seconds > 0.0;
}

bool OpenSocket(Client& c) {
    c.fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (c.fd < 0) return false;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    if (bind(c.fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        getsockname(c.fd, reinterpret_cast<sockaddr*>(&c.own), &length) != 0)
        return false;
    return fcntl(c.fd, F_SETFL, fcntl(c.fd, F_GETFL) | O_NONBLOCK) == 0;
}

SessionAddress AddressOf(const sockaddr_in& a) {
    SessionAddress s;
    s.hasAddress = 1;
    s.ip = a.sin_addr.s_addr;
    s.port = ntohs(a.sin_port);
    return s;
}

// The stream's packets as datagrams to the host, one sequence for the message.
void Send(Client& c, const Options& o, int type, BitStream& s) {
    const int n = s.Count();
    if (s.Failed() || n == 0 || n > kNetMaxMessageParts) {
        s.FreePackets();
        return;
    }
    const uint16_t sequence = c.sequence++;
    for (int i = 0; i < n; ++i) {
        NetPacket* p = s.PopFront();
        p->type_ = static_cast<uint8_t>(type);
        p->SetParts(sequence, static_cast<uint8_t>(i), static_cast<uint8_t>(n));
        p->WriteHeader();
        sendto(c.fd, p->Buffer() + p->headerStart_, static_cast<size_t>(p->DatagramLength()), 0,
               reinterpret_cast<const sockaddr*>(&o.host), sizeof o.host);
        FreeNetPacket(p);
    }
    s.BeginWrite();
}

void SendSignal(Client& c, const Options& o, int type) {
    BitStream s;
    s.BeginWrite();
    s.WriteBool(false);
    s.EndWrite();
    Send(c, o, type, s);
}

void SendJoinRequest(Client& c, const Options& o) {
    JoinRequest r;
    std::snprintf(r.name, sizeof r.name, "load%02d", c.index);
    r.ownAddress = AddressOf(c.own);
    r.hostAddress = AddressOf(o.host);
    BitStream s;
    s.BeginWrite();
    WriteJoinRequest(s, r);
    s.EndWrite();
    Send(c, o, kJoinRequestType, s);
}

void SendJoinerInfo(Client& c, const Options& o) {
    JoinerInfo j;
    std::snprintf(j.name, sizeof j.name, "load%02d", c.index);
    StringCopy(j.missionName, c.mission, sizeof j.missionName);
    j.sequence = c.infoSequence++ & 0xFFFFFFu;
    j.slots[0] = c.slot;
    j.slotCount = 1;
    BitStream s;
    s.BeginWrite();
    WriteJoinerInfo(s, j);
    s.EndWrite();
    Send(c, o, kJoinerInfoType, s);
}

// The client update of this client: the shared writer over this client's slot and ticks.
void SendClientUpdate(Client& c, const Options& o) {
    NetSetLocalSlot(0, c.slot);
    SetLocalNetTick(c.local);
    NetSetLastHostTickHeard(c.heard);
    SetNetLastTickSent(c.lastSent);
    SetTickCodeReference(c.reference);
    BitStream s;
    s.BeginWrite();
    WriteClientFullUpdate(s);
    s.EndWrite();
    Send(c, o, kClientUpdateType, s);
    c.lastSent = c.local;
}

// The head of a game update as the host writes it for a client, up to the
// object-table ids this client acknowledges; false for one not newer than the last.
bool ReadUpdateHead(Client& c, BitStream& s) {
    SetTickCodeReference(c.reference);
    const int32_t code = ReadTickCode(s);
    if (code < 0 || !Newer(static_cast<uint32_t>(code), c.heard)) return false;
    const uint32_t tick = static_cast<uint32_t>(code);
    c.heard = c.reference = tick;
    SetTickCodeReference(tick);
    Read64(s);
    ReadPlayerRosterSection(s);
    s.ReadBool();                  // quiet
    if (s.ReadBool()) s.ReadBool();   // leaving
    s.ReadBool();                  // booted
    s.ReadBits(8);                 // latency estimate
    s.ReadBits(8);                 // control lag
    NetSetLastHostTickHeard(tick);
    ReadObjectTableIds(s, c.slot);
    // Behind the host: a tick ahead of it, as a client's clock jumps.
    if (!Newer(c.local, tick)) {
        c.local = tick + 1;
        c.lastSent = tick;
    }
    return true;
}

void Handle(Client& c, const Options& o, int type, BitStream& in, double now) {
    in.BeginRead();
    switch (type) {
    case kJoinAnswerType: {
        const int code = ReadJoinAnswer(in);
        if (code != kTryAgain && c.phase == Client::Phase::kJoining) {
            std::printf("netload: client %d refused with code %d\n", c.index, code);
            c.phase = Client::Phase::kFailed;
        }
        break;
    }
    case kSessionStateType: {
        SessionStateMessage m;
        if (!ReadSessionState(in, &m)) break;
        if (c.phase == Client::Phase::kJoining) {
            c.phase = Client::Phase::kLobby;
            c.slot = m.slot;
            c.nextInfo = now;
            std::printf("netload: client %d joined as slot %d\n", c.index, m.slot);
        }
        StringCopy(c.mission, m.missionName, sizeof c.mission);
        c.ticksPerSecond = std::max(1, m.tickRate / std::max(1, m.tickDivisor));
        c.gameRunning = m.gameRunning || m.tick != 0;
        if (c.reference == 0) c.reference = m.tick;
        break;
    }
    case kLaunchInfoType:
        if (c.phase == Client::Phase::kLobby || c.phase == Client::Phase::kLoading) {
            SendSignal(c, o, kLaunchAckType);
            c.launched = true;
            if (c.phase == Client::Phase::kLobby) {
                c.phase = Client::Phase::kLoading;
                c.nextLoaded = now;
            }
        }
        break;
    case kLoadInfoType: {
        LoadInfo info;
        ReadLoadInfo(in, &info);
        if (c.phase == Client::Phase::kLoading && (info.players & ~info.loaded) == 0 && (info.players >> c.slot & 1) != 0) {
            c.phase = Client::Phase::kPlaying;
            c.reference = info.tick;
            c.local = c.lastSent = info.tick + 4;
            c.tickClock = now;
        }
        break;
    }
    case kGameUpdateType:
        if (c.phase == Client::Phase::kLoading) {
            c.phase = Client::Phase::kPlaying;
            c.tickClock = now;
        }
        if (c.phase == Client::Phase::kPlaying) {
            ++c.updates;
            ReadUpdateHead(c, in);
        }
        break;
    default: break;
    }
    in.FreePackets();
}

// A datagram from the host: its message once every part has come.
void Receive(Client& c, const Options& o, const uint8_t* bytes, int length, double now, bool measuring) {
    if (measuring) c.bytes += static_cast<uint64_t>(length);
    if (length < NetPacket::kHeaderSize) return;
    const int type = bytes[0];
    const uint16_t sequence = static_cast<uint16_t>(bytes[1] | bytes[2] << 8);
    const int index = bytes[3];
    const int count = bytes[4] & 0x7F;
    if (type >= 30 || count == 0 || index >= count || length > NetPacket::kLargeCapacity - NetPacket::kReceivedGameOffset)
        return;
    std::vector<std::vector<uint8_t>> parts;
    if (count == 1) {
        parts.emplace_back(bytes, bytes + length);
    } else {
        const uint32_t key = static_cast<uint32_t>(type) << 16 | sequence;
        Partial& p = c.partials[key];
        if (p.count != count) p = Partial{count, 0, std::vector<std::vector<uint8_t>>(static_cast<size_t>(count))};
        if (p.parts[static_cast<size_t>(index)].empty()) ++p.have;
        p.parts[static_cast<size_t>(index)].assign(bytes, bytes + length);
        if (p.have < p.count) {
            // An older message of the type that never completed is given up.
            for (auto it = c.partials.begin(); it != c.partials.end();)
                it = (it->first >> 16) == static_cast<uint32_t>(type) && Newer(sequence, it->first & 0xFFFF) &&
                             static_cast<uint16_t>(sequence - (it->first & 0xFFFF)) > 16
                         ? c.partials.erase(it)
                         : std::next(it);
            return;
        }
        parts = std::move(p.parts);
        c.partials.erase(key);
    }
    BitStream in;
    in.BeginWrite();
    for (const std::vector<uint8_t>& part : parts) {
        NetPacket* p = AllocNetPacket(false);
        if (p == nullptr || !p->PlaceReceived(part.data(), static_cast<int>(part.size()), NetPacket::kReceivedGameOffset) ||
            !p->ReadHeader()) {
            FreeNetPacket(p);
            in.FreePackets();
            return;
        }
        in.PushBack(p);
    }
    Handle(c, o, type, in, now);
}

void Step(Client& c, const Options& o, double now) {
    switch (c.phase) {
    case Client::Phase::kJoining:
        if (now >= c.nextJoin) {
            c.nextJoin = now + kJoinRequestGap;
            SendJoinRequest(c, o);
        }
        break;
    case Client::Phase::kLobby:
        if (now >= c.nextInfo) {
            c.nextInfo = now + kJoinerInfoGap;
            SendJoinerInfo(c, o);
        }
        // A running game is entered by acknowledging its launch unasked.
        if ((c.gameRunning || c.launched) && now >= c.nextAck) {
            c.nextAck = now + kLaunchAckGap;
            SendSignal(c, o, kLaunchAckType);
        }
        break;
    case Client::Phase::kLoading:
        if (now >= c.nextLoaded) {
            c.nextLoaded = now + kLoadedGap;
            SendSignal(c, o, kLoadedType);
        }
        break;
    case Client::Phase::kPlaying: {
        const double tick = 1.0 / c.ticksPerSecond;
        int ticks = 0;
        while (now - c.tickClock >= tick && ticks < 3) {
            c.tickClock += tick;
            ++c.local;
            ++ticks;
        }
        if (now - c.tickClock >= tick) c.tickClock = now;
        if (ticks > 0) SendClientUpdate(c, o);
        break;
    }
    case Client::Phase::kFailed: break;
    }
}

int CountIn(const std::vector<Client>& clients, Client::Phase phase) {
    return static_cast<int>(std::count_if(clients.begin(), clients.end(), [phase](const Client& c) { return c.phase == phase; }));
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) return Usage();
    NetResetTransport(false);
    SetAmHost(false);
    std::vector<Client> clients(static_cast<size_t>(o.clients));
    for (int i = 0; i < o.clients; ++i) {
        clients[static_cast<size_t>(i)].index = i;
        if (!OpenSocket(clients[static_cast<size_t>(i)])) {
            std::fprintf(stderr, "netload: no socket for client %d\n", i);
            return 1;
        }
        // The joins spread over the first seconds, as players come.
        clients[static_cast<size_t>(i)].nextJoin = 0.05 * i;
    }
    std::vector<pollfd> polls(clients.size());
    for (size_t i = 0; i < clients.size(); ++i) polls[i] = {clients[i].fd, POLLIN, 0};

    const double joinEnd = Now() + kJoinSeconds;
    double measureStart = -1.0;
    double measureEnd = 0.0;
    uint8_t buffer[2048];
    for (;;) {
        const double now = Now();
        const bool measuring = measureStart >= 0.0;
        if (measuring && now >= measureEnd) break;
        if (!measuring && (CountIn(clients, Client::Phase::kPlaying) + CountIn(clients, Client::Phase::kFailed) == o.clients ||
                           now >= joinEnd)) {
            measureStart = now;
            measureEnd = now + o.seconds;
            std::printf("netload: %d of %d clients in the game after %.1f s; measuring %.0f s\n",
                        CountIn(clients, Client::Phase::kPlaying), o.clients, now, o.seconds);
            std::fflush(stdout);
            for (Client& c : clients) {
                c.bytes = 0;
                c.updates = 0;
            }
        }
        poll(polls.data(), polls.size(), 1);
        for (Client& c : clients) {
            for (;;) {
                sockaddr_in from{};
                socklen_t fromLength = sizeof from;
                const ssize_t n = recvfrom(c.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
                if (n < 0) break;
                if (from.sin_addr.s_addr != o.host.sin_addr.s_addr || from.sin_port != o.host.sin_port) continue;
                Receive(c, o, buffer, static_cast<int>(n), Now(), measureStart >= 0.0);
            }
            Step(c, o, Now());
        }
        std::fflush(stdout);
    }

    // Leaving: two updates with the quit bit, as a client sends its last.
    NetQuitToShell(0);
    for (Client& c : clients)
        if (c.phase == Client::Phase::kPlaying)
            for (int i = 0; i < 2; ++i) {
                c.lastSent = c.local - 1;
                SendClientUpdate(c, o);
            }

    const double span = o.seconds;
    double bytesSum = 0.0;
    double bytesMax = 0.0;
    double updatesSum = 0.0;
    bool allIn = true;
    for (const Client& c : clients) {
        const double b = static_cast<double>(c.bytes) / span;
        const double u = static_cast<double>(c.updates) / span;
        std::printf("netload: client %d slot %d, %.0f bytes/s, %.1f updates/s%s\n", c.index, c.slot, b, u,
                    c.phase == Client::Phase::kPlaying ? "" : ", not in the game");
        allIn = allIn && c.phase == Client::Phase::kPlaying;
        bytesSum += b;
        bytesMax = std::max(bytesMax, b);
        updatesSum += u;
        close(c.fd);
    }
    std::printf("netload: %d clients, %.0f s, per client %.0f bytes/s (max %.0f), %.1f updates/s\n", o.clients, span,
                bytesSum / o.clients, bytesMax, updatesSum / o.clients);
    return allIn && updatesSum > 0.0 ? 0 : 1;
}
