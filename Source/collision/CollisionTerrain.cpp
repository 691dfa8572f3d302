// Stand-in for the terrain height field's presence flag until the terrain is built.
#include "Source/collision/CollisionTerrain.h"

namespace {
bool s_present = false;
}

bool IsTerrainPresent() { return s_present; }
void SetTerrainPresent(bool present) { s_present = present; }
