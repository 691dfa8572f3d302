/*
 * Runs the host's side of a lobby: it admits joiners to slots, waits for them to confirm, drops
 * the silent and the kicked, and sends each slot the session state it is owed. Update drives it in
 * a fixed order: join requests (type 4), joiner infos (type 7), the host's own info, timeouts,
 * then states (type 6). A slot's bit in pending_ is a state still owed to it, and a revision_ that
 * moved during an update owes one to every confirmed slot. Leaving is a handshake that ends when
 * the remote players have acknowledged it or are gone. The destructor either tears the session
 * down after a leave or keeps the connections for a launch.
 */
#include "Source/net/NetHostGame.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "Source/core/MissionListServices.h"
#include "Source/net/AdminCommands.h"
#include "Source/net/BitStream.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetCrashLog.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPacket.h"
#include "Source/net/PacketReader.h"
#include "Source/net/RemoteAdmin.h"
#include "Source/net/ServerBans.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "base/KtlString.h"
#include "base/Log.h"

namespace {

// Player slots are peers 0 to 63, and each has one bit in the uint64_t masks pending_ and
// kickMask_, so a larger count needs wider masks too.
constexpr int kSlots = 64;
constexpr float kOwnInfoInterval = 0.2f;
constexpr float kSilenceLimit = 15.0f;
constexpr float kLeavingSilenceLimit = 5.0f;
constexpr float kKickDelay = 5.0f;
constexpr float kGraceFresh = 0.1f;
constexpr float kGraceAfterSession = 5.0f;
constexpr int kStatesPerUpdate = 4;
constexpr int kDedicatedHostPing = 33;
// Wrong join keys answered per address and minute before it is ignored for a minute.
constexpr int kWrongKeysAnswered = 5;
constexpr float kWrongKeyWindow = 60.0f;
// Slots one address may hold before they confirm, and how long an admitted slot has to.
constexpr int kUnconfirmedPerAddress = 4;
constexpr float kConfirmLimit = 10.0f;

uint64_t Bit(int slot) { return uint64_t{1} << slot; }

// Looked at on each admission: an empty path gives the joiner's file sender no file, any other
// path gives it one.
char s_fileToSend[256] = {};

// A slot one of the host's own local players plays.
bool IsLocal(int slot) { return slot >= 0 && (slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1)); }

// One nonzero byte is enough to count as an earlier session. The answer decides how long the lobby
// waits before a launch and whether rejoin keys are honoured.
bool HasPreviousSession() {
    uint8_t id[8] = {};
    GetPreviousSessionId(id);
    for (uint8_t b : id)
        if (b != 0) return true;
    return false;
}

// A rate below 10 falls back to 20 and is not raised to 10: 8 gives 20, while 10 stays 10.
int TickRate() {
    const int rate = GetNetTicksPerSecond();
    return rate < 10 ? 20 : rate;
}

// Whom a peer's join requests count against: its IPv4 address on direct sockets, its online id
// on the online service, where every peer's socket address reads 0.0.0.0.
uint64_t SourceKey(int peer) {
    const NetAddress* a = NetGetPeerAddress(peer);
    if (a == nullptr) return 0;
    return NetUsesDirectSockets() ? NetAddressGetIpPort(*a).first : a->onlineId;
}


// A join from a banned player key is answered 10 ("banned").
bool IsAddressBanned(const NetAddress& address) {
    char key[kAdminPlayerKeyBytes];
    MakeAdminPlayerKey(address, key);
    return IsServerBanned(key);
}

// Goes to the peer the request came from, which holds no slot yet. ReadJoinRequests uses 1 for no
// room, 2 for a wrong key, 4 for another protocol version and 10 for a ban.
void Answer(int peer, int code) {
    BitStream s;
    s.BeginWrite();
    WriteJoinAnswer(s, code);
    s.EndWrite();
    NetSendMessage(peer, 5, s);
}

}  // namespace

// The clock is advanced before it is read, so the host endpoint's last-heard time starts at the
// present. A dedicated server has no local player and sets its slots to -1; otherwise the host
// itself plays in slot 0.
CNetHostGame::CNetHostGame() {
    ResetSessionIdentity();
    NetAdvanceClock(true);
    const float now = GetNetTime();

    NetPeer* endpoint = NetGetPeer(kNetHostPeer);
    if (endpoint != nullptr) {
        endpoint->active = true;
        endpoint->lastHeard = now;
    }
    SetHostEndpointIndex(0);
    if (uint8_t* state = GetEndpointStateRef(0)) *state = 0;

    for (int slot = 0; slot < kSlots; ++slot) SetPlayerSessionAddress(slot, SessionAddress{});
    if (IsDedicatedServer()) {
        SetSessionHostSlot(-1);
        NetSetLocalSlot(0, -1);
        NetSetLocalSlot(1, -1);
        NetSetPeerPing(kNetHostPeer, kDedicatedHostPing);
    } else {
        NetSetPeerAddress(0, GetLocalSessionAddress().ToNetAddress());
        NetSetLocalSlot(0, 0);
        NetSetLocalSlot(1, -1);
        SetSessionHostSlot(0);
        if (int* group = NetGetPeerGroupRef(0)) *group = 0;
        SetNetPlayerName(0, GetNetLoginName(0));
        if (int32_t* word = GetAssignedEndpointRef(0)) *word = 0;
        if (int32_t* host = GetEndpointChoiceRef(0)) *host = 0;
        SetPrimarySlot(0, -1);
        // CountConfirmed and TimeOut stop at the slot count, so it must cover the host's own slot
        // 0.
        if (NetGetSlotCount() < 1) NetSetSlotCount(1);
        ++revision_;
    }

    StartSessionHosting();
    SetInNetSession(true);
    // Outside a running net game no earlier session counts: old rejoin keys are then ignored and
    // the short grace period applies.
    if (!IsInNetGame()) {
        const uint8_t none[8] = {};
        SetPreviousSessionId(none);
    }
    for (int slot = 0; slot < kSlots; ++slot) ClearPlayerRosterDirty(slot);
    NetSetTickRate(TickRate(), 1);

    SK_LOG(LOG_INFORM, "lobby: hosting \"%s\" (%s) on port %u", GetNetGameTag(), GetNetMissionName(),
           static_cast<unsigned>(NetGetGamePort()));
}

// Without BeginLeave this is the launch path, which must not reset peers because the game goes on
// using them. After a leave, peers, names, online ids and the session flags are all cleared.
CNetHostGame::~CNetHostGame() {
    if (leaving_) {
        SetInNetGame(false);
        SetInNetSession(false);
        for (int slot = 0; slot < kSlots; ++slot)
            if (NetIsPeerActive(slot)) NetResetPeer(slot);
        NetResetPeer(kNetHostPeer);
        StopSessionHosting();
        for (int slot = 0; slot < kSlots; ++slot) {
            SetNetPlayerName(slot, "");
            SetPlayerOnlineId(slot, 0);
        }
        SetHostEndpointIndex(-1);
        SetDedicated(false);
        return;
    }
    // The launch path: connections stay; the keys carry over to the next lobby.
    for (int slot = 0; slot < kSlots; ++slot)
        SetPreviousSessionKey(slot, NetIsPeerActive(slot) ? players_[slot].key : 0);
}

// Replaces the owed states by one for each confirmed player, which carries the leave flag. A
// second call returns at once, so it cannot queue those states again.
void CNetHostGame::BeginLeave() {
    if (leaving_) return;
    leaving_ = true;
    pending_ = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (NetIsPeerActive(slot) && players_[slot].confirmed) pending_ |= Bit(slot);
}

// The n-th confirmed slot, counted from 0; n goes down only at confirmed slots. With 0, 3 and 5
// confirmed, n = 1 passes slot 0 and returns 3, and n = 3 returns -1.
int CNetHostGame::GetConfirmedSlot(int n) {
    for (int slot = 0; slot < kSlots; ++slot)
        if (NetIsPeerActive(slot) && players_[slot].confirmed && n-- == 0) return slot;
    return -1;
}

// The result points into one buffer that the next call overwrites, so a caller that needs the name
// longer copies it.
const char* CNetHostGame::GetPlayerName(int slot) {
    if (slot < 0) return nullptr;
    StringCopy(nameCopy_, GetNetPlayerName(slot), sizeof nameCopy_);
    return nameCopy_;
}

int CNetHostGame::GetPlayerTeam(int slot) { return slot < 0 ? 0 : GetNetPlayerTeam(slot); }

bool CNetHostGame::IsSlotConfirmed(int slot) const { return slot >= 0 && slot < kSlots && players_[slot].confirmed; }

// One admitted but unconfirmed slot holds the launch back until it confirms or TimeOut drops it,
// at most about ten seconds later for a remote player.
bool CNetHostGame::CanLaunch() {
    if (!graceOver_) return false;
    for (int slot = 0; slot < kSlots; ++slot)
        if (NetIsPeerActive(slot) && !players_[slot].confirmed) return false;
    return true;
}

// A remote player that never answers does not block the leave for ever: TimeOut drops it after its
// silence limit, and inactive slots are skipped here.
bool CNetHostGame::IsLeaveDone() {
    if (!leaving_) return false;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!NetIsPeerActive(slot) || IsLocal(slot)) continue;
        if (!players_[slot].leaveAcknowledged) return false;
    }
    return true;
}

// Only marks the player. The slot stays connected for kKickDelay seconds, in which the states sent
// to it carry the booted flag, and then TimeOut drops it.
void CNetHostGame::BootPlayer(int index) {
    const char* name = GetPlayerName(index);
    if (name == nullptr) return;
    char wanted[64];
    StringCopy(wanted, name, sizeof wanted);
    if (char* bar = std::strchr(wanted, '|')) *bar = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!NetIsPeerActive(slot) || std::strcmp(GetNetPlayerName(slot), wanted) != 0) continue;
        kickMask_ |= Bit(slot);
        players_[slot].kickDeadline = GetNetTime() + kKickDelay;
        return;
    }
}

// Puts the due time just behind the clock, so the next Update sends the host's own info without
// waiting out the 0.2 s interval.
void CNetHostGame::SendNow() { nextSend_ = GetNetTime() - 0.001f; }

// Unlike BeginLeave this includes slots that have not confirmed. The states still leave at most
// four per update.
void CNetHostGame::QueueStateToAll() {
    pending_ = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (NetIsPeerActive(slot)) pending_ |= Bit(slot);
}

void CNetHostGame::Update() {
    NetAdvanceClock(true);
    const float now = GetNetTime();
    NetPump();
    // Taken before anything is read, so a change made by a request, an info, the count or a
    // timeout is noticed in this same update.
    const int revision = revision_;

    ReadJoinRequests(now);
    ReadJoinerInfos();
    RemoteAdminServeRequests();
    // After an earlier session, players get five seconds to come back before a launch is possible;
    // a fresh lobby waits only 0.1 s.
    if (!graceOver_ && now - graceStart_ > (HasPreviousSession() ? kGraceAfterSession : kGraceFresh)) graceOver_ = true;
    while (NetPacket* p = NetTakePacket(6)) FreeNetPacket(p);
    if (now >= nextSend_) {
        nextSend_ = now + kOwnInfoInterval;
        SendOwnJoinerInfo();
    }
    CountConfirmed();
    TimeOut(now);
    if (revision_ != revision) {
        // Every confirmed player hears of the change; an admitted one keeps its first state owed.
        uint64_t active = 0;
        uint64_t confirmed = 0;
        for (int slot = 0; slot < kSlots; ++slot) {
            if (!NetIsPeerActive(slot)) continue;
            active |= Bit(slot);
            if (players_[slot].confirmed) confirmed |= Bit(slot);
        }
        // With states owed to slots 2 and 5, slots 0 and 2 active and only slot 0 confirmed, the
        // result is slots 0 and 2: the debt to the vanished slot 5 goes.
        pending_ = (pending_ & active) | confirmed;
    }
    SendSessionStates();
}

// A count of zero marks an unused entry; without that test, blank entries could match a source key
// of 0.
bool CNetHostGame::IsSilenced(uint64_t ip, float now) const {
    for (const Refusals& r : refusals_)
        if (r.count > 0 && r.ip == ip && now < r.silentUntil) return true;
    return false;
}

// Counts wrong keys per source in a fixed table; a source without an entry takes over the one
// whose window began earliest. Wrong keys from 10 s on with the fifth at 30 s silence the source
// until 90 s. One at 91 s then finds a window older than 60 s and starts again at a count of 1.
void CNetHostGame::CountWrongKey(uint64_t ip, float now) {
    Refusals* entry = nullptr;
    Refusals* oldest = &refusals_[0];
    for (Refusals& r : refusals_) {
        if (r.count > 0 && r.ip == ip) entry = &r;
        if (r.windowStart < oldest->windowStart) oldest = &r;
    }
    if (entry == nullptr) {
        entry = oldest;
        *entry = Refusals{ip, now, 0, 0.0f};
    }
    if (now - entry->windowStart > kWrongKeyWindow && now >= entry->silentUntil) {
        entry->windowStart = now;
        entry->count = 0;
    }
    if (++entry->count >= kWrongKeysAnswered && now >= entry->silentUntil) {
        entry->silentUntil = now + kWrongKeyWindow;
        char text[32] = {};
        if (NetUsesDirectSockets()) {
            in_addr a{};
            a.s_addr = static_cast<uint32_t>(ip);
            inet_ntop(AF_INET, &a, text, sizeof text);
        } else {
            std::snprintf(text, sizeof text, "online id %llu", static_cast<unsigned long long>(ip));
        }
        SK_LOG(LOG_WARNING, "lobby: %s gave %d wrong passwords and is ignored for %d s", text, entry->count,
               static_cast<int>(kWrongKeyWindow));
    }
}

// Extra slots carry the joiner's address and an admission time as well, so a joiner with a second
// player uses two of the four places until both confirm.
int CNetHostGame::CountUnconfirmed(uint64_t ip) const {
    int n = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (NetIsPeerActive(slot) && players_[slot].admittedAt >= 0.0f && !players_[slot].confirmed &&
            SourceKey(slot) == ip)
            ++n;
    return n;
}

// Takes every queued type 4 packet. A sender below 64 already has a slot, so its repeated request
// is not parsed and only makes a new state due. Other senders are checked, then answered with a
// refusal or admitted.
void CNetHostGame::ReadJoinRequests(float now) {
    while (NetPacket* p = NetTakePacket(4)) {
        const int sender = p->peer_;
        if (sender < kSlots) {
            FreeNetPacket(p);
            // A join request after an acknowledged leave ends the old slot. The request itself is
            // used up, so the player needs a further one to be admitted again.
            if (players_[sender].leaveAcknowledged) {
                DropPlayer(sender);
                return;
            }
            pending_ |= Bit(sender);
            continue;
        }
        const NetAddress* from = NetGetPeerAddress(sender);
        // A sender without an address counts as known and is discarded below, which is why from
        // can be dereferenced after that check.
        bool known = from == nullptr;
        for (int slot = 0; slot < kSlots && !known; ++slot)
            known = NetIsPeerActive(slot) && !IsLocal(slot) && NetSameEndpoint(slot, sender);
        const uint64_t ip = SourceKey(sender);
        // A further address of a source with four unconfirmed slots waits for one of them.
        if (known || IsSilenced(ip, now) || CountUnconfirmed(ip) >= kUnconfirmedPerAddress) {
            FreeNetPacket(p);
            continue;
        }
        const NetAddress source = *from;
        int slot = -1;
        int extra = -1;
        // Two places beyond the current count leave room for a joiner and its second player. With
        // slots 0 to 2 taken and a count of 3, the search finds slot 3 and extra 4; a player limit
        // of 4 leaves extra at -1, and a request for two players is refused.
        int limit = NetGetSlotCount() + 2;
        if (GetNetPlayerLimit() < limit) limit = GetNetPlayerLimit();
        for (int i = 0; i < limit && i < kSlots; ++i) {
            if (NetIsPeerActive(i)) continue;
            if (slot < 0) {
                slot = i;
            } else {
                extra = i;
                break;
            }
        }
        PacketReader r(p);
        JoinRequest request;
        ReadJoinRequestHead(r.s, &request);
        // The first failing test decides the answer. A full lobby therefore answers 1 even when
        // the key is wrong, and that try is not counted as a wrong key.
        int refusal = 0;
        if (slot < 0 || request.extraPlayers > kLobbyMaxExtraPlayers || (request.extraPlayers == 1 && extra < 0))
            refusal = 1;
        else if (request.key != GetSessionJoinKey())
            refusal = 2;
        else if (request.version != kLobbyProtocolVersion)
            refusal = 4;
        else if (IsAddressBanned(source))
            refusal = 10;
        // The body is read only once the version matches, so the head is the part that must stay
        // readable across protocol versions. An unreadable body gets no answer and takes no slot.
        if (refusal == 0 && !ReadJoinRequestBody(r.s, &request)) continue;
        if (refusal != 0) {
            if (refusal == 2) CountWrongKey(ip, now);
            Answer(sender, refusal);
            continue;
        }
        // The search may have found a second free slot nobody asked for; it must not be taken.
        if (request.extraPlayers == 0) extra = -1;

        // A key from the previous session is kept as the slot's key, so the player stays
        // recognisable; anyone else gets a new random one.
        const bool rejoin = HasPreviousSession() && IsPreviousSessionKey(request.rejoinKey, kSlots);
        Player& player = players_[slot];
        player = Player{};
        player.key = rejoin ? request.rejoinKey : NextSessionRandom();
        player.admittedAt = now;
        const char* files[1] = {s_fileToSend};
        files_[slot].Init(s_fileToSend[0] != 0 ? 1 : 0, files);
        RecordAdmittedJoiner(slot, extra, request, source, player.key);
        if (extra >= 0) {
            player.extraSlot = extra;
            const bool extraRejoin = HasPreviousSession() && IsPreviousSessionKey(request.extraRejoinKey, NetGetSlotCount());
            players_[extra] = Player{};
            players_[extra].key = extraRejoin ? request.extraRejoinKey : NextSessionRandom();
            players_[extra].admittedAt = now;
        }
        ++revision_;
        // The new slot is not confirmed yet, so the revision step in Update would not owe it this
        // first state.
        pending_ |= Bit(slot);
        // A dedicated host launches only after a quiet spell without admissions.
        if (IsDedicatedServer()) {
            graceStart_ = now;
            graceOver_ = false;
        }
        char shown[32];
        MakeLoggableName(shown, sizeof shown, GetNetPlayerName(slot));
        SK_LOG(LOG_INFORM, "lobby: slot %d joined: %s", slot, shown);
    }
}

// Each valid info from an active slot earns a state in return, but only one that changes something
// moves revision_. Otherwise every routine info would make states due to the whole lobby.
void CNetHostGame::ReadJoinerInfos() {
    BitStream in;
    while (NetReceiveMessage(in, 7)) {
        // The sender is read first because FreePackets releases the packet that holds it.
        const int a = in.Front()->peer_;
        in.BeginRead();
        JoinerInfo info;
        const bool ok = ReadJoinerInfo(in, &info);
        in.FreePackets();
        if (!ok || a >= kSlots || !NetIsPeerActive(a)) continue;
        // The host's own info was built from these same tables, so its name, team and online id
        // are not written back; its confirmation still counts.
        const bool own = IsLocal(a);
        bool changed = false;
        if (!own && info.name[0] != 0 && std::strcmp(info.name, GetNetPlayerName(a)) != 0) {
            SetNetPlayerName(a, info.name);
            changed = true;
        }
        const int team = info.team1 ? 1 : 2;
        if (!own && GetNetPlayerTeam(a) != team) {
            SetNetPlayerTeam(a, team);
            changed = true;
        }
        Player& player = players_[a];
        // Set once and kept until the slot is cleared. It also shortens the slot's silence limit
        // from 15 to 5 seconds.
        if (info.leaving && !player.leaveAcknowledged) {
            player.leaveAcknowledged = true;
            changed = true;
        }
        for (int i = 0; i < info.slotCount; ++i) {
            const int listed = info.slots[i];
            // A sender can confirm only itself and its own second player: slot 3 with extra slot 4
            // that lists 3, 4 and 7 confirms 3 and 4. The test also keeps listed a valid index
            // into players_.
            if (listed != a && !(listed == player.extraSlot && player.extraSlot >= 0)) continue;
            if (!players_[listed].confirmed) {
                players_[listed].confirmed = true;
                changed = true;
                SK_LOG(LOG_INFORM, "lobby: slot %d confirmed", listed);
            }
        }
        if (info.slotCount > 0 && !own && GetPlayerOnlineId(a) != info.onlineId) {
            SetPlayerOnlineId(a, info.onlineId);
            changed = true;
        }
        if (changed) ++revision_;
        player.sequence = info.sequence;
        player.actionCounter = info.actionCounter;
        AcknowledgeFileBlocks(&files_[a], info.ackComplete, info.ackBase, info.ackWindow);
        pending_ |= Bit(a);
    }
}

// The host sends its info to its own endpoint as a type 7 message, so its slot is confirmed by the
// same code as a remote one. A dedicated server has no local slot and sends nothing.
void CNetHostGame::SendOwnJoinerInfo() {
    const int local = GetLocalPlayerSlot(0);
    if (local < 0) return;
    JoinerInfo info;
    StringCopy(info.name, GetNetPlayerName(local), sizeof info.name);
    info.team1 = GetNetPlayerTeam(local) != 2;
    info.slotCount = 1;
    info.slots[0] = local;
    info.onlineId = GetPlayerOnlineId(local);
    const int second = GetLocalPlayerSlot(1);
    if (second >= 0) {
        info.slotCount = 2;
        info.slots[1] = second;
    }
    BitStream s;
    s.BeginWrite();
    WriteJoinerInfo(s, info);
    s.EndWrite();
    NetSendMessage(kNetHostPeer, 7, s);
}

// Also catches changes that did not move revision_ themselves, such as the drop of a confirmed
// player in ReadJoinRequests.
void CNetHostGame::CountConfirmed() {
    int count = 0;
    const int slots = NetGetSlotCount();
    for (int slot = 0; slot < slots && slot < kSlots; ++slot)
        if (NetIsPeerActive(slot) && players_[slot].confirmed) ++count;
    if (count != confirmedCount_) {
        confirmedCount_ = count;
        ++revision_;
    }
}

// Three separate grounds end a slot: silence, an expired kick and a missing confirmation. A remote
// player admitted at 100 s and still unconfirmed just after 110 s is dropped even if it was heard
// a moment ago.
void CNetHostGame::TimeOut(float now) {
    const int slots = NetGetSlotCount();
    for (int slot = 0; slot < slots && slot < kSlots; ++slot) {
        if (!NetIsPeerActive(slot)) continue;
        const float limit = players_[slot].leaveAcknowledged ? kLeavingSilenceLimit : kSilenceLimit;
        const bool silent = now - NetGetPeerLastHeard(slot) > limit;
        const bool kicked = (kickMask_ & Bit(slot)) != 0 && now > players_[slot].kickDeadline;
        // A join request resent from a known port is no confirmation.
        const bool unconfirmed = players_[slot].admittedAt >= 0.0f && !players_[slot].confirmed && !IsLocal(slot) &&
                                 now - players_[slot].admittedAt > kConfirmLimit;
        if (silent || kicked || unconfirmed) {
            DropPlayer(slot);
            ++revision_;
        }
    }
}

// Clears what is kept per slot, including its kick and pending bits, so the next player in the
// slot does not inherit a kick or a debt. It leaves revision_ alone; TimeOut raises that itself.
void CNetHostGame::DropPlayer(int slot) {
    OnAdminPlayerRemoved(slot);
    SetNetPlayerName(slot, "");
    SetPlayerOnlineId(slot, 0);
    if (IsNetworkGame()) ResetVoiceSlot(slot);
    if (int32_t* word = GetAssignedEndpointRef(slot); word != nullptr && *word >= 0)
        if (uint8_t* state = GetEndpointStateRef(*word)) *state = 3;
    NetResetPeer(slot);
    kickMask_ &= ~Bit(slot);
    pending_ &= ~Bit(slot);
    players_[slot] = Player{};
    files_[slot].Release();
    SetPlayerSessionAddress(slot, SessionAddress{});
    SetPeerStatusWord(slot, 0);
    SK_LOG(LOG_INFORM, "lobby: slot %d dropped", slot);
}

// Serves at most four owed slots per call, each search starting at a random slot so that low slots
// are not always first. Starting at 62 with 1 and 63 owed, it reaches 63 first, and a later pass
// can wrap round to 1. The bit is cleared before sending, and a slot that is inactive or belongs
// to a primary slot uses up its pass without a message.
void SendPendingSessionStates(uint64_t& pending, void (*send)(void* owner, int slot), void* owner) {
    for (int pass = 0; pass < kStatesPerUpdate && pending != 0; ++pass) {
        // The masked value has 256 possibilities, a multiple of 64, so each start slot is equally
        // likely.
        const int start = static_cast<int>(NextSessionRandom() & 0xFFu) % kSlots;
        for (int i = 0; i < kSlots; ++i) {
            const int slot = (start + i) % kSlots;
            if ((pending & Bit(slot)) == 0) continue;
            pending &= ~Bit(slot);
            if (NetIsPeerActive(slot) && GetPrimarySlot(slot) < 0) send(owner, slot);
            break;
        }
    }
}

void CNetHostGame::SendSessionStates() {
    SendPendingSessionStates(
        pending_, [](void* owner, int slot) { static_cast<CNetHostGame*>(owner)->SendSessionState(slot); }, this);
}

void CNetHostGame::SendSessionState(int slot) {
    Player& player = players_[slot];
    SessionStateRecord r;
    r.extraSlot = player.extraSlot;
    r.key = player.key;
    // A second player gets no state of its own, so its key travels in the primary player's
    // message; the test avoids indexing with -1.
    r.extraKey = player.extraSlot >= 0 ? players_[player.extraSlot].key : 0;
    r.echo = player.actionCounter;
    r.booted = (kickMask_ & Bit(slot)) != 0;
    r.leavePresent = leaving_ || player.leaveAcknowledged;
    r.leaveAcknowledged = player.leaveAcknowledged;
    r.files = &files_[slot];
    SendSessionStateTo(slot, r);
}

// Builds the message from the shared session tables and the record alone, without any
// CNetHostGame, so a caller needs only a filled record.
void SendSessionStateTo(int slot, const SessionStateRecord& r) {
    SessionStateMessage m;
    m.slot = slot;
    m.extraCount = r.extraSlot >= 0 ? 1 : 0;
    // Missing slots are written as 0 beside a flag or count that says so, here and for the host
    // player and slot owners; a reader must check that first, as 0 is also a real slot.
    m.extraSlot = r.extraSlot >= 0 ? r.extraSlot : 0;
    m.destination = GetPlayerSessionAddress(slot);
    const NetSimulatorSettings& sim = NetGetSimulatorSettings();
    m.simulatorOn = sim.enabled;
    m.simLatencyMs = sim.latencyMs;
    // Kilobits become kilobytes by whole division: 800 gives 100, and anything below 8 gives 0.
    m.simBandwidthKB = sim.bitRateKbit / 8;
    m.simLossPercent = sim.lossPercent;
    m.simJitterPercent = sim.jitterPercent;
    m.dedicated = IsDedicatedServer();
    const int hostSlot = GetLocalPlayerSlot(0);
    m.hostHasPlayer = hostSlot >= 0;
    m.hostPlayerSlot = hostSlot >= 0 ? hostSlot : 0;
    m.booted = r.booted;
    m.leavePresent = r.leavePresent;
    m.leaveAcknowledged = r.leaveAcknowledged;
    m.gameRunning = r.gameRunning;
    m.hostPing = NetGetPeerPing(kNetHostPeer);
    int bandwidth = 0;
    int window = 0;
    NetGetPeerBandwidth(kNetHostPeer, &bandwidth, &window);
    m.hostBandwidth[0] = m.hostBandwidth[1] = bandwidth / 1024;
    const bool autoAssign = GetAutoAssignTeams();
    for (int i = 0; i < kSlots; ++i) {
        LobbySlotState& out = m.slots[i];
        out.inUse = NetIsPeerActive(i);
        if (!out.inUse) continue;
        const int owner = GetPrimarySlot(i);
        out.hasOwner = owner >= 0;
        out.owner = owner >= 0 ? owner : 0;
        out.ping = NetGetPeerPing(i);
        int b = 0;
        int w = 0;
        NetGetPeerBandwidth(i, &b, &w);
        out.bandwidth = b / 1024;
        out.window = w / 1024;
        StringCopy(out.name, GetNetPlayerName(i), sizeof out.name);
        out.autoAssignGame = out.autoAssignShell = autoAssign;
        out.team1 = GetNetPlayerTeam(i) != 2;
        out.onlineId = GetPlayerOnlineId(i);
        out.address = GetPlayerSessionAddress(i);
    }
    m.key = r.key;
    m.extraKey = r.extraKey;
    StringCopy(m.missionName, GetNetMissionName(), sizeof m.missionName);
    MissionList::GetTeamNames(&m.teamNames[0], &m.teamNames[1]);
    m.echo = r.echo;
    m.tickRate = TickRate();
    m.tickDivisor = 1;
    // The slot list above has already copied the name, so this message still shows it and the
    // blank appears from the next one on.
    if (r.leaveAcknowledged) SetNetPlayerName(slot, "");
    m.fileSender = r.files;
    BitStream s;
    s.BeginWrite();
    WriteSessionState(s, m);
    s.EndWrite();
    NetSendMessage(slot, 6, s);
}

// Writes an admitted joiner into the shared tables. Everything up to the extra test concerns the
// first slot; the rest repeats the needed part for a second player, who shares the same source
// address.
void RecordAdmittedJoiner(int slot, int extra, const JoinRequest& request, const NetAddress& source, uint32_t key) {
    NetSetPeerAddress(slot, source);
    // The count is one past the highest slot used and only grows here: slot 5 raises a count of 3
    // to 6.
    if (NetGetSlotCount() < slot + 1) NetSetSlotCount(slot + 1);
    NetSetPeerKind(slot, request.clientKind);
    // A name with nothing left once its control characters are gone takes a numbered one.
    char defaultName[16];
    // Numbered from 1 for display, so slot 3 becomes "Player 4".
    std::snprintf(defaultName, sizeof defaultName, "Player %d", slot + 1);
    SetNetPlayerName(slot, request.name[0] != 0 ? request.name : defaultName);
    SetPlayerOnlineId(slot, request.onlineId);
    SetPeerStatusWord(slot, key);
    if (request.crashPresent) LogJoinCrash(slot, request.crashAddress);
    const bool inShell = IsInShell();
    // The two lowest bits are passed on separately, and only while in the shell: 2 gives 0 and 1,
    // and outside the shell both are 0.
    SetPlayerSessionBytes(slot, inShell ? request.reserved & 1 : 0, inShell ? (request.reserved >> 1) & 1 : 0);
    // The joiner's address is the datagram's source; what it claims of itself is not taken.
    SessionAddress address;
    address.onlineId = request.ownAddress.onlineId;
    const auto [ip4, port] = NetAddressGetIpPort(source);
    address.hasAddress = 1;
    address.ip = ip4;
    address.port = port;
    SetPlayerSessionAddress(slot, address);
    if (int* group = NetGetPeerGroupRef(slot)) *group = 0;
    // A spectator starts out watching slot 0 and takes that player's team.
    if (request.spectator) {
        SetSpectatedSlot(slot, 0);
        SetNetPlayerTeam(slot, GetNetPlayerTeam(0));
    }
    if (int32_t* host = GetEndpointChoiceRef(slot)) *host = 0;
    if (extra < 0) return;
    NetSetPeerAddress(extra, source);
    if (NetGetSlotCount() < extra + 1) NetSetSlotCount(extra + 1);
    char extraDefault[16];
    std::snprintf(extraDefault, sizeof extraDefault, "Player %d", extra + 1);
    SetNetPlayerName(extra, request.extraName[0] != 0 ? request.extraName : extraDefault);
    // This link makes the session state name the first slot as owner and keeps
    // SendPendingSessionStates from sending to the second.
    SetPrimarySlot(extra, slot);
    if (int32_t* host = GetEndpointChoiceRef(extra)) *host = 0;
    if (int* group = NetGetPeerGroupRef(extra)) *group = 0;
}

// Returns null when the allocation fails, so the caller has to check.
NetHostGame* CreateNetHostGame() { return new (std::nothrow) CNetHostGame(); }

// Null clears the path. A change reaches only players admitted afterwards through the file count,
// as that is set at admission.
void SetLobbyFileToSend(const char* path) { StringCopy(s_fileToSend, path != nullptr ? path : "", sizeof s_fileToSend); }
const char* GetLobbyFileToSend() { return s_fileToSend; }
