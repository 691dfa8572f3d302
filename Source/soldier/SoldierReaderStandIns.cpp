// Stand-in for the soldier chunk reader until soldiers are built: it reports its chunk and reads nothing.
#include "Source/soldier/SoldierChunkReaders.h"

#include "base/FileChunk.h"

bool LoadSoldierAnimationChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
