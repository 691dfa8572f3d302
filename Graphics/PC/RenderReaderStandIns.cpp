// Stand-in for the renderer's model and skeleton readers until they are built: each reports its chunk and reads nothing.
#include "Graphics/PC/RenderChunkReaders.h"

#include "base/FileChunk.h"

bool LoadModel(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool LoadSkeleton(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
