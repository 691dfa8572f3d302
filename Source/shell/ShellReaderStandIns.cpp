// Stand-in for the shell chunk readers until the interface shell is built: each reports its chunk and reads nothing.
#include "Source/shell/ShellChunkReaders.h"

#include "base/FileChunk.h"

bool ReadMovieDefinitions(FileChunk& chunk) {
    ReportChunkNotRead(chunk.Tag(), chunk.Size());
    return false;
}
