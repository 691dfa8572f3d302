// The host's ranking of the objects around a client's viewpoint: each object
// scores its surface distance, weighted by its kind, whether it is idle and
// whether it lies behind the viewer (lower is more relevant); the list keeps
// the 64 best in order, objects that follow another (a vehicle's turrets, a
// carrier's cargo) sit right behind it, and a client's final list of at most
// 63 view objects merges the lists of its two local players and always keeps
// the flags, their carriers, the posts' busy hosts and the map's marked objects.
//
//   NetRelevanceList ranked;
//   ranked.Begin(viewerPosition, viewDirection);
//   for (...) ranked.Rank(object);
//   GameObject* view[kNetRelevanceViewLimit];
//   int n = BuildClientRelevanceList(view, ranked, partnerOrNull);
//
// No allocation: fixed arrays. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class GameObject;

constexpr int kNetRelevanceViewLimit = 63;

// What an object's score takes from the object itself, the same for every
// viewer within one host frame: gathered once, scored for each viewer.
struct NetRankFacts {
    enum class Group : uint8_t { kCritical, kCharacter, kVehicle, kNearOnly, kIdleNear, kFixed };
    GameObject* object = nullptr;
    Vector3 center{0.0f, 0.0f, 0.0f};   // the drawn bounding sphere
    float radius = 0.0f;
    Group group = Group::kFixed;
    bool idle = false;
    bool fastVehicle = false;     // kind 2
    bool targetable = false;      // a character that may be a recent target
    float multiplier = 1.0f;      // kFixed
};
// False for an object that is never ranked.
bool GatherNetRankFacts(GameObject* object, NetRankFacts* facts);

// The score of most facts as a function of the surface distance d alone:
// d * (d > farEdge ? farFactor : nearFactor) when d > 1, else 0; not listed
// when d > dropBeyond. False for facts whose score also looks at the view
// (an idle vehicle's facing, a character that may be a recent target).
struct NetScoreShape {
    float nearFactor = 1.0f;
    float farFactor = 1.0f;
    float farEdge = 0.0f;
    float dropBeyond = 0.0f;
};
bool GetNetScoreShape(const NetRankFacts& facts, NetScoreShape* shape);

class NetRelevanceList {
public:
    static constexpr int kCapacity = 64;

    // Empties the list; the direction is used flattened (y = 0) and normalised.
    void Begin(const Vector3& viewerPosition, const Vector3& viewDirection);
    // Scores the object and inserts it in order (a full list drops its last).
    void Rank(GameObject* object);
    // Appends without scoring (the host-link lists), kinds 1-3, 5-10, 12-15, 20 and 21 only.
    void Append(GameObject* object);
    // Inserts the object at `position` (unless it is already before it),
    // clears its copies further back, then lets it add its dependents behind it.
    void AddTree(GameObject* object, int position);
    // Drops the empty entries, keeping at most `limit`.
    void Compact(int limit);
    // Takes entry `index` out (the rest moves up).
    void RemoveAt(int index);
    bool Contains(const GameObject* object, int end) const;

    int Count() const { return count_; }
    GameObject* Get(int index) const { return index >= 0 && index < count_ ? objects_[index] : nullptr; }
    float GetScore(int index) const { return index >= 0 && index < count_ ? scores_[index] : 0.0f; }
    const Vector3& GetViewerPosition() const { return viewer_; }

    // The score the object would be ranked with; false when it is not listed.
    bool Score(GameObject* object, float* score) const;
    // The same from the object's gathered facts.
    bool Score(const NetRankFacts& facts, float* score) const;
    // The same with the facts' centre `length` from the viewer position.
    bool ScoreAt(const NetRankFacts& facts, float length, float* score) const;
    // Rank by the gathered facts.
    void Rank(const NetRankFacts& facts);
    // The same list as ranking each in turn (equal scores in arrival order),
    // chosen and sorted once instead of inserted one by one; lengths2[i] is
    // the squared distance of facts[i]'s centre from the viewer position.
    void RankAll(const NetRankFacts* const* facts, const float* lengths2, int n);
    // A score's bits in TakeBest for an object that is not listed.
    static constexpr uint32_t kUnlisted = 0xFFFFFFFFu;
    // The most objects TakeBest chooses from.
    static constexpr int kMostChoices = 512;
    // Into an empty list, the best 64 of objects[0, n) (n at most
    // kMostChoices) in order, equal scores in index order: bits[i] holds the
    // bits of objects[i]'s finite score (not negative, a zero as +0) or
    // kUnlisted.
    void TakeBest(const uint32_t* bits, int n, GameObject* const* objects);

private:
    friend int BuildClientRelevanceList(GameObject* out[kNetRelevanceViewLimit], const NetRelevanceList& primary,
                                        const NetRelevanceList* partner, const NetRelevanceList& always);
    void InsertAt(int index, GameObject* object, float score);
    // AddTree for an object not listed before `position` (0 <= position < kCapacity).
    void PlaceTree(GameObject* object, int position);
    // PlaceTree at the end of a list that is not full, for an object not listed.
    void AppendTree(GameObject* object);
    // A bit per object hash of every object ever placed since Begin: a clear
    // bit proves the object is not listed (Contains then scans nothing).
    static constexpr int kSeenWords = 32;
    static int SeenIndex(const GameObject* object) {
        return static_cast<int>((reinterpret_cast<uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull >> 53);
    }
    void MarkSeen(const GameObject* object) { seen_[SeenIndex(object) >> 6] |= uint64_t{1} << (SeenIndex(object) & 63); }
    bool MaybeSeen(const GameObject* object) const {
        return (seen_[SeenIndex(object) >> 6] >> (SeenIndex(object) & 63) & 1) != 0;
    }

    // Entries at and past count_ are never read.
    GameObject* objects_[kCapacity];
    float scores_[kCapacity];
    int count_ = 0;
    uint64_t seen_[kSeenWords] = {};
    Vector3 viewer_{0.0f, 0.0f, 0.0f};
    Vector3 direction_{0.0f, 0.0f, 1.0f};
};

// No seat is occupied and at least 1 s of mission time has passed since the
// object last changed (its creation).
bool IsObjectIdle(GameObject* object);
// The view list of a client from its ranked list and its partner's (null
// when it has none): at most 63 objects, those always included last.
int BuildClientRelevanceList(GameObject* out[kNetRelevanceViewLimit], const NetRelevanceList& primary,
                             const NetRelevanceList* partner);
// Into a begun list, the objects every client is told of (the same for all
// viewers while the world stands still): flags and their carriers, the host
// objects of posts that move or whose timer runs, the map's marked objects,
// each with its dependents.
void GatherAlwaysIncluded(NetRelevanceList& list);
// BuildClientRelevanceList with the objects always included already gathered.
int BuildClientRelevanceList(GameObject* out[kNetRelevanceViewLimit], const NetRelevanceList& primary,
                             const NetRelevanceList* partner, const NetRelevanceList& always);
