// Stand-in for the carrier links of riding collision objects until the seats are built: a table of 64 links.
#include "Source/collision/CollisionQueries.h"

namespace {

struct CarrierLink {
    const CollisionObject* object;
    CollisionObject* carrier;
};
constexpr int kMaxLinks = 64;
CarrierLink s_links[kMaxLinks];
int s_linkCount = 0;

}  // namespace

void SetCollisionCarrier(CollisionObject* object, CollisionObject* carrier) {
    if (object == nullptr) return;
    for (int i = 0; i < s_linkCount; ++i) {
        if (s_links[i].object != object) continue;
        if (carrier != nullptr) {
            s_links[i].carrier = carrier;
        } else {
            s_links[i] = s_links[--s_linkCount];
        }
        return;
    }
    if (carrier != nullptr && s_linkCount < kMaxLinks) s_links[s_linkCount++] = {object, carrier};
}

CollisionObject* GetCollisionCarrier(const CollisionObject* object) {
    for (int i = 0; i < s_linkCount; ++i)
        if (s_links[i].object == object) return s_links[i].carrier;
    return nullptr;
}
