// Level-chunk readers of the interface shell: the movie definitions and the
// "font" reader are the interface's (InterfaceChunkReaders.h).
//
//   ReadMovieDefinitions(chunk);   // a "mcfg" chunk, read only while movies are on
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

#include "Graphics/interface/InterfaceChunkReaders.h"
