/*
 * Turns one shadow chunk of a model file into a StencilShadowPart and owns the finished parts. One
 * feature word picks between two forms: a vertex and index primitive drawn with a shader, or
 * ShadowData wrapped in a ShadowVolume. Read first collects from the child chunks, which may come
 * in either order, then checks counts and indices against each other and only then makes buffers,
 * shaders and volumes. A part that ends without a volume, or whose bone map was refused, is
 * deleted instead of linked, so each listed part carries a primitive or a volume.
 */
#include "Graphics/PC/RedStencilShadow.h"

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/ShadowData.h"
#include "Graphics/PC/ShadowVolume.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcStencilShadowShader.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kNameBytes = 256;
// A GPU part has to pass both limits, so its BMAP holds at most 15 entries, while a processor part
// may have up to 128.
constexpr uint32_t kMaxGpuBones = 15;
constexpr uint32_t kMaxProcessorBones = 128;
// With this bit set in VBUF's layout word, the stride is not compared with the layout, and the
// volume kind starts from 2 instead of 1.
constexpr uint32_t kPresetLayoutBit = 0x800;

// Both forms use the same named shader and differ only in the layout passed here: the GPU form
// gives its VBUF layout word, the processor form gives 2. The caller owns the result and hands it
// back through ReleaseShaderInstance in the part's destructor.
pcRedShader* CreateStencilShader(uint32_t layout) {
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    return CreateShaderInstance(HashName("stencilshadow"), layout, nullptr, 0, 0, &white, &black, 32.0f);
}

// The children of one "GSHD", checked against each other before anything is made.
struct GpuForm {
    uint32_t skinKind = 0, layout = 0, type = 0, infoVertices = 0, primitives = 0;
    // info is set only when all five INFO words could be read. stop ends the reading of this and
    // any later GSHD in the same chunk and rules out the primitive.
    bool info = false, stop = false;
    uint32_t count = 0, stride = 0, layoutFlags = 0;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    bool haveVertices = false, haveIndices = false;
};

}  // namespace

// The part owns everything it points to except the link's neighbours, so it must be out of the
// list before it is deleted.
StencilShadowPart::~StencilShadowPart() {
    if (primitive != nullptr) primitive->Release();
    ReleaseShaderInstance(gpuShader);
    ReleaseShaderInstance(volumeShader);
    delete volume;
    delete[] boneMap;
}

RedStencilShadow::~RedStencilShadow() {
    // Unlinking comes first because the node lies inside the part; deleting it while linked would
    // leave the list pointing into freed memory.
    while (StencilShadowPart* p = parts_.FirstObject()) {
        parts_.Remove(&p->link);
        delete p;
    }
}

// Returns true only when the new part was linked. Refused data costs a warning and its volume, but
// the walk over the remaining children goes on, so the stream position stays under NextChild's
// control.
bool RedStencilShadow::Read(FileChunk& shdw, const char* file, const char* modelName) {
    auto warn = [&](const char* what) {
        SK_LOG(LOG_WARNING, "%s: model \"%s\" shadow: %s", file != nullptr ? file : "?", modelName, what);
    };
    // Decides for the whole chunk: with the word set CSHD is passed over, otherwise GSHD is. At
    // most one of data and the GPU primitive can therefore come out of a single call.
    const bool gpuForm = GetGpuFeatures().word5 != 0;
    auto* part = new StencilShadowPart;
    ShadowData* data = nullptr;
    GpuForm g;
    std::vector<uint8_t> boneMap;
    bool boneMapOk = true;

    FileChunk c;
    bool malformed = false;
    while (shdw.NextChild(c, malformed)) {
        switch (c.Tag()) {
            case ChunkTag("CSHD"): {
                if (gpuForm) break;
                FileChunk k;
                bool bad = false;
                while (c.NextChild(k, bad)) {
                    // The first DATA that reads well wins. A refused one resets data to null, so a
                    // later DATA gets another try.
                    if (k.Tag() == ChunkTag("DATA") && data == nullptr) {
                        data = new ShadowData;
                        const char* why = nullptr;
                        if (!data->Read(k, &why)) {
                            warn((std::string("DATA refused: ") + why + "; no processor volume").c_str());
                            delete data;
                            data = nullptr;
                        }
                    } else if (k.Tag() == ChunkTag("INFO")) {
                        part->boneSpace = k.ReadU32() == 1 ? 1 : 0;
                    }
                }
                if (bad) warn("a CSHD child runs past it, the rest is skipped");
                break;
            }
            case ChunkTag("GSHD"): {
                if (!gpuForm) break;
                FileChunk k;
                bool bad = false;
                while (!g.stop && c.NextChild(k, bad)) {
                    switch (k.Tag()) {
                        case ChunkTag("INFO"):
                            g.skinKind = k.ReadU32(), g.layout = k.ReadU32(), g.type = k.ReadU32();
                            g.infoVertices = k.ReadU32(), g.primitives = k.ReadU32();
                            g.info = !k.Overrun();
                            // A skinned volume must use layout 2. Any other pairing ends the GPU
                            // form without a warning, and the chunk is then logged as having no
                            // volume.
                            if (g.skinKind != 0 && g.layout != 2) g.stop = true;
                            break;
                        case ChunkTag("VBUF"): {
                            g.count = k.ReadU32(), g.stride = k.ReadU32(), g.layoutFlags = k.ReadU32();
                            // The product is taken in 64 bits: 0x10000 vertices of stride 0x10000
                            // make 0x100000000 bytes, which would wrap to 0 in 32 bits and pass
                            // the size test below.
                            const uint64_t bytes = static_cast<uint64_t>(g.count) * g.stride;
                            const bool strideFits = (g.layoutFlags & kPresetLayoutBit) != 0 ||
                                                    g.stride >= VertexStride(g.layoutFlags & 0xF7FF);
                            // The cap of 0x10000 vertices matches the 16-bit indices, which reach
                            // 0 to 65535. Checking against Remaining before the resize keeps a
                            // false count from causing a huge allocation.
                            if (k.Overrun() || g.count == 0 || g.count > 0x10000 || g.stride == 0 || !strideFits ||
                                bytes > 0xFFFFFFFFu || bytes > k.Remaining()) {
                                warn("GSHD's VBUF counts more bytes than it holds or has a stride that does not hold "
                                     "its layout");
                                g.stop = true;
                                break;
                            }
                            g.vertices.resize(static_cast<size_t>(bytes));
                            k.ReadBytes(g.vertices.data(), static_cast<uint32_t>(bytes));
                            g.haveVertices = true;
                            break;
                        }
                        case ChunkTag("IBUF"): {
                            const uint32_t m = k.ReadU32();
                            // Each index takes two bytes. The doubling is done in 64 bits, since
                            // 0x80000000 indices would otherwise wrap to 0 bytes.
                            if (k.Overrun() || m == 0 || static_cast<uint64_t>(m) * 2 > k.Remaining()) {
                                warn("GSHD's IBUF counts more indices than it holds");
                                g.stop = true;
                                break;
                            }
                            g.indices.resize(m);
                            for (uint16_t& i : g.indices) i = k.ReadU16();
                            g.haveIndices = true;
                            break;
                        }
                        default: break;
                    }
                }
                if (bad) warn("a GSHD child runs past it, the rest is skipped");
                break;
            }
            case ChunkTag("BNAM"): {
                char text[kNameBytes];
                if (c.ReadString(text, sizeof text) == nullptr) {
                    warn("BNAM is longer than 256 bytes or not terminated, skipped");
                    break;
                }
                // Without a model there is nothing to search, so bone 0 is used.
                part->attachmentBone = model_ != nullptr ? model_->FindBoneIndexByName(text) : 0;
                break;
            }
            case ChunkTag("BMAP"): {
                const uint32_t n = c.ReadU32();
                // One byte per entry, so n is compared directly with the bytes left. A refusal is
                // only noted here, because whether it matters depends on a volume that a later
                // child may still supply.
                if (c.Overrun() || n > c.Remaining() || n > kMaxProcessorBones || (gpuForm && n > kMaxGpuBones)) {
                    boneMapOk = false;
                    break;
                }
                boneMap.resize(n);
                if (n > 0) c.ReadBytes(boneMap.data(), n);
                break;
            }
            default: break;
        }
    }
    if (malformed) warn("a child chunk runs past the shadow, the rest is skipped");

    // The GPU primitive, when every count agrees.
    if (gpuForm && g.info && !g.stop && g.haveVertices && g.haveIndices) {
        const D3DPRIMITIVETYPE type = static_cast<D3DPRIMITIVETYPE>(g.type);
        bool inRange = true;
        // Indices count from the start of this VBUF, so with 24 vertices 23 is the highest
        // allowed. One bad index refuses the volume, as it would reach into vertices outside this
        // part's own.
        for (uint16_t i : g.indices) inRange = inRange && i < g.count;
        // For a triangle list, 36 indices make 12 triangles: an INFO count of 1 to 12 is accepted,
        // 13 is refused.
        const uint32_t most = PrimitiveCountFor(type, static_cast<uint32_t>(g.indices.size()));
        if (!inRange) {
            warn("GSHD's IBUF holds an index past its vertices, no GPU volume");
        } else if (g.primitives == 0 || most < g.primitives) {
            warn("GSHD's INFO counts more primitives than its indices make, no GPU volume");
        } else {
            const bool shared = GetSharedVertexBuffersEnabled();
            pcRedVertexBuffer* vb = AcquireVertexBuffer(g.count, g.stride, true, shared);
            pcRedIndexBuffer* ib = AcquireIndexBuffer(static_cast<uint32_t>(g.indices.size()), true, shared);
            // Lock reports where this part's range begins. The indices are copied unchanged, and
            // both offsets go to the primitive instead.
            UINT firstVertex = 0, firstIndex = 0;
            void* v = vb != nullptr ? vb->Lock(g.count, &firstVertex) : nullptr;
            if (v != nullptr) {
                std::memcpy(v, g.vertices.data(), g.vertices.size());
                vb->Unlock();
            }
            uint16_t* i = ib != nullptr ? ib->Lock(static_cast<uint32_t>(g.indices.size()), &firstIndex) : nullptr;
            if (i != nullptr) {
                std::memcpy(i, g.indices.data(), g.indices.size() * sizeof(uint16_t));
                ib->Unlock();
            }
            if (v != nullptr && i != nullptr)
                part->primitive = pcRedPrimitive::CreateOnBuffers(type, g.primitives, g.layoutFlags, g.count,
                                                                  firstVertex, vb, firstIndex, ib);
            else
                warn("no room in the vertex or index buffers for the GPU volume");
            // Gives back the references from the Acquire calls on success and failure alike, so
            // the primitive has to hold its own.
            if (vb != nullptr) vb->Release();
            if (ib != nullptr) ib->Release();
        }
        if (part->primitive != nullptr) {
            if (model_ != nullptr) {
                // Six floats: the minimum corner's x, y, z, then the maximum corner's.
                const float* box = model_->GetVertexBox();
                std::memcpy(part->primitive->boundsMin_, box, 3 * sizeof(float));
                std::memcpy(part->primitive->boundsMax_, box + 3, 3 * sizeof(float));
            }
            part->boneSpace = g.skinKind == 1 ? 1 : 0;
            part->gpuShader = CreateStencilShader(g.layoutFlags);
            // The layout bit decides the kind only for a skinKind other than 0, 1 and 2, which the
            // lines below map to 1, 3 and 5. So skinKind 1 gives 3 with or without the bit, while
            // skinKind 7 gives 2 with it and 1 without.
            part->volumeKind = (g.layoutFlags & kPresetLayoutBit) != 0 ? 2 : 1;
            if (g.skinKind == 0) part->volumeKind = 1;
            else if (g.skinKind == 1) part->volumeKind = 3;
            else if (g.skinKind == 2) part->volumeKind = 5;
            // The cast yields null when the instance is of another class; the kind is then kept in
            // the part alone.
            if (auto* s = dynamic_cast<pcStencilShadowShader*>(part->gpuShader)) s->SetVolumeKind(part->volumeKind);
        }
    }

    // The processor volume: its skin must stay inside the bone map.
    if (data != nullptr && data->MaxPaletteIndex() >= static_cast<int>(boneMap.size())) {
        warn("DATA refused: its SKIN names a palette entry past the BMAP; no processor volume");
        delete data;
        data = nullptr;
    }
    if (data != nullptr) {
        // From here on the data is reached through the volume, and this method no longer deletes
        // it.
        part->volume = new ShadowVolume(data);
        part->volumeShader = CreateStencilShader(2);
        part->volumeKind = 0;
        if (auto* s = dynamic_cast<pcStencilShadowShader*>(part->volumeShader)) s->SetVolumeKind(0);
    }

    // Applies only when a volume exists; otherwise the ordinary ending below reports that there is
    // none. Deleting the part also lets go of the primitive or volume and its shader.
    if (!boneMapOk && (part->primitive != nullptr || part->volume != nullptr)) {
        SK_LOG(LOG_WARNING, "%s: model \"%s\": a shadow's BMAP holds more than %u entries or runs past it, the part "
               "is dropped", file != nullptr ? file : "?", modelName, gpuForm ? kMaxGpuBones : kMaxProcessorBones);
        delete part;
        SK_LOG(LOG_INFORM, "shdw %s: no volume", modelName);
        return false;
    }
    if (!boneMap.empty()) {
        const ModelSkeleton* skeleton = model_ != nullptr ? model_->GetSkeleton() : nullptr;
        const uint32_t bones = skeleton != nullptr ? skeleton->GetBoneCount() : 0;
        // This only reports, once, and leaves the map as it was read. With 20 bones the entries 0
        // to 19 are in range; without a skeleton the count is 0 and any entry warns.
        for (uint8_t b : boneMap)
            if (b >= bones) {
                warn("BMAP names a bone past the model's skeleton: the identity stands in for it");
                break;
            }
        // The destructor frees this with delete[]. An empty map leaves the pointer null and the
        // count 0, the state in which attachmentBone applies.
        part->boneMap = new uint8_t[boneMap.size()];
        std::memcpy(part->boneMap, boneMap.data(), boneMap.size());
        part->boneMapCount = static_cast<uint32_t>(boneMap.size());
    }

    if (part->volume != nullptr) {
        SK_LOG(LOG_INFORM, "shdw %s: processor volume, %d faces", modelName,
               static_cast<int>(part->volume->Data().GetFaceCount()));
    } else if (part->primitive != nullptr) {
        SK_LOG(LOG_INFORM, "shdw %s: GPU volume, kind %d", modelName, static_cast<int>(part->volumeKind));
    } else {
        SK_LOG(LOG_INFORM, "shdw %s: no volume", modelName);
        delete part;
        return false;
    }
    // The list takes over ownership here; no path after this point may delete the part.
    parts_.InsertTail(&part->link, part);
    return true;
}
