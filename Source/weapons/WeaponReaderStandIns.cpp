// Stand-in for the melee weapon class's combo loading until the melee class is built: it hands the chunk to
// the soldiers' combo reader.
#include "Source/soldier/SoldierChunkReaders.h"
#include "Source/weapons/WeaponChunkReaders.h"

bool LoadComboChunk(FileChunk& chunk) { return ReadComboChunk(chunk); }
