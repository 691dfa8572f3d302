// Stand-in for the AI's vehicle registry until the AI builds it: the registered vehicles are kept and found near
// a point (no bot chooses one yet), seat offers are counted but reach no bot, and a pick-up request is not kept.
#include "Source/ai/AIVehicleRegistry.h"

#include <algorithm>
#include <vector>

#include "Source/objects/GameObject.h"
#include "base/MemHeap.h"
#include "platform/win32/PlatformAllocScope.h"

namespace {

std::vector<GameObject*>& Vehicles() {
    static std::vector<GameObject*> s_vehicles;
    return s_vehicles;
}
int32_t s_offers = 0;

// Vehicles in a level heap that goes leave the registry with it.
void OnLevelDiscard(const void* begin, const void* end) {
    auto& v = Vehicles();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const GameObject* o) { return LiesInSpan(o, begin, end); }),
            v.end());
}

}  // namespace

void AIVehicleRegistry::Add(GameObject* vehicle) {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&OnLevelDiscard);
    (void)s_hooked;
    if (vehicle == nullptr || Contains(vehicle)) return;
    PlatformAllocScope scope;   // the list outlives the level whose vehicles it holds
    Vehicles().push_back(vehicle);
}

void AIVehicleRegistry::Remove(GameObject* vehicle) {
    auto& v = Vehicles();
    v.erase(std::remove(v.begin(), v.end(), vehicle), v.end());
}

bool AIVehicleRegistry::Contains(const GameObject* vehicle) {
    const auto& v = Vehicles();
    return std::find(v.begin(), v.end(), vehicle) != v.end();
}

int32_t AIVehicleRegistry::GetCount() { return static_cast<int32_t>(Vehicles().size()); }

void AIOfferVehicleSeats(GameObject* vehicle, Controllable* occupant) {
    if (vehicle != nullptr && occupant != nullptr) ++s_offers;
}

int32_t GetAIVehicleSeatOfferCount() { return s_offers; }

int32_t AIVehicleRegistry::FindNear(const Vector3& point, float radius, GameObject** out, int32_t max) {
    int32_t n = 0;
    for (GameObject* v : Vehicles()) {
        if (n >= max || out == nullptr) break;
        const Vector3 d = v->GetPosition() - point;
        if (Dot(d, d) <= radius * radius) out[n++] = v;
    }
    return n;
}

void AIPickupRequest::Update(Character*, CommandPost*) {}
