/*
 * Turns polygon meshes and primitive lists into chunks through a ChunkWriter. WriteMesh validates
 * the mesh, computes polygon centres and overall bounds, writes the flat data, then lets
 * TreeBuilder split the polygons recursively and emit nodes as it descends. Box bytes are relative
 * to the parent box, so Quantise and Dequantise work as a pair: each level encodes its box,
 * decodes it again and hands the decoded box down. WritePrimitives is independent of this and
 * writes its list in order without checks.
 */
#include "base/CollisionChunkWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/ChunkWriter.h"

namespace {

struct Box {
    float lo[3];
    float hi[3];
};

// A subtree is a range [begin, end) of order; splitting only reorders indices within that range,
// so the mesh itself stays untouched.
struct TreeBuilder {
    const CollisionChunkWriter::Mesh& mesh;
    ChunkWriter& w;
    std::vector<uint32_t> order;       // polygon indices, partitioned in place
    std::vector<float> centres;        // three floats a polygon

    const float* Vertex(uint32_t i) const { return &mesh.positions[3 * static_cast<size_t>(i)]; }

    Box BoundsOf(size_t begin, size_t end) const {
        // Starting inverted makes the first corner set both limits.
        Box b{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
        for (size_t n = begin; n < end; ++n)
            for (uint32_t corner : mesh.polygons[order[n]]) {
                const float* v = Vertex(corner);
                for (int a = 0; a < 3; ++a) {
                    b.lo[a] = std::min(b.lo[a], v[a]);
                    b.hi[a] = std::max(b.hi[a], v[a]);
                }
            }
        return b;
    }

    // Needs a non-empty range. The children get the decoded box, not the real one, because a
    // reader knows only the decoded box; encoding against the real one would shift every box
    // below.
    void Subtree(size_t begin, size_t end, const Box& parent) {
        const Box real = BoundsOf(begin, end);
        uint8_t q[6];
        Box mine;
        for (int a = 0; a < 3; ++a) {
            CollisionChunkWriter::Quantise(parent.lo[a], parent.hi[a], real.lo[a], real.hi[a], &q[a], &q[a + 3]);
            mine.lo[a] = CollisionChunkWriter::Dequantise(parent.lo[a], parent.hi[a], q[a]);
            mine.hi[a] = CollisionChunkWriter::Dequantise(parent.lo[a], parent.hi[a], q[a + 3]);
        }
        if (end - begin == 1) {
            const std::vector<uint32_t>& poly = mesh.polygons[order[begin]];
            w.Begin("LEAF").U8(static_cast<uint8_t>(poly.size())).Bytes(q, 6);
            // The reader keeps the first corner and reverses the rest.
            w.U16(static_cast<uint16_t>(poly[0]));
            // Corners 0, 1, 2, 3 are stored as 0, 3, 2, 1. Stopping at 1 also keeps the unsigned i
            // from wrapping.
            for (size_t i = poly.size() - 1; i >= 1; --i) w.U16(static_cast<uint16_t>(poly[i]));
            w.End();
            return;
        }
        // The node is closed before its subtrees are written, so they follow it as siblings inside
        // TREE and their nesting is implied by order alone.
        w.Begin("NODE").Bytes(q, 6).End();
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (real.hi[a] - real.lo[a] > real.hi[axis] - real.lo[axis]) axis = a;
        // At least two polygons remain here, so neither half is empty and the recursion ends; 5
        // polygons split into 2 and 3.
        const size_t mid = begin + (end - begin) / 2;
        std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(begin),
                         order.begin() + static_cast<std::ptrdiff_t>(mid),
                         order.begin() + static_cast<std::ptrdiff_t>(end), [&](uint32_t x, uint32_t y) {
                             const float cx = centres[3 * x + axis], cy = centres[3 * y + axis];
                             // Equal centres fall back to the polygon index, which keeps the
                             // ordering strict and the split well defined for coinciding polygons.
                             return cx < cy || (cx == cy && x < y);
                         });
        Subtree(begin, mid, mine);
        Subtree(mid, end, mine);
    }
};

bool Fail(std::string* error, const char* text) {
    if (error != nullptr) *error = text;
    return false;
}

}  // namespace

void CollisionChunkWriter::Quantise(float lo, float hi, float minimum, float maximum, uint8_t* outMin,
                                    uint8_t* outMax) {
    const float extent = hi - lo;
    // A flat parent axis would divide by zero. With no extent, any byte decodes to lo, so the full
    // range serves; the negated test also catches NaN.
    if (!(extent > 0.0f)) {
        *outMin = 0;
        *outMax = 255;
        return;
    }
    // Within 0 to 10, the range 2.5 to 5 gives 63.75 and 127.5, stored as 63 and 128.
    float kMin = std::floor((minimum - lo) / extent * 255.0f);
    float kMax = std::ceil((maximum - lo) / extent * 255.0f);
    int a = static_cast<int>(std::clamp(kMin, 0.0f, 255.0f));
    // Float rounding can still leave a decoded limit inside the range, so the loops below step
    // each byte outwards until it covers the limit or reaches 0 or 255.
    int b = static_cast<int>(std::clamp(kMax, 0.0f, 255.0f));
    while (a > 0 && Dequantise(lo, hi, static_cast<uint8_t>(a)) > minimum) --a;
    while (b < 255 && Dequantise(lo, hi, static_cast<uint8_t>(b)) < maximum) ++b;
    *outMin = static_cast<uint8_t>(a);
    *outMax = static_cast<uint8_t>(b);
}

bool CollisionChunkWriter::Check(const Mesh& mesh, std::string* error) {
    if (mesh.name.empty() || mesh.name.size() > kMaxNameLength) return Fail(error, "a mesh name has 1 to 127 characters");
    if (mesh.positions.size() % 3 != 0) return Fail(error, "positions come in threes");
    const size_t vertices = mesh.positions.size() / 3;
    if (vertices > kMaxVertices) return Fail(error, "more than 65536 vertices");
    for (float f : mesh.positions)
        if (!std::isfinite(f)) return Fail(error, "a position is not finite");
    // WriteMesh relies on this: the inner node count is leaves - 1, and Subtree cannot take an
    // empty range.
    if (mesh.polygons.empty()) return Fail(error, "no polygon");
    for (const std::vector<uint32_t>& poly : mesh.polygons) {
        if (poly.size() < 3 || poly.size() > kMaxCorners) return Fail(error, "a polygon has 3 to 255 corners");
        for (uint32_t i : poly)
            if (i >= vertices) return Fail(error, "a polygon corner names a vertex that does not exist");
    }
    return true;
}

bool CollisionChunkWriter::WriteMesh(ChunkWriter& writer, const Mesh& mesh, std::string* error) {
    // Checking before the first write leaves the writer unchanged on failure.
    if (!Check(mesh, error)) return false;
    const uint32_t vertices = static_cast<uint32_t>(mesh.positions.size() / 3);
    const uint32_t leaves = static_cast<uint32_t>(mesh.polygons.size());
    uint64_t indices = 0;
    for (const std::vector<uint32_t>& poly : mesh.polygons) indices += poly.size();

    TreeBuilder tree{mesh, writer, {}, {}};
    tree.order.resize(leaves);
    tree.centres.resize(3 * static_cast<size_t>(leaves));
    for (uint32_t p = 0; p < leaves; ++p) {
        tree.order[p] = p;
        const std::vector<uint32_t>& poly = mesh.polygons[p];
        for (int a = 0; a < 3; ++a) {
            double sum = 0.0;
            for (uint32_t corner : poly) sum += tree.Vertex(corner)[a];
            tree.centres[3 * p + a] = static_cast<float>(sum / static_cast<double>(poly.size()));
        }
    }
    // Covers vertices that no polygon uses as well, so the root's own box can be smaller than
    // these bounds.
    Box bounds{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (uint32_t v = 0; v < vertices; ++v)
        for (int a = 0; a < 3; ++a) {
            bounds.lo[a] = std::min(bounds.lo[a], tree.Vertex(v)[a]);
            bounds.hi[a] = std::max(bounds.hi[a], tree.Vertex(v)[a]);
        }

    writer.Begin("coll");
    writer.StringChunk("NAME", mesh.name.c_str());
    // Each inner node has exactly two subtrees, so n leaves need n - 1 inner nodes.
    writer.Begin("INFO").U32(vertices).U32(leaves - 1).U32(leaves).U32(static_cast<uint32_t>(indices));
    for (float f : bounds.lo) writer.Float(f);
    for (float f : bounds.hi) writer.Float(f);
    writer.End();
    writer.Begin("POSI");
    for (float f : mesh.positions) writer.Float(f);
    writer.End();
    writer.Begin("MASK").U8(mesh.mask).End();
    writer.Begin("TREE");
    tree.Subtree(0, leaves, bounds);
    writer.End();
    writer.End();
    return true;
}

void CollisionChunkWriter::WritePrimitives(ChunkWriter& writer, const std::string& model,
                                           const std::vector<Primitive>& primitives) {
    writer.Begin("prim");
    // The count follows the name's terminator without padding: for the model "ab" it starts at
    // payload byte 3.
    writer.Begin("INFO").String(model.c_str()).U32(static_cast<uint32_t>(primitives.size())).End();
    for (const Primitive& p : primitives) {
        writer.StringChunk("NAME", p.name.c_str());
        writer.Begin("XFRM");
        for (float f : p.xfrm) writer.Float(f);
        writer.End();
        writer.StringChunk("PRNT", p.parent.c_str());
        writer.Begin("MASK").U8(p.mask).End();
        writer.Begin("DATA").U32(p.shape).Float(p.a).Float(p.b).Float(p.c).End();
    }
    writer.End();
}
