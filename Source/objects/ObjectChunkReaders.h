// Level-chunk readers of the object model: entity classes, game models and cloth shapes.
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
// "CLTH" (ClothData.h): a shape with bad counts or indices is dropped with one warning.
bool ReadClothChunk(FileChunk& chunk);
