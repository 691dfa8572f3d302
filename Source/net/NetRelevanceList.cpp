/*
 * Turns distances from a viewpoint into scores, keeps the 64 lowest in order and merges such lists
 * into one client's view list. Begin has to run first, since it empties the list and sets the
 * position and direction that scoring reads. GatherNetRankFacts takes what belongs to the object,
 * ScoreFacts adds distance and view, and the result enters singly through Rank or in bulk through
 * RankAll and TakeBest, ties staying in arrival order on both paths. AddTree and AppendTree place
 * objects by position instead of score, and Compact closes the empty entries that leaves.
 */
#include "Source/net/NetRelevanceList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>

#include <emmintrin.h>

#include "Source/core/MissionSession.h"
#include "Source/hud/MapDisplayServices.h"
#include "Source/hud/MapModel.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/FlagItem.h"

namespace {

constexpr float kIdleSeconds = 1.0f;
constexpr float kFacingEdge = 0.70710678f;   // sqrt(0.5)

// Kinds scored in the groups of the ranking.
bool IsCharacterGroup(int kind) { return kind == 1 || kind == 4 || kind == 5 || kind == 6 || kind == 21; }
bool IsVehicleGroup(int kind) {
    return kind == 2 || kind == 3 || kind == 7 || kind == 12 || kind == 13 || kind == 14;
}
bool IsNearOnlyKind(int kind) { return kind == 8 || kind == 9 || kind == 11 || kind == 19; }
bool IsIdleNearKind(int kind) { return kind == 10 || kind == 15 || kind == 18; }

// Narrower than what can be ranked: kinds 4, 11, 17, 18 and 19 can get a score but are refused
// here.
bool IsAppendedKind(int kind) {
    return (kind >= 1 && kind <= 3) || (kind >= 5 && kind <= 10) || (kind >= 12 && kind <= 15) || kind == 20 ||
           kind == 21;
}

// std::upper_bound over at most 64 sorted scores without a branch on the
// scores: each step takes the half below the probe when its last is no more than x.
int UpperBound(const float* scores, int n, float x) {
    if (n <= 0) return 0;
    int pos = 0;
    for (int step = NetRelevanceList::kCapacity; step > 0; step >>= 1) {
        const int probe = pos + step;
        // Both tests run, as & does not short-circuit, so the clamped index keeps the read inside
        // the first n scores. With scores 1, 2, 2, 5, 9 and x = 2, step 4 fails on 5, step 2 takes
        // (pos 2) and step 1 takes (pos 3): a new entry goes behind its equals.
        const bool take = (probe <= n) & (scores[std::min(probe, n) - 1] <= x);
        pos += take ? step : 0;
    }
    return pos;
}

// Going back through AddTree gives a dependent its own dependents too.
void AddTreeCallback(GameObject* object, int32_t position, void* user) {
    static_cast<NetRelevanceList*>(user)->AddTree(object, position);
}

GameObject* EntityOf(Controllable* c) { return c != nullptr ? c->GetEntity() : nullptr; }

}  // namespace

void GatherAlwaysIncluded(NetRelevanceList& list) {
    for (int i = 0; i < FlagItem::GetCount(); ++i) {
        FlagItem* flag = FlagItem::Get(i);
        if (flag == nullptr) continue;
        // Count() as the position means the end of the list. An object already listed is skipped,
        // and once 64 entries stand the position is out of range and AddTree does nothing.
        list.AddTree(flag, list.Count());
        if (GameObject* carrier = EntityOf(flag->GetCarrierObject())) list.AddTree(carrier, list.Count());
    }
    for (int32_t slot = 0; slot < CommandPost::kMaxPosts; ++slot) {
        CommandPost* post = CommandPost::Get(slot);
        GameObject* host = post != nullptr ? post->GetHost() : nullptr;
        if (host == nullptr) continue;
        const int kind = host->GetObjectKind();
        if (kind == 12 || kind == 13 || kind == 14 || post->GetCaptureTimer() > 0.0f || post->GetNeutralizeTimer() > 0.0f)
            list.AddTree(host, list.Count());
    }
    if (MapMarker* markers = GetActiveMarkerTable())
        for (int i = 0; i < kMapMarkers; ++i)
            if (GameObject* o = markers[i].object.Get()) list.AddTree(o, list.Count());
    // The limit is the full capacity, so this only closes the empty entries PlaceTree leaves where
    // it cleared a copy.
    list.Compact(NetRelevanceList::kCapacity);
}

bool IsObjectIdle(GameObject* object) {
    if (object == nullptr) return false;
    for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetCharacter() != nullptr) return false;
    return GetMissionTime() - object->GetCreationTime() >= kIdleSeconds;
}

void NetRelevanceList::Begin(const Vector3& viewerPosition, const Vector3& viewDirection) {
    count_ = 0;
    std::fill(std::begin(seen_), std::end(seen_), uint64_t{0});
    viewer_ = viewerPosition;
    Vector3 flat(viewDirection.x, 0.0f, viewDirection.z);
    const float length = D3DXVec3Length(&flat);
    // A view straight up or down flattens to length 0, and a NaN or infinite one fails the test
    // too. The direction is then zero, facing comes out as 0 in ScoreFacts and neither view
    // penalty applies.
    direction_ = length > 0.0f && std::isfinite(length) ? flat * (1.0f / length) : Vector3(0.0f, 0.0f, 0.0f);
}

bool GatherNetRankFacts(GameObject* object, NetRankFacts* facts) {
    if (object == nullptr) return false;
    using Group = NetRankFacts::Group;
    NetRankFacts f;
    f.object = object;
    const BoundingSphere sphere = object->GetBoundingSphere();
    f.center = sphere.center;
    f.radius = sphere.radius;
    const int kind = object->GetObjectKind();
    // The space assault's critical systems come first.
    if (SpaceAssault::Get().IsCriticalSystem(object->GetObjectId())) {
        // Decided before the kind is looked at, so even a kind refused below is ranked, and its
        // factor of 0 gives the lowest score there is.
        f.group = Group::kCritical;
    } else if (IsCharacterGroup(kind)) {
        f.group = Group::kCharacter;
        f.targetable = kind != 21;
    } else if (IsVehicleGroup(kind)) {
        f.group = Group::kVehicle;
        f.idle = IsObjectIdle(object);
        f.fastVehicle = kind == 2;
    } else if (IsNearOnlyKind(kind)) {
        f.group = Group::kNearOnly;
    } else if (IsIdleNearKind(kind)) {
        f.group = Group::kIdleNear;
        f.idle = IsObjectIdle(object);
    } else if (kind == 17) {
        // The group stays at its default kFixed, here and for kind 20, which is what makes
        // ScoreFacts read the multiplier.
        f.multiplier = 1.0f;
    } else if (kind == 20) {
        f.multiplier = 0.1f;
    } else {
        // *facts is written only on success; a refused object leaves the caller's facts as they
        // were.
        return false;
    }
    *facts = f;
    return true;
}

bool NetRelevanceList::Score(GameObject* object, float* score) const {
    NetRankFacts facts;
    return GatherNetRankFacts(object, &facts) && Score(facts, score);
}

namespace {

// The score of gathered facts from a view position and flattened direction,
// the centre `length` from the view; inlined into the batch ranking's loop.
[[gnu::always_inline]] inline bool ScoreFacts(const NetRankFacts& facts, float length, const Vector3& viewer,
                                              const Vector3& direction, float* score) {
    using Group = NetRankFacts::Group;
    if (!std::isfinite(length)) return false;
    // Distance to the sphere's surface, 0 from inside it: a centre 110 away with radius 10 gives
    // 100.
    const float d = length > facts.radius ? length - facts.radius : 0.0f;
    float m = 1.0f;
    bool idleVehicle = false;
    switch (facts.group) {
    case Group::kCritical: m = 0.0f; break;
    case Group::kCharacter:
        // Asked when scoring, not when gathering. A recent target keeps 0.25 at any distance: at d
        // = 240 it scores 60, another character 480.
        if (facts.targetable && IsRecentTarget(facts.object))
            m = 0.25f;
        else if (d > 200.0f)
            m = 2.0f;
        break;
    case Group::kVehicle:
        if (facts.idle) {
            m = 1.5f;
            idleVehicle = true;
        } else {
            m = facts.fastVehicle ? 0.07f : 0.6f;
        }
        break;
    case Group::kNearOnly:
        if (d > 35.0f) return false;
        break;
    case Group::kIdleNear:
        if (facts.idle) {
            // At d = 60 an idle object is not listed, while one in use scores 60 and is doubled
            // only beyond 200.
            if (d > 50.0f) return false;
        } else if (d > 200.0f) {
            m = 2.0f;
        }
        break;
    case Group::kFixed: m = facts.multiplier; break;
    }
    float s = 0.0f;
    // Within 1 unit of the surface the score is 0, a tie with the critical group.
    if (d > 1.0f && m > 0.0f) {
        s = d;
        // Only an idle vehicle's score looks at where it lies from the view.
        if (idleVehicle) {
            const Vector3 v = facts.center - viewer;
            const Vector3 u = length > 0.0f ? v * (1.0f / length) : Vector3(0.0f, 0.0f, 0.0f);
            // u has length 1, so facing is the distance along the view, negative behind. With d =
            // 100 on level ground, an idle vehicle dead ahead scores 100 * 1.5 = 150 and one
            // straight behind 300 * 1.5 = 450.
            const float facing = Dot(u * d, direction);
            if (facing < 0.0f) s *= 3.0f;
            // Keeps the division below from a facing of zero, which a zero direction gives.
            if (std::fabs(facing) > 0.0001f) {
                const float side = std::fabs(Dot(u, Vector3(direction.z, 0.0f, -direction.x)));
                if (side / std::fabs(facing) > kFacingEdge) s += 2.0f * side;
            }
        }
    }
    *score = s * m;
    // An overflowed score or a NaN is refused here, as it would upset the sorted order that
    // UpperBound relies on.
    return std::isfinite(*score);
}

}  // namespace

bool NetRelevanceList::Score(const NetRankFacts& facts, float* score) const {
    const Vector3 v = facts.center - viewer_;
    return ScoreFacts(facts, std::sqrt(D3DXVec3LengthSq(&v)), viewer_, direction_, score);
}

bool NetRelevanceList::ScoreAt(const NetRankFacts& facts, float length, float* score) const {
    return ScoreFacts(facts, length, viewer_, direction_, score);
}

// ScoreFacts's factors, for the facts whose score depends on the distance alone.
bool GetNetScoreShape(const NetRankFacts& facts, NetScoreShape* shape) {
    using Group = NetRankFacts::Group;
    // No finite d exceeds infinity, so a shape that leaves these two alone has no far part and no
    // cut-off. The numbers in the cases repeat those of ScoreFacts: change one and the other has
    // to follow, or an object's score depends on the path it took.
    constexpr float kNever = std::numeric_limits<float>::infinity();
    NetScoreShape s;
    s.farEdge = kNever;
    s.dropBeyond = kNever;
    switch (facts.group) {
    case Group::kCritical: s.nearFactor = s.farFactor = 0.0f; break;
    case Group::kCharacter:
        if (facts.targetable) return false;
        s.farEdge = 200.0f;
        s.farFactor = 2.0f;
        break;
    case Group::kVehicle:
        if (facts.idle) return false;
        s.nearFactor = s.farFactor = facts.fastVehicle ? 0.07f : 0.6f;
        break;
    case Group::kNearOnly: s.dropBeyond = 35.0f; break;
    case Group::kIdleNear:
        if (facts.idle) {
            s.dropBeyond = 50.0f;
        } else {
            s.farEdge = 200.0f;
            s.farFactor = 2.0f;
        }
        break;
    case Group::kFixed: s.nearFactor = s.farFactor = facts.multiplier; break;
    }
    *shape = s;
    return true;
}

void NetRelevanceList::InsertAt(int index, GameObject* object, float score) {
    if (index < 0 || index >= kCapacity) return;
    // On a full list the count stays at 64 and the shift overwrites the last entry: inserting at
    // 10 moves entries 10 to 62 back by one and the old entry 63 is gone.
    count_ = std::min(count_ + 1, kCapacity);
    for (int i = count_ - 1; i > index; --i) {
        objects_[i] = objects_[i - 1];
        scores_[i] = scores_[i - 1];
    }
    objects_[index] = object;
    scores_[index] = score;
    MarkSeen(object);
}

void NetRelevanceList::Rank(GameObject* object) {
    NetRankFacts facts;
    if (GatherNetRankFacts(object, &facts)) Rank(facts);
}

void NetRelevanceList::Rank(const NetRankFacts& facts) {
    float score = 0.0f;
    if (!Score(facts, &score)) return;
    GameObject* const object = facts.object;
    // A full list keeps its best: a score no better than the last changes nothing.
    if (count_ == kCapacity && !(scores_[kCapacity - 1] > score)) return;
    // The search needs ascending scores, which ranking keeps but Append and the tree methods do
    // not, so rank before using those. Duplicates are not looked for: an object ranked twice is
    // listed twice.
    InsertAt(UpperBound(scores_, count_, score), object, score);
}

void NetRelevanceList::RankAll(const NetRankFacts* const* facts, const float* lengths2, int n) {
    // Entries already listed arrived first: the rest ranks one by one behind them.
    if (count_ > 0 || n > kMostChoices) {
        // TakeBest writes from entry 0, so it can serve only an empty list. Of 600 facts for an
        // empty list, 512 go through it and the other 88 are inserted singly; with entries present
        // all 600 are.
        const int first = count_ > 0 ? 0 : kMostChoices;
        if (first > 0) RankAll(facts, lengths2, first);
        for (int i = first; i < n; ++i) Rank(*facts[i]);
        return;
    }
    uint32_t bits[kMostChoices];
    GameObject* objects[kMostChoices];
    for (int i = 0; i < n; ++i) {
        float score = 0.0f;
        const bool listed = ScoreFacts(*facts[i], std::sqrt(lengths2[i]), viewer_, direction_, &score);
        // A zero of either sign counts as +0.
        bits[i] = listed ? std::bit_cast<uint32_t>(score + 0.0f) : kUnlisted;
        objects[i] = facts[i]->object;
    }
    TakeBest(bits, n, objects);
}

void NetRelevanceList::TakeBest(const uint32_t* bits, int n, GameObject* const* objects) {
    n = std::clamp(n, 0, kMostChoices);
    // Keys order by score, then index; the unlisted ones (all bits set) after every listed one.
    alignas(16) uint64_t keys[kMostChoices];
    const int n4 = n & ~3;
    const __m128i unlisted = _mm_set1_epi32(-1);
    __m128i index = _mm_setr_epi32(0, 1, 2, 3);
    __m128i listed4 = _mm_setzero_si128();
    for (int i = 0; i < n4; i += 4) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + i));
        // The index lands in the low half of each 64-bit key and the score bits in the high half,
        // as in the scalar tail below. Non-negative floats order like their bits, so scores 2, 1,
        // 2 give 0x40000000, 0x3F800000, 0x40000000 and the index order 1, 0, 2.
        _mm_store_si128(reinterpret_cast<__m128i*>(keys + i), _mm_unpacklo_epi32(index, b));
        _mm_store_si128(reinterpret_cast<__m128i*>(keys + i + 2), _mm_unpackhi_epi32(index, b));
        // The compare gives -1 for an unlisted lane; the xor turns that into 0 and a listed lane
        // into -1, so the subtraction adds one for each listed object.
        listed4 = _mm_sub_epi32(listed4, _mm_xor_si128(_mm_cmpeq_epi32(b, unlisted), unlisted));
        index = _mm_add_epi32(index, _mm_set1_epi32(4));
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), listed4);
    int listed = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    for (int i = n4; i < n; ++i) {
        keys[i] = uint64_t{bits[i]} << 32 | static_cast<uint32_t>(i);
        listed += bits[i] != kUnlisted ? 1 : 0;
    }
    const int keep = std::min(listed, kCapacity);
    // Brings the smallest keys to the front so that at most 64 get sorted. keep never exceeds the
    // listed count, so no unlisted key is among them, and the index makes every key unique, so an
    // unstable sort cannot swap equal scores.
    if (n > keep) std::nth_element(keys, keys + keep, keys + n);
    std::sort(keys, keys + keep);
    for (int j = 0; j < keep; ++j) {
        objects_[j] = objects[keys[j] & 0xFFFFFFFFu];
        scores_[j] = std::bit_cast<float>(static_cast<uint32_t>(keys[j] >> 32));
        MarkSeen(objects_[j]);
    }
    count_ = keep;
}

void NetRelevanceList::Append(GameObject* object) {
    if (object == nullptr || !IsAppendedKind(object->GetObjectKind()) || count_ >= kCapacity) return;
    objects_[count_] = object;
    scores_[count_] = 0.0f;
    MarkSeen(object);
    ++count_;
}

bool NetRelevanceList::Contains(const GameObject* object, int end) const {
    // A set bit proves nothing, since objects can share one and dropped objects keep theirs; then
    // the scan decides.
    if (!MaybeSeen(object)) return false;
    for (int i = 0; i < std::min(end, count_); ++i)
        if (objects_[i] == object) return true;
    return false;
}

void NetRelevanceList::AddTree(GameObject* object, int position) {
    if (object == nullptr || position < 0 || position >= kCapacity) return;
    // Only entries before the position are searched: a copy there wins and its dependents are not
    // walked again, while one further back is cleared and the object moves forward.
    if (!Contains(object, position)) PlaceTree(object, position);
}

void NetRelevanceList::PlaceTree(GameObject* object, int position) {
    position = std::min(position, count_);
    count_ = std::min(count_ + 1, kCapacity);
    for (int i = count_ - 2; i >= position; --i) {
        // A later copy becomes an empty entry that still counts until Compact. With 5 entries and
        // position 2, entries 4, 3 and 2 move to 5, 4 and 3, back to front so that none is
        // overwritten before it is copied.
        objects_[i + 1] = objects_[i] == object ? nullptr : objects_[i];
        scores_[i + 1] = scores_[i];
    }
    // A copy in the last place (dropped by a full list) goes too.
    if (count_ == kCapacity && position < kCapacity - 1 && objects_[kCapacity - 1] == object)
        objects_[kCapacity - 1] = nullptr;
    objects_[position] = object;
    MarkSeen(object);
    object->AddNetDependents(&AddTreeCallback, position, this);
}

void NetRelevanceList::AppendTree(GameObject* object) {
    // Neither room nor duplicates are checked here; the caller must do both, as the merge loop
    // does before each call.
    const int position = count_++;
    objects_[position] = object;
    MarkSeen(object);
    object->AddNetDependents(&AddTreeCallback, position, this);
}

void NetRelevanceList::Compact(int limit) {
    int n = 0;
    for (int i = 0; i < count_ && n < limit; ++i) {
        if (objects_[i] == nullptr) continue;
        // n never runs ahead of i, so packing in place overwrites no entry still to be read.
        objects_[n] = objects_[i];
        scores_[n] = scores_[i];
        ++n;
    }
    count_ = n;
}

void NetRelevanceList::RemoveAt(int index) {
    if (index < 0 || index >= count_) return;
    for (int i = index; i + 1 < count_; ++i) {
        objects_[i] = objects_[i + 1];
        scores_[i] = scores_[i + 1];
    }
    --count_;
}

int BuildClientRelevanceList(GameObject* out[kNetRelevanceViewLimit], const NetRelevanceList& primary,
                             const NetRelevanceList* partner) {
    NetRelevanceList always;
    always.Begin(primary.GetViewerPosition(), Vector3(0.0f, 0.0f, 1.0f));
    GatherAlwaysIncluded(always);
    return BuildClientRelevanceList(out, primary, partner, always);
}

int BuildClientRelevanceList(GameObject* out[kNetRelevanceViewLimit], const NetRelevanceList& primary,
                             const NetRelevanceList* partner, const NetRelevanceList& always) {
    NetRelevanceList merged;
    merged.Begin(primary.GetViewerPosition(), Vector3(0.0f, 0.0f, 1.0f));
    // Merge without the dependents first: each list's objects in rank order, the primary first at each rank.
    GameObject* order[2 * NetRelevanceList::kCapacity];
    GameObject* const* from = primary.objects_;
    int orderCount = primary.count_;
    if (partner != nullptr) {
        orderCount = 0;
        // Get gives null past a list's end, so the shorter list simply drops out. A, B and B, C
        // interleave to A, B, B, C, and the merge below skips the second B.
        for (int rank = 0; rank < NetRelevanceList::kCapacity; ++rank) {
            if (GameObject* o = primary.Get(rank)) order[orderCount++] = o;
            if (GameObject* o = partner->Get(rank)) order[orderCount++] = o;
        }
        from = order;
    }
    // Objects already taken (or none) are skipped; each entry's dependents go right behind it.
    for (int i = 0; i < orderCount && merged.Count() < NetRelevanceList::kCapacity; ++i)
        if (from[i] != nullptr && !merged.Contains(from[i], merged.Count())) merged.AppendTree(from[i]);
    merged.Compact(kNetRelevanceViewLimit);

    // An object always included that the merged list keeps is taken out of the always-included ones.
    bool taken[NetRelevanceList::kCapacity] = {};
    const int alwaysCount = always.Count();
    int remaining = alwaysCount;
    // The bound grows as the loop runs, because each always-included object found gives back the
    // slot held for it. With 63 merged and 5 always included, two found early raise it from 58 to
    // 60: the result is 60 merged and 3 more.
    for (int i = 0; alwaysCount > 0 && i < merged.Count() && i < kNetRelevanceViewLimit - remaining; ++i) {
        for (int j = 0; j < alwaysCount; ++j) {
            if (taken[j] || always.Get(j) != merged.Get(i)) continue;
            taken[j] = true;
            --remaining;
            break;
        }
    }
    // Equals the loop's last bound, so no kept entry can reappear among the always-included ones.
    // With 64 of those it is -1: no merged entry is copied and the last loop stops at 63.
    const int kept = std::min(merged.Count(), kNetRelevanceViewLimit - remaining);
    int n = 0;
    for (int i = 0; i < kept; ++i) out[n++] = merged.Get(i);
    for (int j = 0; j < alwaysCount && n < kNetRelevanceViewLimit; ++j)
        if (!taken[j]) out[n++] = always.Get(j);
    return n;
}
