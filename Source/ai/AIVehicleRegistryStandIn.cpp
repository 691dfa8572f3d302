// Stand-in for the AI vehicle registry until the vehicle boarding offers are built: it keeps the list of
// registered objects (compared, never used) and offers no seat to anyone.
#include "Source/ai/AIVehicleRegistry.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<const GameObject*>& List() {
    static std::vector<const GameObject*> s_list;
    return s_list;
}
}  // namespace

void AIVehicleRegistry::Add(GameObject* object) {
    if (object != nullptr && !Contains(object)) List().push_back(object);
}

void AIVehicleRegistry::Remove(GameObject* object) {
    auto& list = List();
    if (auto it = std::find(list.begin(), list.end(), object); object != nullptr && it != list.end()) list.erase(it);
}

bool AIVehicleRegistry::Contains(const GameObject* object) {
    const auto& list = List();
    return std::find(list.begin(), list.end(), object) != list.end();
}

int AIVehicleRegistry::GetCount() { return static_cast<int>(List().size()); }
