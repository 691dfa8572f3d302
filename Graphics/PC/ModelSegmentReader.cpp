// ReadSegment: the "segm" reader of the model reader (RedSegment.h).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/PC/RedSegment.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/pcShaderSegment.h"
#include "Graphics/PC/pcSoftwareSkinnedShaderSegment.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kNormalShaderHash = 0xE68B9C52u;   // HashName("Normal")
constexpr uint32_t kDoubleSidedModel = 0x33B99965u;   // the one model whose translucent segments get 0xC000
constexpr uint32_t kMaxVertices = 0x10000;             // 16-bit indices
constexpr uint32_t kNameBytes = 256;

// One accepted vertex variant: in a static buffer (VBUF) or owned bytes (VDAT).
struct Vertices {
    // Zero also means that no variant has been accepted yet; the readers and Finish test it that
    // way.
    uint32_t count = 0;
    uint32_t stride = 0;
    uint32_t layout = 0;
    pcRedVertexBuffer* buffer = nullptr;   // one reference
    UINT first = 0;
    std::vector<uint8_t> bytes;             // VDAT
    bool processor = false;                 // VDAT: skinned on the processor
};

struct Material {
    uint32_t flags = 0;
    uint32_t diffuse = 0xFFFFFFFFu;   // ARGB words
    uint32_t specular = 0xFF000000u;
    uint32_t exponent = 10;
    ShaderMaterialParams params;
};

// Gathers the child chunks of one segment into fields, then lets Finish check them against each
// other and build the segment. The readers leave most cross-checks to Finish, because the chunks
// they depend on may come later.
struct Reader {
    const SegmentReadContext& ctx;
    FileChunk& chunk;
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP;
    uint32_t infoVertices = 0;
    uint32_t primitives = 0;
    Material material;
    uint32_t renderType = 0;
    uint32_t textures[4] = {};
    Vertices vertices;
    std::vector<uint16_t> indices;
    bool haveIndices = false;
    uint32_t skinBones = 0;                 // h, kept in any case
    std::vector<uint8_t> skin;
    bool skinRead = false;
    // Starts as the model's vertex box and is replaced by a good BBOX.
    float box[6];
    std::vector<uint8_t> boneMap;
    uint32_t attachmentBone = 0;
    uint32_t name = 0;

    Reader(const SegmentReadContext& c, FileChunk& k) : ctx(c), chunk(k) { std::memcpy(box, c.vertexBox, sizeof box); }
    // Runs on every return from Finish, so the early exits there do not release the vertex buffer
    // themselves.
    ~Reader() {
        if (vertices.buffer != nullptr) vertices.buffer->Release();
    }

    void Warn(const char* what) const {
        SK_LOG(LOG_WARNING, "%s: model \"%s\" segment %u: %s", ctx.file, ctx.modelText, ctx.index, what);
    }

    // The file holds red, green, blue, alpha; the result is an ARGB word. Bytes 10 20 30 FF (hex)
    // become 0xFF102030. The four reads are separate declarators, so they run in the written
    // order.
    static uint32_t Colour(FileChunk& c) {
        const uint32_t r = c.ReadU8(), g = c.ReadU8(), b = c.ReadU8(), a = c.ReadU8();
        return a << 24 | r << 16 | g << 8 | b;
    }

    void ReadMaterial(FileChunk& c) {
        material.flags = c.ReadU32();
        // Applies only when bit 4 is set: for this model flags of 0x5 become 0xC005, while 0x1
        // stays as it is.
        if (ctx.modelName == kDoubleSidedModel && (material.flags & 4) != 0) material.flags |= 0xC000;
        material.diffuse = Colour(c);
        material.specular = Colour(c);
        material.exponent = c.ReadU32();
        // Both parameters take four bytes in the chunk but keep just the low one: 0x102 is stored
        // as 2.
        material.params.param0 = static_cast<uint8_t>(c.ReadU32());
        material.params.param1 = static_cast<uint8_t>(c.ReadU32());
        char text[kNameBytes];
        // The name is optional at the end of the chunk; without it the hash is 0.
        material.params.nameHash = c.Remaining() > 0 && c.ReadString(text, sizeof text) != nullptr ? HashName(text) : 0;
    }

    // The header of a VBUF or VDAT and whether its bytes can be taken; `why` names a refusal.
    bool VertexHeader(FileChunk& c, uint32_t& count, uint32_t& stride, uint32_t& layout, const char*& why) {
        count = c.ReadU32();
        stride = c.ReadU32();
        layout = c.ReadU32();
        why = nullptr;
        // The overrun test comes first, since the three values mean nothing after a short read.
        // The byte size is multiplied in 64 bits: 65,536 vertices with a stride of 65,536 would
        // wrap to 0 in 32 bits and pass. The stride may be larger than the layout needs, but not
        // smaller.
        if (c.Overrun()) why = "ends before its header";
        else if (count == 0 || count > kMaxVertices) why = "holds no vertices or more than 65,536";
        else if (stride == 0 || stride % 4 != 0 || stride < VertexStride(layout & 0xF7FF))
            why = "has a stride that does not hold its layout";
        else if (static_cast<uint64_t>(count) * stride > c.Remaining()) why = "runs past its chunk";
        return why == nullptr;
    }

    // A segment can carry several VBUF variants, and this takes those the hardware can draw. An
    // uncompressed one is taken only while no vertices are held; a compressed one replaces
    // whatever came before. With shader programs, plain then compressed ends with the compressed
    // one; without them the plain one stays.
    void ReadVertexBuffer(FileChunk& c) {
        uint32_t count, stride, layout;
        const char* why;
        if (!VertexHeader(c, count, stride, layout, why)) {
            Warn((std::string("a VBUF ") + why + ", skipped").c_str());
            return;
        }
        const GpuFeatures& gpu = GetGpuFeatures();
        // Any of the top four layout bits marks a variant as compressed, which needs
        // shaderPrograms to be 1.
        const bool compressed = (layout & 0xF000) != 0;
        if ((layout & 0x1C) != 0 && gpu.word4 == 0) return;
        if ((layout & 0x40) != 0 && gpu.pixelShaderLevel == 0) return;
        if (compressed && gpu.shaderPrograms != 1) return;
        if (!compressed && vertices.count != 0) return;
        pcRedVertexBuffer* buffer = AcquireVertexBuffer(count, stride, true, GetSharedVertexBuffersEnabled());
        if (buffer == nullptr) return;
        UINT first = 0;
        void* out = buffer->Lock(count, &first);
        // The new buffer is filled before the old variant is dropped, so a failure up to here
        // leaves the earlier vertices in place.
        if (out == nullptr) {
            buffer->Release();
            Warn("a VBUF finds no room in the vertex buffers, skipped");
            return;
        }
        c.ReadBytes(out, count * stride);
        buffer->Unlock();
        // A later variant replaces the first: its range is given back.
        if (vertices.buffer != nullptr) vertices.buffer->Release();
        // The reset also clears the bytes and the processor flag of an earlier VDAT, so Finish no
        // longer considers processor skinning.
        vertices = Vertices{};
        vertices.count = count;
        vertices.stride = stride;
        vertices.layout = layout;
        vertices.buffer = buffer;
        vertices.first = first;
    }

    void ReadVertexData(FileChunk& c) {
        uint32_t count, stride, layout;
        const char* why;
        if (!VertexHeader(c, count, stride, layout, why)) {
            Warn((std::string("a VDAT ") + why + ", skipped").c_str());
            return;
        }
        // Unlike a compressed VBUF, a VDAT never replaces vertices already held, so the order of
        // the chunks decides between them.
        if (vertices.count != 0) return;
        if ((layout & 0xF000) != 0 && GetGpuFeatures().shaderPrograms != 1) return;
        vertices.count = count;
        vertices.stride = stride;
        vertices.layout = layout;
        // The vertices stay in memory because Finish decides their use: source data for processor
        // skinning, or a copy into a vertex buffer.
        vertices.bytes.resize(static_cast<size_t>(count) * stride);
        c.ReadBytes(vertices.bytes.data(), count * stride);
        vertices.processor = true;
    }

    void ReadSkin(FileChunk& c) {
        const uint32_t count = c.ReadU32();
        skinBones = c.ReadU32();
        // SKIN has to follow its VDAT. Before it, or beside a VBUF, the bone count is stored and
        // the rest of the chunk is ignored.
        if (!vertices.processor) return;
        if (skinBones == 0 || skinBones > 4) {
            Warn("SKIN gives 0 or more than 4 bones a vertex: no processor skinning");
            return;
        }
        if (count != vertices.count) {
            Warn("SKIN and VDAT count different vertices: no processor skinning");
            return;
        }
        // A vertex record is h - 1 bytes followed by h palette indices. With 4 bones that is 7
        // bytes, so 100 vertices take 700.
        const uint64_t bytes = static_cast<uint64_t>(count) * (2 * skinBones - 1);
        if (bytes > c.Remaining()) {
            Warn("SKIN runs past its chunk: no processor skinning");
            return;
        }
        skin.resize(bytes);
        c.ReadBytes(skin.data(), static_cast<uint32_t>(bytes));
        skinRead = true;
    }

    void ReadIndices(FileChunk& c) {
        const uint32_t count = c.ReadU32();
        // The index values are not compared with the vertex count here; Finish does that once the
        // final vertices are known.
        if (c.Overrun() || count == 0 || static_cast<uint64_t>(count) * 2 > c.Remaining()) {
            Warn("an IBUF runs past its chunk or holds no index, skipped");
            return;
        }
        indices.resize(count);
        for (uint16_t& i : indices) i = c.ReadU16();
        haveIndices = true;
    }

    void ReadBox(FileChunk& c) {
        // Read into a local first, so a short or non-finite box leaves the current one whole.
        float b[6];
        for (float& v : b) v = c.ReadFloat();
        for (float v : b)
            if (!std::isfinite(v) || c.Overrun()) return Warn("BBOX is short or not finite, the model's box is kept");
        std::memcpy(box, b, sizeof box);
    }

    void ReadBoneMap(FileChunk& c) {
        const uint32_t n = c.ReadU32();
        if (c.Overrun() || n > 255 || n > c.Remaining()) {
            Warn("BMAP holds more than 255 entries or runs past its chunk, skipped");
            return;
        }
        // An empty BMAP is accepted and clears the map, which rules out processor skinning.
        boneMap.resize(n);
        if (n > 0) c.ReadBytes(boneMap.data(), n);
    }

    // Routes a child chunk to its reader by tag; unknown tags are ignored. A repeated INFO, MTRL
    // or name chunk overwrites the earlier one.
    void Child(FileChunk& c) {
        char text[kNameBytes];
        switch (c.Tag()) {
            case ChunkTag("INFO"):
                type = static_cast<D3DPRIMITIVETYPE>(c.ReadU32());
                infoVertices = c.ReadU32();
                primitives = c.ReadU32();
                break;
            case ChunkTag("MTRL"): ReadMaterial(c); break;
            case ChunkTag("RTYP"): renderType = c.ReadString(text, sizeof text) != nullptr ? HashName(text) : 0; break;
            case ChunkTag("TNAM"): {
                const uint32_t slot = c.ReadU32();
                if (slot > 3) {
                    DebugPrint("ERROR: Model has out of range texture index [%d]!\n", static_cast<int>(slot));
                    break;
                }
                textures[slot] = c.ReadString(text, sizeof text) != nullptr ? HashName(text) : 0;
                break;
            }
            case ChunkTag("VBUF"): ReadVertexBuffer(c); break;
            case ChunkTag("VDAT"): ReadVertexData(c); break;
            case ChunkTag("SKIN"): ReadSkin(c); break;
            case ChunkTag("IBUF"): ReadIndices(c); break;
            case ChunkTag("BBOX"): ReadBox(c); break;
            case ChunkTag("BMAP"): ReadBoneMap(c); break;
            case ChunkTag("BNAM"):
                if (c.ReadString(text, sizeof text) != nullptr && ctx.skeleton != nullptr) {
                    // Bones are looked up by HashNameCrc, not by the HashName used for the other
                    // names here. A result of 0 or below gives bone 0.
                    const int bone = ctx.skeleton->FindBoneIndex(HashNameCrc(text));
                    attachmentBone = bone > 0 ? static_cast<uint32_t>(bone) : 0;
                }
                break;
            case ChunkTag("MNAM"): name = c.ReadString(text, sizeof text) != nullptr ? HashName(text) : 0; break;
            default: break;
        }
    }

    // Processor skinning needs a bone map that every skin index lies inside.
    bool SkinFitsBoneMap() {
        if (!skinRead) return false;
        const uint32_t h = skinBones, record = 2 * h - 1;
        // The indices start h - 1 bytes into a record: with 3 bones a record has 5 bytes and bytes
        // 2, 3 and 4 are checked. One index past the map refuses skinning for the whole segment.
        for (size_t v = 0; v < skin.size(); v += record)
            for (uint32_t k = 0; k < h; ++k)
                if (skin[v + (h - 1) + k] >= boneMap.size()) {
                    Warn("SKIN names a palette entry past its BMAP: no processor skinning");
                    return false;
                }
        return true;
    }

    // Tries the segment's own render type, then falls back to the "Normal" shader without the
    // material's colours. The result can still be null, and Finish carries on with it.
    pcRedShader* CreateShader() const {
        const uint32_t layout = vertices.layout;
        pcRedShader* shader = CreateShaderInstance(renderType, layout, textures, 4, material.flags, &material.diffuse,
                                                   &material.specular, 32.0f);
        if (shader == nullptr)
            shader = CreateShaderInstance(kNormalShaderHash, layout, textures, 4, material.flags, nullptr, nullptr, 32.0f);
        if (shader != nullptr) shader->SetMaterialParams(material.params);
        return shader;
    }

    // Reads all children first, then checks, then acquires resources. Up to the index buffer, an
    // early return therefore has nothing of its own to release.
    RedSegment* Finish() {
        bool malformed = false;
        FileChunk c;
        while (chunk.NextChild(c, malformed)) Child(c);
        if (malformed) Warn("a child chunk runs past the segment, the rest is skipped");
        if (vertices.count == 0) {
            Warn("no vertex data this hardware can draw, skipped");
            return nullptr;
        }
        const bool processor = vertices.processor && SkinFitsBoneMap() && !boneMap.empty();
        if (haveIndices)
            for (uint16_t i : indices)
                if (i >= vertices.count) {
                    Warn("IBUF holds an index past its vertices, refused");
                    // One bad index drops the whole list, and the segment goes on as unindexed,
                    // with its vertices taken in order.
                    haveIndices = false;
                    indices.clear();
                    break;
                }
        const uint32_t elements = haveIndices ? static_cast<uint32_t>(indices.size()) : vertices.count;
        // INFO may ask for fewer primitives than the data makes, not more. A triangle strip of 10
        // indices makes 8, so 8 passes and 9 is refused.
        if (PrimitiveCountFor(type, elements) < primitives || PrimitiveCountFor(type, elements) == 0) {
            Warn("INFO counts more primitives than its indices or vertices make, skipped");
            return nullptr;
        }

        pcRedIndexBuffer* indexBuffer = nullptr;
        UINT firstIndex = 0;
        if (haveIndices) {
            // The buffer may be shared with other segments; Lock reports in firstIndex where this
            // one's range begins.
            indexBuffer = AcquireIndexBuffer(static_cast<uint32_t>(indices.size()), true, GetSharedVertexBuffersEnabled());
            uint16_t* out = indexBuffer != nullptr ? indexBuffer->Lock(static_cast<uint32_t>(indices.size()), &firstIndex)
                                                   : nullptr;
            if (out == nullptr) {
                if (indexBuffer != nullptr) indexBuffer->Release();
                Warn("no room in the index buffers, skipped");
                return nullptr;
            }
            std::memcpy(out, indices.data(), indices.size() * sizeof(uint16_t));
            indexBuffer->Unlock();
        }

        // Bit 0x1000 wins over 0x2000, and the unlit flag is added independently: flags 0x3001
        // give kSegmentDepthCopy alone, 0x2000 gives kSegmentNoPrepass with kSegmentUnlit.
        uint32_t drawFlags = (material.flags & 0x1000) != 0   ? kSegmentDepthCopy
                             : (material.flags & 0x2000) != 0 ? kSegmentNoPrepass
                                                              : 0;
        if ((material.flags & 1) == 0) drawFlags |= kSegmentUnlit;
        pcRedShader* shader = CreateShader();

        uint8_t* map = nullptr;
        if (!boneMap.empty()) {
            // Without a skeleton the count is 0, so any entry triggers the warning. It is given
            // once, and the map is kept unchanged.
            const uint32_t bones = ctx.skeleton != nullptr ? ctx.skeleton->GetBoneCount() : 0;
            for (uint8_t b : boneMap)
                if (b >= bones) {
                    Warn("BMAP names a bone past the model's skeleton: the identity stands in for it");
                    break;
                }
            map = new uint8_t[boneMap.size()];
            std::memcpy(map, boneMap.data(), boneMap.size());
        }

        RedSegment* segment = nullptr;
        if (processor) {
            pcSoftwareSkinnedShaderSegment::Source s;
            // The vertex and skin bytes are copied to the heap because the reader's vectors end
            // with it. The segment receives these arrays together with the index buffer and shader
            // references, so nothing is released in this branch.
            s.vertices = new uint8_t[vertices.bytes.size()];
            std::memcpy(s.vertices, vertices.bytes.data(), vertices.bytes.size());
            s.skin = new uint8_t[skin.size()];
            std::memcpy(s.skin, skin.data(), skin.size());
            s.bonesPerVertex = skinBones;
            s.stride = vertices.stride;
            s.vertexCount = vertices.count;
            s.layoutFlags = vertices.layout;
            s.primitiveType = type;
            s.primitiveCount = primitives;
            s.firstIndex = firstIndex;
            s.indexCount = static_cast<uint32_t>(indices.size());
            std::memcpy(s.vertexBox, ctx.vertexBox, sizeof s.vertexBox);
            segment = new pcSoftwareSkinnedShaderSegment(s, indexBuffer, shader, drawFlags);
        } else {
            if (vertices.processor) {
                // VDAT without usable skin data: drawn as it stands (the bind pose).
                Warn("VDAT without a usable SKIN and BMAP is drawn unskinned");
                // Stored in the reader's field, so the destructor drops this reference on success
                // and on failure alike. The failure path below gives back just the index buffer,
                // the shader and the map.
                vertices.buffer = AcquireVertexBuffer(vertices.count, vertices.stride, true, GetSharedVertexBuffersEnabled());
                void* out = vertices.buffer != nullptr ? vertices.buffer->Lock(vertices.count, &vertices.first) : nullptr;
                if (out == nullptr) {
                    if (indexBuffer != nullptr) indexBuffer->Release();
                    if (shader != nullptr) shader->Release();
                    delete[] map;
                    Warn("no room in the vertex buffers, skipped");
                    return nullptr;
                }
                std::memcpy(out, vertices.bytes.data(), vertices.bytes.size());
                vertices.buffer->Unlock();
            }
            pcRedPrimitive* primitive =
                pcRedPrimitive::CreateOnBuffers(type, primitives, vertices.layout, vertices.count, vertices.first,
                                                vertices.buffer, firstIndex, indexBuffer);
            if (primitive != nullptr) {
                // The primitive's bounds come from the model's vertex box, three minimum floats
                // then three maximum, even when BBOX gave the segment a box of its own.
                std::memcpy(primitive->boundsMin_, ctx.vertexBox, sizeof primitive->boundsMin_);
                std::memcpy(primitive->boundsMax_, ctx.vertexBox + 3, sizeof primitive->boundsMax_);
            }
            // Drops the reader's reference once the primitive has been created on the buffer.
            if (indexBuffer != nullptr) indexBuffer->Release();
            segment = new pcShaderSegment(primitive, shader, drawFlags);
        }
        // Shared by both kinds of segment. The map is handed over here and must not be freed
        // afterwards.
        segment->SetCommon(name, attachmentBone, map, static_cast<uint32_t>(boneMap.size()), box);
        return segment;
    }
};

}  // namespace

// Returns null when the segment is skipped. The reader lives on the stack, so its vertex buffer
// reference is dropped after Finish has built the segment.
RedSegment* ReadSegment(FileChunk& chunk, const SegmentReadContext& context) {
    Reader reader(context, chunk);
    return reader.Finish();
}
