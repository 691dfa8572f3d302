/*
 * Runs both ends of a networked mission in progress. On the host, each timed pass drains the
 * queues in the order a joiner moves through them: join request, joiner info, launch
 * acknowledgement, loaded message. Progress is held in players_ and two slot masks, and most of
 * this handling stops for a slot once IsPlayerSlotInUse holds for it. The destructors of both
 * steps decide whether the session is torn down or kept for another game, so the way a step is
 * deleted matters as much as its updates.
 */
#include "Source/net/NetPostLoadGame.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Source/core/MissionSession.h"
#include "Source/net/BitStream.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/Leaderboard.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/PacketReader.h"
#include "Source/net/VoiceTalker.h"
#include "base/KtlString.h"
#include "base/Log.h"

namespace {

constexpr int kSlots = 64;
constexpr float kUpdateEvery = 0.2f;
constexpr float kSilenceLimit = 15.0f;
constexpr float kLeavingSilenceLimit = 5.0f;
constexpr float kLoadingSilenceLimit = 60.0f;
constexpr float kLingerFirst = 0.5f;
constexpr float kLingerAfterUpdate = 3.0f;
// A host that goes on sending never holds a client longer than this.
constexpr float kLingerLimit = 10.0f;
// A player in the game that said it leaves is dropped once quiet this long.
constexpr float kLeaverQuiet = 0.5f;
constexpr int kHeartbeatType = 20;

// The slot must be in 0..63, since a shift outside the 64 bits is undefined; callers test
// ValidSlot first or loop below kSlots.
uint64_t Bit(int slot) { return uint64_t{1} << slot; }
bool ValidSlot(int slot) { return slot >= 0 && slot < kSlots; }
// The test for a negative slot keeps -1 from matching a local player that has no slot.
bool IsLocal(int slot) { return slot >= 0 && (slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1)); }

// Codes used here: 1 no room, 2 wrong key, 4 other protocol version, 6 try again later. An
// admitted joiner gets no answer through this, but a session state.
void Answer(int peer, int code) {
    BitStream s;
    s.BeginWrite();
    WriteJoinAnswer(s, code);
    s.EndWrite();
    NetSendMessage(peer, 5, s);
}

uint64_t InGameMask() {
    uint64_t mask = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (IsPlayerSlotInUse(slot)) mask |= Bit(slot);
    return mask;
}

void ClearSlotIdentities() {
    for (int slot = 0; slot < kSlots; ++slot) {
        SetNetPlayerName(slot, "");
        SetPlayerOnlineId(slot, 0);
    }
}

}  // namespace

// Picks up the slots as the mission starts. A remote peer that is active but not yet in the game
// is marked as awaiting its load, so ReadLoaded will accept its loaded message and TimeOut grants
// it the long limit.
CNetPostLoadHostGame::CNetPostLoadHostGame() {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (IsPlayerSlotInUse(slot)) {
            players_[slot].confirmed = true;
        } else if (NetIsPeerActive(slot) && !IsLocal(slot)) {
            awaitingLoad_ |= Bit(slot);   // a joiner still loading
        }
    }
}

// Without a quit the peers, slots and names stay as they are for the next game, and only the
// pending flag is set.
CNetPostLoadHostGame::~CNetPostLoadHostGame() {
    if (!quit_ && !IsNetQuitDue()) {
        SetNetGamePending(true);
        return;
    }
    for (int slot = 0; slot < kSlots; ++slot)
        if (NetIsPeerActive(slot) && !IsLocal(slot)) NetResetPeer(slot);
    NetResetPeer(kNetHostPeer);
    NetSetSlotCount(1);
    StopSessionHosting();
    SetInNetSession(false);
    ResetVoiceTalkers();
    ClearSlotIdentities();
    ResetAdminLogins();
    SetHostEndpointIndex(-1);
    SetDedicated(false);
}

void CNetPostLoadHostGame::Update() {
    NetAdvanceClock(true);
    const float now = GetNetTime();
    if (now < nextUpdate_) return;
    // Counted from now, not from the time that was due, so a slow frame causes no burst of passes:
    // a pass at 10.07 puts the next at 10.27 or later.
    nextUpdate_ = now + kUpdateEvery;
    ReadJoinRequests();
    ReadJoinerInfos();
    ReadLaunchAcknowledgements();
    ReadLoaded();
    // Runs after the reads, so a launch acknowledged in this pass already has the loading limit.
    // The session states go last and so answer the requests read above in the same pass.
    TimeOut(now);
    SendSessionStates();
}

void CNetPostLoadHostGame::ReadJoinRequests() {
    while (NetPacket* p = NetTakePacket(4)) {
        const int sender = p->peer_;
        // A sender numbered 0..63 already holds a slot; any other number is an endpoint still
        // asking for one.
        if (ValidSlot(sender)) {
            FreeNetPacket(p);
            // A player in the game asking again has restarted: it leaves the game.
            if (IsPlayerSlotInUse(sender)) {
                SK_LOG(LOG_INFORM, "post-load: slot %d asked to join again and leaves the game", sender);
                DropNetPlayer(sender);
                return;
            }
            // The joiner has its slot already, so a repeated request only brings another session
            // state.
            pending_ |= Bit(sender);
            continue;
        }
        const NetAddress* from = NetGetPeerAddress(sender);
        // A sender without an address counts as known, so its packet is dropped and from is not
        // read below.
        bool known = from == nullptr;
        for (int slot = 0; slot < kSlots && !known; ++slot)
            known = NetIsPeerActive(slot) && !IsLocal(slot) && NetSameEndpoint(slot, sender);
        if (known) {
            FreeNetPacket(p);
            continue;
        }
        const NetAddress source = *from;
        PacketReader r(p);
        JoinRequest request;
        ReadJoinRequestHead(r.s, &request);
        // While a load runs or the mission is over the joiner is told to try again.
        if (NetHasLoadGame() || IsMissionOver()) {
            // The version is judged first, then the key, so 6 reaches only a joiner whose version
            // and key both match.
            Answer(sender, request.version != kLobbyProtocolVersion ? 4 : request.key != GetSessionJoinKey() ? 2 : 6);
            continue;
        }
        int slot = -1;
        int extra = -1;
        // The search goes at most two slots past the current count, enough for a joiner and one
        // extra player: with a player limit of 8 and 3 slots, it covers 0..4.
        const int limit = std::min(GetNetPlayerLimit(), NetGetSlotCount() + 2);
        for (int i = 0; i < limit && i < kSlots; ++i) {
            if (NetIsPeerActive(i) || IsPlayerSlotInUse(i)) continue;
            if (slot < 0) {
                slot = i;
            } else {
                // The extra player takes the second free slot, which need not be next to the
                // first.
                extra = i;
                break;
            }
        }
        // The first failed test gives the code: room, then key, then version. A joiner with one
        // extra player needs two free slots.
        int refusal = 0;
        if (slot < 0 || request.extraPlayers > kLobbyMaxExtraPlayers || (request.extraPlayers == 1 && extra < 0))
            refusal = 1;
        else if (request.key != GetSessionJoinKey())
            refusal = 2;
        else if (request.version != kLobbyProtocolVersion)
            refusal = 4;
        if (refusal != 0) {
            Answer(sender, refusal);
            continue;
        }
        // The body is read only once the head has passed; one that does not parse takes no slot
        // and gets no answer.
        if (!ReadJoinRequestBody(r.s, &request)) continue;
        if (request.extraPlayers == 0) extra = -1;
        Player& player = players_[slot];
        // Clears what an earlier holder of the slot left behind, such as its action counter, leave
        // flag and extra slot.
        player = Player{};
        player.key = NextSessionRandom();
        RecordAdmittedJoiner(slot, extra, request, source, player.key);
        if (extra >= 0) {
            player.extraSlot = extra;
            // The extra player's record supplies only its key, which SendSessionState sends along
            // with the main slot's.
            players_[extra] = Player{};
            players_[extra].key = NextSessionRandom();
        }
        pending_ |= Bit(slot);
        char shown[32];
        MakeLoggableName(shown, sizeof shown, GetNetPlayerName(slot));
        SK_LOG(LOG_INFORM, "post-load: slot %d joins the running game: %s", slot, shown);
    }
}

void CNetPostLoadHostGame::ReadJoinerInfos() {
    BitStream in;
    while (NetReceiveMessage(in, 7)) {
        // Read before FreePackets, which releases the packet this comes from.
        const int a = in.Front()->peer_;
        in.BeginRead();
        JoinerInfo info;
        const bool ok = ReadJoinerInfo(in, &info);
        in.FreePackets();
        if (!ok || !ValidSlot(a) || !NetIsPeerActive(a) || IsLocal(a)) continue;
        Player& player = players_[a];
        // Name and team can change only until the player is in the game; an empty name leaves the
        // old one.
        if (!IsPlayerSlotInUse(a)) {
            if (info.name[0] != 0 && std::strcmp(info.name, GetNetPlayerName(a)) != 0) SetNetPlayerName(a, info.name);
            SetNetPlayerTeam(a, info.team1 ? 1 : 2);
        }
        if (info.leaving) player.leaveAcknowledged = true;
        player.actionCounter = info.actionCounter;
        player.confirmed = true;
        // Sent at once so that it echoes the counter just stored; clearing the pending bit then
        // avoids a second state in this pass.
        SendSessionState(a);
        pending_ &= ~Bit(a);
    }
}

void CNetPostLoadHostGame::ReadLaunchAcknowledgements() {
    while (NetPacket* p = NetTakePacket(kLaunchAckType)) {
        const int a = p->peer_;
        FreeNetPacket(p);
        if (!ValidSlot(a) || !NetIsPeerActive(a) || IsPlayerSlotInUse(a)) continue;
        LaunchInfo info = MakeLaunchInfo(a, true);
        // The newcomer is not in the game mask yet, so its own slot and its extra player's are
        // added by hand.
        info.players = InGameMask() | Bit(a);
        if (players_[a].extraSlot >= 0) info.players |= Bit(players_[a].extraSlot);
        BitStream s;
        s.BeginWrite();
        WriteLaunchInfo(s, info);
        s.EndWrite();
        NetSendMessage(a, kLaunchInfoType, s);
        // A repeated acknowledgement gets the launch info again but is logged only the first time.
        if ((awaitingLoad_ & Bit(a)) == 0) SK_LOG(LOG_INFORM, "post-load: slot %d launches into the running game", a);
        awaitingLoad_ |= Bit(a);
    }
}

void CNetPostLoadHostGame::ReadLoaded() {
    while (NetPacket* p = NetTakePacket(kLoadedType)) {
        const int a = p->peer_;
        FreeNetPacket(p);
        // Accepted only from a slot awaiting its load. The bit is cleared next, so a duplicate
        // loaded message does nothing.
        if (!ValidSlot(a) || !NetIsPeerActive(a) || (awaitingLoad_ & Bit(a)) == 0) continue;
        awaitingLoad_ &= ~Bit(a);
        uint64_t mask = InGameMask() | Bit(a);
        if (players_[a].extraSlot >= 0) mask |= Bit(players_[a].extraSlot);
        SetConnectedPlayersMask(mask, GetClientConnectedMask());
        // Everyone shows as loaded: the newcomer starts at once.
        LoadInfo info;
        info.players = info.loaded = mask;
        // This yields the highest slot plus one, not the number of players: slots 0, 2 and 5 give
        // 6.
        for (int slot = 0; slot < kSlots; ++slot)
            if ((mask & Bit(slot)) != 0) info.playerCount = slot + 1;
        info.tick = GetNetTick();
        BitStream s;
        s.BeginWrite();
        WriteLoadInfo(s, info);
        s.EndWrite();
        NetSendMessage(a, kLoadInfoType, s);
        SK_LOG(LOG_INFORM, "post-load: slot %d loaded and enters the game", a);
    }
}

void CNetPostLoadHostGame::TimeOut(float now) {
    const int count = NetGetSlotCount();
    for (int slot = 0; slot < count && slot < kSlots; ++slot) {
        if (NetIsPeerActive(slot) && IsPlayerSlotInUse(slot) && !IsLocal(slot) && GetNetPlayer(slot).leaving_ != 0 &&
            now - NetGetPeerLastHeard(slot) > kLeaverQuiet) {
            SK_LOG(LOG_INFORM, "post-load: slot %d left the game", slot);
            DropNetPlayer(slot);
            continue;
        }
        if (!NetIsPeerActive(slot) || IsPlayerSlotInUse(slot) || IsLocal(slot)) continue;
        // Loading outranks leaving. For a joiner last heard at 100, the drop comes after 160 while
        // loading, after 105 once it has said it leaves, and otherwise after 115.
        const float limit = (awaitingLoad_ & Bit(slot)) != 0 ? kLoadingSilenceLimit
                            : players_[slot].leaveAcknowledged ? kLeavingSilenceLimit
                                                               : kSilenceLimit;
        if (now - NetGetPeerLastHeard(slot) > limit) DropJoiner(slot);
    }
}

void CNetPostLoadHostGame::DropJoiner(int slot) {
    SetNetPlayerName(slot, "");
    SetPlayerOnlineId(slot, 0);
    if (int32_t* word = GetAssignedEndpointRef(slot); word != nullptr && *word >= 0)
        if (uint8_t* state = GetEndpointStateRef(*word)) *state = 3;
    NetResetPeer(slot);
    // The record and both mask bits go together, so the slot's next holder starts with no state
    // owed and no load expected.
    players_[slot] = Player{};
    pending_ &= ~Bit(slot);
    awaitingLoad_ &= ~Bit(slot);
    SK_LOG(LOG_INFORM, "post-load: slot %d timed out before entering the game", slot);
}

void CNetPostLoadHostGame::SendSessionStates() {
    // The lambda captures nothing and can pass as a plain function pointer; this travels beside it
    // as the owner.
    SendPendingSessionStates(
        pending_, [](void* owner, int slot) { static_cast<CNetPostLoadHostGame*>(owner)->SendSessionState(slot); }, this);
}

void CNetPostLoadHostGame::SendSessionState(int slot) {
    const Player& player = players_[slot];
    SessionStateRecord r;
    r.extraSlot = player.extraSlot;
    r.key = player.key;
    r.extraKey = player.extraSlot >= 0 ? players_[player.extraSlot].key : 0;
    r.echo = player.actionCounter;
    // Both leave fields follow one flag, set when a joiner info says the player is leaving.
    r.leavePresent = player.leaveAcknowledged;
    r.leaveAcknowledged = player.leaveAcknowledged;
    r.gameRunning = true;
    SendSessionStateTo(slot, r);
}

// The host hears this machine leave: a client update with its quit bit, sent now.
static void SendLeave() {
    if (!NetIsPeerActive(kNetHostPeer) || GetLocalPlayerSlot(0) < 0) return;
    if (!IsNetQuitPending()) NetQuitToShell(GetNetTick());
    for (int i = 0; i < 2; ++i) {
        // Puts the last sent tick one behind the local tick, so the current tick counts as unsent
        // in each of the two rounds.
        SetNetLastTickSent(GetLocalNetTick() - 1);
        NetClientSendUpdate();
    }
    // The caller resets the peers right after this, so the queued updates have to go out now.
    NetFlushSendQueues();
}

CNetPostLoadJoinGame::~CNetPostLoadJoinGame() {
    // Only a mission that ended keeps the session; any other ending (a quit, the
    // process closing) leaves it, and the host is told so.
    if (quit_ || IsNetQuitDue() || !IsMissionOver()) {
        // Must come before the session is dropped and the peers are reset, because it sends
        // nothing without an active host peer.
        SendLeave();
        DropSession();
        SetInNetSession(false);
        ResetVoiceTalkers();
        for (int slot = 0; slot < kSlots; ++slot)
            if (NetIsPeerActive(slot)) NetResetPeer(slot);
        NetSetSlotCount(1);
        NetResetPeer(kNetHostPeer);
        ClearSlotIdentities();
        return;
    }
    SetNetGamePending(true);
    // The mission ended and the session goes on: stay until the host stops sending.
    NetAdvanceClock(true);
    // Each sign of the host moves the deadline, but never the limit. Entered at 100.0, the wait
    // ends after 100.5 in silence; an update taken at 100.4 extends it to 103.4, and by 110.0 it
    // ends regardless.
    float deadline = GetNetTime() + kLingerFirst;
    const float limit = GetNetTime() + kLingerLimit;
    float nextSend = 0.0f;
    while (NetIsPeerActive(kNetHostPeer) && GetNetTime() < limit) {
        NetAdvanceClock(true);
        const float now = GetNetTime();
        if (now >= nextSend) {
            nextSend = now + kUpdateEvery;
            BitStream s;
            s.BeginWrite();
            s.WriteBool(false);
            s.EndWrite();
            NetSendMessage(kNetHostPeer, kClientWaitStateType, s);
        }
        if (now > deadline) break;
        NetPump();
        // The updates are freed unread, since only their arrival counts here.
        while (NetPacket* p = NetTakePacket(kNetGameUpdateType)) {
            FreeNetPacket(p);
            deadline = now + kLingerAfterUpdate;
        }
        while (NetPacket* p = NetTakePacket(kHeartbeatType)) {
            PacketReader r(p);
            // Unlike a game update, this message extends the wait only when its first bit is set.
            if (r.s.ReadBool()) deadline = now + kLingerAfterUpdate;
        }
    }
}

// The LAN session needs no keeping alive; the online lobby is polled by the periodic step.
void CNetPostLoadJoinGame::Update() { IsSessionServiceReady(); }

void CreateNetPostLoadGame(bool host) {
    // Ends any earlier step first, with its destructor's full effect, so at most one of the two
    // exists. If the allocation fails, the pointer stays null.
    ClearNetPostLoadGames();
    if (host) {
        g_netPostLoadHostGame = new (std::nothrow) CNetPostLoadHostGame();
        RememberLeaderboardMission();
    } else {
        g_netPostLoadJoinGame = new (std::nothrow) CNetPostLoadJoinGame();
        LeaderboardJoinPostLoad();
    }
}

// The pointers are cleared before the steps go: their endings send through the tick loop.
void ClearNetPostLoadGames() {
    NetPostLoadHostGame* host = g_netPostLoadHostGame;
    NetPostLoadJoinGame* join = g_netPostLoadJoinGame;
    g_netPostLoadHostGame = nullptr;
    g_netPostLoadJoinGame = nullptr;
    // Deleting null does nothing, so this can be called with no step or twice in a row. A client's
    // delete can block for up to about ten seconds while it lingers.
    delete host;
    delete join;
}
