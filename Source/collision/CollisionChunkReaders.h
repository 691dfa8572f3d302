// Level-chunk readers of collision and physics: cloth, collision meshes, primitives.
//
//   ReadCollisionPrimitiveChunk(chunk);   // a "prim" chunk
//
// Each reader is given the opened chunk and yields whether it read it.
#pragma once

class FileChunk;

// "CLTH".
bool LoadClothChunk(FileChunk& chunk);
// "coll".
bool ReadCollisionMeshChunk(FileChunk& chunk);
// "prim".
bool ReadCollisionPrimitiveChunk(FileChunk& chunk);
