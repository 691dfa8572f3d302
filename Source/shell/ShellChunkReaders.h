// Level-chunk readers of the interface shell: fonts and movie definitions.
//
//   ReadFontChunk(chunk);   // a "font" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "font".
bool ReadFontChunk(FileChunk& chunk);
// "mcfg".
bool ReadMovieDefinitions(FileChunk& chunk);
