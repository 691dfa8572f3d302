// Stand-in for the script chunk reader until the Lua state is built: it reports its chunk and reads nothing.
#include "Source/script/ScriptChunkReaders.h"

#include "base/FileChunk.h"
#include "Source/core/LevelChunkStandIn.h"

bool ReadScriptChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
