// Level-chunk readers of the object model: entity classes and game models.
//
//   LoadEntityClassChunk(chunk);   // an "entc" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "entc".
bool LoadEntityClassChunk(FileChunk& chunk);
// "gmod".
bool LoadGameModelChunk(FileChunk& chunk);
