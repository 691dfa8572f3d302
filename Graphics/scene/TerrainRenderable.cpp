// The global terrain renderable: reads the terrain chunk's "PCHS" into
// device buffers and shader instances and draws the visible patches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcTerrainShader.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneChunkReaders.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/TerrainRender.h"
#include "base/ChunkTag.h"
#include "base/ConsoleEntry.h"
#include "base/FileChunk.h"
#include "base/MemHeap.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kFarScene = 0x20000;
constexpr uint32_t kReflection = 0x200000;
constexpr uint32_t kNoShadow = 0x10;
constexpr uint32_t kFixedFunctionDraw = 0x800;
constexpr uint32_t kTerrainDraw = 0x1000000;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
// A patch has at most four layers. Without pixel shaders the first pass takes two and each further
// pass one, which makes three passes.
constexpr int kMaxPasses = 3;
constexpr uint32_t kMaxLowDetailCells = 256 * 256;

// Starts at 1, so Render draws the full patches in the far scene as well until the console
// variable is cleared.
uint8_t s_forceFullDetail = 1;

// Whoever holds one owns a reference to `buffer` and gives it back through ReleaseAs. An empty
// index list leaves `buffer` null, which MakeStrip takes as "use the common indices".
struct IndexData {
    pcRedIndexBuffer* buffer = nullptr;
    uint32_t first = 0;
    std::vector<uint16_t> indices;   // kept while reading to check them against the vertices
};

struct VertexData {
    pcRedVertexBuffer* buffer = nullptr;
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t format = 0;
};

// The arrays are indexed by pass. A null first primitive marks a patch that was refused or had no
// usable data, and Render skips it whole.
struct Patch {
    uint32_t passCount = 0;
    pcRedPrimitive* primitive[kMaxPasses] = {};
    pcRedShader* terrain[kMaxPasses] = {};
    pcRedShader* terrain2[kMaxPasses] = {};
    int16_t minHeight = 0, maxHeight = 0;   // height-field units
    uint8_t shift = 0;                       // the box reaches minHeight + 65535 / 2^shift
};

struct LowCell {
    pcRedPrimitive* primitive = nullptr;
    float boxMin[3] = {}, boxMax[3] = {};
};

// Clears the pointer as well, so a second call on the same pointer does nothing. The cleanup paths
// rely on this for slots that were never filled.
template <class T>
void ReleaseAs(T*& p) {
    if (p != nullptr) p->Release();
    p = nullptr;
}

void Warn(const FileChunk& chunk, const char* what) {
    char tag[5];
    SK_LOG(LOG_WARNING, "%s: terrain patches %s: %s", chunk.Context() != nullptr ? chunk.Context() : "(level)",
           ChunkTagText(chunk.Tag(), tag), what);
}

bool ReadIndices(FileChunk& ibuf, IndexData& out) {
    const uint32_t count = ibuf.ReadU32();
    // Dividing the remaining bytes, rather than doubling the count, cannot overflow, and it bounds
    // the resize below: 7 bytes left allow at most 3 indices.
    if (count > ibuf.Remaining() / 2) {
        Warn(ibuf, "index count exceeds the data; indices refused");
        return false;
    }
    out.indices.resize(count);
    for (uint16_t& i : out.indices) i = ibuf.ReadU16();
    if (count == 0) return true;
    out.buffer = AcquireIndexBuffer(count, true, true);
    if (out.buffer == nullptr) return false;
    UINT first = 0;
    uint16_t* p = out.buffer->Lock(count, &first);
    if (p == nullptr) {
        ReleaseAs(out.buffer);
        return false;
    }
    // The indices are kept in system memory as well as in the device buffer, because MakeStrip
    // checks them later against vertices that may not have been read yet.
    for (uint32_t i = 0; i < count; ++i) p[i] = out.indices[i];
    out.buffer->Unlock();
    out.first = first;
    return true;
}

// The header of a VBUF (count, stride, format) with its data checked.
bool ReadVertexHeader(FileChunk& vbuf, VertexData& out, uint32_t* stride) {
    out.count = vbuf.ReadU32();
    *stride = vbuf.ReadU32();
    out.format = vbuf.ReadU32();
    // The zero stride test has to come before the division by the stride. The count stops at 65536
    // because 16-bit indices cannot reach further vertices. `out.format` is filled in even when
    // the header is refused, and ReadPatch uses it to tell compressed from plain buffers.
    if (*stride == 0 || out.count == 0 || out.count > 65536 || out.count > vbuf.Remaining() / *stride ||
        (out.format & 0xFFFF0000u) != 0 || (out.format & 0xFFF) == 0 || VertexStride(out.format) != *stride) {
        Warn(vbuf, "vertex buffer whose count, stride or format does not match its data; refused");
        return false;
    }
    return true;
}

bool CopyVertices(FileChunk& vbuf, VertexData& out, uint32_t stride) {
    out.buffer = AcquireVertexBuffer(out.count, stride, true, true);
    if (out.buffer == nullptr) return false;
    UINT first = 0;
    void* p = out.buffer->Lock(out.count, &first);
    if (p == nullptr) {
        ReleaseAs(out.buffer);
        return false;
    }
    vbuf.ReadBytes(p, out.count * stride);
    out.buffer->Unlock();
    out.first = first;
    return true;
}

// A strip over the vertices with the own indices, else the common ones; null
// (with a warning) when an index passes the vertices or there are under 3.
pcRedPrimitive* MakeStrip(const FileChunk& at, const VertexData& v, const IndexData* own, const IndexData* common) {
    // Falls back to the common indices when the pass brought none of its own or their buffer could
    // not be made.
    const IndexData* idx = own != nullptr && own->buffer != nullptr ? own : common;
    if (v.buffer == nullptr || idx == nullptr || idx->buffer == nullptr || idx->indices.size() < 3) return nullptr;
    for (uint16_t i : idx->indices)
        if (i >= v.count) {
            Warn(at, "strip index past the pass's vertices; pass refused");
            return nullptr;
        }
    const auto count = static_cast<uint32_t>(idx->indices.size());
    // A strip of N indices makes N - 2 triangles, so 10 indices give 8. The size test above keeps
    // this subtraction from wrapping below zero.
    pcRedPrimitive* p = pcRedPrimitive::CreateOnBuffers(D3DPT_TRIANGLESTRIP, count - 2, v.format, v.count, v.first,
                                                        v.buffer, idx->first, idx->buffer);
    if (p != nullptr) p->indexCount_ = count;
    return p;
}

void StoreBox(pcRedPrimitive* p, const float mn[3], const float mx[3]) {
    for (int i = 0; i < 3; ++i) {
        p->boundsMin_[i] = mn[i];
        p->boundsMax_[i] = mx[i];
    }
}

pcRedShader* MakeShader(const char* type, uint32_t format, const uint32_t* layers, uint32_t count) {
    const uint32_t white = kWhite, black = kBlack;
    return CreateShaderInstance(HashName(type), format, layers, count, 0, &white, &black, 32.0f);
}

// Checks the type hash before the cast, so null and shaders of another type both come back as
// null. Callers test the result before they touch `options_`.
pcTerrainShader* AsTerrain(pcRedShader* s) {
    return s != nullptr && s->GetTypeHash() == pcTerrainShader::TypeHash() ? static_cast<pcTerrainShader*>(s) : nullptr;
}

Vector4 AxisPlane(int component, float f) {
    Vector4 p(0, 0, 0, 0);
    (&p.x)[component] = f;
    return p;
}

// Planes (u, v) of an axis code: 0 (and any code above 11) u = +x, v = +z, ...
void LayerPlanes(uint8_t axis, float f, Vector4* u, Vector4* v) {
    static constexpr int kU[12] = {0, 0, 1, 2, 1, 2, 0, 0, 1, 2, 1, 2};
    static constexpr int kV[12] = {2, 1, 2, 0, 0, 1, 2, 1, 2, 0, 0, 1};
    const int a = axis > 11 ? 0 : axis;
    *u = AxisPlane(kU[a], a >= 6 ? -f : f);
    *v = AxisPlane(kV[a], f);
}

// Holds one level's terrain. ReadPatches empties the old terrain and fills this one from the
// chunk, Render draws it each pass and applies changed video settings on the way, and Empty
// releases the primitives, shaders and common index buffers. Forget takes the place of Empty when
// the memory behind them has already been discarded. The overlay and far distance settings live
// outside that cycle: Empty leaves them as they are.
class TerrainRenderable : public Renderable {
public:
    TerrainRenderable() : Renderable(3) {}
    void Deactivate() override {}
    void Render(uint32_t passFlags) override;
    bool DrawsInReflection() const override { return true; }
    bool NeedsReflectionPass() const override { return false; }

    bool ReadPatches(FileChunk& chunk, const TerrainPatchGrid& grid);
    // The level's heaps went with everything read from its terrain: forgotten, not released.
    void Forget();
    const void* PatchData() const { return patches_.data(); }
    void SetMaps(uint32_t a, float sizeA, uint32_t b, float scaleB);
    void Empty();
    void ApplyDetailIfChanged();
    void SetDetail(bool high);
    bool Loaded() const { return !patches_.empty(); }

    // Settings.
    uint32_t overlayTexture_ = 0;
    float overlayScale_ = 1.0f, overlayValue_ = 0.5f;
    bool overlay_ = false;
    bool secondMap_ = false;
    float farDistance_ = 0.0f;
    pcRedShader* lowShader_ = nullptr;
    TerrainRenderStats stats_;

private:
    void ReadPatch(FileChunk& ptch, uint32_t k);
    void ReadLowDetail(FileChunk& lowr);
    void RenderLowDetail(uint32_t passFlags, const RedCamera& view);
    void PatchBox(uint32_t k, const Patch& p, float mn[3], float mx[3]) const;

    // Kept from the last ReadPatches. Boxes, culling cells and map scales are all derived from it.
    TerrainPatchGrid grid_;
    // Patches per side and the base-2 logarithms of that number and of the patch edge. Both are
    // powers of two, so a patch index splits into row and column by shift and mask.
    uint32_t m_ = 0, logM_ = 0, logP_ = 0;
    // Half the grid's side in world units; the patches are laid out around the world origin with
    // it.
    float e_ = 0.0f;
    std::vector<Patch> patches_;
    std::vector<LowCell> cells_;
    // Shared index lists for strips without their own, one for the patches and one for the
    // low-detail cells. Both are held until Empty.
    IndexData common_, lowCommon_;
    float lowExtent_ = 0.0f;
    uint32_t lowSamples_ = 0, lowCellsPerSide_ = 0;
    float lowSamplesPerUnit_ = 0.0f;
    float lowMinY_ = 0.0f, lowMaxY_ = 0.0f;
    bool high_ = false;
    pcRedShader* highShader_ = nullptr;
    // -1 matches no detail level in use, so the first ApplyDetailIfChanged after a load always
    // applies the settings.
    int appliedLevel_ = -1;
    uint8_t appliedFlags_ = 0;
};

TerrainRenderable& T() {
    static TerrainRenderable s_terrain;
    return s_terrain;
}

// Gives the smallest l with 2^l >= v, which is exact for the powers of two passed in: 16 gives 4
// and 1 gives 0.
uint32_t Log2(uint32_t v) {
    uint32_t l = 0;
    while ((1u << l) < v) ++l;
    return l;
}

bool PixelShaders() { return GetGpuFeatures().pixelShaderLevel != 0; }

void TerrainRenderable::Empty() {
    for (Patch& p : patches_)
        for (int i = 0; i < kMaxPasses; ++i) {
            ReleaseAs(p.primitive[i]);
            ReleaseShaderInstance(p.terrain[i]);
            ReleaseShaderInstance(p.terrain2[i]);
        }
    patches_.clear();
    patches_.shrink_to_fit();
    for (LowCell& c : cells_) ReleaseAs(c.primitive);
    cells_.clear();
    cells_.shrink_to_fit();
    for (IndexData* d : {&common_, &lowCommon_}) {
        ReleaseAs(d->buffer);
        d->indices.clear();
        d->indices.shrink_to_fit();
    }
    ReleaseShaderInstance(lowShader_);
    ReleaseShaderInstance(highShader_);
    lowShader_ = highShader_ = nullptr;
    m_ = logM_ = logP_ = 0;
    lowExtent_ = lowSamplesPerUnit_ = lowMinY_ = lowMaxY_ = 0.0f;
    lowSamples_ = lowCellsPerSide_ = 0;
    high_ = false;
    secondMap_ = false;
    appliedLevel_ = -1;
    appliedFlags_ = 0;
    // Clearing the statistics here, before a load, lets ReadPatch and ReadLowDetail simply count
    // upwards.
    stats_ = TerrainRenderStats{};
}

void TerrainRenderable::Forget() {
    // Builds new empty objects over the old ones without running their destructors, since freeing
    // or releasing would touch memory that no longer exists. Empty then finds no patches, cells or
    // index buffers to release and only resets the plain fields.
    new (&patches_) std::vector<Patch>();
    new (&cells_) std::vector<LowCell>();
    for (IndexData* d : {&common_, &lowCommon_}) new (d) IndexData();
    lowShader_ = highShader_ = nullptr;
    Empty();
}

// What the terrain read during a load lies in that load's heaps (the game's
// allocation operators); read under another heap it is released as usual.
void DropTerrainIn(const void* begin, const void* end) {
    TerrainRenderable& t = T();
    // Either the patch array or the low-detail shader lying in the discarded span is enough to
    // show that the terrain was read during that load.
    if (LiesInSpan(t.PatchData(), begin, end) || LiesInSpan(t.lowShader_, begin, end)) t.Forget();
}

void TerrainRenderable::PatchBox(uint32_t k, const Patch& p, float mn[3], float mx[3]) const {
    const float size = static_cast<float>(grid_.patchEdge) * grid_.unit;
    // The low bits of k are the column and the high bits the row. With 4 patches per side, k = 6
    // is column 2, row 1. For a grid of 64, unit 2 and patch edge 16, the patch size is 32 and e_
    // is 64, so x starts at 64 - 64 = 0 and z at 32 - 62 = -30. The z origin is one unit further
    // on than the x origin, and Render's row range uses the same offset.
    mn[0] = static_cast<float>(k & (m_ - 1)) * size - e_;
    mn[2] = static_cast<float>(k >> logM_) * size - (e_ - grid_.unit);
    mx[0] = mn[0] + size;
    mx[2] = mn[2] + size;
    mn[1] = static_cast<float>(p.minHeight) * grid_.heightScale;
    // The top is the highest value the patch's 16-bit heights can encode, not its stored maximum.
    // A minimum of -100 with shift 8 reaches -100 + 65535 / 256, about 156, before the height
    // scale.
    mx[1] = (static_cast<float>(p.minHeight) + 65535.0f / static_cast<float>(1u << p.shift)) * grid_.heightScale;
}

// Collects the patch's INFO and up to three vertex and index buffers first and builds the passes
// only after the last child, so INFO may come anywhere among them. A patch refused here keeps its
// default state, with no primitive, and is not drawn.
void TerrainRenderable::ReadPatch(FileChunk& ptch, uint32_t k) {
    Patch& patch = patches_[k];
    uint8_t layers[4] = {255, 255, 255, 255};
    uint32_t layerCount = 0;
    bool haveInfo = false;
    int16_t minH = 0, maxH = 0;
    int shift = 0;
    VertexData vertices[kMaxPasses];
    IndexData indices[kMaxPasses];
    // `taken` counts the vertex buffers of the kind this device uses, `plain` the uncompressed
    // ones. Together they tell which pass an index buffer belongs to.
    uint32_t taken = 0, plain = 0;
    const bool compressed = GetShaderSupport() != 0;
    FileChunk child;
    bool refused = false;
    while (ptch.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("INFO") && !haveInfo) {
            layerCount = child.ReadU8();
            if (layerCount == 0 || layerCount > 4) {
                Warn(ptch, "patch of 0 or over 4 layers; patch refused");
                refused = true;
                break;
            }
            for (uint32_t i = 0; i < layerCount; ++i) {
                // The shader's layer table is filled for at most 16 layers, so a higher layer
                // number falls back to layer 0.
                const uint8_t l = child.ReadU8();
                layers[i] = l < 16 ? l : 0;
            }
            minH = static_cast<int16_t>(child.ReadU16());
            maxH = static_cast<int16_t>(child.ReadU16());
            shift = static_cast<int16_t>(child.ReadU16());
            // The limit keeps the shift in PatchBox within range, and the value fits the patch's
            // 8-bit field.
            if (child.Overrun() || shift < 0 || shift > 15) {
                Warn(ptch, "patch INFO short or with a height shift outside 0-15; patch refused");
                refused = true;
                break;
            }
            haveInfo = true;
        } else if (tag == ChunkTag("VBUF")) {
            // A refused buffer still takes its pass: that pass stays empty.
            VertexData v;
            uint32_t stride = 0;
            const bool valid = ReadVertexHeader(child, v, &stride);
            const bool isCompressed = (v.format & kVertexFormatCompressedMask) != 0;
            if (!isCompressed) ++plain;
            // Passes may be stored both plain and compressed. The kind not in use is skipped, but
            // a plain buffer has already been counted in `plain`, which the index buffers below
            // depend on.
            if (isCompressed != compressed) continue;
            if (taken == static_cast<uint32_t>(kMaxPasses)) {
                Warn(child, "a fourth vertex buffer in one patch; refused");
                continue;
            }
            if (valid && CopyVertices(child, v, stride)) vertices[taken] = v;
            ++taken;
        } else if (tag == ChunkTag("IBUF")) {
            // An index buffer comes before the vertex buffers of its pass and is filed under the
            // next pass to be taken. When the two counts differ, the reader stands between the two
            // forms of one pass, and the index buffer is skipped. A second one for the same pass
            // replaces the first.
            if (taken != plain || taken >= static_cast<uint32_t>(kMaxPasses)) continue;
            IndexData& d = indices[taken];
            ReleaseAs(d.buffer);
            if (!ReadIndices(child, d)) d = IndexData{};
        }
    }
    if (refused || !haveInfo) {
        if (!refused) Warn(ptch, "patch without INFO; refused");
        for (int i = 0; i < kMaxPasses; ++i) {
            ReleaseAs(vertices[i].buffer);
            ReleaseAs(indices[i].buffer);
        }
        return;
    }
    patch.minHeight = minH;
    patch.maxHeight = maxH;
    patch.shift = static_cast<uint8_t>(shift);
    // With pixel shaders, one pass draws all layers. Without them, 4 layers make 3 passes: the
    // first draws layers 0 and 1, the second layer 2 and the third layer 3.
    patch.passCount = PixelShaders() || layerCount < 3 ? 1 : layerCount - 1;
    float mn[3], mx[3];
    PatchBox(k, patch, mn, mx);
    for (uint32_t p = 0; p < patch.passCount && p < static_cast<uint32_t>(kMaxPasses); ++p) {
        if (vertices[p].buffer == nullptr) continue;
        // The common indices are looked up now, so the COMN record has to precede any patch that
        // has no indices of its own.
        pcRedPrimitive* prim = MakeStrip(ptch, vertices[p], &indices[p], &common_);
        if (prim == nullptr) continue;
        StoreBox(prim, mn, mx);
        patch.primitive[p] = prim;
        ++stats_.passes;
        uint32_t slotLayers[4];
        uint32_t count;
        if (p == 0) {
            count = !PixelShaders() && layerCount >= 2 ? 2 : layerCount;
            for (uint32_t i = 0; i < count; ++i) slotLayers[i] = layers[i];
        } else {
            count = 1;
            slotLayers[0] = layers[p + 1];
        }
        patch.terrain2[p] = MakeShader("Terrain2", vertices[p].format, slotLayers, count);
        patch.terrain[p] = MakeShader("Terrain", vertices[p].format, slotLayers, count);
        if (pcTerrainShader* t = AsTerrain(patch.terrain[p]); t != nullptr && p >= 1)
            t->options_ = static_cast<uint8_t>((t->options_ & ~0x30) | (p == 1 ? pcTerrainShader::kExtraLayer1
                                                                                : pcTerrainShader::kExtraLayer2));
    }
    // The locals give up their references on this path as on the refusal path above. What the
    // patch keeps are the primitives and shaders, which Empty releases.
    for (int i = 0; i < kMaxPasses; ++i) {
        ReleaseAs(vertices[i].buffer);
        ReleaseAs(indices[i].buffer);
    }
    if (patch.primitive[0] != nullptr) ++stats_.patchesKept;
}

// Reads the grid's INFO, then its cells in file order, row by row. INFO has to come first: it
// sizes the cell array, and a PCHS record before it is ignored. When INFO is refused, the cell
// array stays empty and RenderLowDetail draws nothing.
void TerrainRenderable::ReadLowDetail(FileChunk& lowr) {
    FileChunk child;
    bool haveInfo = false;
    const bool anyVariant = GetShaderSupport() != 0;
    while (lowr.NextChild(child)) {
        if (child.Tag() == ChunkTag("INFO") && !haveInfo) {
            const uint32_t c = child.ReadU32();
            lowSamples_ = child.ReadU32();
            const float extent = child.ReadFloat();
            const float minY = child.ReadFloat(), maxY = child.ReadFloat();
            // Every cell needs at least an empty LPTC header in the chunk.
            if (child.Overrun() || c == 0 || c > 256 || static_cast<uint64_t>(c) * c * 8 > lowr.Size() ||
                !std::isfinite(extent) || !std::isfinite(minY) || !std::isfinite(maxY)) {
                Warn(lowr, "low-detail grid larger than its data, over 256 x 256 or with bad values; refused");
                return;
            }
            haveInfo = true;
            lowCellsPerSide_ = c;
            lowExtent_ = extent;
            lowMinY_ = minY;
            lowMaxY_ = maxY;
            lowSamplesPerUnit_ = extent > 0.0f ? static_cast<float>(c) * static_cast<float>(lowSamples_) / extent : 0.0f;
            cells_.assign(static_cast<size_t>(c) * c, LowCell{});
        } else if (child.Tag() == ChunkTag("PCHS") && haveInfo) {
            FileChunk item;
            uint32_t cell = 0;
            while (child.NextChild(item)) {
                if (item.Tag() == ChunkTag("COMN")) {
                    FileChunk ibuf;
                    while (item.NextChild(ibuf))
                        if (ibuf.Tag() == ChunkTag("IBUF") && lowCommon_.buffer == nullptr) ReadIndices(ibuf, lowCommon_);
                    continue;
                }
                if (item.Tag() != ChunkTag("LPTC")) continue;
                if (cell >= cells_.size()) break;
                // The cell is used up even if no strip can be made from it, so the cells that
                // follow keep their places in the grid.
                LowCell& out = cells_[cell++];
                IndexData own;
                VertexData v;
                FileChunk part;
                while (item.NextChild(part)) {
                    if (part.Tag() == ChunkTag("IBUF") && own.buffer == nullptr) {
                        ReadIndices(part, own);
                    } else if (part.Tag() == ChunkTag("VBUF") && v.buffer == nullptr) {
                        VertexData candidate;
                        uint32_t stride = 0;
                        // A refused or unusable vertex buffer does not end the search: the first
                        // later one that can be copied is taken.
                        if (!ReadVertexHeader(part, candidate, &stride)) continue;
                        if (!anyVariant && (candidate.format & kVertexFormatCompressedMask) != 0) continue;
                        if (CopyVertices(part, candidate, stride)) v = candidate;
                    } else if (part.Tag() == ChunkTag("INFO")) {
                        float b[6];
                        for (float& f : b) f = part.ReadFloat();
                        // The file stores the box as a minimum and maximum pair for each axis, not
                        // as two corners.
                        out.boxMin[0] = b[0], out.boxMax[0] = b[1], out.boxMin[1] = b[2], out.boxMax[1] = b[3];
                        out.boxMin[2] = b[4], out.boxMax[2] = b[5];
                    }
                }
                out.primitive = MakeStrip(item, v, &own, &lowCommon_);
                if (out.primitive != nullptr) {
                    // The primitive gets the box of the whole low-detail grid. Culling uses the
                    // cell's own box from its INFO instead.
                    const float mn[3] = {-e_, lowMinY_, -(e_ - grid_.unit)};
                    const float mx[3] = {lowExtent_ - e_, lowMaxY_, lowExtent_ - (e_ - grid_.unit)};
                    StoreBox(out.primitive, mn, mx);
                    ++stats_.lowCells;
                }
                ReleaseAs(v.buffer);
                ReleaseAs(own.buffer);
            }
        }
    }
}

// Replaces the whole terrain, even when the new grid is then refused: the old patches are gone
// before the checks run. Returns true once the grid itself is accepted; single bad patches only
// lower the statistics.
bool TerrainRenderable::ReadPatches(FileChunk& chunk, const TerrainPatchGrid& grid) {
    // A function-local static, so the discard hook is registered once, at the first load, however
    // many levels follow.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropTerrainIn);
    (void)s_hooked;
    Empty();
    grid_ = grid;
    const int n = grid.gridSize, p = grid.patchEdge;
    // The sign tests come first so that the remainder and divisions never see zero. The patch edge
    // and the patches per side must both be powers of two for the shifts and masks used later.
    // Writing `!(grid.unit > 0.0f)` refuses NaN as well as zero and negative units.
    if (p <= 0 || n <= 0 || (p & (p - 1)) != 0 || n % p != 0 || ((n / p) & (n / p - 1)) != 0 ||
        !(grid.unit > 0.0f) || !std::isfinite(grid.unit) || !std::isfinite(grid.heightScale)) {
        Warn(chunk, "patch size missing, not a power of two or not dividing the grid; no patches");
        return false;
    }
    // A grid of 256 with patch edge 16 and unit 2 gives 16 patches per side, both logarithms 4, e_
    // = 256 and 256 patches in all.
    m_ = static_cast<uint32_t>(n / p);
    logM_ = Log2(m_);
    logP_ = Log2(static_cast<uint32_t>(p));
    e_ = static_cast<float>(n) * grid.unit * 0.5f;
    // From here on Loaded() is true, even if every patch record turns out to be refused.
    patches_.assign(static_cast<size_t>(m_) * m_, Patch{});
    stats_.patchCount = m_ * m_;

    const int layerCount = grid.layerCount < 0 ? 0 : grid.layerCount > 16 ? 16 : grid.layerCount;
    for (int i = 0; i < layerCount; ++i) {
        const float scale = grid.layerScale[i];
        // The planes take the reciprocal of the layer's scale: a scale of 8 gives 0.125, so the
        // coordinate grows by 1 over 8 world units. A zero or non-finite scale counts as 1.
        const float f = scale != 0.0f && std::isfinite(scale) ? 1.0f / scale : 1.0f;
        Vector4 u, v;
        LayerPlanes(grid.layerAxis[i], f, &u, &v);
        SetTerrainShaderLayer(i, grid.layerTexture[i], u, v);
    }
    // The detail fade follows the patch's world size within limits: 16 squares of 2 units give 32,
    // while 32 squares of 2 units give 64 and are cut to 48.
    const float fade = std::clamp(static_cast<float>(p) * grid.unit, 16.0f, 48.0f);
    stats_.detailFade = fade;
    SetTerrainShaderDetail(grid.detailTexture, Vector4(1.0f / grid.unit, 0, 0, 0), Vector4(0, 0, 1.0f / grid.unit, 0),
                           fade);

    FileChunk child;
    uint32_t k = 0;
    bool warnedExtra = false;
    while (chunk.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("PTCH")) {
            if (k >= patches_.size()) {
                if (!warnedExtra) Warn(chunk, "more PTCH records than the grid has patches; the rest refused");
                warnedExtra = true;
                continue;
            }
            // A record's position in the chunk is its place in the grid. The index advances for a
            // refused patch too, otherwise all later patches would be drawn in the wrong spot.
            ReadPatch(child, k++);
        } else if (tag == ChunkTag("COMN")) {
            FileChunk ibuf;
            while (child.NextChild(ibuf))
                if (ibuf.Tag() == ChunkTag("IBUF") && common_.buffer == nullptr) ReadIndices(ibuf, common_);
        } else if (tag == ChunkTag("LOWR")) {
            if (cells_.empty()) ReadLowDetail(child);
        }
    }
    lowShader_ = MakeShader("Terrain", GetShaderSupport() == 1 ? 0x1002 : 0x2, nullptr, 0);
    if (pcTerrainShader* t = AsTerrain(lowShader_))
        t->options_ = static_cast<uint8_t>(pcTerrainShader::kLowDetailInstance | (secondMap_ ? pcTerrainShader::kFullLayers : 0));
    SK_LOG(LOG_INFORM, "terrain patches: %d of %d, %d passes, %d low-detail cells", static_cast<int>(stats_.patchesKept),
           static_cast<int>(stats_.patchCount), static_cast<int>(stats_.passes), static_cast<int>(stats_.lowCells));
    return true;
}

// Render calls this on each draw of a loaded terrain, so a changed video setting takes effect
// without a reload. The applied values have to be stored before SetDetail, which reads
// `appliedFlags_` to decide on the overlay.
void TerrainRenderable::ApplyDetailIfChanged() {
    if (!Loaded()) return;
    const VideoSettings& v = GetVideoSettings();
    const int level = static_cast<int>(v.terrainDetail);
    if (level == appliedLevel_ && v.perPixelLighting == appliedFlags_) return;
    appliedLevel_ = level;
    appliedFlags_ = v.perPixelLighting;
    SetDetail(PixelShaders() && level == 2);
}

// Hands the overlay to the shader as well, so a new overlay setting takes effect only when this
// runs next: at the first draw after a load, or when the detail or lighting setting changes.
void TerrainRenderable::SetDetail(bool high) {
    high_ = high;
    const float u = grid_.unit > 0.0f ? grid_.unit : 1.0f;
    if (overlay_ && appliedFlags_ != 0)
        SetTerrainShaderOverlay(HashName("attenuation_volume"), overlayTexture_, Vector4(overlayScale_ / u, 0, 0, 0),
                                Vector4(0, 0, overlayScale_ / u, 0), overlayValue_);
    else
        ClearTerrainShaderOverlay(HashName("attenuation_volume"), HashName("cube_normalizationmap"));
    if (!IsTerrain2Enabled()) SetTerrainShaderOption(TerrainShaderState::kHighDetail, high);
    // Made at first need and kept until Empty. Later calls only set its options again.
    if (highShader_ == nullptr) highShader_ = MakeShader("Terrain", GetShaderSupport() == 1 ? 0x5122 : 0x122, nullptr, 0);
    if (pcTerrainShader* t = AsTerrain(highShader_))
        t->options_ |= pcTerrainShader::kHighDetailInstance | pcTerrainShader::kFullLayers;
}

// The scales are derived from the current grid, and ReadPatches clears `secondMap_`, so the maps
// have to be set after the level's patches are read.
void TerrainRenderable::SetMaps(uint32_t a, float sizeA, uint32_t b, float scaleB) {
    const float u = grid_.unit > 0.0f ? grid_.unit : 1.0f;
    const float side = static_cast<float>(grid_.gridSize) * u;
    const float s = side > 0.0f && std::isfinite(sizeA) ? sizeA / side : 0.0f;
    const float t = std::isfinite(scaleB) ? scaleB / u : 0.0f;
    if (!IsTerrain2Enabled()) {
        // The offsets centre the map on the origin with a shift of half a grid unit, in opposite
        // directions for the two axes. With 256 squares of 2 units and sizeA = 1, s is 1/512 and
        // the offsets are about -0.498 and -0.502.
        SetTerrainShaderFirstMap(a, s, s, s * u / 2.0f - 0.5f, -0.5f - s * u / 2.0f);
        SetTerrainShaderSecondMap(b, t, t, 0.0f, 0.0f);
    }
    secondMap_ = b != 0;
    if (pcTerrainShader* shader = AsTerrain(lowShader_))
        shader->options_ = static_cast<uint8_t>(pcTerrainShader::kLowDetailInstance |
                                                (secondMap_ ? pcTerrainShader::kFullLayers : 0));
}

struct Plane {
    Vector3 n;
    float d;
};

// A box (centre, half extents) lies outside when its least value along the normal exceeds the distance.
bool Outside(const Plane& p, const Vector3& c, const Vector3& h) {
    const float least = D3DXVec3Dot(&p.n, &c) - (std::fabs(p.n.x) * h.x + std::fabs(p.n.y) * h.y + std::fabs(p.n.z) * h.z);
    return least > p.d;
}

// The distance from which the far pass draws the terrain: the far scene's
// start, zoomed as the near scene's is (only while zoom scales the scene),
// for the far pass proper; 0 (no limit) for every other pass, a
// reflection's included.
float FarPassNearDistance(uint32_t passFlags, const RedCamera& view) {
    if ((passFlags & kFarScene) == 0 || (passFlags & kReflection) != 0) return 0.0f;
    const float d = (IsZoomScalingScene() ? view.GetZoom() : 1.0f) * GetFarSceneStart();
    // A start that is not finite or not positive counts as no limit, so no sixth plane is added
    // and the patches are not cut at the near side.
    return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

// Converts a world coordinate to a patch row or column, which may lie outside the grid. The
// division gives the grid square, and the shift keeps negative squares negative: square -2 with
// patch edge 8 gives patch -1, not 0.
int ToCell(float world, float offset, float unit, uint32_t logP) {
    const float f = (offset + world) / unit;
    // Catches values too large to convert to int. NaN fails this comparison too and lands before
    // the grid, where Render finds nothing to draw.
    if (!(f > -1.0e9f)) return -1 << 20;
    if (!(f < 1.0e9f)) return 1 << 20;
    return static_cast<int>(std::floor(f)) >> logP;
}

// Culls the patches in two steps, first by the cell range under the camera's bounds and then by
// planes per patch, and submits what remains. The counters are cleared before the first exit, so a
// pass that draws nothing reports zeros.
void TerrainRenderable::Render(uint32_t passFlags) {
    stats_.patchesDrawn = stats_.submissions = stats_.lowCellsDrawn = 0;
    if (!Loaded()) return;
    ApplyDetailIfChanged();
    RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return;
    // The coarse grid stands in for the patches only outside the scene pass or in the far scene,
    // and only with full detail not forced and Terrain2 off.
    if ((!IsInScenePass() || (passFlags & kFarScene) != 0) && s_forceFullDetail == 0 && !IsTerrain2Enabled()) {
        RenderLowDetail(passFlags, *camera);
        return;
    }
    float nearD, farD, width, height;
    camera->GetViewVolume(&nearD, &farD, &width, &height);
    const Matrix4& w = camera->GetWorldMatrix();
    const Vector3 r = w.Row(0), y = w.Row(1), b = w.Row(2), o = w.Row(3);
    // Widens the near rectangle to the far distance: near 1, far 100 and width 2 give a half width
    // of 100. A near distance of 0 would divide by zero, hence the guard.
    const float hw = nearD > 0.0f ? width * 0.5f * farD / nearD : 0.0f;
    const float hh = nearD > 0.0f ? height * 0.5f * farD / nearD : 0.0f;
    Plane planes[6];
    planes[0].n = -b;
    planes[0].d = D3DXVec3Dot(&planes[0].n, &o) + farD;
    // Outward normals of the four side planes, which all pass through the eye. For the right one,
    // the far plane's right edge lies at o + r*hw - b*farD, and with unit axes its offset along
    // the normal is farD*hw - hw*farD = 0, so the edge falls exactly on the plane.
    const Vector3 normals[4] = {r * farD + b * hw, b * hw - r * farD, y * farD + b * hh, b * hh - y * farD};
    for (int i = 0; i < 4; ++i) {
        planes[i + 1].n = normals[i];
        planes[i + 1].d = D3DXVec3Dot(&normals[i], &o);
    }
    // The far pass shows the terrain from the far scene's start on (the near
    // scene covers what lies before it), as the low-detail grid's culling
    // camera does: a sixth plane there, facing the camera.
    int planeCount = 5;
    const float farStart = FarPassNearDistance(passFlags, *camera);
    if (farStart > 0.0f) {
        planes[5].n = b;
        planes[5].d = D3DXVec3Dot(&b, &o) - farStart;
        planeCount = 6;
    }

    const Vector3& bmin = camera->GetBoundsMin();
    const Vector3& bmax = camera->GetBoundsMax();
    const float u = grid_.unit;
    const int last = static_cast<int>(m_) - 1;
    int c0 = ToCell(bmin.x, e_, u, logP_), c1 = ToCell(bmax.x, e_, u, logP_);
    int r0 = ToCell(bmin.z, e_ - u, u, logP_), r1 = ToCell(bmax.z, e_ - u, u, logP_);
    // This test has to come before the clamping, which would turn a range wholly outside the grid
    // into its border patches.
    if (c1 < 0 || r1 < 0 || c0 > last || r0 > last) return;
    c0 = std::max(c0, 0), r0 = std::max(r0, 0), c1 = std::min(c1, last), r1 = std::min(r1, last);

    const bool shadows = AreShadowsEnabled() && (passFlags & kNoShadow) == 0;
    if (!IsTerrain2Enabled()) {
        SetTerrainShaderOption(TerrainShaderState::kShadowed, shadows);
        if (shadows) SetTerrainShaderShadow(0, GetShadowReception().addressMode);
    }
    const bool pixelShaders = PixelShaders();
    uint32_t flags = passFlags;
    if (!pixelShaders) flags |= kFixedFunctionDraw;
    // Without high detail, all patches share the world's light set. With it, each visible patch
    // selects its own lights just before it is submitted.
    if (!high_) SetCurrentLightSet(GetWorldLightSet());

    const Vector3 view = -b;
    // Walks the rows and columns in the direction the camera looks, so nearer patches tend to be
    // submitted first. The end value is one step past the last cell: columns 2 to 5 seen towards
    // -x run from 5 down to 2 and stop at 1.
    const int cStep = view.x < 0.0f ? -1 : 1, rStep = view.z < 0.0f ? -1 : 1;
    const int cFirst = cStep > 0 ? c0 : c1, cEnd = cStep > 0 ? c1 + 1 : c0 - 1;
    const int rFirst = rStep > 0 ? r0 : r1, rEnd = rStep > 0 ? r1 + 1 : r0 - 1;
    const float half = static_cast<float>(grid_.patchEdge) * u * 0.5f;
    for (int row = rFirst; row != rEnd; row += rStep) {
        // The plane that rejected the last patch is tried first on the next one, as neighbours in
        // a row are often rejected by the same plane. This affects only the cost, not which
        // patches are drawn.
        int remembered = 0;
        for (int col = cFirst; col != cEnd; col += cStep) {
            const uint32_t k = static_cast<uint32_t>(row) * m_ + static_cast<uint32_t>(col);
            Patch& p = patches_[k];
            if (p.primitive[0] == nullptr) continue;
            float mn[3], mx[3];
            PatchBox(k, p, mn, mx);
            const Vector3 centre((mn[0] + mx[0]) * 0.5f, (mn[1] + mx[1]) * 0.5f, (mn[2] + mx[2]) * 0.5f);
            const Vector3 extent(half, (mx[1] - mn[1]) * 0.5f, half);
            int rejecting = -1;
            if (Outside(planes[remembered], centre, extent)) rejecting = remembered;
            for (int i = 0; i < planeCount && rejecting < 0; ++i)
                if (i != remembered && Outside(planes[i], centre, extent)) rejecting = i;
            if (rejecting >= 0) {
                remembered = rejecting;
                continue;
            }
            // Counts patches that pass the culling, whether or not a primitive follows. Primitives
            // are counted in `submissions`.
            ++stats_.patchesDrawn;
            if (high_) {
                const float* box = p.primitive[0]->boundsMin_;
                const float b6[6] = {box[0], box[1], box[2], p.primitive[0]->boundsMax_[0], p.primitive[0]->boundsMax_[1],
                                     p.primitive[0]->boundsMax_[2]};
                SetCurrentLightSet(SelectLightsForBox(b6, 4, true, true, false));
            }
            if (pcTerrainShader* t = AsTerrain(p.terrain[0])) t->options_ |= pcTerrainShader::kFullLayers;
            if (pixelShaders) {
                const uint32_t f = flags | kTerrainDraw;
                if (IsTerrain2Enabled()) {
                    if (p.terrain2[0] != nullptr) {
                        SubmitPrimitive(p.primitive[0], p.terrain2[0], GetIdentityMatrix(), kWhite, f, nullptr, 0, nullptr);
                        ++stats_.submissions;
                    }
                    continue;
                }
                // At high detail the same primitive is submitted twice, first with the shared
                // high-detail shader and then with the patch's own layers.
                if (high_ && highShader_ != nullptr) {
                    SubmitPrimitive(p.primitive[0], highShader_, GetIdentityMatrix(), kWhite, f, nullptr, 0, nullptr);
                    ++stats_.submissions;
                }
                if (p.terrain[0] != nullptr) {
                    SubmitPrimitive(p.primitive[0], p.terrain[0], GetIdentityMatrix(), kWhite, f, nullptr, 0, nullptr);
                    ++stats_.submissions;
                }
                continue;
            }
            // On the path without pixel shaders the patch is placed by a matrix that moves it to
            // its x and z corner, where the path above passes identity. The matrix goes to the
            // pool because the draw queue is given a pointer, and if the pool has no room the
            // patch is skipped.
            Matrix4 m = Matrix4::Identity();
            m.m[3][0] = mn[0];
            m.m[3][2] = mn[2];
            const Matrix4* world = CopyMatrixToPool(m);
            if (world == nullptr) continue;
            // Only this path draws more than one pass. A pass that could not be built is left out
            // and the others are still drawn.
            for (uint32_t pass = 0; pass < p.passCount && pass < static_cast<uint32_t>(kMaxPasses); ++pass) {
                if (p.primitive[pass] == nullptr || p.terrain[pass] == nullptr) continue;
                SubmitPrimitive(p.primitive[pass], p.terrain[pass], world, kWhite, flags, nullptr, 0, nullptr);
                ++stats_.submissions;
            }
        }
    }
}

// Draws the coarse cells between the far scene's start and the far distance. Until
// SetTerrainFarDistance has given a positive distance it draws nothing.
void TerrainRenderable::RenderLowDetail(uint32_t passFlags, const RedCamera& view) {
    if (!(farDistance_ > 0.0f) || cells_.empty() || lowShader_ == nullptr) return;
    // A copy of the camera, so that the near and far distances set for culling do not change the
    // view being drawn.
    RedCamera culling(view);
    const float start = (passFlags & kReflection) != 0 ? GetFarSceneStart() : GetFarSceneStart();
    culling.SetNearFar(view.GetZoom() * start, farDistance_);
    const Matrix4& w = view.GetWorldMatrix();
    const Vector3 dir = -w.Row(2);
    const int c = static_cast<int>(lowCellsPerSide_);
    const int cStep = dir.x < 0.0f ? -1 : 1, rStep = dir.z < 0.0f ? -1 : 1;
    for (int row = rStep > 0 ? 0 : c - 1; row >= 0 && row < c; row += rStep)
        for (int col = cStep > 0 ? 0 : c - 1; col >= 0 && col < c; col += cStep) {
            LowCell& cell = cells_[static_cast<size_t>(row) * c + col];
            if (cell.primitive == nullptr) continue;
            const Vector3 centre((cell.boxMin[0] + cell.boxMax[0]) * 0.5f, (cell.boxMin[1] + cell.boxMax[1]) * 0.5f,
                                 (cell.boxMin[2] + cell.boxMax[2]) * 0.5f);
            const Vector3 half((cell.boxMax[0] - cell.boxMin[0]) * 0.5f, (cell.boxMax[1] - cell.boxMin[1]) * 0.5f,
                               (cell.boxMax[2] - cell.boxMin[2]) * 0.5f);
            // ClassifyBox is given the centre in view space but the half extents as stored. A
            // negative result means the cell is left out.
            Vector3 viewCentre;
            D3DXVec3TransformCoord(&viewCentre, &centre, &culling.GetViewMatrix());
            if (culling.ClassifyBox(culling.GetViewMatrix(), viewCentre, half) < 0) continue;
            SubmitPrimitive(cell.primitive, lowShader_, GetIdentityMatrix(), kWhite, passFlags | kTerrainDraw, nullptr, 0,
                            nullptr);
            ++stats_.lowCellsDrawn;
            ++stats_.submissions;
        }
}

}  // namespace

bool ReadTerrainPatches(FileChunk& chunk, const TerrainPatchGrid& grid) { return T().ReadPatches(chunk, grid); }

void DrawTerrain(uint32_t passFlags) { T().Render(passFlags); }

void UpdateTerrainDetail() { T().ApplyDetailIfChanged(); }

void ResetTerrain() {
    TerrainRenderable& t = T();
    t.Empty();
    // Reset here and not in Empty, which also runs at the start of each load: a far distance set
    // before the patches are read is kept.
    t.farDistance_ = 0.0f;
}

// Only stores the settings; SetDetail passes them to the shader. A hash of 0 turns the overlay
// off, and non-finite numbers fall back to the defaults of 1 and 0.5.
void SetTerrainOverlay(uint32_t textureHash, float scale, float value) {
    TerrainRenderable& t = T();
    t.overlayTexture_ = textureHash;
    t.overlayScale_ = std::isfinite(scale) ? scale : 1.0f;
    t.overlayValue_ = std::isfinite(value) ? value : 0.5f;
    t.overlay_ = textureHash != 0;
}

void SetTerrainMaps(uint32_t firstHash, float firstWorldSize, uint32_t secondHash, float secondScale) {
    T().SetMaps(firstHash, firstWorldSize, secondHash, secondScale);
}

void SetTerrainFarDistance(float distance) { T().farDistance_ = std::isfinite(distance) ? distance : 0.0f; }

void SetTerrainAuxTexture(uint32_t) {}

TerrainRenderStats GetTerrainRenderStats() { return T().stats_; }

uint8_t& TerrainForceFullDetail() { return s_forceFullDetail; }

void RegisterTerrainConsoleVariables() {
    // Makes repeated calls harmless, as the variable is registered only the first time. The
    // console is given the address of the switch itself, so Render sees a changed value at its
    // next call.
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ConsoleRegisterVariable("terrain.ForceFullDetail", {ConsoleTypeWord(kConsoleBool, 1), &s_forceFullDetail});
}
