// Stand-in for the HUD objective list until the HUD is built: a plain list that scripts or tests fill.
#include "Source/hud/ObjectiveList.h"

#include <cstddef>
#include <vector>

namespace {
std::vector<Objective> s_objectives;
}

int ObjectiveList::Count() { return static_cast<int>(s_objectives.size()); }
const Objective* ObjectiveList::Get(int index) {
    return (index >= 0 && index < Count()) ? &s_objectives[static_cast<std::size_t>(index)] : nullptr;
}
void ObjectiveList::Add(const Objective& objective) { s_objectives.push_back(objective); }
void ObjectiveList::Clear() { s_objectives.clear(); }
