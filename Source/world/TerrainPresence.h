// Stand-in for the terrain height field's presence flag until the terrain is built: set while a height field is loaded.
#pragma once

bool IsTerrainPresent();
void SetTerrainPresent(bool present);
