// The terrain height field's presence flag: set while a height field is loaded.
#pragma once

bool IsTerrainPresent();
void SetTerrainPresent(bool present);
