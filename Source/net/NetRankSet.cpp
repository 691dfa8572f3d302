#include "Source/net/NetRankSet.h"

#include <cmath>

#include "Source/objects/GameObject.h"

void NetRankSet::Add(GameObject* object) {
    if (object == nullptr || count_ >= kCapacity) return;
    const float r = object->GetBoundRadius();
    if (!(r < kNetLargeRadius)) return;
    const int i = count_++;
    const Vector3 bound = object->GetBoundCenter();
    boundX_[i] = bound.x;
    boundY_[i] = bound.y;
    boundZ_[i] = bound.z;
    boundRadius2_[i] = r * r;
    rankable_[i] = GatherNetRankFacts(object, &facts_[i]);
    centerX_[i] = facts_[i].center.x;
    centerY_[i] = facts_[i].center.y;
    centerZ_[i] = facts_[i].center.z;
}

bool NetRankSet::InRange(const Vector3& center, float radius, const Vector3& viewPosition) {
    const Vector3 d = center - viewPosition;
    float d2 = D3DXVec3LengthSq(&d);
    constexpr float kRange2 = kNetRelevanceRange * kNetRelevanceRange;
    if (d2 > kRange2 && d2 > radius * radius) d2 -= radius * radius;
    return d2 < kRange2;
}

// (Without trapping floating point the range pass runs four objects at a
// time; the results are the same.)
[[gnu::optimize("no-trapping-math")]] void NetRankSet::RankAround(NetRelevanceList& list, int limit) const {
    const Vector3 p = list.GetViewerPosition();
    constexpr float kRange2 = kNetRelevanceRange * kNetRelevanceRange;
    // Every object at once: whether it is in range, and its drawn centre's squared distance.
    int32_t inRange[kCapacity];
    float length2[kCapacity];
    const int count = count_;
    for (int i = 0; i < count; ++i) {
        const float bx = boundX_[i] - p.x, by = boundY_[i] - p.y, bz = boundZ_[i] - p.z;
        const float d2 = bx * bx + by * by + bz * bz;
        const float r2 = boundRadius2_[i];
        inRange[i] = (d2 > kRange2 && d2 > r2 ? d2 - r2 : d2) < kRange2;
        const float cx = centerX_[i] - p.x, cy = centerY_[i] - p.y, cz = centerZ_[i] - p.z;
        length2[i] = cx * cx + cy * cy + cz * cz;
    }
    const NetRankFacts* ranked[kCapacity];
    float rankedLength2[kCapacity];
    int n = 0;
    int candidates = 0;
    for (int i = 0; i < count; ++i) {
        if (!inRange[i]) continue;
        if (candidates++ == limit) break;
        ranked[n] = &facts_[i];
        rankedLength2[n] = length2[i];
        n += rankable_[i];
    }
    list.RankAll(ranked, rankedLength2, n);
}
