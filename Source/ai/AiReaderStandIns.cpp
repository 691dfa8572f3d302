// Stand-in for the AI chunk readers until the AI is built: each reports its chunk and reads nothing.
#include "Source/ai/AiChunkReaders.h"

#include "base/FileChunk.h"

bool LoadConnectivityGraph(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool AddConnectivityData(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
