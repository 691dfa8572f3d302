/*
 * Carries spawn, spectate, suicide and kick-vote requests from a client to the host and acts on
 * them there. Client setters fill small static requests and stamp them with a tick; the Write
 * functions repeat a request until the acknowledged tick reaches its stamp. The spawn and suicide
 * readers use a counter to tell a new request from a repeat. Spawns are first noted in the player
 * record and then applied, while kicks run in two stages through UpdateKickVote. Each Write and
 * Read pair must agree bit for bit, and reads must follow the order of the writes.
 */
#include "Source/net/NetPlayerRequests.h"

#include <algorithm>
#include <cmath>

#include "Source/control/CameraManager.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/BitStream.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSpawnServices.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/objects/UnitRelease.h"
#include "Source/posts/CommandPost.h"
#include "base/Log.h"

namespace {

constexpr uint32_t kGameMessageKicked = 10;
constexpr uint32_t kGameMessageVoteFailed = 11;
constexpr float kKickDelay = 2.0f;
constexpr float kVoteRestartSeconds = 30.0f;
constexpr int kVoteSeconds = 60;

// One request per local player, holding the latest wish. The flags are tested in the order cancel,
// spectate, autoTeam, and the first one set hides everything after it, so a setter has to clear
// the flags that rank above its own.
struct SpawnRequest {
    uint32_t counter = 0;
    uint32_t stamp = 0;
    bool cancel = false;
    bool spectate = false;
    bool autoTeam = false;
    int32_t team = 1;
    int32_t classIndex = 0;
    int32_t postSlot = -1;
    // Remembered beside the slot so that WriteSpawnRequests can tell whether the slot still holds
    // the post that was chosen.
    GameObject* postHost = nullptr;
};
struct SuicideRequest {
    uint32_t counter = 0;
    uint32_t stamp = 0;
    bool flag = false;
};
struct VoteRequest {
    uint32_t stamp = 0;
    bool start = false;
    int32_t target = -1;
    int32_t reason = 0;
    int32_t voter = 0;
};
struct ClientVote {
    int32_t target = -1;
    int32_t reason = 0;
    uint32_t deadline = 0;
    int32_t votes = 0;
    bool voted[kNetPlayerSlots] = {};
};
// The host's running vote and the kick asked for directly. A target or pendingKick of -1 means
// none; voted has one bit per slot.
struct HostVote {
    int32_t target = -1;
    uint64_t voted = 0;
    int32_t reason = 0;
    uint32_t deadline = 0;
    int32_t pendingKick = -1;
    float lastStart[kNetPlayerSlots] = {};
    bool started[kNetPlayerSlots] = {};
};

SpawnRequest s_spawn[2];
SuicideRequest s_suicide[2];
VoteRequest s_vote;
ClientVote s_clientVote;
HostVote s_hostVote;
uint32_t s_acknowledged = 0;
uint32_t s_suicideRequests = 0;
NetSpawnRecord s_record;

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
bool ValidLocal(int local) { return local == 0 || local == 1; }
// The constant is 64 bits wide because slots run to 63; shifting a plain int that far would be
// undefined. Callers pass a slot of 0 to 63.
uint64_t Bit(int slot) { return uint64_t{1} << slot; }
// A request stamp; 0 stands for none, so a request made at tick 0 takes 1.
uint32_t Now() { return std::max(GetLocalNetTick(), 1u); }
// The signed difference keeps the order right when the tick counter wraps. Stamp 105 against
// acknowledged 100 gives 5 and is still sent; once 105 is acknowledged the difference is 0 and
// sending stops. Stamp 2 against 0xFFFFFFFE gives 4, so it counts as newer.
bool Unacknowledged(uint32_t stamp) { return stamp != 0 && static_cast<int32_t>(stamp - s_acknowledged) > 0; }
bool ShouldSend(int local, uint32_t stamp) { return GetLocalPlayerSlot(local) >= 0 && Unacknowledged(stamp); }

int PartnerOf(int slot) {
    // A partner equal to the slot itself counts as none, so one player is not handled twice as
    // both local players.
    const int partner = GetNetPlayer(slot).partnerSlot_;
    return ValidSlot(partner) && partner != slot ? partner : -1;
}
// The sender's first slot (local 0) or its partner (local 1).
int SlotOfLocal(int slot, int local) { return local == 0 ? slot : PartnerOf(slot); }

int TeamOfSlot(int slot) {
    // The team of an active character wins over the one in the player table.
    const Character* c = Character::GetActive(slot);
    return c != nullptr ? c->GetTeamIndex() : GetNetPlayerTeam(slot);
}

CommandPost* RandomPost(int team) { return SpawnManager::PickRandomSpawnPost(team); }

// Slots in use on the team, and those of them in the mask.
void CountTeam(int team, uint64_t mask, int* members, int* votes) {
    *members = *votes = 0;
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        // Votes are counted only from slots in use on this team, so a vote by someone who has left
        // or sits on the other team adds nothing.
        if (!IsPlayerSlotInUse(slot) || TeamOfSlot(slot) != team) continue;
        ++*members;
        if ((mask & Bit(slot)) != 0) ++*votes;
    }
}

int VotesNeeded(int members) {
    // Rounds half up: 3 members at a threshold of 50 give 1.5, plus 0.5, so 2 votes. The minimum
    // of 1 keeps a team with no members from passing a vote with 0 votes.
    const int needed = static_cast<int>(std::floor(members * GetNetVoteThreshold() / 100.0 + 0.5));
    return std::max(needed, 1);
}

// Step 6 of the host's spawn handling, and the automatic spawn of a kind-3 peer.
void ApplyPendingSpawn(int slot) {
    if (!ValidSlot(slot)) return;
    NetPlayer& p = GetNetPlayer(slot);
    Character* c = Character::Get(slot);
    if (c == nullptr) return;
    // Such a peer needs no request: while it has no unit, each call selects class 0 at a random
    // post and marks it ready. Slot 4 goes to team 1, slot 5 to team 2.
    if (NetGetPeerKind(slot) == 3 && c->GetUnit() == nullptr) {
        const int team = (slot & 1) + 1;
        c->SetSelection(team, 0, RandomPost(team));
        c->SetReadyToSpawn(true);
        return;
    }
    if (!p.spawnPending_) return;
    const Team* team = Team::GetByIndex(p.chosenTeam_);
    int classIndex = p.chosenClass_;
    // The class number comes off the wire as 0 to 15 and may exceed what the team offers; class 0
    // then stands in.
    if (team == nullptr || classIndex >= team->GetClassCount()) classIndex = 0;
    if (c->GetUnit() == nullptr) {
        // Returning here leaves spawnPending_ set, so the request waits and is tried again on a
        // later call, once the respawn timer is below 0.25.
        if (c->GetRespawnTimer() >= 0.25f) return;
        CommandPost* post = GetCommandPostInSlot(p.chosenPost_);
        // The post is checked again at this point because it may have gone or changed hands while
        // the request was waiting.
        if (post == nullptr || !post->IsSpawnPointFor(p.chosenTeam_)) post = RandomPost(p.chosenTeam_);
        c->SetSelection(p.chosenTeam_, classIndex, post);
        c->SetReadyToSpawn(true);
        p.spawnPending_ = false;
        SK_LOG(LOG_INFORM, "session: slot %d spawns on team %d as class %d", slot, p.chosenTeam_, classIndex);
    } else if (c->GetVehicle() == nullptr && c->GetRemoteControlled() == nullptr) {
        // A living player changes class on the spot. In a vehicle or while remote controlling,
        // neither branch runs and the request stays pending.
        c->ChangeClassInPlace(classIndex);
        p.spawnPending_ = false;
    }
}

int ChooseAutoTeam(int slot) {
    if (GetForceHumansOntoTeam1Flag()) return 1;
    int one = 0, two = 0;
    for (int s = 0; s < kNetPlayerSlots; ++s) {
        // The asking slot is left out, so its own earlier team does not weigh on the choice.
        if (s == slot || !IsPlayerSlotInUse(s) || !GetNetPlayer(s).teamAssigned_) continue;
        (GetNetPlayer(s).chosenTeam_ == 1 ? one : two) += 1;
    }
    // The smaller team is taken, and a tie goes to team 1: counts of 3 and 2 give team 2, counts
    // of 2 and 2 give team 1.
    return two >= one ? 1 : 2;
}

void ReadOneSpawnRequest(BitStream& s, int slot) {
    if (!s.ReadBool()) return;
    const uint32_t counter = s.ReadBits(8);
    NetPlayer& p = GetNetPlayer(slot);   // a scratch record for a slot out of range
    const bool changed = counter != p.spawnCounter_;
    p.spawnCounter_ = static_cast<uint8_t>(counter);
    // When this is false the fields are still read to their end, because the next reader starts at
    // the bit where this one stops.
    const bool act = ValidSlot(slot) && IsPlayerSlotInUse(slot);
    Character* c = act ? Character::Get(slot) : nullptr;
    if (s.ReadBool()) {   // cancel
        if (changed && act) {
            p.spawnPending_ = false;
            if (c != nullptr && c->GetUnit() == nullptr) c->SetReadyToSpawn(false);
        }
        return;
    }
    if (s.ReadBool()) {   // spectate
        if (changed && act) {
            p.spawnPending_ = false;
            if (IsNetworkGame() && IsNetParticipant() && !IsSpectating(slot)) SetSpectatedSlot(slot, NextSpectateTarget(slot));
        }
        return;
    }
    if (s.ReadBool()) {   // automatic team
        // With automatic assignment on, a player who already has a team keeps it; otherwise the
        // choice is made here and the roster is marked for sending.
        if (act && !(GetAutoAssignTeams() && p.teamAssigned_)) {
            p.chosenTeam_ = ChooseAutoTeam(slot);
            p.teamAssigned_ = true;
            SetNetPlayerTeam(slot, p.chosenTeam_);
            MarkPlayerRosterDirty(slot);
        }
        // A local player's spawn display that waits for the host's choice is told the team.
        SpawnDisplay* display = SpawnDisplay::GetInstance();
        if (act && p.teamAssigned_ && GetLocalPlayerIndex(slot) >= 0 && display != nullptr && display->IsWaitingForTeam())
            display->ReceiveAssignedTeam(p.chosenTeam_);
        if (changed && act) p.spawnPending_ = false;
        return;
    }
    const int team = s.ReadBool() ? 1 : 2;
    const int classIndex = static_cast<int>(s.ReadBits(4));
    const bool noPost = s.ReadBool();
    const int postSlot = noPost ? -1 : static_cast<int>(s.ReadBits(4));
    // A repeat can be dropped only here, after its last bit has been read.
    if (!changed || !act) return;
    CommandPost* post = GetCommandPostInSlot(postSlot);
    if (!GetAutoAssignTeams() || !p.teamAssigned_) {
        p.chosenTeam_ = team;
        p.teamAssigned_ = true;
    } else if (team != p.chosenTeam_) {
        // The player is held to the assigned team, so a post picked for the other team is replaced
        // by a random one of the assigned team.
        post = RandomPost(p.chosenTeam_);
    }
    if (post == nullptr) post = RandomPost(p.chosenTeam_);
    p.chosenClass_ = classIndex;
    p.chosenPost_ = post != nullptr ? post->GetSlot() : -1;
    // Only notes the wish; ApplyPendingSpawn carries it out when the character is able to spawn or
    // change class.
    p.spawnPending_ = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Client requests

void SetSpawnRequest(int local, int team, int classIndex, CommandPost* post) {
    if (!ValidLocal(local)) return;
    SpawnRequest& r = s_spawn[local];
    // The new counter marks this as a fresh request for the host, and the new stamp makes it
    // unacknowledged again. An earlier request not yet delivered is simply replaced.
    ++r.counter;
    r.stamp = Now();
    r.cancel = r.spectate = r.autoTeam = false;
    r.team = team;
    r.classIndex = classIndex;
    r.postSlot = post != nullptr ? post->GetSlot() : -1;
    r.postHost = post != nullptr ? post->GetHost() : nullptr;
}

void CancelSpawnRequest(int local) {
    if (!ValidLocal(local)) return;
    ++s_spawn[local].counter;
    s_spawn[local].stamp = Now();
    s_spawn[local].cancel = true;
}

void SetSpectateRequest(int local, bool on) {
    if (!ValidLocal(local)) return;
    // Switching on is a new request, while switching off only clears the flag and takes no new
    // counter or stamp. autoTeam may stay set, as spectate is tested before it.
    if (on) {
        ++s_spawn[local].counter;
        s_spawn[local].stamp = Now();
        s_spawn[local].cancel = false;
    }
    s_spawn[local].spectate = on;
}

void SetAutoTeamRequest(int local, bool on) {
    if (!ValidLocal(local)) return;
    if (on) {
        ++s_spawn[local].counter;
        s_spawn[local].stamp = Now();
        // Both flags rank above autoTeam when written, so either one left set would hide this
        // request.
        s_spawn[local].cancel = s_spawn[local].spectate = false;
    }
    s_spawn[local].autoTeam = on;
}

void RequestSuicide(int local) {
    if (!ValidLocal(local)) return;
    ++s_suicide[local].counter;
    s_suicide[local].stamp = Now();
    s_suicide[local].flag = true;
}

void StartKickVote(int target, int reason, int voter) {
    // The masks fit the wire fields: 4 bits for the reason, 2 for the voter. Bit 0 of the voter
    // picks the local player.
    s_vote = {Now(), true, target, reason & 15, voter & 3};
    SetPlayerVotedKick(GetLocalPlayerSlot(voter & 1), true);
}

void CastKickVote(int voter) {
    s_vote.stamp = Now();
    // Shares the one vote record with StartKickVote. Target and reason can stay stale, since they
    // are not written for a cast vote.
    s_vote.start = false;
    s_vote.voter = voter & 3;
    SetPlayerVotedKick(GetLocalPlayerSlot(voter & 1), true);
}

void SetNetAcknowledgedControlTick(uint32_t tick) { s_acknowledged = tick; }

// The spawn display's entries.
void NetSendSpawnRequest(int32_t local, int32_t team, int32_t classIndex, CommandPost* post) {
    // The record only counts and remembers the display's calls; SetSpawnRequest makes the request
    // that is sent.
    ++s_record.requests;
    s_record.team = team;
    s_record.classIndex = classIndex;
    s_record.post = post;
    SetSpawnRequest(local, team, classIndex, post);
}

void NetSendSpawnCancel(int32_t local) {
    ++s_record.cancels;
    CancelSpawnRequest(local);
}

// The host keeps no spawn queue: every request is carried out as it comes.
int32_t GetNetPlayerSpawnQueueValue(int32_t) { return -1; }
const NetSpawnRecord& GetNetSpawnRecord() { return s_record; }
void ResetNetSpawnRecord() { s_record = NetSpawnRecord{}; }

void NetRequestSuicide(int32_t local) {
    ++s_suicideRequests;
    RequestSuicide(local);
}
uint32_t GetNetSuicideRequestCount() { return s_suicideRequests; }

// ---------------------------------------------------------------------------
// Client kick-vote view

int GetKickVoteTarget() {
    // The vote expires when someone asks for it. With a deadline of 500 the target is still
    // returned at tick 500 and becomes -1 at tick 501.
    if (s_clientVote.target >= 0 && static_cast<int32_t>(GetLocalNetTick() - s_clientVote.deadline) > 0) s_clientVote.target = -1;
    return s_clientVote.target;
}

float GetKickVoteEndTime() {
    // The signed conversion lets a passed deadline give a negative count. For example, 60 ticks
    // left at a tick length of 0.05 gives now plus 3 seconds.
    const float left = static_cast<float>(static_cast<int32_t>(s_clientVote.deadline - GetLocalNetTick()));
    return GetNetTime() + left * GetNetTickLength();
}

float GetKickVoteSecondsLeft() { return GetKickVoteEndTime() - GetNetTime(); }
int GetKickVoteCount() { return s_clientVote.votes; }
int GetKickVoteReason() { return s_clientVote.reason; }
bool HasPlayerVotedKick(int slot) { return ValidSlot(slot) && s_clientVote.voted[slot]; }
void SetPlayerVotedKick(int slot, bool voted) {
    if (ValidSlot(slot)) s_clientVote.voted[slot] = voted;
}

void SetClientKickVote(int target, int reason, uint32_t deadlineTick, int votes) {
    // An invalid target turns into -1, meaning no vote. The per-player voted flags are not touched
    // here.
    s_clientVote.target = ValidSlot(target) ? target : -1;
    s_clientVote.reason = reason & 15;
    s_clientVote.deadline = deadlineTick;
    s_clientVote.votes = std::clamp(votes, 0, kNetPlayerSlots);
}

bool GetKickVoteStatus(int* teamSize, int* votes, int* needed) {
    uint64_t mask = 0;
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if (s_clientVote.voted[slot]) mask |= Bit(slot);
    int n = 0, v = 0;
    // Works from the voted flags, not from the count stored by SetClientKickVote. With no target
    // both counts stay 0 and one vote is needed, so the result is false.
    if (ValidSlot(s_clientVote.target)) CountTeam(TeamOfSlot(s_clientVote.target), mask, &n, &v);
    const int need = VotesNeeded(n);
    if (teamSize != nullptr) *teamSize = n;
    if (votes != nullptr) *votes = v;
    if (needed != nullptr) *needed = need;
    return v >= need;
}

// ---------------------------------------------------------------------------
// Client update fields

void WriteSpawnRequests(BitStream& s) {
    for (int local = 0; local < 2; ++local) {
        const SpawnRequest& r = s_spawn[local];
        const bool present = ShouldSend(local, r.stamp);
        // The presence bit is written even when there is nothing to send, because the reader
        // expects one for each local player. A full request with a post takes 22 bits: presence 1,
        // counter 8, three flags, team 1, class 4, noPost 1, post 4.
        s.WriteBool(present);
        if (!present) continue;
        s.WriteBits(r.counter, 8);
        s.WriteBool(r.cancel);
        if (r.cancel) continue;
        s.WriteBool(r.spectate);
        if (r.spectate) continue;
        s.WriteBool(r.autoTeam);
        if (r.autoTeam) continue;
        s.WriteBool(r.team == 1);
        s.WriteBits(static_cast<uint32_t>(std::clamp(r.classIndex, 0, 15)), 4);
        CommandPost* post = GetCommandPostInSlot(r.postSlot);
        // If the slot is empty or now holds a post of another host, no post is sent and the host
        // picks one at random.
        const bool noPost = post == nullptr || post->GetHost() != r.postHost;
        s.WriteBool(noPost);
        if (!noPost) s.WriteBits(static_cast<uint32_t>(r.postSlot), 4);
    }
}

void ReadSpawnRequests(BitStream& s, int slot) {
    // Both players' bits are consumed before anything is applied. The pending spawns below are
    // tried on every update, with or without a new request, which is how one waiting on the
    // respawn timer gets its turn.
    for (int local = 0; local < 2; ++local) ReadOneSpawnRequest(s, SlotOfLocal(slot, local));
    if (!IsPlayerSlotInUse(slot)) return;
    ApplyPendingSpawn(slot);
    if (PartnerOf(slot) >= 0 && IsPlayerSlotInUse(PartnerOf(slot))) ApplyPendingSpawn(PartnerOf(slot));
}

// Targets travel once object references do; until then no target is sent.
void WriteTargetRequests(BitStream& s) {
    // The two zero bits keep the layout that ReadTargetRequests expects.
    for (int local = 0; local < 2; ++local) s.WriteBool(false);
}

void ReadTargetRequests(BitStream& s, int) {
    for (int local = 0; local < 2; ++local) {
        if (!s.ReadBool()) continue;
        // The value is read and thrown away, purely to reach the next field.
        if (s.ReadBool()) s.ReadBits(8);
        else s.ReadBits(6);
    }
}

void WriteKickVote(BitStream& s) {
    const bool present = Unacknowledged(s_vote.stamp) && GetLocalPlayerSlot(0) >= 0;
    s.WriteBool(present);
    if (!present) return;
    // The bit is true for a cast vote, which ends after the voter, 4 bits in all. A new vote adds
    // 6 bits of target and 4 of reason, making 14.
    s.WriteBool(!s_vote.start);
    s.WriteBits(static_cast<uint32_t>(s_vote.voter), 2);
    if (!s_vote.start) return;
    s.WriteBits(static_cast<uint32_t>(ValidSlot(s_vote.target) ? s_vote.target : 0), 6);
    s.WriteBits(static_cast<uint32_t>(s_vote.reason), 4);
}

void ReadKickVote(BitStream& s, int slot) {
    if (!s.ReadBool()) return;
    const bool cast = s.ReadBool();
    const int voter = SlotOfLocal(slot, static_cast<int>(s.ReadBits(2)) & 1);
    const bool act = ValidSlot(voter) && IsPlayerSlotInUse(voter);
    if (cast) {
        // Votes are bits, so a repeated cast from the same player still counts once.
        if (act && s_hostVote.target >= 0) s_hostVote.voted |= Bit(voter);
        return;
    }
    const int target = static_cast<int>(s.ReadBits(6));
    s_hostVote.reason = static_cast<int>(s.ReadBits(4));
    // A vote names another player in use; one new vote per voter in 30 s.
    if (!act || s_hostVote.target >= 0 || target == voter || !IsPlayerSlotInUse(target)) return;
    const float now = GetNetTime();
    // The started flag is needed because lastStart begins at 0: without it, a first vote at time
    // 10 would look like one made 10 seconds ago and be refused.
    if (s_hostVote.started[voter] && now - s_hostVote.lastStart[voter] < kVoteRestartSeconds) return;
    s_hostVote.started[voter] = true;
    s_hostVote.lastStart[voter] = now;
    s_hostVote.target = target;
    // The starter's own vote is the first one, and assigning the mask drops any votes left from an
    // earlier round.
    s_hostVote.voted = Bit(voter);
    // The 60 seconds become host ticks; at 20 ticks a second the deadline lies 1200 ticks ahead.
    s_hostVote.deadline = GetNetHostTick() + static_cast<uint32_t>(kVoteSeconds * GetNetTicksPerSecond());
}

void WriteViewPosition(BitStream& s) {
    const Character* c = GetLocalPlayerCharacter(0);
    // Sent only while the first local player has a character but no unit.
    const bool present = c != nullptr && c->GetUnit() == nullptr;
    s.WriteBool(present);
    if (!present) return;
    Vector3 at = {0.0f, 0.0f, 0.0f};
    Vector3 ahead = {0.0f, 0.0f, 1.0f};
    const CameraManager* cameras = GetCameraManager();
    if (const ViewCamera* view = cameras != nullptr ? cameras->GetViewCamera(0) : nullptr) {
        // Row 3 of the view camera's matrix supplies the position and row 2 the forward direction;
        // without a camera the origin and +z are sent.
        at = view->matrix.Row(3);
        ahead = view->matrix.Row(2);
    }
    WriteNetPosition(s, at);
    WriteFlatDirection(s, ahead.x, ahead.z);
}

void ReadViewPosition(BitStream& s, int slot) {
    if (!s.ReadBool()) return;
    Vector3 at;
    float x = 0.0f, z = 0.0f;
    ReadNetPosition(s, &at);
    ReadFlatDirection(s, &x, &z);
    // Both fields are already consumed, so bad values can be dropped without upsetting later
    // reads. A NaN or infinity leaves the record's last position and direction in place.
    if (!ValidSlot(slot) || !std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z) || !std::isfinite(x) ||
        !std::isfinite(z))
        return;
    NetPlayer& p = GetNetPlayer(slot);
    p.vectorObject_ = at;
    p.direction_ = {x, 0.0f, z};
}

void WriteSuicideRequests(BitStream& s) {
    for (int local = 0; local < 2; ++local) {
        const SuicideRequest& r = s_suicide[local];
        const bool present = ShouldSend(local, r.stamp);
        s.WriteBool(present);
        if (!present) continue;
        s.WriteBits(r.counter, 8);
        s.WriteBool(r.flag);
    }
}

void ReadSuicideRequests(BitStream& s, int slot) {
    for (int local = 0; local < 2; ++local) {
        if (!s.ReadBool()) continue;
        const uint32_t counter = s.ReadBits(8);
        const bool flag = s.ReadBool();
        const int target = SlotOfLocal(slot, local);
        if (!ValidSlot(target) || !IsPlayerSlotInUse(target)) continue;
        NetPlayer& p = GetNetPlayer(target);
        const bool changed = counter != p.suicideCounter_;
        // The counter is stored before the unit is checked, so a request that arrives while the
        // player has no unit is used up and does not kill the next one.
        p.suicideCounter_ = static_cast<uint8_t>(counter);
        Character* c = Character::GetActive(target);
        if (!changed || !flag || c == nullptr || c->GetUnit() == nullptr) continue;
        ReleasePlayerUnit(c);
        // The unit is fetched again because the release above comes between; the null test covers
        // a character left without one.
        if (Controllable* unit = c->GetUnit()) unit->HandleDeath();
    }
}

// Passes the local players' requests through the same writers and readers as a remote client's,
// using a stream in memory, so both kinds obey one set of rules.
void ApplyOwnPlayerRequests() {
    const int slot = GetLocalPlayerSlot(0);
    if (!ValidSlot(slot) || IsDedicatedServer() || !IsNetworkGame() || !IsNetParticipant()) return;
    const bool due = Unacknowledged(s_spawn[0].stamp) || Unacknowledged(s_spawn[1].stamp) ||
                     Unacknowledged(s_suicide[0].stamp) || Unacknowledged(s_suicide[1].stamp) ||
                     Unacknowledged(s_vote.stamp);
    const Character* own = GetLocalPlayerCharacter(0);
    // Without a unit the round still runs, since the view position has to be refreshed and a
    // waiting spawn tried again.
    if (!due && !(own != nullptr && own->GetUnit() == nullptr)) return;   // nothing new, no view position to give
    BitStream s;
    s.BeginWrite();
    SetNetPrecision(kNetPrecisionExact);
    WriteSpawnRequests(s);
    WriteKickVote(s);
    WriteViewPosition(s);
    WriteSuicideRequests(s);
    s.EndWrite();
    s.BeginRead();
    SetNetPrecision(kNetPrecisionExact);
    // The reads repeat the order of the writes above: spawn, vote, view, suicide. Swapping two on
    // one side only would misread every field after them.
    ReadSpawnRequests(s, slot);
    ReadKickVote(s, slot);
    ReadViewPosition(s, slot);
    ReadSuicideRequests(s, slot);
    s.EndRead();
    s.FreePackets();
    // Setting the stamp to the acknowledged tick makes the difference 0, so the request counts as
    // delivered and is not repeated on the next call.
    for (SpawnRequest& r : s_spawn)
        if (Unacknowledged(r.stamp)) r.stamp = s_acknowledged;
    for (SuicideRequest& r : s_suicide)
        if (Unacknowledged(r.stamp)) r.stamp = s_acknowledged;
    if (Unacknowledged(s_vote.stamp)) s_vote.stamp = s_acknowledged;
}

// ---------------------------------------------------------------------------
// Host kicks

void RequestKickPlayer(int slot) {
    // Holds a single slot, so a later call replaces a kick still waiting. UpdateKickVote carries
    // it out.
    if (IsNetworkGame()) s_hostVote.pendingKick = slot;
}

// Meant to be called repeatedly with the same variable: the first call announces the kick, a later
// one drops the player, and the variable becomes -1 when the work is done or the slot is no longer
// in use.
void ProcessKick(int* slotVariable) {
    if (slotVariable == nullptr || !ValidSlot(*slotVariable) || !IsPlayerSlotInUse(*slotVariable)) {
        if (slotVariable != nullptr) *slotVariable = -1;
        return;
    }
    NetPlayer& p = GetNetPlayer(*slotVariable);
    if (!p.kickPending_) {
        const int primary = GetPrimarySlot(*slotVariable);
        // The caller's variable moves to the primary slot, so the following calls find the pending
        // flag that is set on that record.
        if (ValidSlot(primary)) *slotVariable = primary;
        NetPlayer& main = GetNetPlayer(*slotVariable);
        main.kickPending_ = true;
        main.kickTime_ = GetNetTime() + kKickDelay;
        SendGameMessageEvent(static_cast<int32_t>(kGameMessageKicked), Character::Get(*slotVariable), nullptr, 0, 0, 0, 0);
        return;
    }
    // A kick announced at time 100 has kickTime_ 102, and the player is dropped by the first call
    // after that.
    if (GetNetTime() <= p.kickTime_) return;
    SK_LOG(LOG_INFORM, "session: slot %d kicked", *slotVariable);
    DropNetPlayer(*slotVariable);
    // NetPlayer::Clear leaves the kick fields alone, so they are reset here; otherwise the next
    // player in the slot would start with a kick already pending.
    p.kickTime_ = -1.0f;
    p.kickPending_ = false;
    *slotVariable = -1;
}

void UpdateKickVote() {
    if (s_hostVote.target >= 0) {
        int n = 0, v = 0;
        CountTeam(TeamOfSlot(s_hostVote.target), s_hostVote.voted, &n, &v);
        // The votes are tested before the deadline, so a vote that passed just in time is not
        // reported as failed during the two-second kick delay.
        if (v >= VotesNeeded(n)) {
            ProcessKick(&s_hostVote.target);
        } else if (static_cast<int32_t>(GetNetHostTick() - s_hostVote.deadline) >= 0) {
            SendGameMessageEvent(static_cast<int32_t>(kGameMessageVoteFailed), Character::Get(s_hostVote.target), nullptr, 0,
                                 0, 0, 0);
            s_hostVote.target = -1;
            s_hostVote.voted = 0;
        }
    }
    if (s_hostVote.pendingKick >= 0) ProcessKick(&s_hostVote.pendingKick);
}

int GetHostKickVoteTarget() { return s_hostVote.target; }
uint64_t GetHostKickVoteMask() { return s_hostVote.voted; }
int GetPendingBootSlot() { return s_hostVote.pendingKick; }
// All four pointers are written whether or not a vote runs, so none may be null; the return value
// tells if the target is valid.
bool GetHostKickVote(int* target, int* reason, uint32_t* deadline, uint64_t* voted) {
    *target = s_hostVote.target;
    *reason = s_hostVote.reason;
    *deadline = s_hostVote.deadline;
    *voted = s_hostVote.voted;
    return s_hostVote.target >= 0;
}

void KickHighPingPlayers() {
    const NetSettings& settings = GetNetSettings();
    if (!settings.highPingRemoval) return;
    // The limit cannot go below 300: a setting of 150 still removes only players above 300.
    const int limit = std::max(300, settings.highPingLimit);
    // Only one kick can be pending, so with slots 3 and 9 both over the limit the loop ends with
    // 9; slot 3 has to wait for a later call.
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if (IsPlayerSlotInUse(slot) && NetGetPeerPing(slot) > limit) RequestKickPlayer(slot);
}

bool ArePlayerAwardsEnabled() { return GetNetSettings().playerAwards; }
void SetPlayerAwardsEnabled(bool on) { GetNetSettings().playerAwards = on; }

// Ends votes and pending kicks but keeps lastStart and started, so the 30-second wait between a
// player's votes still holds. A stamp of 0 means there is no vote to send.
void ResetKickState() {
    s_hostVote.target = -1;
    s_hostVote.voted = 0;
    s_hostVote.pendingKick = -1;
    s_vote.stamp = 0;
    // The client's view of a vote goes too: the host that ran it is gone.
    s_clientVote = ClientVote{};
}

void ResetPlayerRequests() {
    for (SpawnRequest& r : s_spawn) r = SpawnRequest{};
    for (SuicideRequest& r : s_suicide) r = SuicideRequest{};
    s_vote = VoteRequest{};
    s_clientVote = ClientVote{};
    s_hostVote = HostVote{};
    // Has to be cleared along with the stamps: a leftover 5000 would make a new request stamped 10
    // look long acknowledged, and it would not be sent.
    s_acknowledged = 0;
}

// Clears spawn and suicide requests and the acknowledged tick as well as the votes.
void ResetKickVotes() { ResetPlayerRequests(); }
