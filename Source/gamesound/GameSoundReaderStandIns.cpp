// Stand-in for the game-sound chunk readers until game sound is built: each reports its chunk and reads nothing.
#include "Source/gamesound/GameSoundChunkReaders.h"

#include "base/FileChunk.h"

bool LoadMusicChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}

bool LoadFoleyChunk(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
