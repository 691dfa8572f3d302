// Stand-in for the renderer's chunk readers until the renderer is built: each reports its chunk and reads nothing.
#include "Graphics/PC/RenderChunkReaders.h"

#include "base/FileChunk.h"

bool LoadShaderDefinitions(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool LoadTexture(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool LoadModel(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool LoadSkeleton(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
