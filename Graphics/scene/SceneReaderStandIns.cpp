// Stand-in for the scene's chunk readers until the scene is built: each reports its chunk and reads nothing.
#include "Graphics/scene/SceneChunkReaders.h"

#include "base/FileChunk.h"

bool ReadTerrainPatches(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
