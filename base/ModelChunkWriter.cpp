/*
 * Turns models and skeletons held in plain structs into nested chunks, and packs vertices and skin
 * weights into the byte forms those chunks carry. WriteModel drives WriteSegment and WriteShadow
 * for its parts, while WriteSkeleton stands alone; every Begin needs its own End, or the chunks
 * after it would land inside the one left open. The packers run earlier: PackVertices takes its
 * stride from VertexStride, and its result is put into a segment, whose writer copies the bytes
 * without looking into them. List counts come from the vectors' sizes, while plain count fields
 * are written as the caller set them.
 */
#include "base/ModelChunkWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ChunkWriter.h"

namespace {

void WriteTransform(ChunkWriter& w, const ModelChunkWriter::Transform& t) {
    for (float f : t) w.Float(f);
}

// Copies the bits with memcpy, since reading a float through an integer pointer is undefined, and
// emits the low byte first whatever the host's byte order: 1.0f is 0x3F800000 and comes out as 00
// 00 80 3F.
void PutFloat(std::vector<uint8_t>& out, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutU32(std::vector<uint8_t>& out, uint32_t u) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void WriteVertexData(ChunkWriter& w, uint32_t tag, const ModelChunkWriter::VertexData& v) {
    w.Begin(tag).U32(v.count).U32(v.stride).U32(v.layout);
    w.Bytes(v.bytes.data(), v.bytes.size());
    w.End();
}

}  // namespace

void ModelChunkWriter::WriteSkeleton(ChunkWriter& w, const Skeleton& s) {
    w.Begin("skel");
    w.Begin("INFO").String(s.name.c_str()).U32(static_cast<uint32_t>(s.bones.size()));
    w.End();
    // NAME, PRNT and XFRM are parallel lists in bone order, so entry i of each belongs to bone i.
    // A root still writes its empty parent name, or the later parents would shift by one.
    w.Begin("NAME");
    for (const Bone& b : s.bones) w.String(b.name.c_str());
    w.End();
    w.Begin("PRNT");
    for (const Bone& b : s.bones) w.String(b.parent.c_str());
    w.End();
    w.Begin("XFRM");
    for (const Bone& b : s.bones) WriteTransform(w, b.local);
    w.End();
    w.End();
}

void ModelChunkWriter::WriteSegment(ChunkWriter& w, const Segment& g) {
    w.Begin("segm");
    w.Begin("INFO").U32(g.primitiveType).U32(g.vertexCount).U32(g.primitiveCount);
    w.End();
    if (g.hasMaterial) {
        const Material& m = g.material;
        w.Begin("MTRL").U32(m.flags);
        w.Bytes(m.diffuse, 4).Bytes(m.specular, 4);
        w.U32(m.exponent).U32(m.parameterA).U32(m.parameterB).String(m.attachedName.c_str());
        w.End();
    }
    if (!g.renderType.empty()) w.StringChunk("RTYP", g.renderType.c_str());
    // The slot number is stored in each TNAM, so a skipped slot does not renumber the later ones:
    // textures in slots 0 and 2 give two chunks, marked 0 and 2.
    for (uint32_t slot = 0; slot < 4; ++slot) {
        if (g.textures[slot].empty()) continue;
        w.Begin("TNAM").U32(slot).String(g.textures[slot].c_str());
        w.End();
    }
    for (const VertexData& v : g.vertexBuffers) WriteVertexData(w, ChunkTag("VBUF"), v);
    if (!g.indices.empty()) {
        w.Begin("IBUF").U32(static_cast<uint32_t>(g.indices.size()));
        for (uint16_t i : g.indices) w.U16(i);
        w.End();
    }
    if (g.hasBox) {
        w.Begin("BBOX");
        for (float f : g.box) w.Float(f);
        w.End();
    }
    // SKIN repeats the vertex count of VDAT, so the skin bytes must be packed from the same
    // vertices and with the same bones per vertex.
    if (g.hasSoftwareSkin) {
        WriteVertexData(w, ChunkTag("VDAT"), g.softwareVertices);
        w.Begin("SKIN").U32(g.softwareVertices.count).U32(g.skinBonesPerVertex);
        w.Bytes(g.skin.data(), g.skin.size());
        w.End();
    }
    if (!g.boneMap.empty()) {
        w.Begin("BMAP").U32(static_cast<uint32_t>(g.boneMap.size()));
        w.Bytes(g.boneMap.data(), g.boneMap.size());
        w.End();
    }
    if (!g.boneName.empty()) w.StringChunk("BNAM", g.boneName.c_str());
    if (!g.name.empty()) w.StringChunk("MNAM", g.name.c_str());
    w.End();
}

void ModelChunkWriter::WriteModel(ChunkWriter& w, const Model& m) {
    w.Begin("modl");
    w.StringChunk("NAME", m.name.c_str());
    if (!m.node.empty()) w.StringChunk("NODE", m.node.c_str());
    if (m.hasTransform) {
        w.Begin("XFRM");
        WriteTransform(w, m.transform);
        w.End();
    }
    w.Begin("INFO").U32(m.paletteKind).U32(m.noProjector).U32(static_cast<uint32_t>(m.segments.size())).U32(0);
    for (float f : m.vertexBox) w.Float(f);
    for (float f : m.boundsBox) w.Float(f);
    w.U32(m.valueA).U32(m.drawCost);
    w.End();
    if (m.hasSphere) {
        w.Begin("SPHR");
        for (float f : m.sphere) w.Float(f);
        w.End();
    }
    for (const Segment& g : m.segments) WriteSegment(w, g);
    for (const ShadowPart& s : m.shadows) WriteShadow(w, s);
    w.End();
}

// Adds up element sizes, the compression bits choosing the smaller ones. 0x0222 gives 12 for the
// position, 12 for the normal and 8 for one texture set, 32 in all; two bones per vertex add a
// float weight and 4 index bytes, making 40.
uint32_t ModelChunkWriter::VertexStride(uint32_t layout) {
    uint32_t s = 0;
    const uint32_t position = layout & 3u;
    if (position != 0) s += (layout & 0x1000u) ? 8u : (position + 1) * 4u;
    const uint32_t bones = (layout >> 2) & 7u;
    if (bones > 0) s += ((bones > 1) ? ((layout & 0x2000u) ? 4u : (bones - 1) * 4u) : 0u) + 4u;
    if (layout & 0x20u) s += (layout & 0x4000u) ? 4u : 12u;
    if (layout & 0x40u) s += (layout & 0x4000u) ? 8u : 24u;
    if (layout & 0x80u) s += 4;
    if (layout & 0x100u) s += 4;
    s += ((layout >> 9) & 3u) * ((layout & 0x8000u) ? 4u : 8u);
    return s;
}

ModelChunkWriter::VertexData ModelChunkWriter::PackVertices(uint32_t layout, const std::vector<Vertex>& vertices) {
    VertexData d;
    d.layout = layout;
    d.stride = VertexStride(layout);
    // Position kind 1 and more than four bones are refused too, as Vertex has room for four.
    // Layout and stride are already set by then, so a nonzero stride does not mean that vertices
    // were packed.
    if ((layout & 0xF840u) != 0 || (layout & 3u) == 1 || ((layout >> 2) & 7u) > 4) return d;
    d.count = static_cast<uint32_t>(vertices.size());
    d.bytes.reserve(static_cast<size_t>(d.stride) * vertices.size());
    const uint32_t bones = (layout >> 2) & 7u;
    const uint32_t sets = (layout >> 9) & 3u;
    // The elements must be appended in the order and sizes that VertexStride counts, or the stride
    // no longer fits the bytes.
    for (const Vertex& v : vertices) {
        if ((layout & 3u) >= 2) {
            for (int k = 0; k < 3; ++k) PutFloat(d.bytes, v.position[k]);
            if ((layout & 3u) == 3) PutFloat(d.bytes, 1.0f);
        }
        if (bones > 0) {
            // One weight fewer than the bones is stored, so a single bone writes its index bytes
            // alone.
            for (uint32_t k = 0; k + 1 < bones; ++k) PutFloat(d.bytes, v.weights[k]);
            const uint8_t colorOrder[4] = {v.bones[2], v.bones[1], v.bones[0], v.bones[3]};
            d.bytes.insert(d.bytes.end(), colorOrder, colorOrder + 4);
        }
        if (layout & 0x20u)
            for (int k = 0; k < 3; ++k) PutFloat(d.bytes, v.normal[k]);
        // Vertex holds one colour and one uv pair, so both colour elements get the same value and
        // each texture set repeats the same coordinates.
        if (layout & 0x80u) PutU32(d.bytes, v.color);
        if (layout & 0x100u) PutU32(d.bytes, v.color);
        for (uint32_t k = 0; k < sets; ++k) {
            PutFloat(d.bytes, v.uv[0]);
            PutFloat(d.bytes, v.uv[1]);
        }
    }
    return d;
}

std::vector<uint8_t> ModelChunkWriter::PackSkin(uint32_t h, const std::vector<Vertex>& vertices) {
    std::vector<uint8_t> out;
    // With zero bones, 2 * h - 1 would wrap to a huge reserve. h may be at most 4, the length of
    // the weight and bone arrays.
    if (h == 0) return out;
    out.reserve(vertices.size() * (2 * h - 1));
    for (const Vertex& v : vertices) {
        int sum = 0;
        for (uint32_t k = 0; k + 1 < h; ++k) {
            int b = static_cast<int>(std::lround(std::clamp(v.weights[k], 0.0f, 1.0f) * 255.0f));
            // Rounding can push the total past 255, so each byte is held to what is left: for h =
            // 3, weights 0.5 and 0.5 both round to 128 and are stored as 128 and 127.
            b = std::min(b, 255 - sum);
            sum += b;
            out.push_back(static_cast<uint8_t>(b));
        }
        for (uint32_t k = 0; k < h; ++k) out.push_back(v.bones[k]);
    }
    return out;
}
