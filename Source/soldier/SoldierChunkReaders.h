// Level-chunk reader of the soldiers: soldier animation parameters.
//
//   ReadSoldierAnimationParams(chunk);   // a "sanm" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "sanm" (SoldierAnimationParams.h).
bool ReadSoldierAnimationParams(FileChunk& chunk);
