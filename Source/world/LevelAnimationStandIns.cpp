// Stand-in for the animation hierarchy reader until it is built: it reports its chunk and reads nothing.
#include "Source/world/LevelAnimationReaders.h"

#include "base/FileChunk.h"

bool ReadAnimationHierarchyChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
