// The interface's level-file chunk readers.
//
//   ReadFontChunk(chunk);   // a "font" chunk: one font into the font table
#pragma once

class FileChunk;

// A font of a new name is entered; a second font of a name already held is
// deleted and the first stays. False when nothing was entered.
bool ReadFontChunk(FileChunk& chunk);
