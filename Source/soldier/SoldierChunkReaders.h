// Level-chunk reader of the soldiers: soldier animation sets.
//
//   LoadSoldierAnimationChunk(chunk);   // a "sanm" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "sanm".
bool LoadSoldierAnimationChunk(FileChunk& chunk);
