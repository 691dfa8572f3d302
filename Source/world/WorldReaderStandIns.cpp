// Stand-in for the world's chunk readers until the world is built: each reports its chunk and reads nothing.
#include "Source/world/WorldChunkReaders.h"

#include "base/ChunkCursor.h"
#include "base/FileChunk.h"

bool LoadTriggerRegionChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
