// Stand-in for the foley chunk reader until foley is built: it reports its chunk and reads nothing.
#include "Source/gamesound/GameSoundChunkReaders.h"

#include "base/FileChunk.h"

bool LoadFoleyChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
