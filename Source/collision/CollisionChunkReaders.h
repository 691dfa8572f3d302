// Level-chunk readers of collision and physics: collision meshes, primitives (cloth: ObjectChunkReaders.h).
//
//   ReadCollisionPrimitiveChunk(chunk);   // a "prim" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "coll".
bool ReadCollisionMeshChunk(FileChunk& chunk);
// "prim".
bool ReadCollisionPrimitiveChunk(FileChunk& chunk);
