// Reader of the level's "tern" chunk into the terrain height field; hands its
// PCHS and WATR children to the renderer's patch and water readers.
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "Graphics/scene/SceneChunkReaders.h"
#include "Graphics/scene/WaterData.h"
#include "Source/collision/CollisionManager.h"
#include "Source/world/TerrainCut.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

const char* ContextOf(const FileChunk& chunk) { return chunk.Context() != nullptr ? chunk.Context() : "(level)"; }

void Warn(const FileChunk& chunk, const char* what) {
    char tag[5];
    SK_LOG(LOG_WARNING, "%s: terrain chunk %s: %s", ContextOf(chunk), ChunkTagText(chunk.Tag(), tag), what);
}

// The chunk's data bytes from its start, or false.
bool ReadAll(FileChunk& chunk, std::vector<uint8_t>& out) {
    out.resize(chunk.Size());
    chunk.SeekData(0);
    // An empty chunk counts as success without a read, since an empty vector may have no buffer to
    // pass.
    return chunk.Size() == 0 || chunk.ReadBytes(out.data(), chunk.Size());
}

// Unpacks run-length coded heights into the grid in file order. Data that ends early leaves the
// remaining heights as they were, and data beyond the grid is ignored.
void ReadHeights(FileChunk& chunk, TerrainHeightField& t) {
    std::vector<uint8_t> data;
    if (!ReadAll(chunk, data)) return;
    uint8_t* out = t.Heights();
    const size_t total = static_cast<size_t>(t.GetGridSize()) * t.GetGridSize();
    size_t written = 0;
    size_t in = 0;
    while (written < total && in < data.size()) {
        const uint8_t c = data[in++];
        // A control byte from 128 up repeats the next byte c - 127 times; a lower one is followed
        // by c + 1 plain bytes. The bytes 130, 7, 1, 20, 21 unpack to 7, 7, 7, 20, 21.
        if (c >= 128) {
            if (in >= data.size()) break;
            const uint8_t v = data[in++];
            for (int k = 0; k < c - 127 && written < total; ++k) out[written++] = v;
        } else {
            for (int k = 0; k <= c && written < total && in < data.size(); ++k) out[written++] = data[in++];
        }
    }
}

// A block whose shift would carry its samples past the 16-bit height range
// is refused: it reads with shift 0 and base 0 (its bytes as they are), the
// rest stand.
void ReadBlocks(FileChunk& chunk, TerrainHeightField& t) {
    const uint32_t count = static_cast<uint32_t>(t.GetBlocksPerSide() * t.GetBlocksPerSide());
    TerrainHeightField::Block* blocks = t.Blocks();
    uint32_t refused = 0;
    int worst = 0;
    // A record takes 8 bytes, but the 4 that are used suffice, so a last record cut off after its
    // first half still counts. Blocks without a record keep their values.
    for (uint32_t k = 0; k < count && chunk.Remaining() >= 4; ++k) {
        const int shift = chunk.ReadU8();
        const uint8_t cutQuarters = chunk.ReadU8();
        // The base is signed: a stored 0xFFFF means -1.
        const int16_t base = static_cast<int16_t>(chunk.ReadU16());
        // The second block table's pair: not used by the queries.
        chunk.Skip(chunk.Remaining() < 4 ? chunk.Remaining() : 4);
        // Stored before the shift is checked, so a refused block still keeps its cut quarters.
        blocks[k].cutQuarters = cutQuarters;
        if (shift > TerrainHeightField::kMaxBlockShift) {
            blocks[k].shift = 0;
            blocks[k].base = 0;
            ++refused;
            worst = shift > worst ? shift : worst;
            continue;
        }
        blocks[k].shift = static_cast<uint8_t>(shift);
        blocks[k].base = base;
    }
    // One warning sums up all refused blocks and names the largest shift, so a damaged table does
    // not flood the log.
    if (refused > 0) {
        char text[160];
        std::snprintf(text, sizeof text, "%u block(s) refused (shift up to %d, at most %d); they read with shift 0 and base 0",
                      refused, worst, TerrainHeightField::kMaxBlockShift);
        Warn(chunk, text);
    }
}

void ReadLight(FileChunk& chunk, TerrainHeightField& t) {
    uint8_t* light = t.LightMap();
    if (light == nullptr) return;
    const uint32_t points = static_cast<uint32_t>(t.GetGridSize() * t.GetGridSize());
    // The smaller of chunk and grid size is read: surplus bytes are ignored, and a short chunk
    // leaves the later points unchanged.
    const uint32_t n = chunk.Size() < points ? chunk.Size() : points;
    chunk.ReadBytes(light, n);
}

void ReadFoliage(FileChunk& chunk, TerrainHeightField& t) {
    const uint32_t count = chunk.ReadU32();
    // Checked before ResetFoliage, so a wrong count neither requests a map of that size nor
    // touches the present one.
    if (count > chunk.Remaining()) {
        Warn(chunk, "foliage byte count exceeds the data; foliage map skipped");
        return;
    }
    uint8_t* map = t.ResetFoliage(count);
    if (map != nullptr) chunk.ReadBytes(map, count);
}

void ReadNames(FileChunk& chunk, uint32_t* out, int count) {
    char name[256];
    // Names follow one another without a count of their own, so the caller's limit and the end of
    // the data both stop the loop. Slots not reached keep their value.
    for (int i = 0; i < count && chunk.Remaining() > 0; ++i) {
        const char* text = chunk.ReadString(name, sizeof name);
        if (text == nullptr) return;
        out[i] = HashName(text);
    }
}

// One CUTR; null (with a warning) when its counts do not match its data.
TerrainCut* ReadCut(FileChunk& cutr) {
    // INFO has to come before PLNS, because the plane data can only be checked against its count.
    // Later duplicates of either are ignored.
    FileChunk child;
    bool haveInfo = false;
    uint32_t planeCount = 0;
    float radius = 0.0f;
    Vector3 centre;
    std::vector<float> planes;
    bool havePlanes = false;
    while (cutr.NextChild(child)) {
        if (child.Tag() == ChunkTag("INFO") && !haveInfo) {
            // 20 bytes are the count, the radius and the three centre coordinates. A shorter INFO
            // leaves haveInfo false, so a complete one further on can still be taken.
            haveInfo = child.Remaining() >= 20;
            planeCount = child.ReadU32();
            radius = child.ReadFloat();
            centre.x = child.ReadFloat();
            centre.y = child.ReadFloat();
            centre.z = child.ReadFloat();
        } else if (child.Tag() == ChunkTag("PLNS") && haveInfo && !havePlanes) {
            // A plane is four floats, 16 bytes. Dividing the data size avoids the 32-bit overflow
            // of multiplying the count: 0x10000001 planes would wrap to 16 bytes and seem to fit.
            if (planeCount > child.Remaining() / 16) break;
            planes.resize(static_cast<size_t>(planeCount) * 4);
            for (float& f : planes) f = child.ReadFloat();
            havePlanes = true;
        }
    }
    // The negated comparison also catches a NaN radius. A cut that declares no planes needs no
    // PLNS.
    if (!haveInfo || (planeCount > 0 && !havePlanes) || !(radius >= 0.0f) || !std::isfinite(radius)) {
        Warn(cutr, "cut without its INFO or with fewer planes than it counts; skipped");
        return nullptr;
    }
    auto* cut = new (std::nothrow) TerrainCut(centre, radius, planeCount, planes.data());
    if (cut != nullptr && !cut->IsValid()) {
        delete cut;
        cut = nullptr;
    }
    return cut;
}

// Gathers the cuts before handing any over, because their total decides whether they also go into
// the collision grid.
void ReadCuts(FileChunk& cuts, TerrainHeightField& t) {
    FileChunk child;
    uint32_t declared = 0;
    bool haveInfo = false;
    std::vector<TerrainCut*> read;
    while (cuts.NextChild(child)) {
        if (child.Tag() == ChunkTag("INFO") && !haveInfo) {
            haveInfo = true;
            declared = child.ReadU32();
        } else if (child.Tag() == ChunkTag("CUTR") && haveInfo && read.size() < declared) {
            if (TerrainCut* cut = ReadCut(child)) read.push_back(cut);
        }
    }
    // Cuts that ReadCut refused are missing from the list too, so they also lead to this warning.
    if (read.size() < declared) Warn(cuts, "fewer cuts than counted; the ones present are kept");
    // Decided by the cuts really read, not the declared number. A total equal to kTreeGridCutCount
    // still stays out of the grid.
    const bool inGrid = read.size() > TerrainHeightField::kTreeGridCutCount;
    t.SetCutsInTreeGrid(inGrid);
    CollisionManager* manager = GetCollisionManager();
    for (TerrainCut* cut : read) {
        t.AddCut(cut);
        if (inGrid && manager != nullptr) cut->InsertInto(manager->GetGrid());
    }
}

// The fewest bytes HGT8 can pack n x n heights into: runs of 128 in two bytes.
uint64_t LeastHeightBytes(int n) { return 2 * ((static_cast<uint64_t>(n) * static_cast<uint64_t>(n) + 127) / 128); }

// `chunkBytes`: the size of the whole terrain chunk, which must be able to
// hold the grid's heights before the grid's tables are made.
bool ReadInfo(FileChunk& info, TerrainHeightField& t, uint32_t chunkBytes) {
    // Four floats and six 16-bit values make 28 bytes.
    if (info.Remaining() < 28) {
        Warn(info, "INFO is too short; the level has no terrain");
        return false;
    }
    const float cell = info.ReadFloat();
    const float scale = info.ReadFloat();
    const float minH = info.ReadFloat();
    const float maxH = info.ReadFloat();
    // The 16-bit fields are signed, so 0xFFFF arrives as -1 instead of as a huge size.
    const int n = static_cast<int16_t>(info.ReadU16());
    const int p = static_cast<int16_t>(info.ReadU16());
    const int b = static_cast<int16_t>(info.ReadU16());
    const int texCount = static_cast<int16_t>(info.ReadU16());
    info.ReadU16();   // not used
    const int decals = static_cast<int16_t>(info.ReadU16());
    const char* problem = nullptr;
    char grid[96];
    // Even the tightest packing needs two bytes per 128 heights: a 1024 x 1024 grid takes at least
    // 16384 bytes. A chunk smaller than that cannot hold the grid, which is refused before Setup
    // runs. Sizes of zero or below are left to Setup.
    if (n > 0 && LeastHeightBytes(n) > chunkBytes) {
        std::snprintf(grid, sizeof grid, "a %d x %d grid needs %llu bytes of heights, the chunk holds %u", n, n,
                      static_cast<unsigned long long>(LeastHeightBytes(n)), chunkBytes);
        // The text buffer is declared outside this block because problem still points to it when
        // the warning is written.
        problem = grid;
    }
    // Setup is skipped when a problem is already known; otherwise it reports its own reason
    // through the same pointer.
    if (problem != nullptr || !t.Setup(cell, scale, minH, maxH, n, p, b, texCount, decals, &problem)) {
        char text[192];
        std::snprintf(text, sizeof text, "INFO refused (%s); the level has no terrain", problem);
        Warn(info, text);
        return false;
    }
    return true;
}

}  // namespace

// Goes through the children once. INFO sizes the shared height field, the children after it fill
// its tables, and the render patches wait until the end. Damage in a child after INFO does not
// fail the call: the result tells whether there is a terrain, not whether all of it was read.
bool ReadTerrainChunk(FileChunk& chunk) {
    TerrainHeightField& t = TerrainHeightField::Get();
    bool infoSeen = false;
    bool havePatches = false;
    FileChunk patches;   // read once the grid and the layers are known
    FileChunk child;
    while (chunk.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("INFO")) {
            if (infoSeen) continue;   // only the first counts
            infoSeen = true;
            // A refused INFO ends the whole read, so water that comes after it in the chunk is not
            // read either.
            if (!ReadInfo(child, t, chunk.Size())) return false;
            continue;
        }
        if (tag == ChunkTag("PCHS")) {
            // The chunk handle is only noted here, because layer scales, axes and texture names
            // may still follow. The first PCHS after INFO is kept and later ones are ignored.
            if (!infoSeen) Warn(child, "render patches before INFO; skipped");
            else if (!havePatches) patches = child;
            havePatches = havePatches || infoSeen;
            continue;
        }
        // Handled ahead of the INFO test below, since water needs nothing from the height field
        // and may come before INFO.
        if (tag == ChunkTag("WATR")) {
            ReadWaterChunk(child);
            continue;
        }
        if (!infoSeen) continue;   // height data before INFO has nothing to go into
        const int texCount = t.GetTextureCount();
        if (tag == ChunkTag("HGT8")) {
            ReadHeights(child, t);
            // The heights were written straight through a pointer, so the field has to be told.
            // The same holds for the block table below.
            t.MarkHeightsChanged();
        } else if (tag == ChunkTag("HEXP")) {
            ReadBlocks(child, t);
            t.MarkHeightsChanged();
        } else if (tag == ChunkTag("LUMI")) {
            ReadLight(child, t);
        } else if (tag == ChunkTag("FOLG")) {
            ReadFoliage(child, t);
        } else if (tag == ChunkTag("SCAL")) {
            // Bounded by both the layer count and the data: a short chunk leaves the remaining
            // layers at their earlier values.
            for (int i = 0; i < texCount && child.Remaining() >= 4; ++i) t.textureScale[i] = child.ReadFloat();
        } else if (tag == ChunkTag("AXIS")) {
            for (int i = 0; i < texCount && child.Remaining() >= 1; ++i) t.textureAxis[i] = child.ReadU8();
        } else if (tag == ChunkTag("LTEX")) {
            ReadNames(child, t.textureName, texCount);
        } else if (tag == ChunkTag("DTEX")) {
            ReadNames(child, t.detailName, texCount);
        } else if (tag == ChunkTag("DTLX")) {
            // The single detail texture goes through the same name reader, as a list of one.
            ReadNames(child, &t.detailTexture, 1);
        } else if (tag == ChunkTag("CUTS")) {
            ReadCuts(child, t);
        }
        // DCAL: the decal records are not kept (nothing here draws decals).
    }
    if (havePatches && t.IsPresent()) {
        // Collects what the patch reader needs from the finished height field, whatever order the
        // layer chunks came in.
        TerrainPatchGrid grid;
        grid.unit = t.GetCellSize();
        grid.heightScale = t.GetHeightScale();
        grid.gridSize = t.GetGridSize();
        grid.patchEdge = t.GetPatchEdge();
        grid.layerCount = t.GetTextureCount();
        // The copy stops at kMaxLayers even if the terrain has more textures.
        for (int i = 0; i < grid.layerCount && i < TerrainPatchGrid::kMaxLayers; ++i) {
            grid.layerScale[i] = t.textureScale[i];
            grid.layerAxis[i] = t.textureAxis[i];
            grid.layerTexture[i] = t.textureName[i];
        }
        grid.detailTexture = t.detailTexture;
        ReadTerrainPatches(patches, grid);
    }
    return t.IsPresent();
}
