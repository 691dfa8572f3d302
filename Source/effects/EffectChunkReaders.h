// Level-chunk reader of the effects.
//
//   ReadEffectChunk(chunk);   // a "fx__" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "fx__".
bool ReadEffectChunk(FileChunk& chunk);
