/*
 * Finds, advertises and joins sessions over one of two transports, and Direct() picks between them
 * on each call: online lobbies, or broadcasts on the local network. On the direct path a searcher
 * sends queries and a host answers them; both kinds of packet meet in OnDiscoveryPacket, where
 * s_hosting decides how they are read, and a nonce ties a reply to the search that asked. Details
 * requests are taken from the packet queue and answered by ServeSessionRequests. Matching Write
 * and Read functions must keep the same fields, widths and order, since the bits carry nothing to
 * tell them apart.
 */
#include "Source/net/NetSessionService.h"

#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPacket.h"
#include "Source/net/PacketReader.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Team.h"
#include "base/KtlString.h"
#include "platform/net/HostInterfaces.h"
#include "platform/net/Winsock.h"

namespace {

constexpr int kTextCapacity = 64;
constexpr float kQueryInterval = 0.2f;
constexpr int kMaxInterfaces = 32;

struct SearchState {
    bool searching = false;
    uint32_t nonce = 0;
    float nextQuery = 0.0f;
    uint32_t queries = 0;
};
SearchState s_search;

bool s_hosting = false;
bool s_answering = false;
int s_filter = 3;

SessionAddress s_local;
SessionAddress s_joinTarget;

char s_addressText[18] = {};

bool Direct() { return SessionUsesDirectSockets(); }

// Limits a value to what the field can hold, so that it saturates instead of wrapping: in 8 bits
// 300 becomes 255, and -5 becomes 0.
int Clamp(int v, int bits) {
    const int top = (1 << bits) - 1;
    return v < 0 ? 0 : (v > top ? top : v);
}

void WriteField(BitStream& s, int value, int bits) { s.WriteBits(static_cast<uint32_t>(Clamp(value, bits)), bits); }
int ReadField(BitStream& s, int bits) { return static_cast<int>(s.ReadBits(bits)); }

int Reinforcements(int team) {
    const Team* t = Team::GetByIndex(team);
    return t != nullptr ? t->GetReinforcements() : 300;
}

// Slots in use, and on a host-side machine the players it holds a peer for
// (joining: in the lobby, or not yet in the connected masks).
int PlayersInUse() {
    const bool client = IsMultiplayerClient();
    int n = 0;
    // One combined test keeps a slot from counting twice when it is in use and also has an active
    // peer.
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if (IsPlayerSlotInUse(slot, client) || (!client && NetIsPeerActive(slot))) ++n;
    return n;
}

int PeersInUse() {
    int n = 0;
    for (int peer = 0; peer < kNetPlayerSlots; ++peer)
        if (NetIsPeerActive(peer)) ++n;
    return n;
}

void CloseDiscovery() {
    CloseLanDiscoverySockets();
    // Back to answering queries of any kind, so a filter doesn't outlast the discovery it was set
    // for.
    s_filter = 3;
}


void AnswerQuery(NetPacket* packet) {
    // s_answering drops a query that arrives while a reply is still going out, which keeps this
    // function from nesting.
    if (s_answering || packet->type_ != 0) {
        FreeNetPacket(packet);
        return;
    }
    s_answering = true;
    uint32_t nonce = 0;
    bool answer = false;
    {
        // The inner block ends the reader before the reply is built, and the packet isn't touched
        // after it. Paths that make a PacketReader don't call FreeNetPacket themselves, unlike the
        // early exit above.
        PacketReader r(packet);
        nonce = r.s.ReadBits(32);
        if (static_cast<int>(r.s.ReadBits(12)) == kSessionProtocol) {
            const int kind = static_cast<int>(r.s.ReadBits(2));
            // Filter 1 answers only kind 1, while 3 answers each of the kinds that two bits can
            // hold.
            answer = s_filter == 3 || s_filter == kind;
        }
    }
    if (answer) {
        BitStream reply;
        reply.BeginWrite();
        WriteSessionReply(reply, nonce);
        reply.EndWrite();
        // The reply is broadcast, not sent to the asker, so other searchers may see it too; the
        // echoed nonce tells them whose it is.
        NetSendMessage(kNetBroadcastPeer, 1, reply);
    }
    s_answering = false;
}

void ReadSessionReply(NetPacket* packet, const NetAddress& sender) {
    if (packet->type_ != 1 || !s_search.searching) {
        FreeNetPacket(packet);
        return;
    }
    PacketReader r(packet);
    BitStream& s = r.s;
    if (s.ReadBits(32) != s_search.nonce) return;
    if (static_cast<int>(s.ReadBits(12)) != kSessionProtocol) return;
    s.ReadBits(2);
    FoundSession found;
    ReadNetString(s, found.gameName, sizeof found.gameName);
    ReadNetString(s, found.sessionName, sizeof found.sessionName);
    if (Direct()) {
        found.word = s.ReadBits(32);
        s.ReadBits(32);
        // The port comes from the message and the address from the datagram's sender, so the
        // host's game port is used even when the reply left from another one.
        found.address.port = s.ReadBits(16);
        const auto [ip, port] = NetAddressGetIpPort(sender);
        (void)port;
        if (!IsPrivateIPv4(ip) || found.address.port == 0) return;
        found.address.ip = ip;
        found.address.hasAddress = 1;
    }
    found.summary.playerLimit = ReadField(s, 6);
    found.summary.playerCount = ReadField(s, 6);
    // The reply carries no version text. Its protocol number has matched by now, so this program's
    // own version is filled in; the zeroed array keeps its last byte as terminator.
    std::strncpy(found.version, GetNetVersionText(), sizeof found.version - 1);
    FinderAddSession(found.address);
    FinderUpdateSession(found);
}

}  // namespace

void StartSessionSearch() {
    // A fresh state puts nextQuery at 0, so the first poll sends at once.
    s_search = SearchState{};
    s_search.searching = true;
    if (!Direct()) {
        StartOnlineLobbySearch();
        return;
    }
    if (!IsGameSocketOpen()) OpenGameSocket(false);
    OpenLanDiscoverySockets();
    s_search.nonce = NextSessionRandom();
}

void PollSessionSearch() {
    if (!Direct()) {
        PollOnlineLobbies();
        return;
    }
    if (!s_search.searching) return;
    const float now = GetNetTime();
    if (now >= s_search.nextQuery) {
        // Counted from now rather than from the time that was due, so a long pause brings one
        // query and not a burst: after one at 10.0, the next is due from 10.2.
        s_search.nextQuery = now + kQueryInterval;
        ++s_search.queries;
        BitStream query;
        query.BeginWrite();
        WriteSessionQuery(query, s_search.nonce, kSessionProtocol, kSessionBuildKind);
        query.EndWrite();
        NetSendMessage(kNetBroadcastPeer, 0, query);
    }
    // Replies arrive through OnDiscoveryPacket as the socket is read.
    NetReceivePending();
}

void StopSessionSearch(bool closeGameSocket) {
    // Cleared first, so a reply read from here on is freed instead of reaching the finder.
    s_search.searching = false;
    if (closeGameSocket) CloseGameSocket();
    if (!Direct()) {
        StopOnlineLobbySearch();
        return;
    }
    CloseDiscovery();
}

int GetSessionSearchProgress() { return Direct() ? 0 : GetOnlineLobbySearchProgress(); }
uint32_t GetSessionSearchNonce() { return s_search.nonce; }
uint32_t GetSessionQueriesSent() { return s_search.queries; }

bool StartSessionHosting() {
    if (s_hosting) return true;
    if (!Direct()) return s_hosting = StartOnlineLobbyHosting();
    if (OpenGameSocket(true) == 0) return false;
    // This refers to s_local itself, so the port written below shows up in it too.
    // GetLocalSessionAddress fills in the address but not the port.
    const SessionAddress& local = GetLocalSessionAddress();
    if (!local.IsDirect()) return false;
    s_local.port = NetGetGamePort();
    // Set before the discovery sockets open, so a query read from them goes to AnswerQuery and
    // isn't taken for a reply.
    s_hosting = true;
    OpenLanDiscoverySockets();
    return true;
}

bool IsSessionHosting() { return s_hosting; }

void ServeSessionRequests() {
    if (!Direct()) {
        PublishOnlineLobby();
        return;
    }
    if (!s_hosting) return;
    // Queries are answered through OnDiscoveryPacket as the socket is read.
    NetReceivePending();
    while (NetPacket* p = NetTakePacket(2)) {
        const int peer = p->peer_;
        if (!IsNetParticipant()) {
            FreeNetPacket(p);
            continue;
        }
        uint32_t nonce = 0;
        int attempt = 0;
        {
            PacketReader r(p);
            // A leading false means that a nonce and an attempt follow, as WriteDetailsRequest
            // writes them. With true nothing more is read, and the reply goes out with 0 for both.
            if (!r.s.ReadBool()) {
                nonce = r.s.ReadBits(32);
                attempt = ReadField(r.s, 4);
            }
        }
        BitStream reply;
        reply.BeginWrite();
        WriteDetailsReply(reply, nonce, attempt);
        reply.EndWrite();
        NetSendMessage(peer, 3, reply);
    }
}

// The answer is LeaveOnlineLobby's; the direct path has no lobby to leave and returns false
// although it does stop.
bool StopSessionHosting() {
    if (!Direct()) {
        const bool left = LeaveOnlineLobby();
        s_hosting = false;
        return left;
    }
    CloseDiscovery();
    CloseGameSocket();
    s_hosting = false;
    return false;
}

void SetDiscoveryFilter(int filter) { s_filter = filter & 3; }
int GetDiscoveryFilter() { return s_filter; }

void JoinSession(const SessionAddress& target) {
    s_joinTarget = target;
    if (!Direct()) {
        JoinOnlineLobby(target);
        return;
    }
    s_local.port = NetGetGamePort();
}

bool GetJoinSessionStatus(int* code) {
    if (!Direct()) return GetOnlineJoinStatus(code);
    if (code != nullptr) *code = kJoinStatusDirect;
    return true;
}

void DropSession() {
    if (!Direct()) {
        ClearOnlineLobbyState();
        return;
    }
    CloseGameSocket();
}

const SessionAddress& GetOwnSessionAddress() { return s_local; }

// Returns the shared record, which later calls change in place, so a caller that needs a fixed
// value must copy it.
const SessionAddress& GetLocalSessionAddress() {
    if (!Direct()) {
        s_local.hasAddress = 0;
        s_local.ip = 0;
        s_local.port = 0;
        return s_local;
    }
    s_local.ip = FindPrivateHostAddress();
    if (s_local.ip != 0) {
        s_local.onlineId = 0;
        s_local.hasAddress = 1;
    }
    return s_local;
}

void ClearLocalSessionAddress() { s_local = SessionAddress{}; }

SessionAddress& GetJoinTargetAddress() { return s_joinTarget; }

bool GetPeerSessionAddress(const SessionAddress& record, SessionAddress* out, int peer) {
    if (out == nullptr) return false;
    const NetAddress* from = NetGetPeerAddress(peer);
    if (!Direct()) {
        *out = SessionAddress{};
        if (from == nullptr) return false;
        out->onlineId = from->onlineId;
        return true;
    }
    s_local = record;
    *out = SessionAddress{};
    out->onlineId = record.onlineId;
    if (from == nullptr) return false;
    // The peer's address and port are the ones its traffic comes from, not those in its record;
    // only onlineId and hasAddress are taken from there.
    const auto [ip, port] = NetAddressGetIpPort(*from);
    if (!IsPrivateIPv4(ip)) return false;
    out->hasAddress = record.hasAddress;
    out->ip = ip;
    out->port = port;
    return true;
}

bool SessionAddressesMatch(const SessionAddress& a, const SessionAddress& b) {
    return Direct() || a.onlineId == b.onlineId;
}

bool IsSessionServiceReady() { return Direct() || PollOnlineLobbies(); }
bool SessionUsesDirectSockets() { return NetUsesDirectSockets(); }

// Takes over the packet whichever reader gets it, so the caller must not use or free it
// afterwards.
void OnDiscoveryPacket(NetPacket* packet, const NetAddress& sender) {
    if (packet == nullptr) return;
    if (s_hosting)
        AnswerQuery(packet);
    else
        ReadSessionReply(packet, sender);
}

void WriteSessionQuery(BitStream& s, uint32_t nonce, int protocol, int buildKind) {
    // 46 bits in all. Queries and replies share this head, so a change here alters both and must
    // be matched in AnswerQuery and ReadSessionReply.
    s.WriteBits(nonce, 32);
    s.WriteBits(static_cast<uint32_t>(protocol) & 0xFFFu, 12);
    s.WriteBits(static_cast<uint32_t>(buildKind) & 3u, 2);
}

void WriteSessionReply(BitStream& s, uint32_t nonce) {
    WriteSessionQuery(s, nonce, kSessionProtocol, kSessionBuildKind);
    WriteNetString(s, GetNetGameTag(), kTextCapacity);
    WriteNetString(s, GetNetHostNameText(), kTextCapacity);
    if (Direct()) {
        s.WriteBits(0, 32);
        s.WriteBits(0, 32);
        s.WriteBits(NetGetGamePort(), 16);
    }
    s.WriteBits(static_cast<uint32_t>(GetNetPlayerLimit()) & 63u, 6);
    s.WriteBits(static_cast<uint32_t>(PeersInUse()) & 63u, 6);
}

void WriteDetailsRequest(BitStream& s, uint32_t nonce, int attempt) {
    s.WriteBool(false);
    s.WriteBits(nonce, 32);
    WriteField(s, attempt, 4);
}

SessionDetails GetHostSessionDetails() {
    const NetSettings& settings = GetNetSettings();
    SessionDetails d;
    StringCopy(d.gameName, GetNetGameTag(), sizeof d.gameName);
    StringCopy(d.sessionName, GetNetHostNameText(), sizeof d.sessionName);
    StringCopy(d.missionName, GetNetMissionName(), sizeof d.missionName);
    d.autoAim = settings.aimAssist;
    d.autoAssignTeams = GetAutoAssignTeams();
    d.teamDamage = GetNetTeamDamage();
    d.hasPassword = GetSessionJoinKey() != 0;   // the check value in force, from the shell or the command line
    d.bots = GetSessionBotCount();
    d.reinforcements[0] = Reinforcements(1);
    d.reinforcements[1] = Reinforcements(2);
    d.players = PlayersInUse();
    d.playerLimit = GetNetPlayerLimit();
    d.serverType = 1;
    d.ticksPerSecond = GetNetTicksPerSecond();
    d.playersToLaunch = settings.playerCount;
    d.difficulty = settings.difficulty;
    d.showNames = settings.showNames;
    d.spawnInvincibility = GetNetSpawnInvincibility();
    d.heroes = settings.heroes;
    d.heroUnlock = settings.heroUnlock;
    d.heroUnlockValue = settings.heroUnlockValue;
    d.heroTeam = settings.heroTeam;
    d.heroPlayer = settings.heroPlayer;
    d.heroRespawn = settings.heroRespawn;
    d.heroRespawnValue = settings.heroRespawnValue;
    return d;
}

void WriteDetailsReply(BitStream& s, uint32_t nonce, int attempt) {
    const SessionDetails d = GetHostSessionDetails();
    s.WriteBits(nonce, 32);
    WriteField(s, attempt, 4);
    // The texts go whole (up to 63 characters); the record holds a reader's cut.
    WriteNetString(s, GetNetGameTag(), kTextCapacity);
    WriteNetString(s, GetNetHostNameText(), kTextCapacity);
    WriteNetString(s, GetNetMissionName(), kTextCapacity);
    s.WriteBool(d.autoAim);
    s.WriteBool(d.autoAssignTeams);
    s.WriteBool(d.teamDamage);
    s.WriteBool(d.hasPassword);
    WriteField(s, d.bots, 8);
    // Eleven bits reach 2047; a larger count arrives as 2047.
    WriteField(s, d.reinforcements[0], 11);
    WriteField(s, d.reinforcements[1], 11);
    WriteField(s, d.players, 7);
    WriteField(s, d.playerLimit, 7);
    WriteField(s, d.serverType, 3);
    WriteField(s, d.ticksPerSecond, 8);
    WriteField(s, d.playersToLaunch, 7);
    WriteField(s, d.difficulty, 2);
    s.WriteBool(d.showNames);
    WriteField(s, d.spawnInvincibility, 6);
    s.WriteBool(d.heroes);
    // The 31 bits of hero settings are left out when heroes are off. ReadDetailsReply branches on
    // the same flag, and its record then keeps the struct's defaults.
    if (!d.heroes) return;
    WriteField(s, d.heroUnlock, 4);
    WriteField(s, d.heroUnlockValue, 8);
    WriteField(s, d.heroTeam, 3);
    WriteField(s, d.heroPlayer, 4);
    WriteField(s, d.heroRespawn, 2);
    WriteField(s, d.heroRespawnValue, 10);
}

void ReadDetailsReply(BitStream& s, SessionDetails* out) {
    // Read into a local and copied at the end, so no setting from an earlier reply survives in the
    // caller's record.
    SessionDetails d;
    d.nonce = s.ReadBits(32);
    d.attempt = ReadField(s, 4);
    ReadNetString(s, d.gameName, sizeof d.gameName);
    ReadNetString(s, d.sessionName, sizeof d.sessionName);
    ReadNetString(s, d.missionName, sizeof d.missionName);
    d.autoAim = s.ReadBool();
    d.autoAssignTeams = s.ReadBool();
    d.teamDamage = s.ReadBool();
    d.hasPassword = s.ReadBool();
    d.bots = ReadField(s, 8);
    d.reinforcements[0] = ReadField(s, 11);
    d.reinforcements[1] = ReadField(s, 11);
    d.players = ReadField(s, 7);
    d.playerLimit = ReadField(s, 7);
    d.serverType = ReadField(s, 3);
    d.ticksPerSecond = ReadField(s, 8);
    d.playersToLaunch = ReadField(s, 7);
    d.difficulty = ReadField(s, 2);
    d.showNames = s.ReadBool();
    d.spawnInvincibility = ReadField(s, 6);
    d.heroes = s.ReadBool();
    if (d.heroes) {
        d.heroUnlock = ReadField(s, 4);
        d.heroUnlockValue = ReadField(s, 8);
        d.heroTeam = ReadField(s, 3);
        d.heroPlayer = ReadField(s, 4);
        d.heroRespawn = ReadField(s, 2);
        d.heroRespawnValue = ReadField(s, 10);
    }
    *out = d;
}

bool IsPrivateIPv4(uint32_t ip) {
    const uint32_t h = ntohl(ip);
    // The shifts need host order. The middle test compares the top 12 bits, so after 172 a second
    // byte of 16 to 31 matches: 20 gives a low nibble of 1, while 32 gives 2 and fails.
    if ((h >> 24) == 10 || (h >> 20) == (172u << 4 | 1u) || (h >> 16) == (192u << 8 | 168u)) return true;
    // Loopback and link-local count as well, so the loopback fallback of FindPrivateHostAddress is
    // accepted here.
    if ((h >> 24) == 127 || (h >> 16) == (169u << 8 | 254u)) return true;
    HostInterfaceAddress list[kMaxInterfaces];
    const int n = GetHostInterfaceAddresses(list, kMaxInterfaces);
    // An address of one of this machine's own interfaces also passes, even a public one, so a
    // session on the same machine can be listed. Both values are in network order.
    for (int i = 0; i < n; ++i)
        if (list[i].ip == ip) return true;
    return false;
}

uint32_t FindPrivateHostAddress() {
    HostInterfaceAddress list[kMaxInterfaces];
    const int n = GetHostInterfaceAddresses(list, kMaxInterfaces);
    uint32_t other = 0;
    for (int i = 0; i < n; ++i) {
        if (!list[i].up || list[i].loopback) continue;
        const uint32_t h = ntohl(list[i].ip);
        if ((h >> 24) == 10 || (h >> 20) == (172u << 4 | 1u) || (h >> 16) == (192u << 8 | 168u)) return list[i].ip;
        // Remembered but not returned yet, since a private address later in the list is preferred;
        // the first such address is the one kept.
        if (other == 0) other = list[i].ip;
    }
    return other != 0 ? other : htonl(INADDR_LOOPBACK);
}

// The text lives in a static buffer that the next call overwrites; it is empty when the conversion
// fails.
const char* GetHostAddressText() {
    in_addr a{};
    a.s_addr = FindPrivateHostAddress();
    if (inet_ntop(AF_INET, &a, s_addressText, sizeof s_addressText) == nullptr) s_addressText[0] = 0;
    return s_addressText;
}
