/*
 * Keeps the prop areas in one list and finds the one for a position by walking all of it. The
 * pointers it hands out end with ClearPropAreas.
 */
#include "Source/world/PropAreas.h"

#include <deque>

namespace {
std::deque<PropArea> s_areas;   // stable addresses while areas are added
}

PropArea* AddPropArea(const Vector3& centre, const SoundRef& sound, float value0, float value1) {
    PropArea& a = s_areas.emplace_back();
    a.centre = centre;
    a.sound = sound;
    a.values[0] = value0;
    a.values[1] = value1;
    return &a;
}

PropArea* FindPropArea(const Vector3& position) {
    PropArea* best = nullptr;
    for (PropArea& a : s_areas) {
        const Vector3 d = position - a.centre;
        if (D3DXVec3LengthSq(&d) >= 900.0f) continue;
        // Strictly smaller, so of two areas with equal sums the one added first wins.
        if (best == nullptr || a.values[0] + a.values[1] < best->values[0] + best->values[1]) best = &a;
    }
    return best;
}

void ClearPropAreas() { s_areas.clear(); }
