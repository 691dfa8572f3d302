/*
 * Packs and unpacks small fields of the network updates and keeps the state behind them in
 * file-level tables indexed by player slot, so slot numbers are checked before they index
 * anything. Pacing is a loop: a sent update takes one of two timing entries in the NetPlayer, an
 * echo or a timeout frees it, and the measured round trip sets both the next send time and the
 * ping that the link figures later carry. Writers and readers mirror each other bit for bit, and
 * some bits are present only under conditions each end works out for itself. The saved settings,
 * pre-game names, nearby controls and recent targets stay until they are overwritten or reset.
 */
#include "Source/net/NetUpdateFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Source/control/ControlRecord.h"
#include "Source/net/BitStream.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

namespace {

constexpr int kNearbyPlayers = 5;
// Lies above the four control bits that travel, so the reader sets it locally from the peer kind.
constexpr uint32_t kPlayerMachineBit = 1u << 30;

constexpr int kRecentTargets = 3;
constexpr float kRecentTargetSeconds = 10.0f;

// Indexed straight from a 6-bit field, whose values 0 to 63 all fall within the 64 player slots.
ControlRecord s_nearby[kNetPlayerSlots];

// An empty handle marks a free record; time is the network clock at the latest sighting.
struct RecentTarget {
    KtlHandleRef<GameObject> object;
    float time = 0.0f;
};
RecentTarget s_recent[kNetPlayerSlots][kRecentTargets];
char s_preGameNames[kNetPlayerSlots][32] = {};

struct SavedSettings {
    int32_t heroUnlock, heroUnlockValue, heroTeam, heroPlayer, heroRespawn, heroRespawnValue;
    int32_t playerLimit;
    bool teamDamage, aimAssist, showNames, autoAssign, configuredAutoAssign;
    int32_t startCount, voteThreshold, preGameTime;
    bool playerAwards;
};
// These defaults are what a restore applies when nothing has been saved yet. They follow the
// member order of SavedSettings.
SavedSettings s_saved = {1, 0, 1, 1, 1, 0, 64, true, true, true, true, true, 1, 50, 0, true};

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }

// A non-finite value becomes 0, so lo and hi must enclose 0, as both axis ranges do.
float Finite(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

// Clamps while still signed: a negative figure becomes 0 instead of wrapping to a huge unsigned
// value.
uint32_t Clamp(int64_t v, uint32_t max) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, max)); }

// The slot check comes first because shifting a 64-bit value by a negative count or by 64 and more
// is undefined.
bool IsConnected(int slot) { return ValidSlot(slot) && (GetHostConnectedMask() & (uint64_t{1} << slot)) != 0; }

// A slot without a primary (negative) counts as its own main slot.
bool IsMainSlot(int slot) {
    const int primary = GetPrimarySlot(slot);
    return primary < 0 || primary == slot;
}

// The slot's extra slot (the second player of its machine), -1 when none.
int ExtraSlot(int slot) {
    const int partner = GetNetPlayer(slot).partnerSlot_;
    return ValidSlot(partner) && partner != slot ? partner : -1;
}

const Controllable* UnitOf(int slot) {
    const Character* c = Character::GetActive(slot);
    return c != nullptr ? c->GetControllable() : nullptr;
}

float TickLength() { return GetNetTickLength(); }

}  // namespace

void WriteAxis7(BitStream& s, float value) { s.WriteQuantizedFloat(value, -1.0f, 1.0f, 7); }
float ReadAxis7(BitStream& s) { return Finite(s.ReadQuantizedFloat(-1.0f, 1.0f, 7), -1.0f, 1.0f); }
// Bit count and range must stay equal to those of WriteAxis7 and ReadAxis7, or the local value
// differs from the one sent.
void QuantizeAxis7(float& value) { BitStream::QuantizeFloatInPlace(value, 7, -1.0f, 1.0f); }
void WriteAxis11(BitStream& s, float value) { s.WriteQuantizedFloat(value, -16.0f, 16.0f, 11); }
float ReadAxis11(BitStream& s) { return Finite(s.ReadQuantizedFloat(-16.0f, 16.0f, 11), -16.0f, 16.0f); }
void QuantizeAxis11(float& value) { BitStream::QuantizeFloatInPlace(value, 11, -16.0f, 16.0f); }

// ---------------------------------------------------------------------------
// Update pacing

void RecordUpdateSent(int slot) {
    if (!ValidSlot(slot)) return;
    NetPlayer& p = GetNetPlayer(slot);
    const uint32_t host = GetNetHostTick();
    for (int i = 0; i < 2; ++i) {
        // Tick 0 marks a free entry. When both entries are waiting, this update goes untimed, but
        // the next send time below is still set.
        if (p.echoTick_[i] != 0) continue;
        p.echoTick_[i] = host;
        p.echoTime_[i] = GetNetTime();
        break;
    }
    const float window = static_cast<float>(std::max(p.updateWindow_, 1));
    // Spreads the window's updates over one expected round trip. With an average of 0.2 s and a
    // deviation of 0.1 s, a window of 1 waits 0.3 s and a window of 2 waits 0.15 s; at 20 ticks
    // per second that is 6 or 3 ticks. The wait is at least 0.1 s however fast the link is.
    const float wait = std::max((p.rttAverage_ + p.rttDeviation_) / window, 0.1f);
    // Paced on the host clock, which runs on through the end screen where the host ticks stop.
    p.nextUpdateTick_ = GetLocalNetTick() + static_cast<uint32_t>(std::floor(static_cast<float>(GetNetTicksPerSecond()) * wait + 0.5f));
}

// Tick 0 is refused because it would match a free entry. An echo that arrives after its entry
// expired finds no match and changes nothing.
void OnUpdateEchoed(int slot, uint32_t tick) {
    if (!ValidSlot(slot) || tick == 0) return;
    NetPlayer& p = GetNetPlayer(slot);
    for (int i = 0; i < 2; ++i) {
        if (p.echoTick_[i] != tick) continue;
        p.echoTick_[i] = 0;
        p.inFlight_ = std::max(p.inFlight_ - 1, 0);
        const float sample = GetNetTime() - p.echoTime_[i];
        // The error is taken against the old average, then moves the average by an eighth and the
        // deviation by a quarter. With an average of 0.2, a deviation of 0.04 and a sample of
        // 0.12, the error is -0.08, the average becomes 0.19 and the deviation 0.05.
        float err = sample - p.rttAverage_;
        p.rttAverage_ += err / 8.0f;
        // A reply faster than the average widens the window, up to the two updates that the
        // entries can time.
        if (err < 0.0f) {
            err = -err;
            p.updateWindow_ = std::min(p.updateWindow_ + 1, 2);
        }
        p.rttDeviation_ += (err - p.rttDeviation_) / 4.0f;
        // On a very steady link the deviation would shrink towards zero, and the slightest delay
        // would then count as a loss. Half a tick is kept as slack.
        p.rttDeviation_ = std::max(p.rttDeviation_, TickLength() * 0.5f);
        NetSetPeerPing(slot, static_cast<int>(std::clamp(p.rttAverage_ * 1000.0f, 0.0f, 100000.0f)));
        return;
    }
}

bool ExpireUnansweredUpdates(int slot) {
    if (!ValidSlot(slot)) return false;
    NetPlayer& p = GetNetPlayer(slot);
    const float now = GetNetTime();
    int unanswered = 0;
    for (int i = 0; i < 2; ++i) {
        if (p.echoTick_[i] == 0) continue;
        // With an average of 0.2 s and a deviation of 0.05 s, an entry older than 0.25 s is given
        // up. Its entry is freed for a new update and the window shrinks, but not below 1.
        if (now - p.echoTime_[i] > p.rttAverage_ + p.rttDeviation_) {
            ++p.lostCount_;
            if (p.updateCount_ > 0) --p.updateCount_;
            p.inFlight_ = std::max(p.inFlight_ - 1, 0);
            p.echoTick_[i] = 0;
            p.updateWindow_ = std::max(p.updateWindow_ - 1, 1);
        } else {
            ++unanswered;
        }
    }
    // Uses the window as the loop left it. If one of two waiting updates expires with a window of
    // 2, the window is now 1 and the other still fills it, so the result is false; if both expire,
    // it is true.
    return unanswered < p.updateWindow_;
}

// ---------------------------------------------------------------------------
// Link figures

void WriteLinkFigures(BitStream& s, int destination) {
    // At least 1, since the cursor clamp and the modulo below need a non-empty range.
    const int count = std::clamp(NetGetSlotCount(), 1, kNetPlayerSlots);
    NetPlayer& d = GetNetPlayer(destination);
    int slot = ValidSlot(destination) ? destination : 0;
    const int start = std::clamp(d.linkFigureCursor_, 0, count - 1);
    for (int i = 0; i < count; ++i) {
        const int candidate = (start + i) % count;
        // Second slots of a machine are passed over because their figure travels with the main
        // slot. When no slot qualifies, the destination itself is reported.
        if (IsConnected(candidate) && IsMainSlot(candidate)) {
            slot = candidate;
            break;
        }
    }
    s.WriteBits(static_cast<uint32_t>(slot), 6);
    if (slot == destination) {
        // Whole percent, multiplied in 64 bits so that a large loss count cannot overflow: 3 lost
        // of 40 sent gives 7.
        const uint32_t loss = d.sentCount_ == 0 ? 0u : static_cast<uint32_t>(uint64_t{d.lostCount_} * 100u / d.sentCount_);
        s.WriteBits(std::min(loss, 100u), 7);
    }
    s.WriteBits(Clamp(NetGetPeerPing(slot), 1023), 10);
    // The offset of 50 lets small negative figures through: -50 travels as 0 and 973 as 1023, and
    // values beyond either end are clamped.
    s.WriteBits(Clamp(int64_t{NetGetPeerLinkFigure(slot)} + 50, 1023), 10);
    const int extra = ExtraSlot(slot);
    // No flag announces this field. The reader looks at its own partnerSlot_, so both ends must
    // agree on the pairing or every later bit is misread.
    if (extra >= 0) s.WriteBits(Clamp(int64_t{NetGetPeerLinkFigure(extra)} + 50, 1023), 10);
    // Continues after the slot just sent, not after the old cursor, so skipped slots are not
    // scanned again next time.
    d.linkFigureCursor_ = (slot + 1) % count;
}

void ReadLinkFigures(BitStream& s) {
    const int slot = static_cast<int>(s.ReadBits(6));
    // The loss field is present only when the reported slot is the receiver's own, matching the
    // writer's test against the destination.
    if (slot == GetLocalPlayerSlot(0)) {
        const uint32_t loss = s.ReadBits(7);
        if (!IsNetParticipant()) {
            NetPlayer& p = GetNetPlayer(slot);
            // Stored as a loss out of 100 sent, so lost over sent yields the percentage again.
            // Seven bits can hold up to 127, hence the limit.
            p.lostCount_ = std::min(loss, 100u);
            p.sentCount_ = 100;
        }
    }
    const int ping = static_cast<int>(s.ReadBits(10));
    NetSetPeerPing(slot, ping);
    NetSetPeerLinkFigure(slot, static_cast<int>(s.ReadBits(10)) - 50);
    const int extra = ExtraSlot(slot);
    if (extra >= 0) {
        NetSetPeerPing(extra, ping);
        NetSetPeerLinkFigure(extra, static_cast<int>(s.ReadBits(10)) - 50);
    }
}

// ---------------------------------------------------------------------------
// Nearby controls

void WriteNearbyControls(BitStream& s, int destination) {
    int viewed = destination;
    // A spectator gets the players around the one being watched. That player is not excluded below
    // and, at distance 0, sorts to the front.
    if (ValidSlot(destination) && GetSpectatedSlot(destination) >= 0) viewed = GetSpectatedSlot(destination);
    const Controllable* own = UnitOf(viewed);
    // Without a unit to measure from, distances are taken from the world origin.
    const Vector3 at = own != nullptr ? own->GetMatrix().Row(3) : Vector3{0.0f, 0.0f, 0.0f};
    struct Near {
        float distance;
        int slot;
    } near[kNetPlayerSlots];
    int n = 0;
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        // The destination's own slot must not appear as an entry, because the reader takes it as
        // the end of the list.
        if (slot == destination || !IsConnected(slot)) continue;
        const Controllable* unit = UnitOf(slot);
        if (unit == nullptr) continue;
        const Vector3 d = unit->GetMatrix().Row(3) - at;
        near[n++] = {d.x * d.x + d.y * d.y + d.z * d.z, slot};
    }
    // Equal distances fall back to the slot number, which gives a fixed order.
    std::sort(near, near + n, [](const Near& a, const Near& b) { return a.distance < b.distance || (a.distance == b.distance && a.slot < b.slot); });
    // Takes the controls of the tick before the current one. The test keeps the unsigned tick from
    // wrapping at 0.
    const uint32_t tick = GetNetHostTick() > 0 ? GetNetHostTick() - 1 : 0;
    for (int i = 0; i < n && i < kNearbyPlayers; ++i) {
        const ControlRecord& c = GetHostControls(tick, near[i].slot);
        s.WriteBits(static_cast<uint32_t>(near[i].slot), 6);
        WriteAxis7(s, c.axes[0]);
        WriteAxis7(s, c.axes[1]);
        WriteAxis11(s, c.axes[2]);
        WriteAxis11(s, c.axes[3]);
        s.WriteBits(c.bits, 4);
    }
    s.WriteBits(static_cast<uint32_t>(ValidSlot(destination) ? destination : 0), 6);
}

void ReadNearbyControls(BitStream& s) {
    const int own = GetLocalPlayerSlot(0);
    // At most five players, then the own slot; an entry read past the stream's end stops the list unstored.
    for (int i = 0; i <= kNearbyPlayers && !s.ReadPastEnd(); ++i) {
        const int slot = static_cast<int>(s.ReadBits(6));
        // After five full entries the sixth slot number can only be the end mark, so it is
        // consumed and never read as a player.
        if (slot == own || i == kNearbyPlayers) return;
        // Works on a copy, so an entry cut off by the stream's end leaves the stored record
        // untouched.
        ControlRecord got = s_nearby[slot];
        got.axes[0] = ReadAxis7(s);
        got.axes[1] = ReadAxis7(s);
        got.axes[2] = ReadAxis11(s);
        got.axes[3] = ReadAxis11(s);
        // Replaces just the four transmitted bits; the rest of the word carries over from the
        // earlier record.
        got.bits = (got.bits & ~0xFu) | s.ReadBits(4);
        if (s.ReadPastEnd()) return;
        if (NetGetPeerKind(slot) == 1) got.bits |= kPlayerMachineBit;
        s_nearby[slot] = got;
    }
}

const ControlRecord* GetNearbyControls(int slot) { return ValidSlot(slot) ? &s_nearby[slot] : nullptr; }

void ResetNearbyControls() {
    for (ControlRecord& r : s_nearby) r = ControlRecord{};
}

// ---------------------------------------------------------------------------
// Pre-game info

void WritePreGameInfo(BitStream& s) {
    const int count = std::clamp(NetGetSlotCount(), 0, kNetPlayerSlots);
    s.WriteBits(Clamp(GetMinimumPlayerCount(), 127), 7);
    s.WriteBits(static_cast<uint32_t>(count), 7);
    for (int slot = 0; slot < count; ++slot) {
        // The flag is written for inactive slots too, which lets the reader tell slots apart by
        // position alone.
        const bool active = NetIsPeerActive(slot) || IsPlayerSlotInUse(slot);
        s.WriteBool(active);
        if (active) WriteNetString(s, GetNetPlayerName(slot), 32);
    }
}

bool ReadPreGameInfo(BitStream& s) {
    const int start = static_cast<int>(s.ReadBits(7));
    const int count = static_cast<int>(s.ReadBits(7));
    // Checked before anything is stored, so a refused message leaves the start count and the
    // earlier names as they were.
    if (count > kNetPlayerSlots) return false;
    if (!IsNetParticipant()) SetMinimumPlayerCount(start);
    // Clears all slots, including those past count, so names of players who left do not linger.
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) s_preGameNames[slot][0] = 0;
    for (int slot = 0; slot < count; ++slot) {
        if (!s.ReadBool()) continue;
        char name[32] = {};
        ReadNetString(s, name, sizeof name);
        // k advances only for kept bytes, so "A", tab, "B" becomes "AB". It never passes i, which
        // leaves room for the terminating zero at index 31 at the latest. Bytes from 0x80 up are
        // kept; the unsigned cast stops them from looking negative.
        int k = 0;
        for (int i = 0; name[i] != 0 && i < 31; ++i)
            if (static_cast<unsigned char>(name[i]) >= 0x20 && name[i] != 0x7F) s_preGameNames[slot][k++] = name[i];
        s_preGameNames[slot][k] = 0;
    }
    return true;
}

const char* GetPreGameName(int slot) { return ValidSlot(slot) ? s_preGameNames[slot] : ""; }

// ---------------------------------------------------------------------------
// An update kept at home

void FreeClientUpdateStream(BitStream& stream) {
    const int d = GetNetDestinationPlayer();
    if (ValidSlot(d)) {
        NetPlayer& player = GetNetPlayer(d);
        const int32_t host = static_cast<int32_t>(GetNetHostTick());
        // A table built for an earlier tick is left alone. The packets are freed whether or not a
        // table matched.
        if (player.currentObjects_ != nullptr && player.currentObjects_->id == host) {
            player.tableAckMode_ = 1;
            player.tableAckTick_ = host;
        }
    }
    stream.FreePackets();
}

// ---------------------------------------------------------------------------
// Recent targets

void RememberRecentTarget(int slot, GameObject* object) {
    // Records are kept only in a network game and not on a multiplayer client.
    if (!ValidSlot(slot) || object == nullptr || !IsNetworkGame() || IsMultiplayerClient()) return;
    RecentTarget* records = s_recent[slot];
    RecentTarget* use = nullptr;
    for (int i = 0; i < kRecentTargets && use == nullptr; ++i) {
        GameObject* held = records[i].object.Get();
        // An object already held has its time refreshed, and a record whose object is gone is
        // reused before a live one is displaced.
        if (held == nullptr || held == object) use = &records[i];
    }
    if (use == nullptr) {
        // All three records hold other objects, so the oldest gives way: with times 12, 5 and 9 it
        // is the second.
        use = &records[0];
        for (int i = 1; i < kRecentTargets; ++i)
            if (records[i].time < use->time) use = &records[i];
    }
    use->object.Set(object);
    use->time = GetNetTime();
}

bool IsRecentTarget(GameObject* object) {
    if (object == nullptr) return false;
    const int d = GetNetDestinationPlayer();
    if (!ValidSlot(d)) return false;
    const float now = GetNetTime();
    bool found = false;
    // Looks through both players of the destination's machine, since they share one update.
    // ExtraSlot gives -1 when there is no second player.
    for (int slot : {d, ExtraSlot(d)}) {
        if (!ValidSlot(slot)) continue;
        for (RecentTarget& r : s_recent[slot]) {
            // Stale records are dropped here during the lookup, which is why the loop runs on
            // after a match. A time ahead of now means the clock was set back, and its age cannot
            // be trusted.
            if (now - r.time > kRecentTargetSeconds || r.time > now) r.object.Clear();
            if (r.object.Get() == object) found = true;
        }
    }
    return found;
}

void ResetRecentTargets() {
    for (auto& row : s_recent)
        for (RecentTarget& r : row) r = RecentTarget{};
}

// ---------------------------------------------------------------------------
// Nearby objects of a team

int FindNearbyTeamObjects(const Vector3& position, float radius, GameObject** out, int capacity,
                          const GameObject* exclude, int team) {
    // The radius sign is tested before squaring, which would turn a negative radius into a
    // positive limit. NaN is refused too, as it fails every comparison.
    if (out == nullptr || capacity <= 0 || !std::isfinite(radius) || radius <= 0.0f || !std::isfinite(position.x) ||
        !std::isfinite(position.y) || !std::isfinite(position.z))
        return 0;
    const float limit = radius * radius;
    int n = 0;
    for (int slot = 0; slot < kViewSlotCount && n < capacity; ++slot) {
        GameObject* o = GetViewSlotObject(slot);
        if (o == nullptr || o == exclude || o->GetTeam() != team) continue;
        const Vector3 d = o->GetMatrix().Row(3) - position;
        // Compares squared lengths to avoid a root. An object exactly at the radius is left out.
        if (Dot(d, d) < limit) out[n++] = o;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Settings save area

void SaveNetGameSettings() {
    const NetSettings& n = GetNetSettings();
    // Filled by position, so a member added to SavedSettings needs its value at the same place
    // here and in the defaults, and a line in the restore.
    s_saved = {n.heroUnlock,          n.heroUnlockValue,          n.heroTeam,           n.heroPlayer,
               n.heroRespawn,         n.heroRespawnValue,         n.playerLimit,        GetNetTeamDamage(),
               n.aimAssist,           n.showNames,                GetAutoAssignTeams(), GetConfiguredAutoAssignTeams(),
               GetMinimumPlayerCount(), GetNetVoteThreshold(),    GetPreGameTime(),     n.playerAwards};
}

// The save area is not used up, so the same settings can be restored again until the next save
// replaces them.
void RestoreNetGameSettings() {
    NetSettings& n = GetNetSettings();
    n.heroUnlock = s_saved.heroUnlock;
    n.heroUnlockValue = s_saved.heroUnlockValue;
    n.heroTeam = s_saved.heroTeam;
    n.heroPlayer = s_saved.heroPlayer;
    n.heroRespawn = s_saved.heroRespawn;
    n.heroRespawnValue = s_saved.heroRespawnValue;
    n.playerLimit = s_saved.playerLimit;
    SetNetTeamDamage(s_saved.teamDamage);
    n.aimAssist = s_saved.aimAssist;
    n.showNames = s_saved.showNames;
    SetAutoAssignTeams(s_saved.autoAssign);
    SetConfiguredAutoAssignTeams(s_saved.configuredAutoAssign);
    SetMinimumPlayerCount(s_saved.startCount);
    SetNetVoteThreshold(s_saved.voteThreshold);
    SetPreGameTime(s_saved.preGameTime);
    n.playerAwards = s_saved.playerAwards;
}
