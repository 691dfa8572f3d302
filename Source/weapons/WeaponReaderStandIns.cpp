// Stand-in for the melee combo reader until melee combos are built: it reports its chunk and reads nothing.
#include "Source/weapons/WeaponChunkReaders.h"

#include "base/FileChunk.h"

bool LoadComboChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
