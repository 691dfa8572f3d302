#include "Source/net/NetRankSet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <emmintrin.h>

#include "Source/objects/GameObject.h"

namespace {
// Per lane: a where the mask is set, else b.
__m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
}  // namespace

static_assert(NetRankSet::kCapacity <= NetRelevanceList::kMostChoices);

void NetRankSet::Add(GameObject* object) {
    if (object == nullptr || count_ >= kCapacity) return;
    const float r = object->GetBoundRadius();
    if (!(r < kNetLargeRadius)) return;
    const int i = count_++;
    // A new group of four starts zeroed (the pass computes its unused entries too).
    if (i % 4 == 0) ClearGroup(i);
    const Vector3 bound = object->GetBoundCenter();
    boundX_[i] = bound.x;
    boundY_[i] = bound.y;
    boundZ_[i] = bound.z;
    boundRadius2_[i] = r * r;
    NetRankFacts& f = facts_[i];
    rankable_[i] = GatherNetRankFacts(object, &f);
    objects_[i] = object;
    centerX_[i] = f.center.x;
    centerY_[i] = f.center.y;
    centerZ_[i] = f.center.z;
    radius_[i] = f.radius;
    NetScoreShape shape;
    shaped_[i] = rankable_[i] && GetNetScoreShape(f, &shape);
    keyed_[i] = shaped_[i] ? -1 : 0;
    if (rankable_[i] && !shaped_[i]) scalar_[scalarCount_++] = static_cast<int16_t>(i);
    nearFactor_[i] = shape.nearFactor;
    farFactor_[i] = shape.farFactor;
    farEdge_[i] = shape.farEdge;
    dropBeyond_[i] = shape.dropBeyond;
}

void NetRankSet::ClearGroup(int i) {
    for (float* a : {boundX_, boundY_, boundZ_, boundRadius2_, centerX_, centerY_, centerZ_, radius_, nearFactor_,
                     farFactor_, farEdge_, dropBeyond_})
        std::fill(a + i, a + i + 4, 0.0f);
    std::fill(keyed_ + i, keyed_ + i + 4, 0);
}

bool NetRankSet::InRange(const Vector3& center, float radius, const Vector3& viewPosition) {
    const Vector3 d = center - viewPosition;
    float d2 = D3DXVec3LengthSq(&d);
    constexpr float kRange2 = kNetRelevanceRange * kNetRelevanceRange;
    if (d2 > kRange2 && d2 > radius * radius) d2 -= radius * radius;
    return d2 < kRange2;
}

// The pass over all objects runs four at a time (the entries past the last
// are computed and never read), with the operations of one at a time.
void NetRankSet::RankAround(NetRelevanceList& list, int limit) const {
    const Vector3 p = list.GetViewerPosition();
    // Every object at once: whether it is in range, its drawn centre's
    // distance and, from its factors, its score and whether it is listed.
    alignas(16) int32_t inRange[kCapacity];
    alignas(16) int32_t listed[kCapacity];
    alignas(16) float length[kCapacity];
    alignas(16) float score[kCapacity];
    const int count = count_;
    const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), pz = _mm_set1_ps(p.z);
    const __m128 range2 = _mm_set1_ps(kNetRelevanceRange * kNetRelevanceRange);
    const __m128 floatMax = _mm_set1_ps(std::numeric_limits<float>::max());
    const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    for (int i = 0; i < count; i += 4) {
        const __m128 bx = _mm_sub_ps(_mm_load_ps(boundX_ + i), px);
        const __m128 by = _mm_sub_ps(_mm_load_ps(boundY_ + i), py);
        const __m128 bz = _mm_sub_ps(_mm_load_ps(boundZ_ + i), pz);
        const __m128 b2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(bx, bx), _mm_mul_ps(by, by)), _mm_mul_ps(bz, bz));
        const __m128 r2 = _mm_load_ps(boundRadius2_ + i);
        // Beyond the range a grid sphere counts from its surface (squared).
        const __m128 past = _mm_and_ps(_mm_cmpgt_ps(b2, range2), _mm_cmpgt_ps(b2, r2));
        const __m128 reach = Select(past, _mm_sub_ps(b2, r2), b2);
        _mm_store_si128(reinterpret_cast<__m128i*>(inRange + i), _mm_castps_si128(_mm_cmplt_ps(reach, range2)));
        const __m128 cx = _mm_sub_ps(_mm_load_ps(centerX_ + i), px);
        const __m128 cy = _mm_sub_ps(_mm_load_ps(centerY_ + i), py);
        const __m128 cz = _mm_sub_ps(_mm_load_ps(centerZ_ + i), pz);
        const __m128 l2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(cx, cx), _mm_mul_ps(cy, cy)), _mm_mul_ps(cz, cz));
        const __m128 l = _mm_sqrt_ps(l2);
        const __m128 radius = _mm_load_ps(radius_ + i);
        // The surface distance d, its factor and the score d * m beyond 1.
        const __m128 d = _mm_and_ps(_mm_cmpgt_ps(l, radius), _mm_sub_ps(l, radius));
        const __m128 m = Select(_mm_cmpgt_ps(d, _mm_load_ps(farEdge_ + i)), _mm_load_ps(farFactor_ + i),
                                _mm_load_ps(nearFactor_ + i));
        const __m128 sc = _mm_add_ps(_mm_and_ps(_mm_cmpgt_ps(d, one), _mm_mul_ps(d, m)), zero);
        _mm_store_ps(length + i, l);
        _mm_store_ps(score + i, sc);
        const __m128 ok = _mm_and_ps(_mm_andnot_ps(_mm_cmpgt_ps(d, _mm_load_ps(dropBeyond_ + i)), _mm_cmple_ps(l2, floatMax)),
                                     _mm_cmple_ps(sc, floatMax));
        _mm_store_si128(reinterpret_cast<__m128i*>(listed + i), _mm_castps_si128(ok));
    }
    // The candidates end at the limit's.
    int end = count;
    for (int i = 0, candidates = 0; limit < count && i < count; ++i) {
        if (inRange[i] && candidates++ == limit) {
            end = i;
            break;
        }
    }
    if (list.Count() > 0) {
        // Behind entries already listed each ranks in turn.
        for (int i = 0; i < end; ++i)
            if (inRange[i] && rankable_[i]) list.Rank(facts_[i]);
        return;
    }
    // The score bits of those the factors score, then of the others, one by one.
    alignas(16) uint32_t bits[kCapacity];
    const __m128i end4 = _mm_set1_epi32(end);
    const __m128i unlisted = _mm_set1_epi32(-1);
    for (int i = 0; i < count; i += 4) {
        const __m128i index = _mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3));
        const __m128i ok = _mm_and_si128(
            _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(inRange + i)),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(listed + i))),
            _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(keyed_ + i)), _mm_cmplt_epi32(index, end4)));
        const __m128i b = _mm_castps_si128(_mm_load_ps(score + i));
        _mm_store_si128(reinterpret_cast<__m128i*>(bits + i), _mm_or_si128(_mm_and_si128(ok, b), _mm_andnot_si128(ok, unlisted)));
    }
    for (int k = 0; k < scalarCount_; ++k) {
        const int i = scalar_[k];
        if (i >= end) break;
        float s = 0.0f;
        const bool ok = inRange[i] && list.ScoreAt(facts_[i], length[i], &s);
        bits[i] = ok ? std::bit_cast<uint32_t>(s + 0.0f) : NetRelevanceList::kUnlisted;
    }
    list.TakeBest(bits, count, objects_);
}
