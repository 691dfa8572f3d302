// The lobbies of the online mode: hosting, publishing the session's lobby
// data, listing and reading lobbies for the finder, joining and leaving,
// and the seven lobby listeners.
#include "Source/net/NetOnlineLobby.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "Source/net/LobbySessionState.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/SessionAddress.h"
#include "base/Digest.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraSdk.h"

namespace tz {

using velmora::api::VelmoraID;

// Runs online lobbies over matchmaking calls that answer later through listeners. A call sets
// requestState in the shared s_lobby, and a listener takes its callback only in the state it fits:
// the list moves 1 to 2, lobby data needs 2, an entry moves 3 back to 0. Publish writes a host's
// settings as text pairs; on the searching side ApplyEntry turns such pairs back into a record in
// s_read, and the finder gets a pointer to it. Hosting, joining and searching share that one
// state, so starting one displaces what another was waiting for.
class VelmoraLobbyCreatedListener final
    : public velmora::api::SelfRegisteringListener<velmora::api::ILobbyCreatedListener> {
public:
    void OnLobbyCreated(VelmoraID lobby, int result) override;
};
class VelmoraLobbyEnteredListener final
    : public velmora::api::SelfRegisteringListener<velmora::api::ILobbyEnteredListener> {
public:
    void OnLobbyEntered(VelmoraID lobby, int result) override;
};
class VelmoraLobbyLeftListener final : public velmora::api::SelfRegisteringListener<velmora::api::ILobbyLeftListener> {
public:
    void OnLobbyLeft(VelmoraID lobby, int reason) override;
};
class VelmoraLobbyListListener final : public velmora::api::SelfRegisteringListener<velmora::api::ILobbyListListener> {
public:
    void OnLobbyList(uint32_t count, bool failure) override;
};
class VelmoraLobbyDataListener final : public velmora::api::SelfRegisteringListener<velmora::api::ILobbyDataListener> {
public:
    void OnLobbyDataUpdated(VelmoraID lobby, VelmoraID member) override;
};
class VelmoraLobbyMemberStateListener final
    : public velmora::api::SelfRegisteringListener<velmora::api::ILobbyMemberStateListener> {
public:
    // Member changes alter no state here; the end of a lobby is handled by the left and owner
    // listeners.
    void OnLobbyMemberStateChanged(VelmoraID, VelmoraID, int) override {}
};
class VelmoraLobbyOwnerChangeListener final
    : public velmora::api::SelfRegisteringListener<velmora::api::ILobbyOwnerChangeListener> {
public:
    void OnLobbyOwnerChanged(VelmoraID lobby, VelmoraID owner) override;
};

}  // namespace tz

namespace {

using velmora::api::VelmoraID;

// Counted in PublishOnlineLobby calls that have a lobby to publish, not in time.
constexpr int kPublishEvery = 5;
constexpr size_t kTextBytes = 512;
// Size of the password digest once decoded; the lobby data carries it as Base64 text.
constexpr size_t kDigestBytes = 64;

// The one record the listeners and the public functions share. The two ids differ in meaning:
// current is the lobby entered, created is the one this machine made, and it is created that
// allows publishing.
struct LobbyState {
    int requestState = 0;   // 0 idle, 1 list asked, 2 list here (data arriving), 3 waiting for an entry
    // Set once CreateLobby has gone through and cleared by the created, entered or left callback;
    // while set, a second hosting attempt is refused.
    bool createPending = false;
    bool leaving = false;
    // Result of the last entry, 0 both before an answer and after a success, so only a non-zero
    // value tells GetOnlineJoinStatus something.
    int entryResult = 0;
    uint32_t lobbyCount = 0;
    int progress = 0;
    VelmoraID current = 0;
    VelmoraID created = 0;
    // Starts full, so the first eligible call publishes at once. Traced: call 1 finds 5, publishes
    // and leaves 1; calls 2 to 5 raise it to 5; call 6 publishes again.
    int publishCounter = kPublishEvery;
};
LobbyState s_lobby;

// Owns the listeners. They are freed with plain delete, so whatever tz::Allocate returns has to be
// deletable that way.
struct Listeners {
    std::unique_ptr<tz::VelmoraLobbyCreatedListener> created;
    std::unique_ptr<tz::VelmoraLobbyEnteredListener> entered;
    std::unique_ptr<tz::VelmoraLobbyLeftListener> left;
    std::unique_ptr<tz::VelmoraLobbyListListener> list;
    std::unique_ptr<tz::VelmoraLobbyDataListener> data;
    std::unique_ptr<tz::VelmoraLobbyMemberStateListener> members;
    std::unique_ptr<tz::VelmoraLobbyOwnerChangeListener> owner;
};
Listeners s_listeners;

// What the last data of each lobby read gave.
std::map<VelmoraID, OnlineLobbyDetails> s_read;

// Looked up afresh on each use; null without a service instance, so callers check before using it.
velmora::api::IMatchmaking* Matchmaking() {
    velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance();
    return v != nullptr ? v->GetMatchmaking() : nullptr;
}

void Publish(velmora::api::IMatchmaking* m, VelmoraID lobby) {
    const SessionDetails d = GetHostSessionDetails();
    auto put = [&](const char* key, const char* value) { m->SetLobbyData(lobby, key, value); };
    // The keys do not match the fields they fill: the game tag goes out as host_name and is read
    // back into gameName, the host name text goes out as game_type and becomes sessionName. Change
    // a key here and in ApplyEntry together.
    put("kwd_str_host_name", GetNetGameTag());
    put("kwd_str_game_type", GetNetHostNameText());
    put("kwd_str_map_name", GetNetMissionName());
    put("kwr_bool_netAutoAim", tz::utils::ToString(d.autoAim));
    put("kwr_bool_netAutoAssignTeams", tz::utils::ToString(d.autoAssignTeams));
    put("kwr_bool_netTeamDamage", tz::utils::ToString(d.teamDamage));
    put("kwd_bool_has_password", tz::utils::ToString(d.hasPassword));
    // Left out while the digest is empty, since a value that does not decode to 64 bytes makes the
    // reader drop the whole lobby.
    if (GetSessionPasswordDigest()[0] != 0) put("velmora_lobby_password", GetSessionPasswordDigest());
    put("kwr_int_netNumBots", tz::utils::ToString(d.bots));
    put("kwr_int_r0", tz::utils::ToString(d.reinforcements[0]));
    put("kwr_int_r1", tz::utils::ToString(d.reinforcements[1]));
    put("kwd_int_numPlayers", tz::utils::ToString(d.players));
    put("kwd_int_netPlayerLimit", tz::utils::ToString(d.playerLimit));
    put("kwd_int_serverType", tz::utils::ToString(d.serverType));
    put("kwd_int_turns_per_second", tz::utils::ToString(d.ticksPerSecond));
    put("kwr_int_netMinPlayersToAutoLaunchDedicated", tz::utils::ToString(d.playersToLaunch));
    put("kwr_int_mDifficulty", tz::utils::ToString(d.difficulty));
    put("kwr_int_netShowNames", tz::utils::ToString(d.showNames));
    put("kwr_int_gSpawnInvicibility", tz::utils::ToString(d.spawnInvincibility));
    put("kwr_int_netHeroesEnabled", tz::utils::ToString(d.heroes));
    // With heroes off these keys are not written, and a reader that never saw them keeps the
    // record's defaults.
    if (d.heroes) {
        put("kwr_uint_netHeroRuleUnlock", tz::utils::ToString(static_cast<unsigned>(d.heroUnlock)));
        put("kwr_int_netHeroRuleUnlockVal", tz::utils::ToString(d.heroUnlockValue));
        put("kwr_uint_netHeroRuleTeam", tz::utils::ToString(static_cast<unsigned>(d.heroTeam)));
        put("kwr_uint_netHeroRulePlayer", tz::utils::ToString(static_cast<unsigned>(d.heroPlayer)));
        put("kwr_uint_netHeroRuleRespawn", tz::utils::ToString(static_cast<unsigned>(d.heroRespawn)));
        put("kwr_uint_netHeroRuleRespawnVal", tz::utils::ToString(static_cast<unsigned>(d.heroRespawnValue)));
    }
    put("velmora_revision", tz::utils::ToString(1u));
    put("velmora_lobby_cancelled", tz::utils::ToString(false));
    // Comes last, after the settings have been handed over.
    m->SetLobbyJoinable(lobby, true);
}

// One lobby data entry into the record; false when it drops the lobby.
bool ApplyEntry(const char* key, const char* value, OnlineLobbyDetails* out) {
    SessionDetails& d = out->details;
    auto is = [key](const char* name) { return std::strcmp(key, name) == 0; };
    auto integer = [value] { return tz::utils::FromString(value, 0); };
    auto flag = [value] { return tz::utils::FromString(value, false); };
    if (is("kwd_str_host_name")) StringCopy(d.gameName, value, sizeof d.gameName);
    else if (is("kwd_str_game_type")) StringCopy(d.sessionName, value, sizeof d.sessionName);
    else if (is("kwd_str_map_name")) StringCopy(d.missionName, value, sizeof d.missionName);
    else if (is("kwr_bool_netAutoAim")) d.autoAim = flag();
    else if (is("kwr_bool_netAutoAssignTeams")) d.autoAssignTeams = flag();
    else if (is("kwr_bool_netTeamDamage")) d.teamDamage = flag();
    else if (is("kwd_bool_has_password")) d.hasPassword = flag();
    else if (is("velmora_lobby_password")) {
        uint8_t digest[kDigestBytes + 1];
        // Anything but exactly 64 decoded bytes drops the lobby; the record's digest is written
        // only after this check, so it never holds part of one.
        if (Base64Decode(value, digest, sizeof digest) != static_cast<int>(kDigestBytes)) return false;
        std::memcpy(out->passwordDigest, digest, kDigestBytes);
    } else if (is("kwr_int_netNumBots")) d.bots = integer();
    else if (is("kwr_int_r0")) d.reinforcements[0] = integer();
    else if (is("kwr_int_r1")) d.reinforcements[1] = integer();
    else if (is("kwd_int_numPlayers")) d.players = integer();
    else if (is("kwd_int_netPlayerLimit")) d.playerLimit = integer();
    else if (is("kwd_int_serverType")) d.serverType = integer();
    else if (is("kwr_int_netMinPlayersToAutoLaunchDedicated")) d.playersToLaunch = integer();
    else if (is("kwr_int_mDifficulty")) d.difficulty = integer();
    else if (is("kwr_int_netShowNames")) d.showNames = flag();
    else if (is("kwr_int_gSpawnInvicibility")) d.spawnInvincibility = integer();
    else if (is("kwr_int_netHeroesEnabled")) d.heroes = flag();
    else if (is("kwr_uint_netHeroRuleUnlock")) d.heroUnlock = integer();
    else if (is("kwr_int_netHeroRuleUnlockVal")) d.heroUnlockValue = integer();
    else if (is("kwr_uint_netHeroRuleTeam")) d.heroTeam = integer();
    else if (is("kwr_uint_netHeroRulePlayer")) d.heroPlayer = integer();
    else if (is("kwr_uint_netHeroRuleRespawn")) d.heroRespawn = integer();
    else if (is("kwr_uint_netHeroRuleRespawnVal")) d.heroRespawnValue = integer();
    else if (is("velmora_revision")) out->revisionIsOne = tz::utils::FromString(value, 0u) == 1u;
    else if (is("velmora_lobby_cancelled")) return !flag();
    // Unknown keys are ignored and keep the lobby, so a host may publish more than is read;
    // kwd_int_turns_per_second is such a key.
    return true;
}

// Only the online id is filled in. Adding, updating and removing a finder session all build the
// address here, so the three name a lobby in the same way.
SessionAddress LobbyAddress(VelmoraID lobby) {
    SessionAddress a;
    a.onlineId = lobby;
    return a;
}

}  // namespace

namespace tz {

void VelmoraLobbyCreatedListener::OnLobbyCreated(VelmoraID lobby, int result) {
    s_lobby.createPending = false;
    if (result == 0) s_lobby.created = lobby;
}

void VelmoraLobbyEnteredListener::OnLobbyEntered(VelmoraID lobby, int result) {
    // An entry that arrives after the request was stopped or reset is ignored, and current stays
    // 0.
    if (s_lobby.requestState != 3) return;
    s_lobby.requestState = 0;
    s_lobby.createPending = false;
    s_lobby.entryResult = result;
    if (result != 0) return;
    s_lobby.current = lobby;
    // Tells hosting from joining: the ids match only if the created callback came before this one.
    if (lobby == s_lobby.created)
        SK_LOG(LOG_INFORM, "online: hosting \"%s\" as lobby %llu", GetNetGameTag(),
               static_cast<unsigned long long>(lobby));
}

void VelmoraLobbyLeftListener::OnLobbyLeft(VelmoraID lobby, int) {
    // LeaveOnlineLobby zeroes current at once, so the callback of a leave asked for there normally
    // ends here and raises no error.
    if (s_lobby.current == 0) {
        s_lobby.createPending = false;
        return;
    }
    if (lobby != s_lobby.current) return;
    s_lobby.createPending = false;
    s_lobby.requestState = 0;
    s_lobby.current = s_lobby.created = 0;
    if (!s_lobby.leaving) {
        SetErrorBoxSuppressed(true);
        SetJoinError("ifs.mp.joinerrors.connectlost", 6);
    }
    s_lobby.leaving = false;
}

void VelmoraLobbyOwnerChangeListener::OnLobbyOwnerChanged(VelmoraID lobby, VelmoraID) {
    // Leaving stays unset: the left listener reports a lost connection.
    if (lobby != 0 && lobby == s_lobby.current && Matchmaking() != nullptr) Matchmaking()->LeaveLobby(lobby);
}

void VelmoraLobbyListListener::OnLobbyList(uint32_t count, bool failure) {
    if (s_lobby.requestState != 1) return;
    s_lobby.progress = 0;
    // Set before the failure check, so a failed request also ends the search instead of leaving it
    // at 1.
    s_lobby.requestState = 2;
    s_lobby.lobbyCount = count;
    velmora::api::IMatchmaking* m = Matchmaking();
    if (failure || m == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) {
        const VelmoraID lobby = m->GetLobbyByIndex(i);
        // The finder first gets the bare address; the data callback later fills the session in or
        // removes it.
        FinderAddSession(LobbyAddress(lobby));
        m->RequestLobbyData(lobby);
    }
}

void VelmoraLobbyDataListener::OnLobbyDataUpdated(VelmoraID lobby, VelmoraID) {
    // The zero count check also protects the division below.
    if (s_lobby.requestState != 2 || s_lobby.lobbyCount == 0) return;
    // Whole-number share per callback: 7 lobbies add 14 each and end at 98, and with more than 100
    // lobbies each adds 0.
    s_lobby.progress += static_cast<int>(100 / s_lobby.lobbyCount);
    velmora::api::IMatchmaking* m = Matchmaking();
    if (m == nullptr) return;
    OnlineLobbyDetails read;
    bool dropped = false;
    const uint32_t n = m->GetLobbyDataCount(lobby);
    for (uint32_t i = 0; i < n && !dropped; ++i) {
        char key[kTextBytes];
        char value[kTextBytes];
        if (!m->GetLobbyDataByIndex(lobby, i, key, sizeof key, value, sizeof value)) continue;
        dropped = !ApplyEntry(key, value, &read);
    }
    const SessionAddress address = LobbyAddress(lobby);
    // A live lobby is listed also without players: an empty dedicated server is up and may be joined.
    if (dropped || m->GetLobbyLiveness(lobby) == 0 || read.details.players < 0) {
        s_read.erase(lobby);
        FinderRemoveSession(address);
        return;
    }
    // A map node keeps its address when others come or go, and assigning to an existing one
    // updates it in place, so the pointer given to the finder lasts until this lobby is erased or
    // the map is cleared.
    s_read[lobby] = read;
    FoundSession found;
    found.address = address;
    found.lobbyId = lobby;
    found.lobbyData = &s_read[lobby];
    uint8_t previous[8] = {};
    GetPreviousSessionId(previous);
    // The length is that of sessionId, which must not exceed the 8-byte buffer. The id comes from
    // GetPreviousSessionId, not from the lobby's data.
    std::memcpy(&found.sessionId, previous, sizeof found.sessionId);
    StringCopy(found.version, "1.1", sizeof found.version);
    StringCopy(found.gameName, read.details.gameName, sizeof found.gameName);
    StringCopy(found.sessionName, read.details.sessionName, sizeof found.sessionName);
    found.summary.playerCount = read.details.players;
    found.summary.playerLimit = read.details.playerLimit;
    FinderUpdateSession(found);
}

}  // namespace tz

void CreateOnlineLobbyListeners() {
    // The new listener is built before reset deletes an old one, so on a repeated call both exist
    // for a moment.
    s_listeners.created.reset(tz::Allocate<tz::VelmoraLobbyCreatedListener>());
    s_listeners.entered.reset(tz::Allocate<tz::VelmoraLobbyEnteredListener>());
    s_listeners.left.reset(tz::Allocate<tz::VelmoraLobbyLeftListener>());
    s_listeners.list.reset(tz::Allocate<tz::VelmoraLobbyListListener>());
    s_listeners.data.reset(tz::Allocate<tz::VelmoraLobbyDataListener>());
    s_listeners.members.reset(tz::Allocate<tz::VelmoraLobbyMemberStateListener>());
    s_listeners.owner.reset(tz::Allocate<tz::VelmoraLobbyOwnerChangeListener>());
}

void ReleaseOnlineLobbyListeners() { s_listeners = Listeners{}; }

uint64_t GetCurrentLobbyId() { return s_lobby.current; }
uint64_t GetCreatedLobbyId() { return s_lobby.created; }
bool IsInLobby() { return s_lobby.current != 0; }
bool IsOnlineSearchComplete() { return !NetUsesDirectSockets() && s_lobby.requestState == 2; }
int GetOnlineLobbyRequestState() { return s_lobby.requestState; }

// The pointer is into s_read: do not keep it across a data callback, which may erase the lobby, or
// a module reset.
const OnlineLobbyDetails* GetOnlineLobbyDetails(uint64_t lobby) {
    auto it = s_read.find(lobby);
    return it == s_read.end() ? nullptr : &it->second;
}

void StartOnlineLobbySearch() {
    // Declared first so that it spans the service calls below and ends on every return path.
    tz::OnlineHeapScope heap;
    velmora::api::IMatchmaking* m = Matchmaking();
    if (!tz::isInitialized() || m == nullptr) return;
    // Set ahead of the request, because OnLobbyList discards a list that arrives in any other
    // state.
    s_lobby.requestState = 1;
    m->AddRequestLobbyListStringFilter("velmora_lobby_cancelled", "1", 1);
    m->RequestLobbyList(false);
}

bool PollOnlineLobbies() { return PumpOnlineService(); }

int GetOnlineLobbySearchProgress() { return IsOnlineSearchComplete() ? 101 : s_lobby.progress; }

// Late list and data callbacks are then ignored, while the details already read stay available. It
// also ends a wait for an entry.
void StopOnlineLobbySearch() { s_lobby.requestState = 0; }

bool StartOnlineLobbyHosting() {
    tz::OnlineHeapScope heap;
    velmora::api::IMatchmaking* m = Matchmaking();
    // A finished search still holds state 2, so it must be stopped before hosting can start.
    if (!tz::isInitialized() || m == nullptr || s_lobby.current != 0 || s_lobby.createPending ||
        s_lobby.requestState != 0)
        return false;
    m->CreateLobby(2, static_cast<uint32_t>(GetNetPlayerLimit()), false, 2);
    if (tz::checkError()) return false;
    // Set only after the call went through without error; an entry reported from inside
    // CreateLobby itself would be ignored.
    s_lobby.requestState = 3;
    s_lobby.createPending = true;
    s_lobby.leaving = false;
    s_lobby.current = s_lobby.created = 0;
    return true;
}

void PublishOnlineLobby() {
    tz::OnlineHeapScope heap;
    velmora::api::IMatchmaking* m = Matchmaking();
    if (IsNetParticipant() && s_lobby.created != 0 && m != nullptr) {
        if (s_lobby.publishCounter >= kPublishEvery) {
            s_lobby.publishCounter = 0;
            Publish(m, s_lobby.created);
        }
        ++s_lobby.publishCounter;
    }
    // Pumped on every call, also when there is nothing to publish.
    PumpOnlineService();
}

bool LeaveOnlineLobby() {
    tz::OnlineHeapScope heap;
    velmora::api::IMatchmaking* m = Matchmaking();
    if (!tz::isInitialized() || m == nullptr) return false;
    // Done before leaving, so that a searcher who still reads this lobby's data drops it in
    // ApplyEntry.
    if (s_lobby.created != 0) m->SetLobbyData(s_lobby.created, "velmora_lobby_cancelled", tz::utils::ToString(true));
    bool left = false;
    if (s_lobby.current != 0) {
        m->LeaveLobby(s_lobby.current);
        left = !tz::checkError();
        s_lobby.leaving = true;
    }
    // Cleared without waiting for the callback. The result is true only if a lobby was being left
    // and the call gave no error.
    s_lobby.current = s_lobby.created = 0;
    return left;
}

void JoinOnlineLobby(const SessionAddress& target) {
    tz::OnlineHeapScope heap;
    velmora::api::IMatchmaking* m = Matchmaking();
    if (tz::isInitialized() && m != nullptr) {
        m->JoinLobby(target.onlineId);
        if (tz::checkError()) return;
        s_lobby.requestState = 3;
        // Clears an earlier failure, which GetOnlineJoinStatus would otherwise report for this
        // attempt.
        s_lobby.entryResult = 0;
    }
    s_lobby.current = s_lobby.created = 0;
}

bool GetOnlineJoinStatus(int* code) {
    // Taken before the pump, so an entry that succeeds during this call shows as 13 only on the
    // next one.
    int c = IsInLobby() ? 13 : 7;
    PumpOnlineService();
    bool waiting = true;
    // Only a failure ends the waiting: result 1 gives code 11, 2 gives 1, any other non-zero value
    // 12. After a success the function still returns true, and the caller has to look for code 13.
    if (s_lobby.requestState != 3 && s_lobby.entryResult != 0) {
        c = s_lobby.entryResult == 1 ? 11 : s_lobby.entryResult == 2 ? 1 : 12;
        waiting = false;
    }
    if (code != nullptr) *code = c;
    return waiting;
}

// Narrower than ResetOnlineLobbyRequests: the created id, the entry result and the flags stay as
// they are.
void ClearOnlineLobbyState() {
    s_lobby.requestState = 0;
    s_lobby.current = 0;
}

// Local state only: no leave is sent to the service, and the lobbies read and the publish counter
// are kept.
void ResetOnlineLobbyRequests() {
    s_lobby.requestState = 0;
    s_lobby.current = s_lobby.created = 0;
    s_lobby.entryResult = 0;
    s_lobby.createPending = false;
    s_lobby.leaving = false;
    s_lobby.progress = 0;
}

void ResetOnlineLobbyModule() {
    // The listeners go first, so none of them is left to write into the state cleared below.
    ReleaseOnlineLobbyListeners();
    s_lobby = LobbyState{};
    s_read.clear();
}
