// Whether the level has a terrain height field (a "tern" INFO was read).
// The collision manager reads it to choose its number of far-object phases.
#pragma once

bool IsTerrainPresent();
