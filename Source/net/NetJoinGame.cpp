/*
 * Takes one client from a found session through the lobby to the host's launch. Update is the
 * engine: it waits until the connection stands, sends the host a message when one is due (which
 * kind depends on whether a slot is held and a launch has come), then reads the answers.
 * ReadSessionStates passes session states to ApplySessionState, which copies them into the
 * process-wide peer and player tables and into the members the queries read. The first failure
 * stops the exchange and its code stays. Leaving starts with BeginLeave, is carried on by further
 * Update calls and is over when IsLeaveDone says so.
 */
#include "Source/net/NetJoinGame.h"

#include <arpa/inet.h>

#include <cstring>
#include <new>

#include "Source/control/OvInputManager.h"
#include "Source/core/MissionListServices.h"
#include "Source/net/BitStream.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetTransport.h"
#include "Source/shell/ShellServices.h"
#include "base/KtlString.h"
#include "base/Log.h"

namespace {

constexpr int kSlots = 64;
constexpr float kSilenceWithoutSlot = 60.0f;
constexpr float kSilenceWithSlot = 15.0f;
constexpr float kLeaveWait = 5.0f;
constexpr float kLaunchAckEvery = 0.2f;

// The one is widened to 64 bits before the shift, since a plain int could not reach the upper
// slots. The slot must be in 0 to 63.
uint64_t Bit(int slot) { return uint64_t{1} << slot; }

// The gap before send n (counted from 1 since the last slot change): 0.5 s up
// to the sixth, 1 s up to the twelfth, then 3 s.
float GapBefore(int n) { return n <= 6 ? 0.5f : (n <= 12 ? 1.0f : 3.0f); }

// An online id other than 0 is logged as the lobby number; only a session without one is shown by
// address and port.
void LogFoundSession(const char* name, const SessionAddress& address) {
    char shown[64];
    MakeLoggableName(shown, sizeof shown, name);
    if (address.onlineId != 0) {
        SK_LOG(LOG_INFORM, "join: found \"%s\" as lobby %llu", shown, static_cast<unsigned long long>(address.onlineId));
        return;
    }
    in_addr a{};
    // The value goes into s_addr unconverted, so address.ip has to be in network byte order
    // already.
    a.s_addr = address.ip;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    SK_LOG(LOG_INFORM, "join: found \"%s\" at %s:%u", shown, text, static_cast<unsigned>(address.port));
}

}  // namespace

// Without a valid current entry the object stays empty: hasSession_ is false, Update only pumps
// the network and IsLeaveDone is true at once. With one, the session's name, address and metagame
// text are copied into members, because the finder is deleted later, when the connection stands.
CNetJoinGame::CNetJoinGame(CNetFindGame* finder) : finder_(finder) {
    files_.Init();
    const FinderEntry* entry = finder != nullptr ? finder->Current() : nullptr;
    if (entry == nullptr || !entry->valid) return;
    hasSession_ = true;
    host_ = entry->address;
    StringCopy(sessionName_, entry->name, sizeof sessionName_);
    LogFoundSession(sessionName_, host_);
    SetMetagameSession(finder->IsMetagame());
    StringCopy(metagameInfo_, finder->GetMetagameInfo(), sizeof metagameInfo_);
    const int limit = entry->playerLimit;
    const int bots = entry->details.bots;
    finder->TakeCurrent();
    connecting_ = true;
    SetSessionHostSlot(-1);
    JoinSession(host_);
    // With direct sockets there is no join status to wait for, so the first Update goes straight
    // on to the first request.
    connected_ = SessionUsesDirectSockets();
    SetNetGameName(sessionName_);
    NetSetLocalSlot(0, -1);
    NetSetLocalSlot(1, -1);
    SetInNetSession(true);
    SetSessionPlayerLimit(limit);
    if (entry->hasDetails) SetSessionBotCount(bots);
}

// Only a join that went through BeginLeave takes the session down and clears names and online ids.
// Deleted without it, the object aborts its file transfer and leaves the session state as it is.
CNetJoinGame::~CNetJoinGame() {
    files_.Abort();
    if (!beganLeave_) return;
    delete finder_;
    finder_ = nullptr;
    SetInNetGame(false);
    SetInNetSession(false);
    DropSession();
    for (int slot = 0; slot < kSlots; ++slot) {
        SetNetPlayerName(slot, "");
        SetPlayerOnlineId(slot, 0);
    }
}

// Leaving is a request to the host, not an immediate end. With nextSend_ at 0 the next Update
// sends at once, and a joiner info then carries the leaving flag every 0.2 s. The deadline bounds
// the wait for the host's acknowledgement to 5 s. Later calls change nothing, so the deadline is
// not pushed back.
void CNetJoinGame::BeginLeave() {
    if (beganLeave_) return;
    beganLeave_ = true;
    leaving_ = true;
    leaveDeadline_ = GetNetTime() + kLeaveWait;
    nextSend_ = 0.0f;
    for (int slot = 0; slot < kSlots; ++slot)
        if (NetIsPeerActive(slot)) NetResetPeer(slot);
}

void CNetJoinGame::SetReady() {
    if (ready_) return;
    ready_ = true;
    SendNow();
}

// A time already past makes the test now >= nextSend_ hold in the next Update; nothing is sent
// from here.
void CNetJoinGame::SendNow() { nextSend_ = GetNetTime() - 0.001f; }

int CNetJoinGame::GetPlayerCount() {
    int n = 0;
    for (int slot = 0; slot < NetGetSlotCount() && slot < kSlots; ++slot)
        if (usedMask_ & Bit(slot)) ++n;
    return n;
}

// Gives the slot of the n-th used player, counted from 0. The decrement runs for used slots only:
// with slots 0, 2 and 5 used, n = 1 gives 2 and n = 3 gives -1.
int CNetJoinGame::GetPlayerSlot(int n) {
    for (int slot = 0; slot < NetGetSlotCount() && slot < kSlots; ++slot)
        if ((usedMask_ & Bit(slot)) && n-- == 0) return slot;
    return -1;
}

const char* CNetJoinGame::GetPlayerName(int slot) { return GetNetPlayerName(slot); }
int CNetJoinGame::GetPlayerTeam(int slot) { return GetNetPlayerTeam(slot); }

bool CNetJoinGame::IsJoined() { return connected_ && !connecting_ && GetLocalPlayerSlot(0) >= 0; }

// True at once while still connecting or without a session, as the host then knows of no slot to
// give back. Without a slot it also resets the host peer, so this query has an effect. With a slot
// it needs BeginLeave first, then either the host's acknowledgement or the deadline.
bool CNetJoinGame::IsLeaveDone() {
    if (connecting_ || !hasSession_) return true;
    const int slot = GetLocalPlayerSlot(0);
    if (slot < 0) {
        NetResetPeer(kNetHostPeer);
        return true;
    }
    if (!beganLeave_) return false;
    return (leaveAckMask_ & Bit(slot)) != 0 || GetNetTime() > leaveDeadline_;
}

// The first failure wins: later codes are neither stored nor reported.
void CNetJoinGame::Fail(int code) {
    if (failed_) return;
    failed_ = true;
    code_ = code;
    ReportJoinError(code);
    const char* key = GetJoinErrorKey(code, nullptr);
    SK_LOG(LOG_INFORM, "join: failed: %s", key != nullptr ? key : "none");
}

// Ends the exchange from this side, for a silent host or missing content. Fail comes last and
// keeps an earlier code if there was one.
void CNetJoinGame::TearDown(int code) {
    files_.Abort();
    NetResetPeer(kNetHostPeer);
    ++revision_;
    const int own = GetLocalPlayerSlot(0);
    // The own slot stays listed: with slots 0, 1 and 3 used and 1 our own, only slot 1 remains.
    usedMask_ = own >= 0 ? (usedMask_ & Bit(own)) : 0;
    if (GetHostEndpointIndex() >= 0) {
        if (uint8_t* state = GetEndpointStateRef(GetHostEndpointIndex())) *state = 3;
        SetHostEndpointIndex(-1);
    }
    Fail(code);
}

// The clock is advanced before it is read and the network pumped before messages are taken, so the
// timers and reads below work with this frame's values.
void CNetJoinGame::Update() {
    NetAdvanceClock(true);
    const float now = GetNetTime();
    NetPump();
    if (!hasSession_) return;

    if (connecting_) {
        if (!connected_) {
            int status = 0;
            if (GetJoinSessionStatus(&status) && status == kJoinStatusDirect) {
                connected_ = true;
            } else if (status == 1 || status == 11 || status == 12) {
                // connecting_ stays true here, so the connection step is not passed and
                // IsLeaveDone answers true.
                Fail(status);
                return;
            }
        }
        if (!connected_) {
            NetPump();
            return;
        }
        // The connection stands, and this block runs once. The local slots are set to -1 so that
        // join requests go out until a session state assigns one, and the finder's ownership ends
        // here.
        connecting_ = false;
        NetSetPeerAddress(kNetHostPeer, host_.ToNetAddress());
        NetSetLocalSlot(0, -1);
        NetSetLocalSlot(1, -1);
        delete finder_;
        finder_ = nullptr;
    }
    if (failed_) return;

    const int slot = GetLocalPlayerSlot(0);
    if (slot < 0) {
        if (now >= nextSend_ && !leaving_) {
            ++attempts_;
            // attempts_ already counts the send being made, so the gap looked up is the one before
            // the next: after the sixth send, GapBefore(7) gives 1 s. While leaving without a slot
            // no request is sent, as it would ask for a new one.
            nextSend_ = now + GapBefore(attempts_ + 1);
            SendJoinRequest();
        }
    } else if (now >= nextSend_) {
        // Once the game runs, the files are complete or a launch was taken over, the launch
        // acknowledgement replaces the joiner info.
        if (launched_ || (HasServerLaunched() && files_.IsFinished())) {
            nextSend_ = now + kLaunchAckEvery;
            SendLaunchSignal(kLaunchAckType);
        } else {
            ++attempts_;
            // While files are pending the joiner info goes out every 0.05 s, because it carries
            // the acknowledgement window of the transfer.
            nextSend_ = now + (leaving_ ? 0.2f : (!files_.IsFinished() ? 0.05f : GapBefore(attempts_ + 1)));
            SendJoinerInfo();
        }
    }

    // Session states are read before the launch: each one applied clears launched_, so a launch
    // arriving in the same frame must be handled afterwards to count.
    ReadJoinAnswers();
    ReadSessionStates();
    // The host's launch, only while holding a slot: the first since the last session state is taken over.
    BitStream info;
    while (NetReceiveMessage(info, kLaunchInfoType)) {
        if (!launched_ && GetLocalPlayerSlot(0) >= 0 && !failed_) {
            info.BeginRead();
            LaunchInfo launch;
            ReadLaunchInfo(info, &launch);
            ApplyLaunchInfo(launch);
            SK_LOG(LOG_INFORM, "join: the host launches %s", GetNetMissionName());
            launched_ = true;
        }
        // Freed for a skipped launch too, so that repeats do not pile up.
        info.FreePackets();
    }
    while (NetPacket* p = NetTakePacket(12, 9)) {
        FreeNetPacket(p);
        NetResetPeer(kNetHostPeer);
    }
    if (failed_) return;

    if (NetIsPeerActive(kNetHostPeer)) {
        // A host without a slot for us gets 60 s, since it may be slow to answer; with a slot it
        // should be heard from steadily, and 15 s is enough.
        const float limit = GetLocalPlayerSlot(0) < 0 ? kSilenceWithoutSlot : kSilenceWithSlot;
        if (now - NetGetPeerLastHeard(kNetHostPeer) >= limit) {
            TearDown(7);
            return;
        }
    }
    // Tested only after the reading loops, so the state that named the missing content has been
    // applied in full before the host peer is reset.
    if (missingContent_) TearDown(8);
}

void CNetJoinGame::SendJoinRequest() {
    JoinRequest r;
    r.key = GetSessionJoinKey();
    const int locals = GetLocalPlayerCount();
    // At most one extra player is asked for, however many are local.
    r.extraPlayers = locals > 1 ? 1 : 0;
    r.clientKind = GetAutoNetModeWord() == kAutoNetClient && GetNetSettings().renderless ? kLobbyAutoNetClientKind
                                                                                            : kLobbyClientKind;
    StringCopy(r.name, GetNetLoginName(0), sizeof r.name);
    r.onlineId = GetLocalOnlineId();
    if (r.extraPlayers == 1) StringCopy(r.extraName, GetNetLoginName(1), sizeof r.extraName);
    // Still 0 until a session state has brought a key.
    r.rejoinKey = key_;
    r.ownAddress = GetLocalSessionAddress();
    r.hostAddress = host_;
    BitStream s;
    s.BeginWrite();
    WriteJoinRequest(s, r);
    s.EndWrite();
    NetSendMessage(kNetHostPeer, 4, s);
}

void CNetJoinGame::SendJoinerInfo() {
    JoinerInfo j;
    StringCopy(j.name, GetNetLoginName(0), sizeof j.name);
    const int slot = GetLocalPlayerSlot(0);
    // Everything but team 2 counts as team 1, including a player with no team set.
    j.team1 = GetNetPlayerTeam(slot) != 2;
    j.leaving = leaving_;
    StringCopy(j.sessionName, sessionName_, sizeof j.sessionName);
    StringCopy(j.missionName, GetNetMissionName(), sizeof j.missionName);
    j.actionCounter = actionCounter_ & 0xFFFFu;
    // The sequence wraps at 24 bits: after 0xFFFFFF comes 0.
    j.sequence = sendCounter_++ & 0xFFFFFFu;
    j.slots[0] = slot;
    j.slotCount = 1;
    j.onlineId = GetPlayerOnlineId(slot);
    if (GetLocalPlayerSlot(1) >= 0) {
        j.slots[1] = GetLocalPlayerSlot(1);
        j.slotCount = 2;
    }
    j.ackComplete = files_.IsFinished();
    j.ackBase = files_.GetBase();
    j.ackWindow = files_.GetWindow();
    BitStream s;
    s.BeginWrite();
    WriteJoinerInfo(s, j);
    s.EndWrite();
    NetSendMessage(kNetHostPeer, 7, s);
}

void CNetJoinGame::ReadJoinAnswers() {
    BitStream in;
    while (NetReceiveMessage(in, 5)) {
        in.BeginRead();
        const int code = ReadJoinAnswer(in);
        in.FreePackets();
        if (failed_) continue;
        // Code 6 is reported but does not end the join, so the requests go on. The other codes do
        // end it.
        if (code == 6) {
            ReportJoinError(code);
            continue;
        }
        Fail(code);
    }
}

void CNetJoinGame::ReadSessionStates() {
    BitStream in;
    while (NetReceiveMessage(in, 6)) {
        in.BeginRead();
        SessionStateMessage m;
        if (!GetFileTransfersAccepted() && !files_.IsFinished()) files_.Decline();
        // After a failure or with transfers refused, the message is read without a receiver for
        // its file part.
        m.fileReceiver = failed_ || !GetFileTransfersAccepted() ? nullptr : &files_;
        const bool ok = ReadSessionState(in, &m);
        in.FreePackets();
        if (!ok || failed_) continue;
        if (ApplySessionState(m)) ++revision_;
        // A new session state withdraws an earlier launch; IsLaunched holds again only after the
        // next launch info.
        launched_ = false;
        if (m.echo > highestEcho_) highestEcho_ = m.echo;
        SetPlayerCountFromMask(usedMask_, false);
        // A boot fails the join without TearDown, after the state that carries it has been
        // applied.
        if (kickMask_ != 0) Fail(5);
    }
}

// Returns whether something the lobby shows has changed, which moves the revision. On a process
// that is also the host (plainClient false), pings, bandwidths and unused peers are left alone, so
// the host's own tables are not overwritten by its copy.
bool CNetJoinGame::ApplySessionState(const SessionStateMessage& m) {
    bool changed = false;
    const float now = GetNetTime();
    const bool plainClient = !GetAmHost() && GetHostEndpointIndex() < 0;
    // What holds for the whole stay (host kind, team names, tick rate) is taken over only when the
    // slot is new or has changed.
    if (m.slot != GetLocalPlayerSlot(0)) {
        changed = true;
        NetSetLocalSlot(0, m.slot);
        if (m.extraCount == 1) {
            NetSetLocalSlot(1, m.extraSlot);
            SetPrimarySlot(m.extraSlot, m.slot);
        }
        const int top = m.extraCount == 1 && m.extraSlot > m.slot ? m.extraSlot : m.slot;
        // The slot count only grows here: slot 3 with extra slot 5 needs at least 6.
        if (NetGetSlotCount() < top + 1) NetSetSlotCount(top + 1);
        hostDedicated_ = m.dedicated;
        NetSetPeerKind(kNetHostPeer, m.hostKind);
        MissionList::SetTeamNames(m.teamNames[0], m.teamNames[1]);
        NetSetTickRate(m.tickRate, m.tickDivisor);
        SetPeerStatusWord(kNetHostPeer, m.key);
        // The retry schedule starts again, so the first joiner info goes out in the next Update
        // and the short gaps apply once more.
        nextSend_ = 0.0f;
        attempts_ = 0;
        if (OvInputManager::GetPrimaryDevice(0) >= 0) SetLocalVoicePlayer(m.slot);
        if (!loggedSlot_) {
            loggedSlot_ = true;
            SK_LOG(LOG_INFORM, "join: joined as slot %d", m.slot);
        }
    }
    NetSimulatorSettings& sim = NetGetSimulatorSettings();
    // The host's simulated network conditions are adopted only while none are enabled here, so
    // they are taken once and local settings win. Kilobytes become kilobits: 16 gives 128, and 0
    // leaves the rate as it was.
    if (m.simulatorOn && !GetAmHost() && !sim.enabled) {
        sim.enabled = true;
        sim.latencyMs = m.simLatencyMs;
        sim.lossPercent = m.simLossPercent;
        sim.jitterPercent = m.simJitterPercent;
        if (m.simBandwidthKB > 0) sim.bitRateKbit = m.simBandwidthKB * 8;
    }
    if (m.hostHasPlayer) {
        SetSessionHostSlot(m.hostPlayerSlot);
        if (!NetIsPeerActive(m.hostPlayerSlot) && m.hostPlayerSlot != GetLocalPlayerSlot(0))
            NetSetPeerAddress(m.hostPlayerSlot, host_.ToNetAddress());
    }
    kickMask_ = m.booted ? Bit(m.slot) : 0;
    // One field has two meanings: either the host acknowledges our leave, or it asks us to leave
    // and BeginLeave starts it.
    if (m.leavePresent) {
        if (m.leaveAcknowledged)
            leaveAckMask_ = Bit(m.slot);
        else
            BeginLeave();
    }
    if (plainClient) {
        NetSetPeerPing(kNetHostPeer, m.hostPing);
        int bandwidth = 0;
        int window = 0;
        NetGetPeerBandwidth(kNetHostPeer, &bandwidth, &window);
        // Only the first bandwidth figure counts as a visible change; ping and window are stored
        // without moving the revision.
        if (bandwidth != m.hostBandwidth[0] * 1024) changed = true;
        NetSetPeerBandwidth(kNetHostPeer, m.hostBandwidth[0] * 1024, m.hostBandwidth[1] * 1024);
    }
    uint64_t used = 0;
    for (int i = 0; i < kSlots; ++i) {
        const LobbySlotState& slot = m.slots[i];
        NetPeer* peer = NetGetPeer(i);
        if (!slot.inUse) {
            // The slot was freed since the last state, so its name and id go before another player
            // can take it.
            if (plainClient && peer != nullptr && peer->active) {
                SetNetPlayerName(i, "");
                SetPlayerOnlineId(i, 0);
                NetResetPeer(i);
                changed = true;
            }
            continue;
        }
        used |= Bit(i);
        if (peer != nullptr && !peer->active) {
            // Known by its slot only: the joiner sends to the host alone.
            peer->active = true;
            peer->lastHeard = now;
            changed = true;
        }
        if (plainClient && !slot.hasOwner) {
            NetSetPeerPing(i, slot.ping);
            NetSetPeerBandwidth(i, slot.bandwidth * 1024, slot.window * 1024);
        }
        if (std::strcmp(GetNetPlayerName(i), slot.name) != 0) {
            SetNetPlayerName(i, slot.name);
            changed = true;
        }
        const int team = slot.team1 ? 1 : 2;
        if (GetNetPlayerTeam(i) != team) {
            SetNetPlayerTeam(i, team);
            changed = true;
        }
        SetPlayerOnlineId(i, slot.onlineId);
        if (!slot.hasOwner) SetPlayerSessionAddress(i, slot.address);
        SetAutoAssignTeams(slot.autoAssignGame);
        SetConfiguredAutoAssignTeams(slot.autoAssignShell);
    }
    // Replaced as a whole, so slots that are no longer in use drop out of the player list.
    usedMask_ = used;
    SetConnectedPlayersMask(used, used);
    gameRunning_ = m.gameRunning;
    tick_ = m.tick;
    key_ = m.key;
    // No add-on is installed on this system: any the mission needs is missing.
    if (m.addOnCount > 0) missingContent_ = true;
    return changed;
}

// When memory is short the constructor does not run, so the finder stays with the caller.
NetJoinGame* CreateNetJoinGame(CNetFindGame* finder) { return new (std::nothrow) CNetJoinGame(finder); }

// On a wrong password the finder is neither taken over nor deleted, so the caller still owns it
// and can try again.
NetJoinGame* BeginSessionJoin(CNetFindGame* finder, const char* password) {
    SetSessionPassword(password);
    // The word the join request's key is made of: the command line's wins, as in GetSessionJoinKey.
    const char* word = GetNetSettings().joinPassword[0] != 0 ? GetNetSettings().joinPassword : password;
    if (word != nullptr && word[0] != 0 && !NetUsesDirectSockets()) {
        uint8_t digest[64];
        MakePasswordDigest(word, digest);
        const char* published = finder != nullptr ? finder->GetPasswordDigest() : nullptr;
        // Compared in constant time: how far a guess matches does not show in the answer's timing.
        uint8_t difference = published == nullptr ? 1 : 0;
        // A session that publishes no digest starts with a difference of 1 and is refused. A
        // published one must have 64 readable bytes.
        for (size_t i = 0; published != nullptr && i < sizeof digest; ++i)
            difference |= static_cast<uint8_t>(digest[i] ^ static_cast<uint8_t>(published[i]));
        if (difference != 0) {
            ReportJoinError(2);
            SK_LOG(LOG_INFORM, "join: failed: %s", GetJoinErrorKey(2, nullptr));
            return nullptr;
        }
    }
    return CreateNetJoinGame(finder);
}
