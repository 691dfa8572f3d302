// Stand-in for the object-model chunk readers until entity classes and game models are built: each reports its chunk and reads nothing.
#include "Source/objects/ObjectChunkReaders.h"

#include "base/FileChunk.h"
#include "Source/core/LevelChunkStandIn.h"

bool LoadEntityClassChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool LoadGameModelChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
