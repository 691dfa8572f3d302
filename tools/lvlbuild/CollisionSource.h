// Collision sources of the level builder: the collision mesh and the
// collision primitives of one model, written by the one collision writer
// (base/CollisionChunkWriter.h) as a "coll" chunk when there are polygons
// and a "prim" chunk when there are primitives. The model's name is the
// manifest's (collision "collision/tst_bunker.col" [name]; the file's stem
// by default): the mesh is found by it, the primitives are "<name>0", ...
//
//   # The bunker's walls, door gap and roof.
//   mask    0                       // body flags of the mesh and of the prim lines below it
//   vertex  0 0 0                   // x y z; vertices are numbered from 0 in file order
//   poly    0 1 2                   // a convex polygon (3 to 255 corners); its front is
//                                   //   (p1 - p0) x (p2 - p0): counter-clockwise seen from it
//   box     -4 0 -4  4 0.5 4        // x0 y0 z0 x1 y1 z1: eight vertices and six outward faces
//   prim    slab box 2 0.25 2  0 3 0 [yaw [pitch roll]] [bone NAME]
//                                   // name, shape (sphere r 0 0 | cylinder r h 0 | box x y z
//                                   // half extents), a b c, position, angles (degrees)
#pragma once

#include <string>

#include "base/CollisionChunkWriter.h"

class BuildLog;
class ChunkWriter;

class CollisionSource {
public:
    explicit CollisionSource(std::string name) { mesh_.name = std::move(name); }

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    // False (with a message) when the mesh cannot be written.
    bool Write(ChunkWriter& writer, const std::string& file, BuildLog& log) const;

    const CollisionChunkWriter::Mesh& Mesh() const { return mesh_; }
    const std::vector<CollisionChunkWriter::Primitive>& Primitives() const { return primitives_; }

private:
    CollisionChunkWriter::Mesh mesh_;
    std::vector<CollisionChunkWriter::Primitive> primitives_;
};
