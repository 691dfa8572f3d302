/*
 * Builds, codes and applies the records that bring a player into a session. The host fills a
 * LaunchInfo for one destination with MakeLaunchInfo and writes it; the receiver reads it and
 * hands it to ApplyLaunchInfo, which spreads it over the session, the settings and this module's
 * own values. LoadInfo is only coded here, and its score limits are stored through a separate
 * setter. Optional parts depend on flags sent before them, so each writer and its reader must
 * change together. The module state lasts until ResetLaunchMessages.
 */
#include "Source/net/LaunchMessages.h"

#include <cstring>

#include "Source/core/MissionSession.h"
#include "Source/core/MissionListServices.h"
#include "Source/net/BitStream.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "base/KtlString.h"

namespace {

constexpr int kJoinErrorMissingMission = 8;

constexpr int kSlots = 64;

uint32_t s_teamValues[2] = {};
int32_t s_voteThreshold = 50;
int32_t s_huntLimit = 0;
int32_t s_huntLimitShown = 0;

// The 64-bit one is needed because slots run to 63; shifting a plain int that far is undefined.
uint64_t Bit(int slot) { return uint64_t{1} << slot; }

SessionAddress SessionAddressFromNet(const NetAddress& a) {
    SessionAddress out;
    const auto [ip, port] = NetAddressGetIpPort(a);
    out.hasAddress = 1;
    out.ip = ip;
    out.port = port;
    return out;
}
// Keeps the low n bits, so a value too large wraps: 300 in 8 bits goes as 44. n must stay below
// 32, as a shift by 32 is undefined; the 32-bit fields therefore call WriteBits directly.
void Bits(BitStream& s, int32_t value, int n) { s.WriteBits(static_cast<uint32_t>(value) & ((1u << n) - 1u), n); }
int32_t Field(BitStream& s, int n) { return static_cast<int32_t>(s.ReadBits(n)); }

}  // namespace

// Not a pure query: when the destination serves an endpoint, this also changes the peer address
// stored for that endpoint.
LaunchInfo MakeLaunchInfo(int d, bool acknowledged) {
    LaunchInfo info;
    info.destination = d;
    info.autoAssign = GetAutoAssignTeams();
    info.autoAssignShell = GetConfiguredAutoAssignTeams();
    info.acknowledged = acknowledged;
    for (int slot = 0; slot < kSlots; ++slot)
        if (NetIsPeerActive(slot) || slot == d || (d >= 0 && GetPrimarySlot(slot) == d)) info.players |= Bit(slot);
    StringCopy(info.missionName, GetNetMissionName(), sizeof info.missionName);
    GetPreviousSessionId(info.sessionId);
    const NetSettings& settings = GetNetSettings();
    info.heroes = settings.heroes;
    info.heroUnlock = settings.heroUnlock;
    info.heroUnlockValue = settings.heroUnlockValue;
    info.heroPlayer = settings.heroPlayer;
    info.heroRespawn = settings.heroRespawn;
    info.heroRespawnValue = settings.heroRespawnValue;
    info.voteThreshold = s_voteThreshold;
    info.teamDamage = GetNetTeamDamage();
    info.autoAim = settings.aimAssist;
    info.spawnInvincibility = GetNetSpawnInvincibility();
    info.showNames = settings.showNames;

    const int32_t* word = GetAssignedEndpointRef(d);
    const int b = word != nullptr ? *word : -1;
    const uint8_t* state = b >= 0 ? GetEndpointStateRef(b) : nullptr;
    // No assigned endpoint, no state for it, or a state of 0 all mean that the destination serves
    // none, so it is told which endpoint serves it instead.
    if (b < 0 || state == nullptr || *state == 0) {
        // Also the host's own local player after the lobby (its endpoint's state is 0).
        const int32_t* choice = GetEndpointChoiceRef(d);
        // A choice outside 0 to 3 would not fit the two bits sent and falls back to 0. Endpoint 0
        // goes without an address.
        info.endpoint = choice != nullptr && *choice >= 0 && *choice <= 3 ? *choice : 0;
        if (info.endpoint >= 1) {
            const NetAddress* a = NetGetPeerAddress(kNetHostPeer + info.endpoint);
            if (a != nullptr) info.endpointAddress = SessionAddressFromNet(*a);
        }
    } else {
        info.servesEndpoint = true;
        info.endpoint = b & 3;
        // The destination is normally among these slots. Its address is stored as well, but
        // WriteLaunchInfo leaves it out.
        for (int slot = 0; slot < kSlots; ++slot) {
            const int32_t* w = GetAssignedEndpointRef(slot);
            if (w == nullptr || *w != b) continue;
            info.endpointSlots |= Bit(slot);
            info.slotAddresses[slot] = GetPlayerSessionAddress(slot);
        }
        info.endpointStateTwo = *state == 2;
        // Collects the endpoints in the same state as b, b itself included when it is below 3.
        // With b = 1 and endpoints 1 and 2 in one state the mask is 6, and only endpoint 2's
        // address is written.
        for (int e = 0; e < 3; ++e) {
            const uint8_t* other = GetEndpointStateRef(e);
            if (other == nullptr || *other != *state) continue;
            info.sameStateEndpoints |= 1u << e;
            if (const NetAddress* a = NetGetPeerAddress(kNetHostPeer + e)) info.endpointAddresses[e] = SessionAddressFromNet(*a);
        }
        // The destination now serves endpoint b: the host reaches b at d's address.
        NetSetPeerAddress(kNetHostPeer + b, GetPlayerSessionAddress(d).ToNetAddress());
    }
    int32_t values[2] = {};
    MissionList::GetEntry(MissionList::GetCurrentIndex(), nullptr, &values[0], &values[1]);
    info.teamValues[0] = static_cast<uint32_t>(values[0]);
    info.teamValues[1] = static_cast<uint32_t>(values[1]);
    for (int slot = 0; slot < kSlots; ++slot) info.spectating[slot] = static_cast<int8_t>(GetSpectatedSlot(slot));
    return info;
}

void WriteLaunchInfo(BitStream& s, const LaunchInfo& info) {
    s.WriteBool(info.autoAssign);
    s.WriteBool(info.autoAssignShell);
    s.WriteBool(info.acknowledged);
    WriteSlotMask(s, info.players);
    WriteNetString(s, info.missionName, sizeof info.missionName);
    s.WriteBytes(info.sessionId, sizeof info.sessionId);
    s.WriteBool(info.heroes);
    // The five hero fields cost 25 bits and are sent only when heroes are on; otherwise the reader
    // keeps their defaults of 0.
    if (info.heroes) {
        Bits(s, info.heroUnlock, 3);
        Bits(s, info.heroUnlockValue, 9);
        Bits(s, info.heroPlayer, 2);
        Bits(s, info.heroRespawn, 2);
        Bits(s, info.heroRespawnValue, 9);
    }
    Bits(s, info.voteThreshold, 8);
    s.WriteBool(info.teamDamage);
    s.WriteBool(info.autoAim);
    Bits(s, info.spawnInvincibility, 8);
    s.WriteBool(info.showNames);
    s.WriteBool(info.servesEndpoint);
    Bits(s, info.endpoint, 2);
    if (!info.servesEndpoint) {
        // Written for any endpoint of 1 or more, even if MakeLaunchInfo found no address, because
        // the reader decides by the endpoint number alone.
        if (info.endpoint >= 1) WriteSessionAddress(s, info.endpointAddress);
    } else {
        WriteSlotMask(s, info.endpointSlots);
        for (int slot = 0; slot < kSlots; ++slot)
            if ((info.endpointSlots & Bit(slot)) && slot != info.destination) WriteSessionAddress(s, info.slotAddresses[slot]);
        s.WriteBool(info.endpointStateTwo);
        Bits(s, static_cast<int32_t>(info.sameStateEndpoints), 3);
        for (int e = 0; e < 3; ++e)
            if ((info.sameStateEndpoints & (1u << e)) && e != info.endpoint) WriteSessionAddress(s, info.endpointAddresses[e]);
    }
    s.WriteBits(info.teamValues[0], 32);
    s.WriteBits(info.teamValues[1], 32);
    // Six bits: a spectated slot of 63 cannot be told and goes as none.
    for (int slot = 0; slot < kSlots; ++slot) {
        // Shifted by one so that 0 can mean none: slot 5 goes as 6, and -1 goes as 0.
        const int v = info.spectating[slot] >= 0 && info.spectating[slot] < 63 ? info.spectating[slot] + 1 : 0;
        Bits(s, v, 6);
    }
}

// The record is reset first, so parts that are not sent hold defaults and not the values of an
// earlier message.
void ReadLaunchInfo(BitStream& s, LaunchInfo* info) {
    *info = LaunchInfo{};
    info->autoAssign = s.ReadBool();
    info->autoAssignShell = s.ReadBool();
    info->acknowledged = s.ReadBool();
    info->players = ReadSlotMask(s);
    ReadNetString(s, info->missionName, sizeof info->missionName);
    s.ReadBytes(info->sessionId, sizeof info->sessionId);
    info->heroes = s.ReadBool();
    if (info->heroes) {
        info->heroUnlock = Field(s, 3);
        info->heroUnlockValue = Field(s, 9);
        info->heroPlayer = Field(s, 2);
        info->heroRespawn = Field(s, 2);
        info->heroRespawnValue = Field(s, 9);
    }
    info->voteThreshold = Field(s, 8);
    info->teamDamage = s.ReadBool();
    info->autoAim = s.ReadBool();
    info->spawnInvincibility = Field(s, 8);
    info->showNames = s.ReadBool();
    info->servesEndpoint = s.ReadBool();
    info->endpoint = Field(s, 2);
    // The destination is this machine: its own slot's address is not sent.
    const int own = GetLocalPlayerSlot(0);
    // The local slot must already be the one the host wrote for. With another slot the loop below
    // would skip the wrong address and misread the rest of the stream.
    info->destination = own;
    if (!info->servesEndpoint) {
        if (info->endpoint >= 1) ReadSessionAddress(s, &info->endpointAddress);
    } else {
        info->endpointSlots = ReadSlotMask(s);
        for (int slot = 0; slot < kSlots; ++slot)
            if ((info->endpointSlots & Bit(slot)) && slot != own) ReadSessionAddress(s, &info->slotAddresses[slot]);
        info->endpointStateTwo = s.ReadBool();
        info->sameStateEndpoints = s.ReadBits(3);
        for (int e = 0; e < 3; ++e)
            if ((info->sameStateEndpoints & (1u << e)) && e != info->endpoint) ReadSessionAddress(s, &info->endpointAddresses[e]);
    }
    info->teamValues[0] = s.ReadBits(32);
    info->teamValues[1] = s.ReadBits(32);
    // Undoes the writer's shift: 0 becomes -1 and 6 becomes slot 5.
    for (int slot = 0; slot < kSlots; ++slot) info->spectating[slot] = static_cast<int8_t>(Field(s, 6) - 1);
}

bool IsPlausibleMissionName(const char* name) {
    if (name == nullptr || name[0] == 0) return false;
    for (int i = 0; name[i] != 0; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The limit of 63 leaves room for the terminator in a 64-byte buffer. A single dot passes
        // and two in a row do not: "a.b" is accepted, "a..b" refused. Looking at name[i + 1] stays
        // within the string, since it is at worst the terminator.
        if (i >= 63 || c <= 0x20 || c >= 0x7F || c == '/' || c == '\\' || c == ':' || (c == '.' && name[i + 1] == '.'))
            return false;
    }
    return true;
}

void ApplyLaunchInfo(const LaunchInfo& info) {
    // Taken before SetHostEndpointIndex below can change the answer. A host, or a machine that
    // already is a host endpoint, keeps its own team assignment settings.
    const bool plainClient = !GetAmHost() && GetHostEndpointIndex() < 0;
    if (plainClient) {
        SetAutoAssignTeams(info.autoAssign);
        SetConfiguredAutoAssignTeams(info.autoAssignShell);
    }
    SetPlayerCountFromMask(info.players, false);
    SetConnectedPlayersMask(info.players, info.players);
    if (!GetAmHost()) {
        // A name that could not be a mission of this game ends the join instead of the load.
        if (IsPlausibleMissionName(info.missionName)) SetMissionName(info.missionName);
        else ReportJoinError(kJoinErrorMissingMission);
        // Reached after a refused mission name too: the error is reported, but the rest of the
        // info is still taken over.
        SetPreviousSessionId(info.sessionId);
        // The endpoint part: the endpoint that serves this machine, or the one it is itself.
        // Addresses of the players it serves are stored only: this machine sends to its host endpoint alone.
        if (info.servesEndpoint) {
            SetHostEndpointIndex(info.endpoint);
            const int kind = info.endpointStateTwo ? 2 : 1;
            // With endpoint 1 and a mask of 6, endpoint 0 is skipped, 1 gets only its kind, and 2
            // gets kind and address. This machine's own address was not sent, so it must not be
            // stored from the empty record. Endpoint 0 gets no kind.
            for (int e = 0; e < 3; ++e) {
                if ((info.sameStateEndpoints & (1u << e)) == 0 && e != info.endpoint) continue;
                if (e != 0) SetHostEndpointKind(e, kind);
                if (e != info.endpoint) NetSetPeerAddress(kNetHostPeer + e, info.endpointAddresses[e].ToNetAddress());
            }
            for (int slot = 0; slot < kSlots; ++slot)
                if ((info.endpointSlots & Bit(slot)) && slot != info.destination)
                    SetPlayerSessionAddress(slot, info.slotAddresses[slot]);
        } else if (int32_t* serving = GetEndpointChoiceRef(info.destination)) {
            *serving = info.endpoint;
            if (info.endpoint >= 1) NetSetPeerAddress(kNetHostPeer + info.endpoint, info.endpointAddress.ToNetAddress());
        }
    }
    NetSettings& settings = GetNetSettings();
    settings.heroes = info.heroes;
    // With heroes off the detail values were not sent, so the present settings stay instead of
    // being overwritten with zeros.
    if (info.heroes) {
        settings.heroUnlock = info.heroUnlock;
        settings.heroUnlockValue = info.heroUnlockValue;
        settings.heroPlayer = info.heroPlayer;
        settings.heroRespawn = info.heroRespawn;
        settings.heroRespawnValue = info.heroRespawnValue;
    }
    // Eight bits can carry up to 255, so the percentage is capped; it cannot be negative here.
    s_voteThreshold = info.voteThreshold > 100 ? 100 : info.voteThreshold;
    SetNetTeamDamage(info.teamDamage);
    settings.aimAssist = info.autoAim;
    SetNetSpawnInvincibility(info.spawnInvincibility);
    settings.showNames = info.showNames;
    s_teamValues[0] = info.teamValues[0];
    s_teamValues[1] = info.teamValues[1];
    for (int slot = 0; slot < kSlots; ++slot) SetSpectatedSlot(slot, info.spectating[slot]);
}

int32_t GetNetVoteThreshold() { return s_voteThreshold; }
void SetNetVoteThreshold(int32_t percent) { s_voteThreshold = percent < 0 ? 0 : (percent > 100 ? 100 : percent); }

uint32_t GetLaunchTeamValue(int team) { return team == 0 || team == 1 ? s_teamValues[team] : 0; }

void WriteLoadInfo(BitStream& s, const LoadInfo& info) {
    // Seven bits, because a full session's count of 64 does not fit in six.
    Bits(s, info.playerCount, 7);
    WriteSlotMask(s, info.players);
    WriteSlotMask(s, info.loaded);
    s.WriteBits(info.tick, 32);
    s.WriteBits(static_cast<uint32_t>(info.huntScoreLimit), 32);
    s.WriteBits(static_cast<uint32_t>(info.huntScoreLimitShown), 32);
    s.WriteBits(static_cast<uint32_t>(info.assaultScoreLimit), 32);
}

// Each field is assigned, so the record needs no reset. The score limits only land in the record;
// SetHuntScoreLimits is a separate call.
void ReadLoadInfo(BitStream& s, LoadInfo* info) {
    info->playerCount = Field(s, 7);
    // Seven bits can hold up to 127, so the count is cut to the number of slots.
    if (info->playerCount > kSlots) info->playerCount = kSlots;
    info->players = ReadSlotMask(s);
    info->loaded = ReadSlotMask(s);
    info->tick = s.ReadBits(32);
    info->huntScoreLimit = static_cast<int32_t>(s.ReadBits(32));
    info->huntScoreLimitShown = static_cast<int32_t>(s.ReadBits(32));
    info->assaultScoreLimit = static_cast<int32_t>(s.ReadBits(32));
}

int32_t GetHuntScoreLimit() { return s_huntLimit; }
int32_t GetHuntScoreLimitShown() { return s_huntLimitShown; }
void SetHuntScoreLimits(int32_t limit, int32_t shown) {
    s_huntLimit = limit;
    s_huntLimitShown = shown;
}

int PickStalestSlot(uint64_t candidates, const float lastSent[64], float now, float resend) {
    int pick = -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        // A slot sent exactly resend seconds ago is eligible again. With now 10, resend 2 and last
        // sends at 3, 9 and 5 for slots 0 to 2, slot 1 is passed over and slot 0 is picked.
        if ((candidates & Bit(slot)) == 0 || now - lastSent[slot] < resend) continue;
        // The strict comparison lets the lower slot win a tie.
        if (pick < 0 || lastSent[slot] < lastSent[pick]) pick = slot;
    }
    return pick;
}

// The message type carries the meaning; the single bit is only a payload.
void SendLaunchSignal(int type) {
    BitStream s;
    s.BeginWrite();
    s.WriteBool(false);
    s.EndWrite();
    NetSendMessage(kNetHostPeer, type, s);
}

// Covers this module's four values only; settings and addresses that ApplyLaunchInfo passed
// elsewhere stay.
void ResetLaunchMessages() {
    s_teamValues[0] = s_teamValues[1] = 0;
    s_voteThreshold = 50;
    s_huntLimit = s_huntLimitShown = 0;
}
