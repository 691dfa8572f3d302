// The "shdw" half of ModelChunkWriter: building a shadow part from a mesh and writing it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "base/ChunkWriter.h"
#include "base/ModelChunkWriter.h"

namespace {

// Welded vertex numbers are stored in 16 bits by the half-edges.
constexpr size_t kMaxShadowVertices = 0xFFFF;
// This comes to 16383 half-edges, or 5461 triangles; four times 16383 is 65532, which still fits.
constexpr size_t kMaxHalfEdges = 0xFFFF / 4;   // INFO keeps four times the count in 16 bits
constexpr size_t kMaxProcessorBones = 128;

struct Point {
    float x, y, z;
};

// Takes a vertex number, not a float index, and does no range check; BuildShadow tests triangle
// indices before they get here.
Point At(const std::vector<float>& p, size_t i) { return {p[3 * i], p[3 * i + 1], p[3 * i + 2]}; }
Point Sub(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point Cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Point a, Point b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

std::string Where(Point p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
    return text;
}

// The GPU form of an unskinned part: every face with its own three vertices
// (position and face normal) and two triangles per edge joining the copies on
// either side, degenerate until the vertex program pushes the unlit side away.
void BuildGpuForm(const std::vector<float>& positions, const std::vector<std::array<uint16_t, 3>>& halfEdges,
                  ModelChunkWriter::ShadowPart& out) {
    // Relies on half-edges 3f to 3f + 2 being the corners of face f in winding order, as
    // BuildShadow lays them out.
    std::vector<ModelChunkWriter::Vertex> vertices;
    const size_t faces = halfEdges.size() / 3;
    vertices.reserve(halfEdges.size());
    for (size_t f = 0; f < faces; ++f) {
        const Point a = At(positions, halfEdges[3 * f][0]), b = At(positions, halfEdges[3 * f + 1][0]),
                    c = At(positions, halfEdges[3 * f + 2][0]);
        Point n = Cross(Sub(b, a), Sub(c, a));
        const double len = std::sqrt(Dot(n, n));
        // Three distinct positions on one line survive the welding filter and have a zero cross
        // product; such a face keeps a zero normal instead of dividing by zero.
        if (len > 0) n = {float(n.x / len), float(n.y / len), float(n.z / len)};
        for (Point p : {a, b, c}) {
            ModelChunkWriter::Vertex v;
            v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
            v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
            vertices.push_back(v);
        }
    }
    // Half-edge i is vertex copy i (the copy of its start vertex in its face).
    std::vector<uint16_t> indices;
    // The faces themselves come first, as a plain run of indices. Copies are numbered like
    // half-edges, so the limit on those keeps each index within 16 bits.
    for (size_t i = 0; i < halfEdges.size(); ++i) indices.push_back(static_cast<uint16_t>(i));
    for (size_t i = 0; i < halfEdges.size(); ++i) {
        const size_t j = halfEdges[i][2];
        // Both half-edges of a pair name each other, so the quad is made only from the
        // lower-numbered one.
        if (j < i) continue;
        // The half-edge after i starts at b, so its number is also the copy of b in this face; the
        // one after j gives the copy of a in the other face in the same way.
        const uint16_t a = static_cast<uint16_t>(i), b = halfEdges[i][1];   // a -> b in this face
        const uint16_t b2 = static_cast<uint16_t>(j), a2 = halfEdges[j][1];  // b -> a in the other
        // The quad runs b to a along this face and a2 to b2 along the other, against each face's
        // own direction, so the volume stays consistently wound.
        indices.insert(indices.end(), {b, a, a2, b, a2, b2});
    }
    out.hasGpu = true;
    out.skinKind = 0;
    out.volumeLayout = ModelChunkWriter::kLayoutPosition | ModelChunkWriter::kLayoutNormal;
    out.primitiveType = ModelChunkWriter::kTriangleList;
    out.gpuVertices = ModelChunkWriter::PackVertices(out.volumeLayout, vertices);
    // Counts faces plus two triangles per edge: a tetrahedron has 4 faces and 6 edges, giving 4 +
    // 12 = 16.
    out.primitiveCount = static_cast<uint32_t>(indices.size() / 3);
    out.gpuIndices = std::move(indices);
}

}  // namespace

bool ModelChunkWriter::BuildShadow(const ShadowMesh& mesh, ShadowPart& out, std::string& error) {
    // Starts from an empty part. A failure further down returns with the part half built, so it
    // may be used only after true.
    out = ShadowPart();
    const bool skinned = !mesh.bones.empty();
    const size_t sourceVertices = mesh.positions.size() / 3;
    if (skinned && (mesh.bones.size() != sourceVertices || mesh.weights.size() != sourceVertices))
        return error = "the shadow's skin does not match its vertices", false;

    // Weld by position.
    std::map<std::tuple<float, float, float>, uint32_t> welded;
    // weldOf maps a source vertex to its welded number, and firstSource maps back to the first
    // source vertex at that position. Sources at P, Q, P give weldOf 0, 1, 0 and firstSource 0, 1.
    std::vector<uint32_t> weldOf(sourceVertices);
    std::vector<uint32_t> firstSource;
    for (size_t v = 0; v < sourceVertices; ++v) {
        const Point p = At(mesh.positions, v);
        // Positions match only when their floats compare equal, so vertices split for normals or
        // texture seams merge while nearly equal ones stay apart. The map's size before the
        // insertion is the next free number.
        const auto [it, added] = welded.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<uint32_t>(welded.size()));
        if (added) firstSource.push_back(static_cast<uint32_t>(v));
        weldOf[v] = it->second;
    }
    if (welded.size() > kMaxShadowVertices)
        return error = "the shadow mesh has more than 65535 vertices after welding", false;
    for (uint32_t s : firstSource) {
        const Point p = At(mesh.positions, s);
        out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
    }

    // Triangles over welded vertices (those that weld to a line or point are dropped).
    std::vector<std::array<uint32_t, 3>> triangles;
    // One or two indices left over at the end are ignored.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        std::array<uint32_t, 3> w{};
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = mesh.triangles[t + static_cast<size_t>(k)];
            if (v >= sourceVertices) return error = "a shadow triangle names a vertex past the mesh", false;
            w[static_cast<size_t>(k)] = weldOf[v];
        }
        // Dropping a collapsed triangle opens no gap: its remaining edges are a to c and c to a,
        // so the neighbours on either side pair with each other instead.
        if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) continue;
        triangles.push_back(w);
    }
    if (triangles.empty()) return error = "the shadow mesh has no triangles", false;
    if (triangles.size() * 3 > kMaxHalfEdges)
        return error = "the shadow mesh has more than " + std::to_string(kMaxHalfEdges / 3) + " triangles", false;

    // Face normals point outwards: the enclosed volume counts positive.
    double volume = 0;
    // Sums six times the signed volume of the tetrahedra from the origin to each face; only the
    // sign matters. The face (1,0,0), (0,1,0), (0,0,1) gives 1, and with two corners swapped -1.
    // One sign decides for the whole mesh, so separate pieces are flipped together.
    for (const auto& t : triangles)
        volume += Dot(At(out.positions, t[0]), Cross(At(out.positions, t[1]), At(out.positions, t[2])));
    // Must happen before the half-edges are built, since their start and next fields follow the
    // corner order.
    if (volume < 0)
        for (auto& t : triangles) std::swap(t[1], t[2]);

    // Half-edges, each paired with a reverse edge not yet taken.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint16_t>> open;
    // Entry 3t + k starts at corner k of triangle t, and next wraps within the triangle: for
    // triangle 2, entries 6, 7, 8 have next 7, 8, 6. The twin is a placeholder until the pairing
    // below.
    out.halfEdges.resize(triangles.size() * 3);
    for (size_t t = 0; t < triangles.size(); ++t)
        for (size_t k = 0; k < 3; ++k) {
            const size_t i = 3 * t + k;
            out.halfEdges[i] = {static_cast<uint16_t>(triangles[t][k]), static_cast<uint16_t>(3 * t + (k + 1) % 3), 0};
        }
    for (size_t i = 0; i < out.halfEdges.size(); ++i) {
        const uint32_t a = out.halfEdges[i][0], b = out.halfEdges[out.halfEdges[i][1]][0];
        // Holds, by direction, the half-edges still waiting for a twin. The list per edge lets an
        // edge shared by four faces be paired off in twos, the latest waiting one first.
        auto reverse = open.find({b, a});
        if (reverse != open.end() && !reverse->second.empty()) {
            const uint16_t j = reverse->second.back();
            reverse->second.pop_back();
            out.halfEdges[i][2] = j;
            out.halfEdges[j][2] = static_cast<uint16_t>(i);
        } else {
            open[{a, b}].push_back(static_cast<uint16_t>(i));
        }
    }
    // Anything still waiting has no twin. Neighbours wound in opposite senses fail here too, as
    // both run along the shared edge in the same direction.
    for (const auto& [edge, left] : open)
        if (!left.empty())
            return error = "the shadow mesh is open: the edge " + Where(At(out.positions, edge.first)) + " to " +
                           Where(At(out.positions, edge.second)) + " has no face on its other side",
                   false;

    if (!skinned) {
        BuildGpuForm(out.positions, out.halfEdges, out);
        return true;
    }

    // Skin: palette entries for the bones in order of first use.
    std::vector<Vertex> skin(firstSource.size());
    uint32_t h = 1;
    for (size_t w = 0; w < firstSource.size(); ++w) {
        const auto& bones = mesh.bones[firstSource[w]];
        const auto& weights = mesh.weights[firstSource[w]];
        uint32_t used = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Written as a negated test so that NaN is skipped along with zero and negative
            // weights.
            if (!(weights[k] > 0)) continue;
            auto at = std::find(out.boneMap.begin(), out.boneMap.end(), bones[k]);
            if (at == out.boneMap.end()) {
                if (out.boneMap.size() == kMaxProcessorBones)
                    return error = "the shadow mesh is skinned to more than 128 bones", false;
                out.boneMap.push_back(bones[k]);
                at = out.boneMap.end() - 1;
            }
            // Weights in use move to the front: with weights 0, 0.75, 0, 0.25, slots 1 and 3 land
            // in 0 and 1. The index refers to boneMap, not to the skeleton, and stays below 128.
            skin[w].bones[used] = static_cast<uint8_t>(at - out.boneMap.begin());
            skin[w].weights[used] = weights[k];
            ++used;
        }
        if (used == 0) return error = "a skinned shadow vertex has no bone weight", false;
        // PackSkin writes h indices for each vertex, so unused slots repeat a bone the vertex does
        // use, at weight 0.
        for (uint32_t k = used; k < 4; ++k) skin[w].bones[k] = skin[w].bones[0], skin[w].weights[k] = 0;
        h = std::max(h, used);
    }
    out.bonesPerVertex = h;
    // Packed after the loop because all vertices share one width, the largest number of bones any
    // of them uses; h = 2 makes 3 bytes per vertex.
    out.skin = PackSkin(h, skin);
    return true;
}

void ModelChunkWriter::WriteShadow(ChunkWriter& w, const ShadowPart& s) {
    w.Begin("shdw");
    if (!s.halfEdges.empty()) {
        w.Begin("CSHD");
        w.Begin("DATA");
        const uint32_t vertices = static_cast<uint32_t>(s.positions.size() / 3);
        // The second number counts the 16-bit values in SHDI, four for each half-edge, the last of
        // them 0.
        w.Begin("INFO").U32(vertices).U32(static_cast<uint32_t>(s.halfEdges.size() * 4));
        w.End();
        w.Begin("SHDV");
        for (float f : s.positions) w.Float(f);
        w.End();
        w.Begin("SHDI");
        for (const auto& e : s.halfEdges) w.U16(e[0]).U16(e[1]).U16(e[2]).U16(0);
        w.End();
        if (s.bonesPerVertex != 0) {
            w.Begin("SKIN").U32(vertices).U32(s.bonesPerVertex);
            w.Bytes(s.skin.data(), s.skin.size());
            w.End();
        }
        w.End();
        // Belongs to CSHD itself, beside DATA, and is separate from the INFO inside DATA.
        w.Begin("INFO").U32(s.boneSpace ? 1 : 0);
        w.End();
        w.End();
    }
    if (s.hasGpu) {
        w.Begin("GSHD");
        w.Begin("INFO").U32(s.skinKind).U32(s.volumeLayout).U32(s.primitiveType).U32(s.gpuVertices.count);
        w.U32(s.primitiveCount);
        w.End();
        // Has the same fields in the same order as a segment's VBUF, and must keep step with them.
        w.Begin("VBUF").U32(s.gpuVertices.count).U32(s.gpuVertices.stride).U32(s.gpuVertices.layout);
        w.Bytes(s.gpuVertices.bytes.data(), s.gpuVertices.bytes.size());
        w.End();
        w.Begin("IBUF").U32(static_cast<uint32_t>(s.gpuIndices.size()));
        for (uint16_t i : s.gpuIndices) w.U16(i);
        w.End();
        w.End();
    }
    // Bone map and bone name sit directly in shdw, outside both forms.
    if (!s.boneMap.empty()) {
        w.Begin("BMAP").U32(static_cast<uint32_t>(s.boneMap.size()));
        w.Bytes(s.boneMap.data(), s.boneMap.size());
        w.End();
    }
    if (!s.boneName.empty()) w.StringChunk("BNAM", s.boneName.c_str());
    w.End();
}
