// Stand-in for the HUD objective list until the HUD is built: a plain list of up to 64 objectives that scripts or tests fill.
#include "Source/hud/ObjectiveList.h"

namespace {
constexpr int kCapacity = 64;
Objective s_objectives[kCapacity];
int s_count = 0;
}  // namespace

int ObjectiveList::Count() { return s_count; }
const Objective* ObjectiveList::Get(int index) { return (index >= 0 && index < s_count) ? &s_objectives[index] : nullptr; }
void ObjectiveList::Add(const Objective& objective) {
    if (s_count < kCapacity) s_objectives[s_count++] = objective;
}
void ObjectiveList::Clear() { s_count = 0; }
