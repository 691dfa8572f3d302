/*
 * Holds the level's water in one State and answers questions about it. ReadWaterChunk fills the
 * grid, map, level and patches, and SetWaterProperty fills the settings; they may come in either
 * order, and the second one to arrive makes TryFinish run. Finishing scales the settings by the
 * grid's detail factor, so it must happen once per ResetWater. Afterwards UpdateWaterWaves moves
 * the surface, and the height and ray queries combine level and bob with the wet-cell map. A null
 * map stands for no water throughout.
 */
#include "Graphics/scene/WaterData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/scene/WaterDataLocal.h"
#include "Graphics/scene/WaterRender.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"

namespace water_detail {

// Built on first use. ResetWater rebuilds the object in the same storage, so its address stays the
// same while its contents return to their defaults.
State& Water() {
    static State s_state;
    return s_state;
}

}  // namespace water_detail

using namespace water_detail;

namespace {

constexpr uint32_t kPatchFormat = 0x222;
constexpr uint32_t kMaxDetail = 16;

const char* ContextOf(const FileChunk& chunk) { return chunk.Context() != nullptr ? chunk.Context() : "(level)"; }

// Size and pointer are cleared together because Nibble relies on the size alone: with size 0 it
// returns 0 before it touches the map.
void FreeMap() {
    State& w = Water();
    delete[] w.map;
    w.map = nullptr;
    w.mapSize = 0;
}

// With release false the array and its primitives are only forgotten, since their memory has
// already gone with its heap and must not be read or freed again.
void FreePatches(bool release) {
    State& w = Water();
    if (release) {
        for (uint32_t i = 0; i < w.patchCount; ++i)
            if (w.patches[i].primitive != nullptr) w.patches[i].primitive->Release();
        delete[] w.patches;
    }
    w.patches = nullptr;
    w.patchCount = 0;
}

void FreeVisible() {
    delete[] Water().visible;
    Water().visible = nullptr;
}

// A discarded level heap took the water's arrays and patches with it: forget them.
void DropWaterIn(const void* begin, const void* end) {
    State& w = Water();
    if (LiesInSpan(w.map, begin, end)) {
        w.map = nullptr;
        w.mapSize = 0;
    }
    if (LiesInSpan(w.visible, begin, end)) w.visible = nullptr;
    if (LiesInSpan(w.patches, begin, end)) {
        FreePatches(false);
    } else {
        // The array itself survived, so entries whose primitive was discarded stay in place with a
        // null pointer. FreePatches skips them and FindWaterPatch returns null for them.
        for (uint32_t i = 0; i < w.patchCount; ++i)
            if (LiesInSpan(w.patches[i].primitive, begin, end)) w.patches[i].primitive = nullptr;
    }
    if (LiesInSpan(w.ocean.spectrum, begin, end) || LiesInSpan(w.ocean.grid, begin, end)) FreeOcean(false);
}

// Turns a world coordinate into a cell index clamped to the grid. With 16 cells of size 32 and
// offset 256, -100 gives 156 / 32 = 4.875, so cell 4, while 300 gives 17.375 and is held at 15.
// The limits are tested before the cast because converting an out-of-range float to an integer is
// undefined. The grid must have at least one cell.
uint32_t CellIndex(float v, float offset) {
    const WaterGrid& g = Water().grid;
    const float c = (v + offset) / g.cellSize;
    const float top = static_cast<float>(g.cells - 1);
    if (!(c > 0.0f)) return 0;   // NaN too
    return c < top ? static_cast<uint32_t>(c) : g.cells - 1;
}

bool WetUnder(float x, float z) {
    const State& w = Water();
    if (w.map == nullptr) return false;
    return IsWaterCell(CellIndex(x, w.grid.xOffset), CellIndex(z, w.grid.zOffset));
}

// Returns a cell's four map bits: non-zero means wet, and bit 0x8 asks for a surface patch. With
// divisor 2 and 16 cells a row takes 8 bytes, so cell (5, 2) is in byte 2 * 8 + 2 = 18 and, being
// odd, in its low half. A byte past the map reads as dry.
uint8_t Nibble(uint32_t cx, uint32_t cz) {
    const State& w = Water();
    const uint32_t byte = cz * (w.grid.cells / w.grid.divisor) + cx / w.grid.divisor;
    if (byte >= w.mapSize) return 0;
    const uint8_t v = w.map[byte];
    return (cx & 1) == 0 ? (v >> 4) : (v & 0xF);
}

bool Finite6(const float* v) {
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// One "LPTC": a strip over its own buffers, or null (with one warning naming the cell).
pcRedPrimitive* ReadSurfacePatch(FileChunk& lptc, uint32_t cx, uint32_t cz) {
    const bool anyVariant = GetShaderSupport() != 0;
    std::vector<uint16_t> indices;
    bool haveIndices = false, haveVertices = false, haveBox = false;
    uint32_t vertexCount = 0, stride = 0, format = 0;
    std::vector<uint8_t> vertices;
    float box[6] = {};
    const char* fault = nullptr;
    FileChunk part;
    while (lptc.NextChild(part) && fault == nullptr) {
        const uint32_t tag = part.Tag();
        if (tag == ChunkTag("IBUF") && !haveIndices) {
            const uint32_t count = part.ReadU32();
            if (part.Overrun() || count < 3) fault = "fewer than 3 indices";
            else if (count > part.Remaining() / 2) fault = "index count past the data";
            else {
                indices.resize(count);
                for (uint32_t i = 0; i < count; ++i) indices[i] = part.ReadU16();
                haveIndices = true;
            }
        } else if (tag == ChunkTag("VBUF") && !haveVertices) {
            const uint32_t count = part.ReadU32();
            const uint32_t s = part.ReadU32();
            const uint32_t f = part.ReadU32();
            if (part.Overrun()) {
                fault = "vertex header cut short";
            } else if (!anyVariant && (f & 0xF000u) != 0) {
                continue;   // a compressed variant: not for this device
            } else if ((f & ~0xF000u) != kPatchFormat || (f & 0xFFFF0000u) != 0 || VertexStride(f) != s) {
                fault = "vertex format not 0x222 or stride not matching it";
            } else if (count == 0 || count > 65536 || count > part.Remaining() / s) {
                fault = "vertex count past the data";
            } else {
                vertexCount = count;
                stride = s;
                format = f;
                vertices.resize(static_cast<size_t>(count) * s);
                part.ReadBytes(vertices.data(), static_cast<uint32_t>(vertices.size()));
                haveVertices = true;
            }
        } else if (tag == ChunkTag("INFO") && !haveBox) {
            for (float& v : box) v = part.ReadFloat();
            if (part.Overrun() || !Finite6(box)) fault = "box cut short or not finite";
            haveBox = true;
        }
    }
    if (fault == nullptr && (!haveIndices || !haveVertices)) fault = "index or vertex buffer missing";
    if (fault == nullptr)
        for (uint16_t i : indices)
            if (i >= vertexCount) {
                fault = "an index at or past the vertex count";
                break;
            }
    if (fault != nullptr) {
        SK_LOG(LOG_WARNING, "%s: water surface patch of cell (%u, %u) refused (%s); the cell draws the grid",
               ContextOf(lptc), cx, cz, fault);
        return nullptr;
    }
    const auto count = static_cast<uint32_t>(indices.size());
    pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, format, stride, vertexCount, count, false);
    if (p == nullptr) return nullptr;
    void* v = p->LockVertices();
    uint16_t* ix = p->LockIndices();
    // Undo whichever lock succeeded before letting the primitive go.
    if (v == nullptr || ix == nullptr) {
        if (v != nullptr) p->UnlockVertices();
        if (ix != nullptr) p->UnlockIndices();
        p->Release();
        return nullptr;
    }
    std::memcpy(v, vertices.data(), vertices.size());
    std::memcpy(ix, indices.data(), count * sizeof(uint16_t));
    p->UnlockVertices();
    p->UnlockIndices();
    // A strip makes one triangle per index after the first two, so 5 indices make 3. The count was
    // checked to be at least 3.
    p->primitiveCount_ = count - 2;
    // INFO: min x, max x, min y, max y, min z, max z.
    const State& w = Water();
    // Without an INFO box the cell's own square is used, one unit either side of the level: column
    // 2 at size 32 and offset 256 spans -192 to -160. The level is the one known when CPAT is
    // read, so a LAYR that comes later does not change this box.
    if (!haveBox) {
        const float x0 = cx * w.grid.cellSize - w.grid.xOffset, z0 = cz * w.grid.cellSize - w.grid.zOffset;
        const float b[6] = {x0, x0 + w.grid.cellSize, w.level - 1.0f, w.level + 1.0f, z0, z0 + w.grid.cellSize};
        std::memcpy(box, b, sizeof box);
    }
    for (int i = 0; i < 3; ++i) {
        p->boundsMin_[i] = box[2 * i];
        p->boundsMax_[i] = box[2 * i + 1];
    }
    return p;
}

// Pairs the children of CPAT with the marked cells, row by row. It needs the map, so WMAP must
// come before CPAT, and a second CPAT is ignored once the array exists. The first pass counts
// marked cells to size the array; the second fills it, and patchCount covers just the patches that
// were built.
void ReadPatches(FileChunk& cpat) {
    State& w = Water();
    if (w.map == nullptr || w.patches != nullptr) return;
    const uint32_t g = w.grid.cells;
    uint32_t wanted = 0;
    for (uint32_t cz = 0; cz < g; ++cz)
        for (uint32_t cx = 0; cx < g; ++cx)
            if (Nibble(cx, cz) & 0x8) ++wanted;
    if (wanted == 0) return;
    w.patches = new (std::nothrow) Patch[wanted];
    if (w.patches == nullptr) return;
    FileChunk child;
    for (uint32_t cz = 0; cz < g; ++cz)
        for (uint32_t cx = 0; cx < g; ++cx) {
            if (!(Nibble(cx, cz) & 0x8)) continue;
            if (!cpat.NextChild(child)) return;
            if (child.Tag() != ChunkTag("LPTC")) {
                SK_LOG(LOG_WARNING, "%s: water cell (%u, %u) has no surface patch chunk; the cell draws the grid",
                       ContextOf(cpat), cx, cz);
                // The child has been used up along with its cell, so the next marked cell still
                // gets the next child.
                continue;
            }
            pcRedPrimitive* p = ReadSurfacePatch(child, cx, cz);
            if (p == nullptr) continue;
            w.patches[w.patchCount++] = Patch{cx, cz, p};
        }
}

// The readers seen; finishing once both are.
void TryFinish() {
    State& w = Water();
    if (w.finished || !w.sawChunk || !w.sawSettings) return;
    // Set before the work starts: a second pass would multiply the rows, columns and repeats by
    // the detail factor again.
    w.finished = true;
    WaterSettings& s = w.settings;
    const uint32_t f = w.grid.detail;
    if (s.mode == kWaterOcean) {
        const uint64_t r = static_cast<uint64_t>(s.rows) * f, c = static_cast<uint64_t>(s.columns) * f;
        // A power of two shares no bit with the number below it: 64 & 63 is 0, but 48 & 47 is 32.
        // So 16 rows at detail 4 pass and 12 rows at detail 4 are refused.
        auto fits = [](uint64_t n) { return n >= 2 && n <= 256 && (n & (n - 1)) == 0; };
        if (!fits(r) || !fits(c)) {
            SK_LOG(LOG_WARNING, "water: ocean grid %llu x %llu is not a power of two from 2 to 256; patch water instead",
                   static_cast<unsigned long long>(r), static_cast<unsigned long long>(c));
            s.mode = kWaterPatches;
        }
    }
    if (s.mode == kWaterPatches && w.map != nullptr) ActivateWaterRenderables();
    // The step is limited by the rows as given, before they are scaled. The inner max keeps the
    // upper limit at 1 or more, since std::clamp is undefined when its limits are reversed.
    s.step = std::clamp<uint32_t>(s.step, 1, std::max<uint32_t>(s.rows, 1));
    s.rows *= f;
    s.columns *= f;
    // Repeat grows and scroll shrinks by the same factor, so their product is unchanged: at detail
    // 4, repeat 2 and scroll 1 become 8 and 0.25.
    s.repeatU *= static_cast<float>(f);
    s.repeatV *= static_cast<float>(f);
    s.scrollU /= static_cast<float>(f);
    s.scrollV /= static_cast<float>(f);
    if (s.mode == kWaterOcean && !BuildOceanSpectrum()) s.mode = kWaterPatches;
    BuildWaterResources();
    UpdateWaterWaves(0.0f);
    uint32_t wet = 0;
    if (w.map != nullptr)
        for (uint32_t cz = 0; cz < w.grid.cells; ++cz)
            for (uint32_t cx = 0; cx < w.grid.cells; ++cx)
                if (Nibble(cx, cz) != 0) ++wet;
    SK_LOG(LOG_INFORM, "water: mode %d, %d wet cells, %d surface patches", s.mode, static_cast<int>(wet),
           static_cast<int>(w.patchCount));
}

// Reads the first n values, refusing short records, text and non-finite numbers. The output may be
// partly written on failure, so callers pass a scratch array and copy from it after success.
bool Floats(const PropertyRecord& r, uint32_t n, float* out) {
    if (r.valueCount < n) return false;
    for (uint32_t i = 0; i < n; ++i) {
        if (r.IsTextValue(i)) return false;
        out[i] = r.GetFloat(i);
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// Reads value i as a whole number from 0 to 65536, dropping the fraction. The scratch array holds
// two values, so i must be 0 or 1, and the values before i must be valid as well.
bool Count(const PropertyRecord& r, uint32_t i, uint32_t* out) {
    float v[2];
    if (!Floats(r, i + 1, v) || v[i] < 0.0f || v[i] > 65536.0f) return false;
    *out = static_cast<uint32_t>(v[i]);
    return true;
}

}  // namespace

// Replaces the water from a chunk and returns whether there is a map. Old patches, visible list
// and map are freed first. INFO has to come before the other children, because they are ignored
// until the grid has proved valid, and CPAT needs the map from WMAP. Repeated INFO and WMAP
// children are ignored.
bool ReadWaterChunk(FileChunk& chunk) {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropWaterIn);
    (void)s_hooked;
    State& w = Water();
    FreePatches(true);
    FreeVisible();
    FreeMap();
    w.haveLevel = false;
    bool infoRead = false;
    bool valid = false;
    FileChunk child;
    while (chunk.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("INFO") && !infoRead) {
            infoRead = true;
            if (child.Remaining() < 24) break;
            WaterGrid& g = w.grid;
            g.cells = child.ReadU32();
            g.divisor = child.ReadU32();
            g.cellSize = child.ReadFloat();
            g.xOffset = child.ReadFloat();
            g.zOffset = child.ReadFloat();
            g.detail = child.ReadU32();
            // Map rows must fill whole bytes, hence the remainder test: 15 cells with divisor 2
            // are refused. A bad value here ends the reading and leaves the level without water.
            valid = g.cells > 0 && g.cells <= 65536 && (g.divisor == 1 || g.divisor == 2) && g.cells % g.divisor == 0 &&
                    g.cellSize > 0.0f && std::isfinite(g.cellSize) && std::isfinite(g.xOffset) &&
                    std::isfinite(g.zOffset);
            if (!valid) break;
            if (g.detail == 0 || g.detail > kMaxDetail) {
                SK_LOG(LOG_WARNING, "%s: water detail factor %u outside 1 to %u; 1 used", ContextOf(chunk), g.detail,
                       kMaxDetail);
                // A bad detail factor does not cost the level its water, as 1 leaves the settings
                // unscaled in TryFinish.
                g.detail = 1;
            }
        } else if (tag == ChunkTag("WMAP") && valid && w.map == nullptr) {
            // Worked out in 64 bits because 65536 * 65536 would wrap to 0 in 32. Comparing with
            // the chunk's size before allocating keeps a bad grid from asking for more memory than
            // the file could fill.
            const uint64_t bytes = static_cast<uint64_t>(w.grid.cells) * w.grid.cells / w.grid.divisor;
            if (bytes > child.Size()) {
                valid = false;
                break;
            }
            w.map = new (std::nothrow) uint8_t[bytes];
            if (w.map == nullptr || !child.ReadBytes(w.map, static_cast<uint32_t>(bytes))) {
                valid = false;
                break;
            }
            w.mapSize = static_cast<uint32_t>(bytes);
        } else if (tag == ChunkTag("LAYR") && valid && !w.haveLevel) {
            char name[256];
            if (child.ReadString(name, sizeof name) == nullptr) continue;
            child.ReadU32();
            // The level follows a name and one unused 32-bit value. A LAYR that is cut short or
            // not finite leaves haveLevel false, so the next one gets a try.
            const float level = child.ReadFloat();
            if (!child.Overrun() && std::isfinite(level)) {
                w.level = level;
                w.haveLevel = true;
            }
        } else if (tag == ChunkTag("CPAT") && valid) {
            ReadPatches(child);
        }
    }
    if (!valid || w.map == nullptr) {
        if (infoRead)
            SK_LOG(LOG_WARNING, "%s: water chunk refused (grid, divisor, cell size or wet-cell map unusable); no water",
                   ContextOf(chunk));
        FreePatches(true);
        FreeMap();
    } else {
        const WaterGrid& g = w.grid;
        // The box is centred on the origin and uses the final level: level 5 gives heights 4 to
        // 25.
        w.boundsMin = Vector3(-g.xOffset, w.level - 1.0f, -g.zOffset);
        w.boundsMax = Vector3(g.xOffset, w.level + 20.0f, g.zOffset);
        w.visible = new (std::nothrow) VisibleCell[kMaxVisibleCells];
    }
    const bool ok = w.map != nullptr;
    // A refused chunk counts as seen too, so the settings can still be finished without a map.
    if (!w.sawChunk) {
        w.sawChunk = true;
        TryFinish();
    }
    // The settings have not come yet, so the bob and wave band get their values for time 0 here;
    // otherwise TryFinish has done it.
    if (!w.finished) UpdateWaterWaves(0.0f);
    return ok;
}

void SetWaterProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.PeekTag() == ChunkTag("SCOP")) {
            scope.SkipChild();
            continue;
        }
        if (scope.ReadProperty(record) != nullptr) SetWaterPropertyRecord(record);
    }
    State& w = Water();
    // A scope with no usable records still counts as the settings having arrived, and the defaults
    // then stand.
    if (!w.sawSettings) {
        w.sawSettings = true;
        TryFinish();
    }
}

// Values go through locals or Count before they are stored, so a refused record leaves the
// settings as they were. The ocean grid and draw step are kept as given; TryFinish checks and
// scales them.
bool SetWaterPropertyRecord(const PropertyRecord& r) {
    WaterSettings& s = Water().settings;
    float v[2];
    switch (r.nameHash) {
    case 0x32741c32u:   // scroll speed
        if (!Floats(r, 2, v)) return false;
        s.scrollU = v[0], s.scrollV = v[1];
        return true;
    case 0x713a7cc9u:   // first map repeat
        if (!Floats(r, 2, v)) return false;
        s.repeatU = v[0], s.repeatV = v[1];
        return true;
    case 0xdcb91b88u:   // second map repeat
        if (!Floats(r, 2, v)) return false;
        s.repeat2U = v[0], s.repeat2V = v[1];
        return true;
    case 0x35a83d43u:   // first map
    case 0x56e7acb7u: { // second map
        const char* name = r.GetText(0);
        if (name == nullptr) return false;
        (r.nameHash == 0x35a83d43u ? s.firstMap : s.secondMap) = HashName(name);
        return true;
    }
    case 0x009036ebu: { // ocean grid rows, columns
        uint32_t rows = 0, columns = 0;
        if (!Count(r, 0, &rows) || !Count(r, 1, &columns)) return false;
        s.rows = rows, s.columns = columns;
        return true;
    }
    case 0x807b1583u:   // ocean draw step
        return Count(r, 0, &s.step);
    case 0x12e39af3u:   // waves
        if (!Floats(r, 1, v)) return false;
        s.waves = v[0] != 0.0f;
        return true;
    case 0xa69c431au:   // ocean simulation
    case 0xa015e2ffu:   // flat water
        if (!Floats(r, 1, v)) return false;
        // Zero selects patch water whichever of the two keys carries it, so the last record
        // decides: flat water 1 followed by ocean simulation 0 ends in patch mode.
        s.mode = v[0] != 0.0f ? (r.nameHash == 0xa69c431au ? kWaterOcean : kWaterFlat) : kWaterPatches;
        return true;
    // Accepted without effect, which also keeps it from reaching the rendering settings.
    case 0xa01d9243u:
        return true;
    case 0xd4ddec5fu:   // water shader option
        if (!Floats(r, 1, v)) return false;
        s.shaderOption = v[0] != 0.0f;
        return true;
    case 0x13901a72u:   // wind speed
        if (!Floats(r, 1, v)) return false;
        s.windSpeed = v[0];
        return true;
    case 0x415e2b30u: { // wind direction
        if (!Floats(r, 2, v)) return false;
        // Stored as a unit vector: (3, 4) becomes (0.6, 0.8). A zero direction stays zero instead
        // of dividing by zero.
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1]);
        s.windX = len > 0.0f ? v[0] / len : 0.0f;
        s.windZ = len > 0.0f ? v[1] / len : 0.0f;
        return true;
    }
    case 0xd25ef90au:   // wave amplitude
        if (!Floats(r, 1, v)) return false;
        s.amplitude = v[0];
        return true;
    default:
        return SetWaterRenderSetting(r);
    }
}

void ResetWater() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropWaterIn);
    (void)s_hooked;
    // Must come before the State is rebuilt: its raw pointers are overwritten there, and the
    // arrays and patches would be lost.
    FreeWater();
    State& w = Water();
    w.~State();
    new (&w) State();
    w.clock.Start(GetRenderClock());
    ResetWaterRenderSettings();
}

// Releases resources but keeps the settings and the flags for what has been seen and finished, so
// ResetWater is needed before another level is read.
void FreeWater() {
    FreeOcean(true);
    FreeWaterResources();
    DeactivateWaterRenderables();
    FreeMap();
    FreeVisible();
    FreePatches(true);
}

bool HasWater() { return Water().map != nullptr; }

bool IsWaterCell(uint32_t cx, uint32_t cz) {
    const State& w = Water();
    if (w.map == nullptr || cx >= w.grid.cells || cz >= w.grid.cells) return false;
    return Nibble(cx, cz) != 0;
}

bool GetWaterHeightAt(const Vector3& position, float* outHeight) {
    if (!WetUnder(position.x, position.z)) return false;
    if (outHeight != nullptr) *outHeight = Water().level + Water().bob;
    return true;
}

bool GetWaterHeightAndFlow(const Vector3& position, float* outHeight, Vector3* outFlow) {
    if (!GetWaterHeightAt(position, outHeight)) return false;
    if (outFlow != nullptr) {
        const WaterSettings& s = Water().settings;
        const Vector3 flow(s.scrollU, 0.0f, s.scrollV);
        D3DXVec3Normalize(outFlow, &flow);
    }
    return true;
}

float WaterRayFraction(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal) {
    const State& w = Water();
    if (w.map == nullptr || !(length > 0.0f)) return 2.0f;
    // Negative when the origin is above the surface. From 4 above with direction.y -0.5 the
    // crossing is at -4 / -0.5 = 8, which for length 10 returns 0.8. A level ray divides by zero,
    // and the infinity or NaN fails the range tests below, as does the negative distance of a
    // rising ray.
    const float h = w.level + w.bob - origin.y;
    if (!(h <= 0.0f)) return 2.0f;
    const float d = h / direction.y;
    if (!(d >= 0.0f) || !(d <= length)) return 2.0f;
    const Vector3 at = origin + direction * d;
    if (!WetUnder(at.x, at.z)) return 2.0f;
    if (outNormal != nullptr) *outNormal = Vector3(0.0f, 1.0f, 0.0f);
    return d / length;
}

// In ocean mode the wave band is left alone, since BuildOceanMesh sets it from the heights.
// Otherwise the bob peaks near 0.06 at time 0.833, a quarter of its period.
void UpdateWaterWaves(float time) {
    State& w = Water();
    if (w.settings.mode == kWaterOcean) {
        w.bob = 0.0f;
        AdvanceOcean(time);
        return;
    }
    const bool still = w.settings.mode == kWaterFlat || !w.settings.waves;
    w.bob = still ? 0.0f : FastSin(6.2831855f * time * 0.3f) * 0.06f;
    w.waveLow = 0.0f;
    w.waveHigh = 1.0f;
}

void SetWaterWaves(bool on) { Water().settings.waves = on; }
float GetWaterLevel() { return Water().level; }
float GetWaterBob() { return Water().bob; }
float GetWaterSurfaceHeight() { return Water().level + Water().bob; }
float GetWaterWaveLow() { return Water().waveLow; }
float GetWaterWaveHigh() { return Water().waveHigh; }
void SetWaterWaveBand(float low, float high) {
    Water().waveLow = low;
    Water().waveHigh = high;
}
void GetWaterBounds(Vector3* outMin, Vector3* outMax) {
    *outMin = Water().boundsMin;
    *outMax = Water().boundsMax;
}
float GetWaterTime() { return ElapsedSeconds(Water().clock); }
const WaterSettings& GetWaterSettings() { return Water().settings; }
const WaterGrid& GetWaterGrid() { return Water().grid; }
bool IsWaterFinished() { return Water().finished; }

void RestoreWaterRenderables() {
    const State& w = Water();
    if (w.finished && w.settings.mode == kWaterPatches && w.map != nullptr) ActivateWaterRenderables();
}
uint32_t GetWaterPatchCount() { return Water().patchCount; }

// Linear search over the stored patches. Null means that the cell has no patch or that its
// primitive went with a discarded heap.
pcRedPrimitive* FindWaterPatch(uint32_t cx, uint32_t cz) {
    const State& w = Water();
    for (uint32_t i = 0; i < w.patchCount; ++i)
        if (w.patches[i].cx == cx && w.patches[i].cz == cz) return w.patches[i].primitive;
    return nullptr;
}
