// Stand-in for the effect chunk reader until effects are built: it reports its chunk and reads nothing.
#include "Source/effects/EffectChunkReaders.h"

#include "base/FileChunk.h"

bool ReadEffectChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
