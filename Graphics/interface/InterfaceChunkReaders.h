// The interface's level-file chunk readers.
//
//   ReadFontChunk(chunk);          // a "font" chunk: one font into the font table
//   ReadMovieDefinitions(chunk);   // a "mcfg" chunk: movie definitions and subtitle sets
//   FreeMovieDefinitions();
#pragma once

class FileChunk;

// A font of a new name is entered; a second font of a name already held is
// deleted and the first stays. False when nothing was entered.
bool ReadFontChunk(FileChunk& chunk);

// The DATA + body pairs of a "mcfg" chunk into the global lists of movie
// definitions and subtitle sets; with firstOnly it stops after the first
// record read. Records with a float that is not finite are skipped. False
// when nothing was read.
bool ReadMovieDefinitions(FileChunk& chunk, bool firstOnly = false);
void FreeMovieDefinitions();
