// Writes a level's collision chunks: a "coll" chunk holds one polygon mesh
// with its box tree, a "prim" chunk the collision primitives of one model.
// The level builder's collision sources and model importers, the tests and
// the fuzz seeds all write them here.
//
//   CollisionChunkWriter::Mesh m;
//   m.name = "tst_bunker";
//   m.positions = {0,0,0, 0,0,4, 4,0,0};        // x, y, z per vertex
//   m.polygons = {{0, 1, 2}};                    // front: (p1 - p0) x (p2 - p0)
//   std::string error;
//   if (!CollisionChunkWriter::WriteMesh(writer, m, &error)) ...   // nothing written on false
//
//   CollisionChunkWriter::Primitive p;  p.name = "roof"; p.shape = CollisionChunkWriter::kShapeBox;
//   p.a = 2; p.b = 0.25f; p.c = 2;                // half extents
//   CollisionChunkWriter::WritePrimitives(writer, "tst_slab", {p});   // bodies "tst_slab0", ...
//
// "coll": NAME, INFO {u32 vertices, u32 inner nodes, u32 leaves, u32 index
// total, 6 floats bounds}, POSI (12 bytes a vertex), MASK (u8), TREE: the
// nodes in pre-order, NODE {6 box bytes} for an inner node (its first subtree
// follows, then its second), LEAF {u8 n, 6 box bytes, n u16 indices} for one
// polygon. Each box byte k is the fraction k / 255 of the parent's box
// (the root's parent is the bounds), rounded outwards. The tree splits the
// polygons at the median of their centres along the longest axis. A LEAF
// stores the first corner, then the others in reverse order: the reader's
// order is the polygon's order.
// "prim": INFO {model name, u32 count}, then per primitive NAME, XFRM (12
// floats: right, up, forward, position), PRNT (bone, may be ""), MASK (u8)
// and DATA {u32 shape code, 3 floats}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChunkWriter;

class CollisionChunkWriter {
public:
    static constexpr uint32_t kMaxVertices = 65536;   // indices are 16-bit
    static constexpr uint32_t kMaxCorners = 255;      // a leaf's count is a byte
    static constexpr size_t kMaxNameLength = 127;

    // Shape codes of DATA: a sphere (a radius), an oriented cylinder (a
    // radius, b height along its up row), a box (a, b, c half extents).
    static constexpr uint32_t kShapeSphere = 0;
    static constexpr uint32_t kShapeCylinder = 2;
    static constexpr uint32_t kShapeBox = 4;

    struct Mesh {
        std::string name;
        std::vector<float> positions;                  // three floats a vertex
        std::vector<std::vector<uint32_t>> polygons;   // convex, 3 to 255 corners
        uint8_t mask = 0;                              // body flags of its mesh bodies
    };
    struct Primitive {
        std::string name;     // the body's name
        std::string parent;   // the bone it follows, "" for none
        float xfrm[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        uint8_t mask = 0;     // body flags (0: every kind but 64)
        uint32_t shape = kShapeSphere;
        float a = 0.0f, b = 0.0f, c = 0.0f;
    };

    // False (with `error`) for a name of 0 or over 127 characters, no
    // polygon, more than 65,536 vertices, a non-finite position, a polygon of
    // fewer than 3 or more than 255 corners or a corner past the vertices.
    static bool Check(const Mesh& mesh, std::string* error);
    // One "coll" chunk; nothing is written when Check fails.
    static bool WriteMesh(ChunkWriter& writer, const Mesh& mesh, std::string* error);
    // One "prim" chunk for the model (its bodies are "<model>0", "<model>1", ...).
    static void WritePrimitives(ChunkWriter& writer, const std::string& model, const std::vector<Primitive>& primitives);

    // A box byte decoded: lo + (hi - lo) * k / 255 (the reader's rule).
    static float Dequantise(float lo, float hi, uint8_t k) {
        return lo + (hi - lo) * (static_cast<float>(k) / 255.0f);
    }
    // The bytes of [minimum, maximum] within [lo, hi], rounded outwards.
    static void Quantise(float lo, float hi, float minimum, float maximum, uint8_t* outMin, uint8_t* outMax);
};
