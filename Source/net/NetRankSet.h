// One host frame's objects to rank, gathered once and ranked for each viewer:
// each object's grid sphere (which decides whether it is near enough to be a
// candidate at all), its ranking facts and, where the score depends on the
// distance alone, the score's factors, kept as arrays so that the range,
// distance and score pass runs over four objects at a time without
// branches (the other scores are taken one by one).
//
//   NetRankSet set;
//   set.Clear();
//   for (...) set.Add(object);           // list order; large objects are left out
//   NetRelevanceList list;
//   list.Begin(viewPosition, viewDirection);
//   set.RankAround(list, kNetCandidateLimit);
//
// No allocation: fixed arrays. Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetRelevanceList.h"

class NetRankSet {
public:
    static constexpr int kCapacity = 512;
    static_assert(kCapacity % 4 == 0);

    void Clear() {
        count_ = 0;
        scalarCount_ = 0;
    }
    // Adds the object (unless its radius is kNetLargeRadius or more, or the
    // set is full); one that is never ranked still counts as a candidate.
    void Add(GameObject* object);
    int Count() const { return count_; }

    // Ranks into the begun list the rankable ones among the first `limit`
    // candidates, in the order they were added: a candidate's grid sphere
    // centre lies within kNetRelevanceRange of the view position or, beyond
    // it, within that range plus the radius squared.
    void RankAround(NetRelevanceList& list, int limit) const;
    // The same range test for one grid sphere.
    static bool InRange(const Vector3& center, float radius, const Vector3& viewPosition);

private:
    // Zeroes the four entries from i (a multiple of 4) in every array the
    // four-at-a-time pass reads.
    void ClearGroup(int i);

    // Capacity a multiple of 4, each array aligned for the four-at-a-time pass.
    alignas(16) float boundX_[kCapacity];
    alignas(16) float boundY_[kCapacity];
    alignas(16) float boundZ_[kCapacity];
    alignas(16) float boundRadius2_[kCapacity];
    alignas(16) float centerX_[kCapacity];
    alignas(16) float centerY_[kCapacity];
    alignas(16) float centerZ_[kCapacity];
    alignas(16) float radius_[kCapacity];       // the drawn sphere's
    alignas(16) float nearFactor_[kCapacity];
    alignas(16) float farFactor_[kCapacity];
    alignas(16) float farEdge_[kCapacity];
    alignas(16) float dropBeyond_[kCapacity];
    bool rankable_[kCapacity];
    bool shaped_[kCapacity];        // scored by the factors
    alignas(16) int32_t keyed_[kCapacity];   // shaped_ as a lane mask (-1 or 0)
    // The rankable ones scored one by one, in the order they were added.
    int16_t scalar_[kCapacity];
    int scalarCount_ = 0;
    GameObject* objects_[kCapacity];
    NetRankFacts facts_[kCapacity];
    int count_ = 0;
};
