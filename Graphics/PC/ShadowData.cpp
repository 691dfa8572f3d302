/*
 * Reads a closed polygon mesh from a chunk and, for a light vector, sorts its faces into lit and
 * unlit and finds the edge loops between them. Read fills the arrays, and Validate checks the
 * links before DeriveFaces follows them without tests of its own. After a successful Read, the
 * order for each light is Skin (skinned meshes), TraceSilhouette, then BuildCaps: the planes
 * decide the lit bytes, and the lit bytes decide the caps. The mark byte of a half-edge is scratch
 * that DeriveFaces and TraceSilhouette share.
 */
#include "Graphics/PC/ShadowData.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/pcSoftwareSkinnedShaderSegment.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"

// INFO has to precede the other three children because its counts size and check them; other tags
// are skipped. A fault ends the loop through its condition, and arrays filled by then stay filled.
bool ShadowData::Read(FileChunk& data, const char** why) {
    DebugPrint("Model has shadow data\n");
    const char* fault = nullptr;
    uint32_t vertexCount = 0, halfEdgeCount = 0;
    bool info = false, positions = false, edges = false;
    FileChunk c;
    bool malformed = false;
    while (fault == nullptr && data.NextChild(c, malformed)) {
        switch (c.Tag()) {
            case ChunkTag("INFO"):
                vertexCount = c.ReadU32();
                // Only the low 16 bits are used, four to a half-edge: 48 gives 12. The largest
                // result, 16383, fits the 16-bit links.
                halfEdgeCount = (c.ReadU32() & 0xFFFFu) / 4;
                if (c.Overrun()) fault = "INFO is short";
                else if (vertexCount == 0 || vertexCount > 0xFFFFu) fault = "INFO counts no vertices or more than 65535";
                else if (halfEdgeCount < 3) fault = "INFO counts fewer than three half-edges";
                info = true;
                break;
            case ChunkTag("SHDV"):
                if (!info || static_cast<uint64_t>(vertexCount) * 12 > c.Remaining()) {
                    fault = "SHDV comes before INFO or holds fewer vertices than INFO counts";
                    break;
                }
                vertices_.resize(vertexCount);
                for (Vector3& v : vertices_) {
                    v.x = c.ReadFloat(), v.y = c.ReadFloat(), v.z = c.ReadFloat();
                    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) fault = "SHDV is not finite";
                }
                positions = true;
                break;
            case ChunkTag("SHDI"):
                if (!info || static_cast<uint64_t>(halfEdgeCount) * 8 > c.Remaining()) {
                    fault = "SHDI comes before INFO or holds fewer half-edges than INFO counts";
                    break;
                }
                halfEdges_.resize(halfEdgeCount);
                for (HalfEdge& e : halfEdges_) {
                    e.start = c.ReadU16(), e.next = c.ReadU16(), e.twin = c.ReadU16();
                    // A record is 8 bytes; the last two are read only to reach the next record.
                    c.ReadU16();
                }
                edges = true;
                break;
            case ChunkTag("SKIN"): {
                const uint32_t count = c.ReadU32(), h = c.ReadU32();
                if (c.Overrun() || !info || count != vertexCount) fault = "SKIN does not count INFO's vertices";
                else if (h < 1 || h > 4) fault = "SKIN has fewer than 1 or more than 4 bones per vertex";
                else if (static_cast<uint64_t>(count) * (2 * h - 1) > c.Remaining()) fault = "SKIN runs past its chunk";
                if (fault != nullptr) break;
                // With 4 bones a record is 3 weight bytes and 4 index bytes, so 100 vertices take
                // 700 bytes.
                skin_.resize(static_cast<size_t>(count) * (2 * h - 1));
                c.ReadBytes(skin_.data(), static_cast<uint32_t>(skin_.size()));
                bonesPerVertex_ = h;
                break;
            }
            default: break;
        }
    }
    if (fault == nullptr && malformed) fault = "a child chunk runs past it";
    if (fault == nullptr && (!positions || !edges)) fault = "it lacks SHDV or SHDI";
    if (fault == nullptr) Validate(&fault);
    if (fault != nullptr) {
        *why = fault;
        return false;
    }
    DeriveFaces();
    return true;
}

bool ShadowData::Validate(const char** why) {
    const size_t n = halfEdges_.size();
    std::vector<uint8_t> entered(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const HalfEdge& e = halfEdges_[i];
        if (e.start >= vertices_.size()) return *why = "a half-edge starts at a vertex past the mesh", false;
        if (e.next >= n || e.twin >= n) return *why = "a next or twin half-edge lies past the mesh", false;
        // The range test above has to come first, since twin is used as a subscript here.
        if (e.twin == i || halfEdges_[e.twin].twin != i) return *why = "a twin is not mutual: the mesh is not closed", false;
        if (entered[e.next]++ != 0) return *why = "two half-edges share a next: a face cycle does not close", false;
    }
    // next is a permutation now, so every cycle closes; faces need three edges.
    for (size_t i = 0; i < n; ++i) {
        size_t length = 1;
        for (size_t k = halfEdges_[i].next; k != i && length <= n; k = halfEdges_[k].next) ++length;
        if (length > n) return *why = "a face cycle does not close", false;
        // DeriveFaces adds length - 2 in unsigned arithmetic, so a one-edge face would wrap the
        // triangle count.
        if (length < 3) return *why = "a face has fewer than three edges", false;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        D3DXVec3Minimize(&lo, &lo, &v);
        D3DXVec3Maximize(&hi, &hi, &v);
    }
    const Vector3 extent = hi - lo;
    const float size = D3DXVec3LengthSq(&extent);
    // The negated comparison also refuses NaN, and the second test refuses an extent so small that
    // its reciprocal overflows. A 2 x 2 x 1 box has a squared diagonal of 9 and passes with a
    // scale of 1/9.
    if (!(size > 0.0f) || !std::isfinite(1.0f / size)) return *why = "the mesh has no extent", false;
    planeScale_ = 1.0f / size;
    return true;
}

// Skips the weights of each record: with 3 bones the indices are bytes 2 to 4 of 5. A palette of
// the result plus one entries covers them all.
int ShadowData::MaxPaletteIndex() const {
    int top = -1;
    const uint32_t h = bonesPerVertex_;
    if (h == 0) return top;
    for (size_t v = 0; v + (2 * h - 1) <= skin_.size(); v += 2 * h - 1)
        for (uint32_t k = 0; k < h; ++k) top = std::max(top, static_cast<int>(skin_[v + h - 1 + k]));
    return top;
}

// Walks each next cycle once, using mark as the visited flag, so a face is represented by its
// lowest-numbered half-edge. The marks are left at 1; TraceSilhouette clears them itself.
void ShadowData::DeriveFaces() {
    for (HalfEdge& e : halfEdges_) e.mark = 0;
    faceFirst_.clear();
    triangles_ = 0;
    for (size_t i = 0; i < halfEdges_.size(); ++i) {
        if (halfEdges_[i].mark != 0) continue;
        uint32_t length = 0;
        for (size_t k = i; halfEdges_[k].mark == 0; k = halfEdges_[k].next) {
            halfEdges_[k].mark = 1;
            ++length;
        }
        faceFirst_.push_back(static_cast<uint16_t>(i));
        // A face of n edges fans into n - 2 triangles, a quad into 2.
        triangles_ += length - 2;
    }
    planes_.resize(faceFirst_.size());
    for (size_t f = 0; f < faceFirst_.size(); ++f) {
        Vector3 longest(0, 0, 0), lastU(0, 0, 0);
        // Starting below zero lets even a zero-length candidate be taken.
        float best = -1.0f;
        const uint16_t first = faceFirst_[f];
        uint16_t k = first;
        do {
            const HalfEdge& a = halfEdges_[k];
            const HalfEdge& b = halfEdges_[a.next];
            const Vector3& t = vertices_[a.start];
            const Vector3& u = vertices_[b.start];
            const Vector3& v = vertices_[halfEdges_[b.next].start];
            const Vector3 candidate = Cross(v - u, t - u);
            const float length = D3DXVec3LengthSq(&candidate);
            // The corner with the longest cross product gives the normal, so a corner whose edges
            // lie in one line doesn't spoil the plane.
            if (length > best) best = length, longest = candidate;
            lastU = u;
            k = a.next;
        } while (k != first);
        planes_[f].normal = longest * planeScale_;
        planes_[f].d = -Dot(planes_[f].normal, lastU);
    }
    // Gives GetPositions valid data before the first Skin, and Skin the size it tests for.
    if (IsSkinned()) skinned_ = vertices_;
    // A starting guess, not a limit: 12 half-edges give 4 entries, and Append grows it.
    silhouetteCapacity_ = ((static_cast<uint32_t>(halfEdges_.size()) + 3) >> 2) + 1;
    silhouette_.clear();
    silhouette_.reserve(silhouetteCapacity_);
}

// Starts from the unskinned vertices each time, so repeated calls don't accumulate.
void ShadowData::Skin(const Matrix4* palette, int maxBones) {
    if (!IsSkinned() || palette == nullptr || skinned_.size() != vertices_.size()) return;
    const uint32_t h = bonesPerVertex_;
    // At least one bone and at most h: with h = 4, a maxBones of 2 gives 2 and 0 gives 1. The
    // record stride still follows h.
    const uint32_t used = std::min<uint32_t>(h, static_cast<uint32_t>(std::max(maxBones, 1)));
    const uint32_t record = 2 * h - 1;
    for (size_t v = 0; v < vertices_.size(); ++v) {
        const uint8_t* r = &skin_[v * record];
        const Matrix4* m = BlendBoneMatrices(used, r, r + h - 1, palette);
        skinned_[v] = Transform(vertices_[v], *m);
    }
    for (size_t f = 0; f < faceFirst_.size(); ++f) {
        const HalfEdge& a = halfEdges_[faceFirst_[f]];
        const HalfEdge& b = halfEdges_[a.next];
        const Vector3& t = skinned_[a.start];
        const Vector3& u = skinned_[b.start];
        const Vector3& v = skinned_[halfEdges_[b.next].start];
        // Taken from the face's first corner only and left unscaled; the lit test reads just the
        // sign.
        planes_[f].normal = Cross(v - u, t - u);
        planes_[f].d = -Dot(planes_[f].normal, u);
    }
}

void ShadowData::Append(uint16_t vertex, bool newLoop) {
    if (silhouette_.size() >= silhouetteCapacity_) {
        // The capacity starts at 1 or more, so doubling does grow it. From 4, the fifth entry
        // makes it 8 and prints 32 bytes.
        silhouetteCapacity_ *= 2;
        DebugPrint("ShadowData: reallocating silhouette to %d bytes\n", static_cast<int>(silhouetteCapacity_ * 4));
        silhouette_.reserve(silhouetteCapacity_);
    }
    silhouette_.push_back({vertex, static_cast<uint8_t>(newLoop ? 1 : 0)});
}

void ShadowData::TraceSilhouette(const Vector3& light, const Matrix4& M) {
    // Dotting with M's rows applies the transpose, which undoes the rotation when M is rigid.
    const Vector3 l(Dot(M.Row(0), light), Dot(M.Row(1), light), Dot(M.Row(2), light));
    for (size_t f = 0; f < faceFirst_.size(); ++f) {
        // A face is lit when its normal opposes the light vector. The byte is copied to all its
        // half-edges, so comparing twins compares neighbouring faces.
        const uint8_t lit = Dot(planes_[f].normal, l) < 0.0f ? 1 : 0;
        uint16_t k = faceFirst_[f];
        do {
            halfEdges_[k].lit = lit;
            halfEdges_[k].mark = 0;
            k = halfEdges_[k].next;
        } while (k != faceFirst_[f]);
    }
    silhouette_.clear();
    const size_t n = halfEdges_.size();
    for (size_t i = 0; i < n; ++i) {
        HalfEdge& e = halfEdges_[i];
        if (e.mark != 0) continue;
        e.mark = 1;
        halfEdges_[e.twin].mark = 1;
        if (e.lit == halfEdges_[e.twin].lit) continue;
        // The walk follows the half-edge on the lit side, so loops run in the direction of the lit
        // faces.
        uint16_t s = e.lit != 0 ? static_cast<uint16_t>(i) : e.twin;
        Append(halfEdges_[s].start, true);
        // Round the end vertex of s for the next lit edge of the silhouette;
        // every walk is bounded by the half-edge count.
        for (size_t continuations = 0; continuations <= n; ++continuations) {
            bool found = false;
            uint16_t c = halfEdges_[s].next;
            // c starts at the end vertex of s, and ct.next steps to the next half-edge leaving
            // that vertex. Reaching the twin of s means a full turn without a continuation.
            for (size_t steps = 0; c != halfEdges_[s].twin && steps < n; ++steps) {
                HalfEdge& ce = halfEdges_[c];
                HalfEdge& ct = halfEdges_[ce.twin];
                if (ce.mark == 0 && ce.lit != 0 && ct.lit == 0) {
                    Append(ce.start, false);
                    ce.mark = 1;
                    ct.mark = 1;
                    s = c;
                    found = true;
                    break;
                }
                // Pairs with equal lit bytes can't be silhouette edges; marking them spares the
                // outer scan.
                if (ce.lit == ct.lit) ce.mark = ct.mark = 1;
                c = ct.next;
            }
            if (!found) break;
        }
        // Closes the loop with the end vertex of its last edge. One lit face of a tetrahedron
        // gives a, b, c, a, with newLoop set on the first entry only.
        Append(halfEdges_[halfEdges_[s].twin].start, false);
    }
}

// Uses the lit bytes of the last TraceSilhouette. The two parts grow toward each other and
// together fill the 3 * triangles_ entries exactly.
void ShadowData::BuildCaps(uint16_t* out, uint32_t* frontCount, uint32_t* backCount) const {
    uint32_t front = 0, back = 0;
    const uint32_t total = 3 * triangles_;
    for (size_t f = 0; f < faceFirst_.size(); ++f) {
        const uint16_t first = faceFirst_[f];
        const bool lit = halfEdges_[first].lit != 0;
        const uint16_t v0 = halfEdges_[first].start;
        // A quad v0 to v3 gives (v0, v1, v2) and (v0, v2, v3); the walk stops at the half-edge
        // that leads back to first.
        for (uint16_t k = halfEdges_[first].next; halfEdges_[k].next != first; k = halfEdges_[k].next) {
            const uint16_t tri[3] = {v0, halfEdges_[k].start, halfEdges_[halfEdges_[k].next].start};
            uint16_t* at;
            if (lit) {
                at = out + front;
                front += 3;
            } else {
                // back grows before the address is taken: with 12 entries the first unlit triangle
                // lands at 9 to 11, still in its own winding.
                back += 3;
                at = out + (total - back);
            }
            at[0] = tri[0], at[1] = tri[1], at[2] = tri[2];
        }
    }
    *frontCount = front;
    *backCount = back;
}
