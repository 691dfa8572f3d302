// Stand-in for the collision chunk readers until collision and physics are built: each reports its chunk and reads nothing.
#include "Source/collision/CollisionChunkReaders.h"

#include "base/FileChunk.h"

bool LoadClothChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool ReadCollisionMeshChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool ReadCollisionPrimitiveChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
