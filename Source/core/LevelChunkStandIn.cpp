// Stand-in support: the debug line a subsystem's stand-in chunk reader prints until the subsystem is built.
#include "Source/core/LevelChunkServices.h"

#include "base/ChunkTag.h"
#include "base/Log.h"

void ReportChunkNotRead(uint32_t tag, uint32_t size) {
    char text[5];
    SK_LOG(LOG_VERBOSE, "%s chunk of %u bytes not read (no reader yet)", ChunkTagText(tag, text), size);
}
