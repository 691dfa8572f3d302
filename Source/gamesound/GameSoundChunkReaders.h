// Level-chunk readers of the game sound: music and foley.
//
//   LoadMusicChunk(chunk);   // a "mus_" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "mus_".
bool LoadMusicChunk(FileChunk& chunk);
// "ffx_".
bool LoadFoleyChunk(FileChunk& chunk);
