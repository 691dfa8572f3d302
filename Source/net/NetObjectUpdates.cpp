#include "Source/net/NetObjectUpdates.h"
#include "Source/net/SoldierNetPrecision.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Source/net/BitStream.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRankSet.h"
#include "Source/net/NetRelevanceList.h"
#include "Source/net/NetReplication.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetStaticWorld.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/NetUpdateSlotMap.h"
#include "Source/net/NetViewSlots.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Trackable.h"
#include "base/KtlHandleRef.h"
#include "base/Log.h"

namespace {

constexpr int kSlots = kViewSlotCount;
constexpr int kSlotBits = 6;
constexpr int kPromoteAbove = 3;

enum class SlotState : uint8_t { kEmpty, kNew, kHeld };

// What the host has told one client about one view slot.
struct HostSlot {
    SlotState state = SlotState::kEmpty;
    KtlHandleRef<KtlHandled> object;
    int32_t handleId = 0;
    uint32_t handleSlot = 0;    // the object's live-handle slot when it was set
    bool soldier = false;
    uint32_t sentTick = 0;      // kNew: the first update that carried the record
    int32_t team = 0;           // the team the last record carried
    bool removing = false;      // a removal not yet known to have arrived
    bool removedGone = false;
    bool removedSoldier = false;
    uint32_t removalTick = 0;
};

struct HostView {
    HostSlot slots[kSlots];
    // Updates in a row each static object was listed for and left out of (its entry past the budget).
    uint8_t staticStarvation[kStaticNetCapacity] = {};
};

// A list entry's slot: kNoEntrySlot without one, kStaticEntry for a static object.
constexpr int kNoEntrySlot = -1;
constexpr int kStaticEntry = -2;

HostView s_views[kNetPlayerSlots];
uint32_t s_abandoned = 0;

bool ValidPlayer(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
bool Newer(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }
bool IsStaticKind(int kind) { return IsLevelPlacedKind(kind); }

}  // namespace

void GetNetDestinationView(int slot, Vector3* position, Vector3* direction) {
    const PlayerView* view = GetPlayerView(slot);
    Trackable* target = view != nullptr ? view->GetTarget() : nullptr;
    const GameObject* entity = target != nullptr ? target->GetEntity() : nullptr;
    if (entity != nullptr) {
        const Matrix4& m = entity->GetMatrix();
        *position = m.Row(3);
        *direction = m.Row(2);
        return;
    }
    const NetPlayer& p = GetNetPlayer(slot);
    *position = p.vectorObject_;
    *direction = p.direction_;
}

namespace {

// The net object list's objects and the objects always included, gathered once for the updates of a round.
NetRankSet s_gathered;
NetRelevanceList s_always;
bool s_inRound = false;
bool s_roundGathered = false;
bool s_alwaysGathered = false;

void GatherObjects() {
    s_gathered.Clear();
    const int highest = NetObjectListHighest();
    for (int i = 0; i <= highest; ++i) {
        const NetObjectEntry* e = NetObjectListEntry(i);
        if (e != nullptr && e->object != nullptr) s_gathered.Add(e->object);
    }
}

void RankAround(NetRelevanceList& list, int viewer) {
    Vector3 position, direction;
    GetNetDestinationView(viewer, &position, &direction);
    list.Begin(position, direction);
    if (!s_inRound || !s_roundGathered) GatherObjects();
    s_roundGathered = s_inRound;
    s_gathered.RankAround(list, kNetCandidateLimit);
}

int ViewerOf(int slot) {
    const int watched = GetSpectatedSlot(slot);
    return ValidPlayer(watched) ? watched : slot;
}

// The held slots by the object each stored: open addressing over slot
// numbers, 16 places a slot (few probes go past the first), keys compared
// through the slots themselves; the lowest slot of an object held twice is
// found. (A stored object may have died: the finder checks the slot against
// the live one.)
class HeldSlots {
public:
    explicit HeldSlots(const HostSlot* slots) : slots_(slots) { std::fill(std::begin(at_), std::end(at_), int8_t{-1}); }
    void Add(const KtlHandled* object, int slot) {
        if (object == nullptr) return;
        int i = Home(object);
        for (; at_[i] >= 0; i = (i + 1) & (kSize - 1))
            if (slots_[at_[i]].object.StoredObject() == object) return;
        at_[i] = static_cast<int8_t>(slot);
    }
    int Find(const KtlHandled* object) const {
        for (int i = Home(object); at_[i] >= 0; i = (i + 1) & (kSize - 1))
            if (slots_[at_[i]].object.StoredObject() == object) return at_[i];
        return -1;
    }

private:
    static constexpr int kSize = 1024;
    static_assert(kSize >= 2 * kSlots);
    static int Home(const KtlHandled* object) {
        return static_cast<int>((reinterpret_cast<uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull >> 54);
    }
    const HostSlot* slots_;
    int8_t at_[kSize];
};

// Records and removals the client has confirmed by applying an update at or after their first.
void ApplyHeard(HostView& v, uint32_t heard, bool heardAny) {
    if (!heardAny) return;
    for (HostSlot& s : v.slots) {
        if (s.state == SlotState::kNew && !Newer(s.sentTick, heard)) s.state = SlotState::kHeld;
        if (s.removing && !Newer(s.removalTick, heard)) s.removing = false;
    }
}

// For a live object: whether the slot's reference yields it, from the stored
// words alone (the same answer as its Get, without the live-id table).
bool HoldsLive(const HostSlot& s, const GameObject* live) {
    return s.object.StoredObject() == live && s.handleId == live->GetHandleId() && s.handleSlot == live->GetHandleSlot();
}

void Remove(HostSlot& s, uint32_t tick) {
    s.removing = true;
    s.removalTick = tick;
    s.removedSoldier = s.soldier;
    s.removedGone = s.object.Get() == nullptr;
    s.state = SlotState::kEmpty;
    s.object.Set(nullptr);
    s.handleId = 0;
    s.handleSlot = 0;
}

void WriteRemovals(BitStream& stream, const HostView& v) {
    bool any = false;
    for (const HostSlot& s : v.slots) any = any || s.removing;
    stream.WriteBool(any);
    if (!any) return;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kSlots; ++i) {
            const HostSlot& s = v.slots[i];
            if (!s.removing || s.removedSoldier != (pass == 0)) continue;
            stream.WriteBits(static_cast<uint32_t>(i), kSlotBits);
            stream.WriteBool(s.removedGone);
        }
    }
    stream.WriteBits(kNoViewSlot, kSlotBits);
}

// The updates in a row list entry i was left out of: by its view slot, or by its static index for a static
// object; -1 for an entry with neither.
int StarvationOf(int i, const int* slotOf, const int* staticOf, const uint8_t* starvation, const HostView& v) {
    if (slotOf[i] >= 0) return starvation[slotOf[i]];
    if (slotOf[i] == kStaticEntry && staticOf[i] >= 0) return v.staticStarvation[staticOf[i]];
    return -1;
}

// Whether any slot or static object starves above the bar (else no entry does).
bool AnyStarved(const uint8_t* starvation, const HostView& v) {
    uint8_t most = 0;
    for (int s = 0; s < kSlots; ++s) most = std::max(most, starvation[s]);
    for (const uint8_t n : v.staticStarvation) most = std::max(most, n);
    return most > kPromoteAbove;
}

// From list position `from` on, the entry with the highest starvation above the bar moves to `from`; static
// objects take part as the slotted ones do.
void Promote(GameObject** list, int* slotOf, int* staticOf, int count, int from, const uint8_t* starvation,
             const HostView& v) {
    int best = -1;
    int bestStarvation = kPromoteAbove;
    for (int i = from; i < count; ++i) {
        const int n = StarvationOf(i, slotOf, staticOf, starvation, v);
        if (n <= bestStarvation) continue;
        best = i;
        bestStarvation = n;
    }
    if (best <= from) return;
    GameObject* o = list[best];
    const int s = slotOf[best];
    const int st = staticOf[best];
    for (int i = best; i > from; --i) {
        list[i] = list[i - 1];
        slotOf[i] = slotOf[i - 1];
        staticOf[i] = staticOf[i - 1];
    }
    list[from] = o;
    slotOf[from] = s;
    staticOf[from] = st;
}

bool Abandon(const char* why) {
    ++s_abandoned;
    SK_LOG(LOG_VERBOSE, "object update: %s; the rest of the update is not read", why);
    return false;
}

}  // namespace

int SelectRelevantObjects(const Vector3& viewPosition, GameObject** out, int limit) {
    int n = 0;
    const int highest = NetObjectListHighest();
    for (int i = 0; i <= highest && n < limit; ++i) {
        const NetObjectEntry* e = NetObjectListEntry(i);
        if (e == nullptr || e->object == nullptr) continue;
        GameObject* o = e->object;
        const float r = o->GetBoundRadius();
        if (r < kNetLargeRadius && NetRankSet::InRange(o->GetBoundCenter(), r, viewPosition)) out[n++] = o;
    }
    return n;
}

void BeginObjectUpdateRound() {
    s_inRound = true;
    s_roundGathered = false;
    s_alwaysGathered = false;
}

void EndObjectUpdateRound() {
    s_inRound = false;
    s_roundGathered = false;
    s_alwaysGathered = false;
    s_gathered.Clear();
    s_always.Begin(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
}

int GetClientObjectSlot(const GameObject* object) {
    if (object == nullptr) return kNoViewSlot;
    const NetUpdateSlot* s = FindNetUpdateSlot(static_cast<uint32_t>(object->GetHandleId()));
    return s != nullptr ? s->viewSlot : kNoViewSlot;
}

int GetObjectSlotBits() { return kSlotBits; }

int GetHostViewSlot(int player, const GameObject* object) {
    if (!ValidPlayer(player) || object == nullptr) return kNoViewSlot;
    HostView& v = s_views[player];
    for (int i = 0; i < kSlots; ++i)
        if (v.slots[i].state != SlotState::kEmpty && v.slots[i].handleId == object->GetHandleId() &&
            v.slots[i].object.Get() == object)
            return i;
    return kNoViewSlot;
}

void ResetHostViewSlots(int player) {
    if (!ValidPlayer(player)) return;
    s_views[player] = HostView{};
    std::fill(std::begin(GetNetPlayer(player).starvation_), std::end(GetNetPlayer(player).starvation_), 0);
}

void ResetObjectUpdates() {
    for (int p = 0; p < kNetPlayerSlots; ++p) s_views[p] = HostView{};
    s_gathered.Clear();
    s_always.Begin(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
    s_alwaysGathered = false;
}

uint32_t GetAbandonedObjectUpdateCount() { return s_abandoned; }

void WriteObjectUpdates(BitStream& stream, int d) {
    if (!ValidPlayer(d)) {
        // No per-client part: an empty section.
        stream.WriteBool(false);
        stream.WriteBool(false);
        WriteObjectEntryEnd(stream);
        return;
    }
    ResetSoldierExactCount();
    const uint32_t host = GetNetHostTick();
    NetPlayer& player = GetNetPlayer(d);
    HostView& v = s_views[d];
    ApplyHeard(v, player.hostTickHeard_, player.hostTickHeard_ != 0);

    // The view list: the destination's (or the slot it watches) and its partner's.
    NetRelevanceList ranked;
    RankAround(ranked, ViewerOf(d));
    NetRelevanceList partnerRanked;
    const int partner = player.partnerSlot_;
    const bool hasPartner = ValidPlayer(partner) && partner != d;
    if (hasPartner) RankAround(partnerRanked, ViewerOf(partner));
    if (!s_inRound || !s_alwaysGathered) {
        s_always.Begin(ranked.GetViewerPosition(), Vector3(0.0f, 0.0f, 1.0f));
        GatherAlwaysIncluded(s_always);
    }
    s_alwaysGathered = s_inRound;
    GameObject* list[kNetRelevanceViewLimit];
    const int count = BuildClientRelevanceList(list, ranked, hasPartner ? &partnerRanked : nullptr, s_always);

    // Marking: which held slots stay; the others are removed (their slots free for newcomers).
    bool marked[kSlots] = {};
    int slotOf[kNetRelevanceViewLimit];
    int staticOf[kNetRelevanceViewLimit];
    HeldSlots held(v.slots);
    for (int s = 0; s < kSlots; ++s)
        if (v.slots[s].state != SlotState::kEmpty) held.Add(v.slots[s].object.StoredObject(), s);
    for (int i = 0; i < count; ++i) {
        slotOf[i] = kNoEntrySlot;
        staticOf[i] = -1;
        GameObject* o = list[i];
        if (o == nullptr) continue;
        if (IsStaticKind(o->GetObjectKind())) {
            slotOf[i] = kStaticEntry;
            staticOf[i] = GetStaticNetIndex(o);
            continue;
        }
        if (const int s = held.Find(o); s >= 0 && HoldsLive(v.slots[s], o)) {
            marked[s] = true;
            slotOf[i] = s;
            HostSlot& h = v.slots[s];
            const int team = o->GetTeam();
            if (team != h.team && (team > kNetHighestSmallTeam || h.team > kNetHighestSmallTeam)) {
                // A team the small fields cannot carry: the record again, in the same slot.
                h.state = SlotState::kNew;
                h.sentTick = host;
            }
        }
    }
    for (int s = 0; s < kSlots; ++s) {
        if (v.slots[s].state != SlotState::kEmpty && !marked[s]) Remove(v.slots[s], host);
        else if (v.slots[s].state == SlotState::kHeld) AddNetUpdateSlot(static_cast<uint32_t>(v.slots[s].handleId), s, false);
    }

    // Newcomers take the lowest free slot; with none free the lowest-ranked wait.
    int free = 0;
    for (int i = 0; i < count; ++i) {
        GameObject* o = list[i];
        if (o == nullptr || slotOf[i] != kNoEntrySlot) continue;
        while (free < kSlots && v.slots[free].state != SlotState::kEmpty) ++free;
        if (free == kSlots) break;
        HostSlot& h = v.slots[free];
        h.state = SlotState::kNew;
        h.object.Set(o);
        h.handleId = o->GetHandleId();
        h.handleSlot = o->GetHandleSlot();
        h.soldier = o->GetObjectKind() == 1;
        h.sentTick = host;
        slotOf[i] = free;
    }
    WriteRemovals(stream, v);
    bool anyNew = false;
    for (int s = 0; s < kSlots; ++s) {
        HostSlot& h = v.slots[s];
        if (h.state != SlotState::kNew) continue;
        auto* o = static_cast<GameObject*>(h.object.Get());
        if (o == nullptr) {
            Remove(h, host);
            continue;
        }
        if (!anyNew) stream.WriteBool(true);
        anyNew = true;
        AddNetUpdateSlot(static_cast<uint32_t>(h.handleId), s, true);
        stream.WriteBits(static_cast<uint32_t>(s), kSlotBits);
        WriteObjectCreation(stream, o);
        h.team = o->GetTeam();
    }
    if (anyNew) stream.WriteBits(kNoViewSlot, kSlotBits);
    else stream.WriteBool(false);

    // Entries, most relevant first, the longest starved promoted; the budget is soft by one entry.
    if (AnyStarved(player.starvation_, v)) {
        Promote(list, slotOf, staticOf, count, 6, player.starvation_, v);
        Promote(list, slotOf, staticOf, count, 8, player.starvation_, v);
    }
    int budget = std::max(NetGetUpdateSizeLimit(), 0) * 800 / 1024;
    if (IsNetUpdateQuiet()) budget = 0;
    const int start = stream.GetWrittenBytes();
    for (int i = 0; i < count; ++i) {
        GameObject* o = list[i];
        if (o == nullptr) continue;
        const bool isStatic = slotOf[i] == kStaticEntry;
        const int staticIndex = staticOf[i];
        if (isStatic ? staticIndex < 0 : slotOf[i] < 0) continue;
        uint8_t& starvation = isStatic ? v.staticStarvation[staticIndex] : player.starvation_[slotOf[i]];
        if (stream.GetWrittenBytes() - start > budget || budget == 0) {
            if (starvation < 255) ++starvation;
            continue;
        }
        WriteObjectEntry(stream, o, isStatic ? kNoViewSlot : slotOf[i], staticIndex);
        WriteNetCheckValue(stream);
        starvation = 0;
        player.lastObjectWriteTick_ = host;
    }
    WriteObjectEntryEnd(stream);
}

bool ReadObjectUpdates(BitStream& stream) {
    const uint32_t tick = NetGetLastHostTickHeard();
    bool removed[kSlots] = {};
    // Each list holds at most 63 slots before its end marker; a longer one is malformed.
    if (stream.ReadBool()) {
        for (int n = 0;; ++n) {
            const int s = stream.AtEnd() ? kNoViewSlot : static_cast<int>(stream.ReadBits(kSlotBits));
            if (s == kNoViewSlot) break;
            if (n == kSlots) return Abandon("a removal list without its end");
            const bool gone = stream.ReadBool();
            DestroyClientReplica(s, gone);
            removed[s] = true;
        }
    }
    if (stream.ReadBool()) {
        for (int n = 0;; ++n) {
            const int s = stream.AtEnd() ? kNoViewSlot : static_cast<int>(stream.ReadBits(kSlotBits));
            if (s == kNoViewSlot) break;
            if (n == kSlots) return Abandon("a new-object list without its end");
            if (ReadObjectCreation(stream, s) == nullptr) return Abandon("a creation record made nothing");
        }
    }
    // A replica that went missing (its record kept) is made again.
    for (int s = 0; s < kSlots; ++s)
        if (!removed[s] && GetViewSlotObject(s) == nullptr && GetViewSlotRecord(s) != nullptr) ClientRecreateObject(s);
    for (int n = 0;; ++n) {
        const NetEntryRead r = ReadObjectEntry(stream, tick);
        if (r == NetEntryRead::kEnd) break;
        if (r == NetEntryRead::kBroken) return Abandon("an entry names no object");
        if (n == kNetRelevanceViewLimit) return Abandon("more than 63 entries");
        ReadNetCheckValue(stream);
    }
    for (int s = 0; s < kSlots; ++s) {
        GameObject* o = GetViewSlotObject(s);
        if (o == nullptr || GetViewSlotTick(s) == tick) continue;
        SetNetViewSlotMissed(s, true);
        o->OnNetUpdateMissed(nullptr);
    }
    return true;
}

// The host's pending (current) and confirmed (previous) tables follow the client's acknowledgement.
void ReadObjectSlotAck(BitStream& s, int player) {
    int mode = 0;
    int32_t tick = -1;
    ReadOptionalTick(s, &mode, &tick);
    if (!ValidPlayer(player)) return;
    NetPlayer& p = GetNetPlayer(player);
    p.tableAckMode_ = mode;
    p.tableAckTick_ = tick;
    if (p.currentObjects_ == nullptr || p.previousObjects_ == nullptr) return;
    if (mode == 1 && tick != -1 && tick == p.currentObjects_->id) {
        NetFreeObjectTable(p.previousObjects_);
        p.previousObjects_ = p.currentObjects_;
        p.currentObjects_ = NetAllocObjectTable();
    } else if (mode == 2 && tick != -1 && tick == p.previousObjects_->id) {
        NetFreeObjectTable(p.currentObjects_);
        p.currentObjects_ = NetAllocObjectTable();
    }
}

void ReadObjectSlotAckNone(BitStream& s) {
    int mode = 0;
    int32_t tick = -1;
    ReadOptionalTick(s, &mode, &tick);
}
