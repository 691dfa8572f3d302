// Stand-in for the collision queries until they are built: rays answer 1.0 (nothing hit) unless a test set a
// hit; carrier links are kept in a table of 64.
#include "Source/collision/CollisionQueries.h"

namespace {

// Both pointers are borrowed, and entries are matched by address alone.
struct CarrierLink {
    const CollisionObject* object;
    CollisionObject* carrier;
};
constexpr int kMaxLinks = 64;
CarrierLink s_links[kMaxLinks];
int s_linkCount = 0;
float s_hitFraction = 1.0f;
uint32_t s_hitMask = 0xFFFFFFFFu;
uint32_t s_rays = 0;

}  // namespace

float CollisionRayCastBetween(const Vector3& from, const Vector3& to, GameObject**, Vector3*, GameObject* const*,
                              int32_t, uint32_t classMask, bool) {
    // Equal points leave before the counter, so s_rays counts only rays that have a length.
    if (from == to) return 1.0f;
    ++s_rays;
    // One shared bit is enough: with s_hitMask at 0x80, a classMask of 0x90 gets s_hitFraction and
    // 0x10 gets 1.0.
    return (classMask & s_hitMask) != 0 ? s_hitFraction : 1.0f;
}

void SetCollisionCarrier(CollisionObject* object, CollisionObject* carrier) {
    if (object == nullptr) return;
    for (int i = 0; i < s_linkCount; ++i) {
        if (s_links[i].object != object) continue;
        if (carrier != nullptr) {
            s_links[i].carrier = carrier;
        } else {
            // The last link moves into the freed slot, which keeps the used entries contiguous
            // from 0 but not in order.
            s_links[i] = s_links[--s_linkCount];
        }
        return;
    }
    // Clearing an object that has no link adds nothing, and with 64 links held a new one is
    // dropped.
    if (carrier != nullptr && s_linkCount < kMaxLinks) s_links[s_linkCount++] = {object, carrier};
}

CollisionObject* GetCollisionCarrier(const CollisionObject* object) {
    for (int i = 0; i < s_linkCount; ++i)
        if (s_links[i].object == object) return s_links[i].carrier;
    return nullptr;
}

// Also restarts the ray count, so a later GetCollisionRayCount covers the rays since this call.
void SetCollisionRayHit(float fraction, uint32_t classMask) {
    s_hitFraction = fraction;
    s_hitMask = classMask;
    s_rays = 0;
}

uint32_t GetCollisionRayCount() { return s_rays; }
