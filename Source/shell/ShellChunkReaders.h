// Level-chunk readers of the interface shell: movie definitions (the "font"
// reader is the interface's, InterfaceChunkReaders.h).
//
//   ReadMovieDefinitions(chunk);   // a "mcfg" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

#include "Graphics/interface/InterfaceChunkReaders.h"

class FileChunk;

// "mcfg".
bool ReadMovieDefinitions(FileChunk& chunk);
