// Stand-in for the cloth chunk reader until cloth is built: it reports its chunk and reads nothing.
#include "Source/collision/CollisionChunkReaders.h"

#include "base/FileChunk.h"

bool LoadClothChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
