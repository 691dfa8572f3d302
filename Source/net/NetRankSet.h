// One host frame's objects to rank, gathered once and ranked for each viewer:
// each object's grid sphere (which decides whether it is near enough to be a
// candidate at all) and its ranking facts, kept as arrays so that the range
// and distance pass over all objects runs without branches.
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

    void Clear() { count_ = 0; }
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
    float boundX_[kCapacity];
    float boundY_[kCapacity];
    float boundZ_[kCapacity];
    float boundRadius2_[kCapacity];
    float centerX_[kCapacity];
    float centerY_[kCapacity];
    float centerZ_[kCapacity];
    bool rankable_[kCapacity];
    NetRankFacts facts_[kCapacity];
    int count_ = 0;
};
