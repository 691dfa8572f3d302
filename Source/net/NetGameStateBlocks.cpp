/*
 * Writes and reads the game-state section of a game update: a run of blocks, each a 4-bit id and
 * its fields, closed by id 0. For most blocks the writer keeps a cached copy and the host tick of
 * its last change, and repeats the block to a destination until that player has heard that tick.
 * The reader takes the fields in the same order and widths, since no block carries a length, and
 * mostly applies them only when this machine is not a net participant. The caches outlive a single
 * update and must be cleared through the reset functions.
 */
#include "Source/net/NetGameStateBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/hud/MapDisplayServices.h"
#include "Source/net/BitStream.h"
#include "Source/net/EndOfGameStatisticsMessage.h"
#include "Source/net/HeroState.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetStaticWorld.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Team.h"
#include "Source/objects/Timer.h"
#include "Source/objects/Trackable.h"
#include "Source/world/RedRegion.h"
#include "base/KtlString.h"
#include "base/Log.h"

namespace {

// Ids 0 to 15 fit, and 0 is taken by the end mark.
constexpr int kIdBits = 4;
// Characters without the terminator; the buffers add one for it.
constexpr int kNameLength = 63;

// These values travel in the stream, so both ends must use the same ones.
enum BlockId : uint32_t {
    kViewTargets = 1,
    kTeamScores = 2,
    kHeroBlock = 3,
    kMapMarkersBlock = 4,
    kMissionOverBlock = 5,
    kStatistics = 6,
    kKickVote = 7,
    kNextMission = 8,
    kMissionClock = 9,
    kCharacterTeams = 10,
};

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }

// Limits to 0..hi for an unsigned bit field. The 64-bit argument lets callers add an offset first
// without overflow.
uint32_t Clamp(int64_t v, int64_t hi) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, hi)); }

bool IsOwnLocalSlot(int slot) { return slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1); }

// A negative tick means no change was ever recorded, so there is nothing to confirm. For a change
// at tick 500, a player who has heard 499 is still owed it and one who has heard 500 is not.
bool HasConfirmed(int slot, int64_t changeTick) {
    return changeTick < 0 || static_cast<int64_t>(GetNetPlayer(slot).hostTickHeard_) >= changeTick;
}

// Every player in use that this endpoint serves (its own players read the host's world).
bool AllConfirmed(int64_t changeTick) {
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        if (!IsPlayerSlotInUse(slot) || !NetIsPeerActive(slot) || IsOwnLocalSlot(slot)) continue;
        // A negative endpoint index counts as endpoint 0 on both sides, so players without an
        // assignment belong to the first endpoint.
        if (std::max(GetNetPlayer(slot).assignedEndpoint_, 0) != std::max(GetHostEndpointIndex(), 0)) continue;
        if (!HasConfirmed(slot, changeTick)) return false;
    }
    // Also true when no player is left to wait for.
    return true;
}

// The common rule: refresh (only once confirmed when gated), then write only
// while the destination has not confirmed the change (always for a peer endpoint).
template <typename T, typename Read, typename Differs>
bool RefreshAndDecide(T& cached, int64_t& changeTick, bool gated, Read read, Differs differs) {
    // Host tick 0 stamps nothing. A gated block keeps its old value until every served player has
    // confirmed it, so a short-lived state cannot be replaced before all have seen it.
    if (GetNetHostTick() != 0 && (!gated || AllConfirmed(changeTick))) {
        const T now = read();
        // The tick is stamped only on a real difference. A second destination in the same tick
        // compares equal and adds no new change, and a value that still equals the default cache
        // leaves the tick at -1, so nothing is sent.
        if (differs(cached, now)) {
            cached = now;
            changeTick = GetNetHostTick();
        }
    }
    if (IsHostLinkUpdate()) return true;
    const int d = GetNetDestinationPlayer();
    // Each player is judged alone: one who lags keeps getting the block after others have stopped.
    return changeTick >= 0 && ValidSlot(d) && !HasConfirmed(d, changeTick);
}

// ---- Block 2: team scores -------------------------------------------------

struct TeamScore {
    int32_t reinforcements = 0;
    int32_t units = 0;
    float bleed = 0.0f;
    int32_t points = 0;
};
struct TeamScores {
    TeamScore team[2];
};
// The scores as last taken for sending; WriteTeamScores writes from here, not from the live teams.
TeamScores s_scores;
int64_t s_scoresTick = -1;
// The reinforcements and points last logged (host: sent; client: read).
int32_t s_loggedScores[4] = {-1, -1, -1, -1};

void LogScores(const int32_t (&reinforcements)[2], const int32_t (&points)[2]) {
    const int32_t now[4] = {reinforcements[0], points[0], reinforcements[1], points[1]};
    // The stored values start at -1, which no reinforcement count here takes, so the first call
    // logs. Later calls log only when one of the four numbers changed, however many destinations
    // are written.
    if (std::equal(now, now + 4, s_loggedScores)) return;
    std::copy(now, now + 4, s_loggedScores);
    SK_LOG(LOG_INFORM, "score: team 1 %d reinforcements %d points, team 2 %d reinforcements %d points", now[0], now[1],
           now[2], now[3]);
}

TeamScores ReadScores() {
    TeamScores out;
    for (int i = 0; i < 2; ++i) {
        // Entries 0 and 1 are teams 1 and 2. A missing team stays all zero.
        const Team* t = Team::GetByIndex(i + 1);
        if (t == nullptr) continue;
        out.team[i] = {std::max(t->GetReinforcements(), 0), t->GetUnitsInPlay(), t->GetBleedRate(), t->GetPoints()};
    }
    return out;
}

// A rise of the units in the field alone is no change.
bool ScoresDiffer(const TeamScores& a, const TeamScores& b) {
    for (int i = 0; i < 2; ++i) {
        const TeamScore& x = a.team[i];
        const TeamScore& y = b.team[i];
        // Here x is the cached score and y the fresh one, so a loss is measured against the last
        // value taken: with 10 cached, a rise to 14 and a fall to 12 send nothing, while 9 does.
        // Any other changed field refreshes the unit count as well.
        if (x.reinforcements != y.reinforcements || x.bleed != y.bleed || x.points != y.points || y.units < x.units)
            return true;
    }
    return false;
}

void WriteTeamScores(BitStream& s) {
    if (!RefreshAndDecide(s_scores, s_scoresTick, false, ReadScores, ScoresDiffer)) return;
    s.WriteBits(kTeamScores, kIdBits);
    int32_t reinforcements[2], points[2];
    for (int i = 0; i < 2; ++i) {
        const TeamScore& t = s_scores.team[i];
        reinforcements[i] = static_cast<int32_t>(Clamp(t.reinforcements, 1023));
        // The offset of 128 lets small negative points travel in 10 bits, for a range of -128 to
        // 895: -5 is sent as 123, 1000 is cut to 895, and -200 to -128.
        points[i] = static_cast<int32_t>(Clamp(int64_t{t.points} + 128, 1023)) - 128;
        s.WriteBits(static_cast<uint32_t>(reinforcements[i]), 10);
        s.WriteBits(Clamp(t.units, 63), 6);
        // A team that does not bleed costs one bit instead of six.
        const bool bleeding = t.bleed > 0.0f;
        s.WriteBool(bleeding);
        if (bleeding) s.WriteQuantizedFloat(std::min(t.bleed, 8.0f), 0.0f, 8.0f, 5);
        s.WriteBits(static_cast<uint32_t>(points[i] + 128), 10);
    }
    // Logs the limited values, the same ones a client reads back, so the two logs can be compared.
    LogScores(reinforcements, points);
}

void ReadTeamScores(BitStream& s) {
    int32_t reinforcements[2], points[2];
    for (int i = 0; i < 2; ++i) {
        reinforcements[i] = static_cast<int32_t>(s.ReadBits(10));
        const int32_t units = static_cast<int32_t>(s.ReadBits(6));
        const float bleed = s.ReadBool() ? s.ReadQuantizedFloat(0.0f, 8.0f, 5) : 0.0f;
        points[i] = static_cast<int32_t>(s.ReadBits(10)) - 128;
        // The bits are taken before the team is looked up, so a missing team does not shift the
        // fields after it. The scores are stored on a net participant too; only the log is held
        // back there.
        if (Team* t = Team::GetByIndex(i + 1)) {
            t->SetNetState(reinforcements[i], units, points[i]);
            t->SetBleedRate(std::isfinite(bleed) ? bleed : 0.0f);
        }
    }
    if (!IsNetParticipant()) LogScores(reinforcements, points);
}

// ---- Block 3: hero state --------------------------------------------------

struct HeroRecord {
    bool unlocked = false;
    // Hero, candidate, designated hero and requested player, in that order; -1 for none.
    // HeroRecordOf, the writer and the reader all rely on it.
    int32_t slots[4] = {-1, -1, -1, -1};
    // Offer, spawn and freed tick, in that order.
    uint32_t ticks[3] = {};
    bool operator!=(const HeroRecord& o) const {
        return unlocked != o.unlocked || std::memcmp(slots, o.slots, sizeof slots) != 0 ||
               std::memcmp(ticks, o.ticks, sizeof ticks) != 0;
    }
};
HeroRecord s_heroes[kHeroTeams];
int64_t s_heroTick[kHeroTeams] = {-1, -1, -1};

// A team without hero state gives the default record, which compares as unchanged at the start.
HeroRecord HeroRecordOf(int team) {
    HeroRecord r;
    const HeroTeamState* t = GetHeroTeamState(team);
    if (t == nullptr) return r;
    r.unlocked = t->unlocked;
    r.slots[0] = t->heroSlot;
    r.slots[1] = t->candidate;
    r.slots[2] = t->designatedHero;
    r.slots[3] = t->requestedPlayer;
    r.ticks[0] = t->offerTick;
    r.ticks[1] = t->spawnTick;
    r.ticks[2] = t->freedTick;
    return r;
}

// The host side plays what its own hero rules left pending for the team.
void PlayPendingHeroAnnouncements(int team) {
    HeroTeamState* t = GetWritableHeroTeamState(team);
    if (t == nullptr || IsDedicatedServer()) return;
    // Each flag is cleared as its message plays. This runs for every destination written, and
    // without the clearing the message would play once for each of them.
    if (t->unlockAnnounce) {
        t->unlockAnnounce = false;
        HeroMessageDisplay::AnnounceHeroUnlocked(team);
    }
    // Stays pending until the candidate is a local player, so a remote player's offer is not shown
    // here.
    if (t->selectAnnounce && GetLocalPlayerIndex(t->candidate) >= 0) {
        t->selectAnnounce = false;
        HeroMessageDisplay::AnnounceHeroSelectable(team);
    }
    if (t->spawnAnnounce) {
        t->spawnAnnounce = false;
        HeroMessageDisplay::AnnounceHeroSpawned(team);
    }
    if (t->killAnnounce) {
        t->killAnnounce = false;
        HeroMessageDisplay::AnnounceHeroDefeated(team);
    }
}

void WriteHeroBlock(BitStream& s, int team) {
    // Comes before the decision to write, because the host's own messages do not depend on whether
    // a destination is owed the block.
    PlayPendingHeroAnnouncements(team);
    if (!RefreshAndDecide(
            s_heroes[team], s_heroTick[team], false, [team] { return HeroRecordOf(team); },
            [](const HeroRecord& a, const HeroRecord& b) { return a != b; }))
        return;
    s.WriteBits(kHeroBlock, kIdBits);
    s.WriteBits(static_cast<uint32_t>(team), 2);
    // With heroes off the block ends after the team number; ReadHeroBlock stops at the same point
    // under the same test.
    if (!AreHeroesEnabled()) return;
    const HeroRecord& r = s_heroes[team];
    s.WriteBool(r.unlocked);
    // Shifted by one so that none (-1) is sent as 0 and slot 5 as 6.
    for (int32_t slot : r.slots) s.WriteBits(Clamp(int64_t{slot} + 1, 127), 7);
    for (uint32_t tick : r.ticks) s.WriteBits(tick & 0x7FFFFu, 19);
}

void ReadHeroBlock(BitStream& s) {
    const int team = static_cast<int>(s.ReadBits(2));
    if (!AreHeroesEnabled()) return;
    HeroRecord r;
    r.unlocked = s.ReadBool();
    for (int32_t& slot : r.slots) {
        slot = static_cast<int32_t>(s.ReadBits(7)) - 1;
        // A slot outside the player table is treated as none.
        if (slot >= kNetPlayerSlots) slot = -1;
    }
    for (uint32_t& tick : r.ticks) tick = s.ReadBits(19);
    // Leaves only after all fields are read, so the next block starts at the right bit.
    if (team >= kHeroTeams || IsNetParticipant()) return;
    const HeroTeamState* before = GetHeroTeamState(team);
    // Starts from the present state so that fields the block does not carry keep their values.
    HeroTeamState next = *before;
    // The messages are found by comparing the old state with the received one, so they must come
    // before the store below. A repeated block then finds no difference and announces nothing
    // twice.
    if (r.unlocked && !before->unlocked) HeroMessageDisplay::AnnounceHeroUnlocked(team);
    // Announced only when the candidate goes from none to one of this machine's players.
    if (before->candidate < 0 && r.slots[1] >= 0 && GetLocalPlayerIndex(r.slots[1]) >= 0)
        HeroMessageDisplay::AnnounceHeroSelectable(team);
    if (before->spawnTick == 0 && r.ticks[1] != 0 && r.slots[0] >= 0) HeroMessageDisplay::AnnounceHeroSpawned(team);
    if (before->freedTick == 0 && r.ticks[2] != 0 && r.slots[2] >= 0) HeroMessageDisplay::AnnounceHeroDefeated(team);
    next.unlocked = r.unlocked;
    next.heroSlot = r.slots[0];
    next.candidate = r.slots[1];
    next.designatedHero = r.slots[2];
    next.requestedPlayer = r.slots[3];
    next.offerTick = r.ticks[0];
    next.spawnTick = r.ticks[1];
    next.freedTick = r.ticks[2];
    StoreHostHeroTeamState(team, next);
}

// ---- Block 4: map markers -------------------------------------------------

struct MarkerCopy {
    // Used for comparison and for writing the reference; the marker itself holds the object by
    // handle.
    const GameObject* object = nullptr;
    uint32_t region = 0;
    bool hasRegion = false;
    uint32_t teamMask = 0;
    float size = 0.0f;
    uint32_t icon = 0;
    uint32_t colourName = 0;
    uint8_t flags = 0;
    float pulse = 0.0f;
    bool markAsTarget = false;
    bool operator!=(const MarkerCopy& o) const {
        return object != o.object || hasRegion != o.hasRegion || region != o.region || teamMask != o.teamMask ||
               size != o.size || icon != o.icon || colourName != o.colourName || flags != o.flags || pulse != o.pulse ||
               markAsTarget != o.markAsTarget;
    }
};
struct MarkerTable {
    MarkerCopy entries[kMapMarkers];
};
MarkerTable s_markers;
int64_t s_markersTick = -1;

MarkerTable ReadMarkers() {
    MarkerTable t;
    for (int i = 0; i < kMapMarkers; ++i) {
        MapMarker m = GetMapMarker(i);
        // A mask of 0 marks an unused entry. It stays at the defaults, so leftovers in such an
        // entry never count as a change.
        if (m.teamMask == 0) continue;
        MarkerCopy& c = t.entries[i];
        c.object = m.object.Get();
        c.hasRegion = m.region != nullptr;
        c.region = m.region != nullptr ? m.region->GetId() : 0;
        c.teamMask = m.teamMask;
        c.size = m.size;
        c.icon = m.icon;
        c.colourName = m.colourName;
        c.flags = m.flags;
        c.pulse = m.pulseAmplitude;
        c.markAsTarget = m.markAsTarget;
    }
    return t;
}

// Keeps a value inside the 0 to 16 range of the quantized field: 20 becomes 16, and a value that
// is not finite becomes 0.
float Finite(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 16.0f) : 0.0f; }

void WriteMapMarkers(BitStream& s) {
    // One changed entry resends the whole table, because the reader rebuilds all markers from the
    // block.
    if (!RefreshAndDecide(s_markers, s_markersTick, false, ReadMarkers, [](const MarkerTable& a, const MarkerTable& b) {
            for (int i = 0; i < kMapMarkers; ++i)
                if (a.entries[i] != b.entries[i]) return true;
            return false;
        }))
        return;
    s.WriteBits(kMapMarkersBlock, kIdBits);
    for (const MarkerCopy& c : s_markers.entries) {
        if (c.teamMask == 0) continue;
        // A set bit announces one more marker; empty entries are left out altogether.
        s.WriteBool(true);
        s.WriteBool(c.object != nullptr);
        if (c.object != nullptr) WriteNetObjectRef(s, c.object);
        s.WriteBool(c.hasRegion);
        if (c.hasRegion) s.WriteBits(c.region, 32);
        s.WriteBits(c.teamMask & 7u, 3);
        s.WriteQuantizedFloat(Finite(c.size), 0.0f, 16.0f, 8);
        s.WriteBits(c.icon, 32);
        s.WriteBits(c.colourName, 32);
        s.WriteBits(c.flags & 3u, 2);
        s.WriteQuantizedFloat(Finite(c.pulse), 0.0f, 16.0f, 8);
        s.WriteBool(c.markAsTarget);
    }
    s.WriteBool(false);
}

void ReadMapMarkers(BitStream& s) {
    const bool apply = !IsNetParticipant();
    // The block holds the full table, so the old markers go first; one that is missing from the
    // block is thereby removed.
    if (apply) {
        for (int i = 0; i < kMapMarkers; ++i) {
            MapMarker m = GetMapMarker(i);
            if (m.teamMask != 0)
                RemoveMapMarker(m.object.Get(), m.region != nullptr ? m.region : nullptr, m.teamMask);
        }
    }
    for (int n = 0; n < kMapMarkers && s.ReadBool(); ++n) {
        GameObject* object = s.ReadBool() ? ReadNetObjectRef(s) : nullptr;
        const bool hasRegion = s.ReadBool();
        const uint32_t regionId = hasRegion ? s.ReadBits(32) : 0;
        const uint32_t teams = s.ReadBits(3);
        const float size = s.ReadQuantizedFloat(0.0f, 16.0f, 8);
        const uint32_t icon = s.ReadBits(32);
        const uint32_t colourName = s.ReadBits(32);
        const uint32_t flags = s.ReadBits(2);
        const float pulse = s.ReadQuantizedFloat(0.0f, 16.0f, 8);
        const bool markAsTarget = s.ReadBool();
        const RedRegion* region = hasRegion ? FindRegionById(regionId) : nullptr;
        // A marker needs exactly one anchor. It is dropped when neither object nor region was
        // found here or when both were, but its fields have been read by now.
        if (!apply || (object == nullptr) == (region == nullptr)) continue;
        AddMapMarker(object, region, Finite(size), icon, teams, colourName, markAsTarget, (flags & 1u) != 0,
                     (flags & 2u) != 0, Finite(pulse));
    }
}

// ---- Blocks 5 and 8: the mission's end and the next mission ---------------

struct Flag {
    bool over = false;
};
// What the host last sent about the mission's end. Blocks 5 and 8 watch the same condition but
// keep separate ticks, so each is confirmed for itself.
Flag s_missionOver;
int64_t s_missionOverTick = -1;
Flag s_nextMission;
int64_t s_nextMissionTick = -1;
// Set on reading and kept until ClearTeamSelection or a full reset; the client's end-of-mission
// readiness is made of these two.
bool s_receivedMissionOver = false;
bool s_receivedNextMission = false;
char s_nextMissionName[kNameLength + 1] = {};

Flag ReadMissionOver() { return Flag{IsMissionOver()}; }
bool FlagsDiffer(const Flag& a, const Flag& b) { return a.over != b.over; }

void WriteMissionOver(BitStream& s) {
    // Gated: once the end is cached, it cannot turn back to false for later players before every
    // served player has heard it.
    if (!RefreshAndDecide(s_missionOver, s_missionOverTick, true, ReadMissionOver, FlagsDiffer)) return;
    s.WriteBits(kMissionOverBlock, kIdBits);
    s.WriteBool(s_missionOver.over);
    if (s_missionOver.over) WriteEndOfGameStatistics(s);
}

void ReadMissionOverBlock(BitStream& s) {
    // No statistics follow a false flag, just as the writer leaves them out.
    if (!s.ReadBool()) return;
    s_receivedMissionOver = true;
    ReadEndOfGameStatistics(s);
}

void WriteNextMission(BitStream& s) {
    // Watches the mission's end, not the mission name: a different name alone does not send the
    // block again.
    if (!RefreshAndDecide(s_nextMission, s_nextMissionTick, true, ReadMissionOver, FlagsDiffer)) return;
    s.WriteBits(kNextMission, kIdBits);
    s.WriteBool(s_nextMission.over);
    if (!s_nextMission.over) return;
    uint32_t team1 = 0;
    uint32_t team2 = 0;
    const char* name = nullptr;
    // The end of a rotation that does not loop names no mission, with the current team names.
    if (!MissionList::PeekNext(&team1, &name, &team2)) {
        name = "";
        MissionList::GetTeamNames(&team1, &team2);
    }
    WriteNetString(s, name != nullptr ? name : "", kNameLength);
    s.WriteBits(team1, 32);
    s.WriteBits(team2, 32);
    s.WriteBits(GetWinnerMask(), 32);
}

void ReadNextMission(BitStream& s) {
    if (!s.ReadBool()) return;
    char name[kNameLength + 1] = {};
    ReadNetString(s, name, kNameLength);
    const uint32_t team1 = s.ReadBits(32);
    const uint32_t team2 = s.ReadBits(32);
    const uint32_t winners = s.ReadBits(32);
    s_receivedNextMission = true;
    StringCopy(s_nextMissionName, name, sizeof s_nextMissionName);
    // The name and the flag are kept on every reader, but a host goes on with its own mission list
    // and winners.
    if (GetAmHost()) return;
    SetWinnerMask(winners);
    MissionList::SetSingle(name, team1, team2);
}

// ---- Block 6: the destination's statistics --------------------------------

struct Stats {
    int32_t values[5] = {};
};
struct PlayerStats {
    Stats stats;
    int64_t tick = -1;
};
// One cache for each destination, since every player is sent only his own numbers.
PlayerStats s_stats[kNetPlayerSlots];

Stats StatsOf(int slot) {
    Stats out;
    const Character* c = Character::GetActive(slot);
    const CharacterStats* st = c != nullptr ? c->GetStats() : nullptr;
    // Without an active character or statistics all five values are 0.
    if (st == nullptr) return out;
    out.values[0] = st->GetRawKills(-1, -1);
    out.values[1] = st->GetTeamKills(-1, -1);
    out.values[2] = st->GetDeaths(-1, -1);
    out.values[3] = st->GetPostCaptures(-1);
    out.values[4] = st->GetCurrentPoints();
    return out;
}

// Field widths in the order StatsOf fills the values; writer and reader share the table, so a
// change here moves both.
constexpr int kStatBits[5] = {12, 8, 8, 16, 16};

void WriteStatistics(BitStream& s, int d) {
    if (!RefreshAndDecide(
            s_stats[d].stats, s_stats[d].tick, false, [d] { return StatsOf(d); },
            [](const Stats& a, const Stats& b) { return std::memcmp(a.values, b.values, sizeof a.values) != 0; }))
        return;
    s.WriteBits(kStatistics, kIdBits);
    // The limit is the largest value of the width: 12 bits hold 4095, so 5000 kills are sent as
    // 4095. Negative values become 0.
    for (int i = 0; i < 5; ++i) s.WriteBits(Clamp(s_stats[d].stats.values[i], (int64_t{1} << kStatBits[i]) - 1), kStatBits[i]);
}

void ReadStatistics(BitStream& s) {
    int32_t v[5];
    for (int i = 0; i < 5; ++i) v[i] = static_cast<int32_t>(s.ReadBits(kStatBits[i]));
    if (IsNetParticipant()) return;
    // The block describes the destination player, so it goes to the first local player's
    // character.
    Character* c = GetLocalPlayerCharacter(0);
    CharacterStats* st = c != nullptr ? c->GetStats() : nullptr;
    if (st == nullptr) return;
    st->SetNetStats(v[0], v[1], v[2], v[3]);
    st->SetCurrentPoints(v[4]);
}

// ---- Block 10: every character's team -------------------------------------
// A bot that never spawns is in no soldier update: its team reaches a client
// only here. Sent to each destination from its first update on (a late joiner
// too) and after every change, until confirmed.

constexpr int kCharacterCountBits = 10;
constexpr int kTeamBits = 3;
static_assert(Character::kMaxCharacters < (1 << kCharacterCountBits));
static_assert(Team::kTeamCount <= (1 << kTeamBits));

struct CharacterTeams {
    int32_t count = 0;
    // Indexed by character; entries from count on stay 0.
    int8_t team[Character::kMaxCharacters] = {};
};
CharacterTeams s_teams;
int64_t s_teamsTick = -1;
// The host tick of the first update written to each destination (0: none yet).
int64_t s_teamsFirstTick[kNetPlayerSlots] = {};

CharacterTeams ReadCharacterTeams() {
    CharacterTeams out;
    out.count = std::min(Character::GetCount(), Character::kMaxCharacters);
    for (int32_t i = 0; i < out.count; ++i) {
        const Character* c = GetCharacter(i);
        const int32_t team = c != nullptr ? c->GetTeamIndex() : 0;
        // A missing character or a team outside the range is sent as team 0, which keeps each
        // entry within its three bits.
        out.team[i] = static_cast<int8_t>(team >= 0 && team < Team::kTeamCount ? team : 0);
    }
    return out;
}

bool TeamsDiffer(const CharacterTeams& a, const CharacterTeams& b) {
    // The counts are compared first, so the byte comparison runs only over entries both tables
    // use.
    return a.count != b.count || std::memcmp(a.team, b.team, static_cast<size_t>(a.count)) != 0;
}

// Does its own bookkeeping instead of using RefreshAndDecide, because a destination is owed the
// table from its first update even when no team has changed since.
void WriteCharacterTeams(BitStream& s) {
    const int d = GetNetDestinationPlayer();
    const bool link = IsHostLinkUpdate();
    if (!link && !ValidSlot(d)) return;
    const int64_t tick = GetNetHostTick();
    if (tick != 0) {
        if (const CharacterTeams now = ReadCharacterTeams(); TeamsDiffer(s_teams, now)) {
            s_teams = now;
            s_teamsTick = tick;
        }
        if (!link && s_teamsFirstTick[d] == 0) s_teamsFirstTick[d] = tick;
    }
    if (!link) {
        // The later of the two ticks is owed: with the last change at 300 and a first update at
        // 500, the table is repeated until the player has heard 500. Both unset gives 0 and sends
        // nothing.
        const int64_t owed = std::max(s_teamsTick, s_teamsFirstTick[d]);
        if (owed <= 0 || HasConfirmed(d, owed)) return;
    }
    s.WriteBits(kCharacterTeams, kIdBits);
    s.WriteBits(static_cast<uint32_t>(s_teams.count), kCharacterCountBits);
    for (int32_t i = 0; i < s_teams.count; ++i) s.WriteBits(static_cast<uint32_t>(s_teams.team[i]), kTeamBits);
}

bool IsLocalPlayersSlot(int slot) {
    for (int local = 0; local < GetLocalPlayerCount(); ++local)
        if (GetLocalPlayerSlot(local) == slot) return true;
    return false;
}

// Whole rounds: a move into a full team waits for the moves out of it.
void ApplyCharacterTeams(const CharacterTeams& teams) {
    // A client may hold fewer characters than the host listed.
    const int32_t count = std::min(teams.count, Character::GetCount());
    // Ends after a round in which no change succeeded. Say A goes to full team 2 and B leaves it:
    // round one refuses A and moves B, round two moves A, round three moves nobody.
    for (bool moved = true; moved;) {
        moved = false;
        for (int32_t i = 0; i < count; ++i) {
            Character* c = GetCharacter(i);
            if (c == nullptr || c->GetTeamIndex() == teams.team[i]) continue;
            // The local players' own choices travel to the host and come back in the roster.
            if (c->IsHuman() && IsLocalPlayersSlot(c->GetPlayerIndex())) continue;
            moved |= c->ChangeTeam(teams.team[i]);
        }
    }
}

void ReadCharacterTeamsBlock(BitStream& s) {
    CharacterTeams teams;
    const int32_t count = static_cast<int32_t>(s.ReadBits(kCharacterCountBits));
    // Entries past the characters a client can hold are read and dropped.
    for (int32_t i = 0; i < count; ++i) {
        const auto team = static_cast<int8_t>(s.ReadBits(kTeamBits));
        if (i < Character::kMaxCharacters) teams.team[i] = team;
    }
    teams.count = std::min(count, Character::kMaxCharacters);
    // A cut-off block reads as zeros, which would send characters to team 0, so it is thrown away
    // whole.
    if (IsNetParticipant() || s.ReadPastEnd()) return;
    ApplyCharacterTeams(teams);
}

// ---- Block 1: view targets ------------------------------------------------

struct ViewTarget {
    // The view target of the destination player, and below it that of his partner slot.
    Trackable* target = nullptr;
    Trackable* partner = nullptr;
};
struct CachedView {
    ViewTarget cached;
    int64_t tick = -1;
};
CachedView s_views[kNetPlayerSlots];
int s_rememberedSlot = -1;

Trackable* LiveTarget(int slot) {
    // A slot of -1 gives null, so callers may pass a missing partner straight in.
    const PlayerView* view = ValidSlot(slot) ? GetPlayerView(slot) : nullptr;
    return view != nullptr ? view->GetTarget() : nullptr;
}

int PartnerOf(int slot) {
    const int partner = GetNetPlayer(slot).partnerSlot_;
    // A partner slot that names the player himself counts as none.
    return ValidSlot(partner) && partner != slot ? partner : -1;
}

// Writes a present bit, then a static bit, then either an 8-bit static index or a 6-bit view slot
// with a seat bit. ReadTargetRef must follow every branch.
void WriteTargetRef(BitStream& s, Trackable* target) {
    GameObject* object = target != nullptr ? target->GetEntity() : nullptr;
    const bool present = object != nullptr && (object->GetDamageFlags() & GameObject::kFlagAlive) != 0;
    const int staticIndex = present ? GetStaticNetIndex(object) : -1;
    const int slot = present && staticIndex < 0 ? GetClientObjectSlot(object) : -1;
    // Without a static index only view slots 0 to 62 can be named. An object that is gone, dead or
    // beyond that is sent as no target.
    if (!present || (staticIndex < 0 && (slot < 0 || slot >= 63))) {
        s.WriteBool(false);
        return;
    }
    s.WriteBool(true);
    s.WriteBool(staticIndex >= 0);
    if (staticIndex >= 0) {
        s.WriteBits(static_cast<uint32_t>(staticIndex) & 0xFFu, 8);
        return;
    }
    s.WriteBits(static_cast<uint32_t>(slot), 6);
    // The object's own seat; other seats are not listed by the object model yet (index 0).
    const bool ownSeat = target->GetControllable() == nullptr || target->GetControllable() == object->GetControllable();
    s.WriteBool(ownSeat);
    if (!ownSeat) s.WriteBits(0, 4);
}

// True when a reference was present; *out is its trackable (null when it does not resolve).
bool ReadTargetRef(BitStream& s, Trackable** out) {
    *out = nullptr;
    if (!s.ReadBool()) return false;
    GameObject* object = nullptr;
    if (s.ReadBool()) {
        object = GetStaticNetObject(static_cast<int>(s.ReadBits(8)), false);
    } else {
        object = GetViewSlotObject(static_cast<int>(s.ReadBits(6)));
        // The seat index is read only to stay in step with the stream; the object's own
        // controllable is used.
        if (!s.ReadBool()) s.ReadBits(4);
    }
    *out = object != nullptr ? object->GetControllable() : nullptr;
    return true;
}

// Tells three cases apart: no reference clears the view target, a reference that did not resolve
// here leaves the view as it is, and a resolved one is taken only if it differs from the present
// target.
void ApplyTarget(int local, bool present, Trackable* target) {
    const int slot = GetLocalPlayerSlot(local);
    if (!ValidSlot(slot)) return;
    if (!present) {
        if (LiveTarget(slot) != nullptr) SetPlayerViewTarget(nullptr, slot);
        return;
    }
    if (target != nullptr && target != LiveTarget(slot)) target->BecomeViewOf(slot);
}

void WriteViewTargets(BitStream& s, int d) {
    const int partner = PartnerOf(d);
    // A host link update carries this one target and skips the cache, so it does not disturb what
    // players are owed.
    if (IsHostLinkUpdate()) {
        s.WriteBits(kViewTargets, kIdBits);
        WriteTargetRef(s, LiveTarget(d));
        return;
    }
    // Both targets share one tick, so a change of the partner's target sends the pair again.
    const bool write = RefreshAndDecide(
        s_views[d].cached, s_views[d].tick, false, [d, partner] { return ViewTarget{LiveTarget(d), LiveTarget(partner)}; },
        [](const ViewTarget& a, const ViewTarget& b) { return a.target != b.target || a.partner != b.partner; });
    if (!write) return;
    s.WriteBits(kViewTargets, kIdBits);
    WriteTargetRef(s, s_views[d].cached.target);
    // The second reference has no bit of its own to announce it. It is written when the
    // destination has a partner slot and read when the client has a second local player, so these
    // two must agree.
    if (partner >= 0) WriteTargetRef(s, s_views[d].cached.partner);
}

void ReadViewTargets(BitStream& s) {
    Trackable* target = nullptr;
    const bool present = ReadTargetRef(s, &target);
    // Applied before the second read because the same variable is used again.
    if (!IsNetParticipant()) ApplyTarget(0, present, target);
    if (GetLocalPlayerSlot(1) < 0) return;
    const bool second = ReadTargetRef(s, &target);
    if (!IsNetParticipant()) ApplyTarget(1, second, target);
}

// ---- Block 7: the kick vote -----------------------------------------------

void WriteKickVoteBlock(BitStream& s) {
    int target = -1;
    int reason = 0;
    uint32_t deadline = 0;
    uint64_t voted = 0;
    // A vote is not cached or confirmed: while it runs, the block goes into every update that
    // carries the world blocks.
    const bool running = GetHostKickVote(&target, &reason, &deadline, &voted);
    // A host that also plays reads no block, so it sets its own view of the vote here, or clears
    // it when none runs.
    if (IsSingleWorldNet() && !IsDedicatedServer()) {
        if (running)
            SetClientKickVote(target, reason, deadline, __builtin_popcountll(voted & GetHostConnectedMask()));
        else
            SetClientKickVote(-1, 0, 0, 0);
    }
    if (!running) return;
    s.WriteBits(kKickVote, kIdBits);
    s.WriteBits(static_cast<uint32_t>(target) & 63u, 6);
    s.WriteBits(static_cast<uint32_t>(reason) & 15u, 4);
    s.WriteBits(deadline, 32);
    // Votes of players who have left are masked out: votes 1011 with connected 0011 count as 2.
    s.WriteBits(static_cast<uint32_t>(__builtin_popcountll(voted & GetHostConnectedMask())) & 63u, 6);
}

void ReadKickVoteBlock(BitStream& s) {
    const int target = static_cast<int>(s.ReadBits(6));
    const int reason = static_cast<int>(s.ReadBits(4));
    const uint32_t deadline = s.ReadBits(32);
    const int votes = static_cast<int>(s.ReadBits(6));
    if (!IsNetParticipant()) SetClientKickVote(target, reason, deadline, votes);
}

// ---- Block 9: the mission clock -------------------------------------------

struct Clock {
    // False means the mission has no clock; the other fields are then not sent.
    bool present = false;
    float time = 0.0f;
    float rate = 1.0f;
    bool running = true;
    int32_t kind = 0;
    int32_t team = 0;
    bool operator!=(const Clock& o) const {
        return present != o.present || time != o.time || rate != o.rate || running != o.running || kind != o.kind ||
               team != o.team;
    }
};
Clock s_clock;
int64_t s_clockTick = -1;
constexpr const char* kClientClockName = "mission";
constexpr float kClockLogStep = 5.0f;
int64_t s_loggedClockStep = -1;

// Each time the clock enters another 5 s step (host: as read; client: as received).
void LogClockStep(float time) {
    // Converting a value that is not finite to an integer would be undefined.
    if (!std::isfinite(time)) return;
    // Works for clocks that run up or down: 12.3 s is step 2, and both 15.0 and 9.9 leave it.
    const int64_t step = static_cast<int64_t>(std::floor(time / kClockLogStep));
    if (step == s_loggedClockStep) return;
    s_loggedClockStep = step;
    SK_LOG(LOG_INFORM, "clock: mission clock at %.2f s", time);
}

Clock ReadClock() {
    Clock c;
    Timer* t = GetMissionClockTimer();
    if (t == nullptr) return c;
    c.present = true;
    c.time = t->GetValue();
    c.rate = t->GetRate();
    c.running = t->IsRunning();
    c.kind = GetMissionClockKind();
    c.team = GetMissionClockTeam();
    // The step check also keeps several destinations in one tick from logging the same time again.
    LogClockStep(c.time);
    return c;
}

void WriteMissionClock(BitStream& s) {
    // The time is part of the comparison, so a moving clock counts as a change in every tick,
    // while a stopped one falls silent once confirmed.
    if (!RefreshAndDecide(s_clock, s_clockTick, false, ReadClock, [](const Clock& a, const Clock& b) { return a != b; }))
        return;
    s.WriteBits(kMissionClock, kIdBits);
    s.WriteBool(s_clock.present);
    if (!s_clock.present) return;
    // Limited to 0..4096 seconds, in steps of about a sixteenth of a second; a time that is not
    // finite is sent as 0.
    s.WriteQuantizedFloat(std::isfinite(s_clock.time) ? std::clamp(s_clock.time, 0.0f, 4096.0f) : 0.0f, 0.0f, 4096.0f,
                          16);
    // The usual rate of 1 costs a single bit.
    const bool rated = s_clock.rate != 1.0f;
    s.WriteBool(rated);
    if (rated)
        s.WriteQuantizedFloat(std::isfinite(s_clock.rate) ? std::clamp(s_clock.rate, -16.0f, 16.0f) : 0.0f, -16.0f,
                              16.0f, 8);
    s.WriteBool(s_clock.running);
    // Shifted by one so that -1 fits into the two bits: kinds -1, 0 and 1 are sent as 0, 1 and 2.
    s.WriteBits(Clamp(int64_t{s_clock.kind} + 1, 3), 2);
    s.WriteBits(static_cast<uint32_t>(s_clock.team) & 7u, 3);
}

void ReadMissionClockBlock(BitStream& s) {
    const bool present = s.ReadBool();
    Clock c;
    if (present) {
        c.time = s.ReadQuantizedFloat(0.0f, 4096.0f, 16);
        c.rate = s.ReadBool() ? s.ReadQuantizedFloat(-16.0f, 16.0f, 8) : 1.0f;
        c.running = s.ReadBool();
        c.kind = static_cast<int32_t>(s.ReadBits(2)) - 1;
        c.team = static_cast<int32_t>(s.ReadBits(3));
    }
    if (IsNetParticipant()) return;
    // Timers live in the level's pool: the clock is found by name, never kept.
    if (!present) {
        // No clock on the host: the timer is stopped and the mission clock is detached from it.
        if (Timer* t = FindTimer(kClientClockName)) t->Stop();
        SetMissionClock(nullptr, 0, 0);
        return;
    }
    Timer* t = CreateTimer(kClientClockName);
    if (t == nullptr) return;
    t->SetValue(std::isfinite(c.time) ? c.time : 0.0f);
    LogClockStep(t->GetValue());
    t->SetRate(std::isfinite(c.rate) ? c.rate : 1.0f);
    if (c.running)
        t->Start();
    else
        t->Stop();
    // The two bits can also yield kind 2, which is taken as 1.
    SetMissionClock(t, c.kind > 1 ? 1 : c.kind, c.team);
}

}  // namespace

void WriteGameStateBlocks(BitStream& stream) {
    const int d = GetNetDestinationPlayer();
    if (ValidSlot(d)) {
        // Blocks about the one destination player come first; they need a valid slot.
        WriteViewTargets(stream, d);
        if (!IsHostLinkUpdate()) WriteStatistics(stream, d);
    }
    // A host link update for a player carries just his view target. The world blocks go to players
    // and to the link update that names no player.
    if (!(IsHostLinkUpdate() && ValidSlot(d))) {
        // Ahead of the mission's end: its statistics are shown with these teams.
        WriteCharacterTeams(stream);
        WriteTeamScores(stream);
        for (int team = 0; team < kHeroTeams; ++team) WriteHeroBlock(stream, team);
        WriteMapMarkers(stream);
        WriteMissionOver(stream);
        WriteKickVoteBlock(stream);
        WriteNextMission(stream);
        WriteMissionClock(stream);
    }
    // The end mark is needed even when no block was written, since the reader always looks for an
    // id.
    stream.WriteBits(0, kIdBits);
}

void ReadGameStateBlocks(BitStream& stream) {
    // Past the stream's end every read is 0, which ends the section.
    for (;;) {
        // Blocks are accepted in any order and number, but each reader must consume exactly what
        // its writer wrote, or the next id is taken from the wrong bits.
        switch (stream.ReadBits(kIdBits)) {
            case 0: return;
            case kViewTargets: ReadViewTargets(stream); break;
            case kTeamScores: ReadTeamScores(stream); break;
            case kHeroBlock: ReadHeroBlock(stream); break;
            case kMapMarkersBlock: ReadMapMarkers(stream); break;
            case kMissionOverBlock: ReadMissionOverBlock(stream); break;
            case kStatistics: ReadStatistics(stream); break;
            case kKickVote: ReadKickVoteBlock(stream); break;
            case kNextMission: ReadNextMission(stream); break;
            case kMissionClock: ReadMissionClockBlock(stream); break;
            case kCharacterTeams: ReadCharacterTeamsBlock(stream); break;
            default: break;   // an unknown id carries nothing
        }
    }
}

// Puts caches back to defaults and ticks to -1, so nothing is owed until a value differs from its
// default. Cache and tick belong together: a cleared cache with an old tick would resend default
// values.
void ResetGameStateBlocks() {
    s_scores = TeamScores{};
    s_scoresTick = -1;
    for (int team = 0; team < kHeroTeams; ++team) {
        s_heroes[team] = HeroRecord{};
        s_heroTick[team] = -1;
    }
    s_markers = MarkerTable{};
    s_markersTick = -1;
    s_missionOver = Flag{};
    s_missionOverTick = -1;
    s_nextMission = Flag{};
    s_nextMissionTick = -1;
    s_receivedMissionOver = false;
    s_receivedNextMission = false;
    s_nextMissionName[0] = 0;
    s_clock = Clock{};
    s_clockTick = -1;
    s_loggedClockStep = -1;
    s_teams = CharacterTeams{};
    s_teamsTick = -1;
    std::fill(s_loggedScores, s_loggedScores + 4, -1);
    ResetPlayerGameStateBlocks(-1);
    ResetKickState();
}

void ResetPlayerGameStateBlocks(int slot) {
    // A negative slot resets every player.
    if (slot < 0) {
        for (int i = 0; i < kNetPlayerSlots; ++i) ResetPlayerGameStateBlocks(i);
        return;
    }
    if (!ValidSlot(slot)) return;
    s_stats[slot] = PlayerStats{};
    // Zero makes the next update to this slot count as its first, so a new player in it is sent
    // all teams again.
    s_teamsFirstTick[slot] = 0;
    s_views[slot] = CachedView{};
    // A participant also drops the view target a remote player leaves behind; its own local
    // players keep theirs.
    if (IsNetParticipant() && !IsOwnLocalSlot(slot) && LiveTarget(slot) != nullptr) SetPlayerViewTarget(nullptr, slot);
}

void ForgetGameStateBlockSlot(int slot) {
    if (slot == s_rememberedSlot) s_rememberedSlot = -1;
}
int GetGameStateBlockSlot() { return s_rememberedSlot; }
void SetGameStateBlockSlot(int slot) { s_rememberedSlot = slot; }

bool IsMissionOverConfirmed() {
    bool anyPeer = false;
    for (int slot = 0; slot < kNetPlayerSlots && !anyPeer; ++slot) anyPeer = IsPlayerSlotInUse(slot) && NetIsPeerActive(slot);
    // With no active player nobody can confirm, so the host does not wait.
    if (!anyPeer) return true;
    // The flag is tested as well, because AllConfirmed is true for a tick of -1, before the end
    // has ever been sent.
    return s_missionOver.over && AllConfirmed(s_missionOverTick);
}

bool IsNextMissionConfirmed() {
    bool anyPeer = false;
    for (int slot = 0; slot < kNetPlayerSlots && !anyPeer; ++slot) anyPeer = IsPlayerSlotInUse(slot) && NetIsPeerActive(slot);
    if (!anyPeer) return true;
    // The same rule for block 8, with its own flag and tick.
    return s_nextMission.over && AllConfirmed(s_nextMissionTick);
}

bool HasReceivedMissionOver() { return s_receivedMissionOver; }
bool HasReceivedNextMission() { return s_receivedNextMission; }
const char* GetReceivedNextMissionName() { return s_nextMissionName; }

// The end-of-mission readiness: the host waits until every player confirmed
// blocks 5 and 8, a client until it has read both.
bool NetTeamSelectionHostComplete() { return IsMissionOverConfirmed() && IsNextMissionConfirmed(); }
bool NetTeamSelectionClientComplete() { return HasReceivedMissionOver() && HasReceivedNextMission(); }
// Forgets only that the blocks were received; the name of the next mission stays readable.
void ClearTeamSelection() {
    s_receivedMissionOver = false;
    s_receivedNextMission = false;
}
