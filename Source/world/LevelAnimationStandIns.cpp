// Stand-in for the animation group and hierarchy readers until they are built: each reports its chunk and reads nothing.
#include "Source/world/LevelAnimationReaders.h"

#include "base/FileChunk.h"

bool ReadAnimationGroupChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool ReadAnimationHierarchyChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
