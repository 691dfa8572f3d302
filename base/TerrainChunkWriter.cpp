/*
 * Writes a terrain as one "tern" chunk with a sub-chunk per section, and prepares the data for
 * them. Begin opens the chunk and writes the grid header, the section methods append to it, and
 * End must close it. Encode turns float heights into bytes and Blocks, MarkCut can then flag
 * quarters of those Blocks, and the results go to Heights and Blocks. FlatPatch likewise builds a
 * surface to put in a Water's patches.
 */
#include "base/TerrainChunkWriter.h"

#include <algorithm>
#include <cmath>

#include "base/ChunkWriter.h"

void TerrainChunkWriter::Begin(const Grid& grid) {
    w_.Begin("tern");
    Info(grid);
}

void TerrainChunkWriter::Info(const Grid& grid) {
    w_.Begin("INFO");
    w_.Float(grid.cellSize).Float(grid.heightScale).Float(grid.minHeight).Float(grid.maxHeight);
    for (int16_t v : {grid.gridSize, grid.patchEdge, grid.blockEdge, grid.textureCount, grid.unused, grid.decalCount})
        w_.U16(static_cast<uint16_t>(v));
    w_.End();
}

void TerrainChunkWriter::Heights(const std::vector<uint8_t>& bytes) {
    // The chunk holds the packed bytes without their unpacked length; Light, in contrast, stores
    // its bytes unpacked.
    const std::vector<uint8_t> packed = Pack(bytes);
    w_.Chunk("HGT8", packed.data(), packed.size());
}

void TerrainChunkWriter::Blocks(const std::vector<Block>& blocks) {
    w_.Begin("HEXP");
    // Eight bytes per block. The signed base goes out as its bit pattern, so -1 is written as
    // 0xFFFF.
    for (const Block& b : blocks) w_.U8(b.shift).U8(b.cutQuarters).U16(static_cast<uint16_t>(b.base)).U16(0).U16(0);
    w_.End();
}

void TerrainChunkWriter::Light(const std::vector<uint8_t>& bytes) { w_.Chunk("LUMI", bytes.data(), bytes.size()); }

void TerrainChunkWriter::Cuts(const std::vector<Cut>& cuts) {
    w_.Begin("CUTS");
    w_.U32Chunk("INFO", static_cast<uint32_t>(cuts.size()));
    for (const Cut& c : cuts) {
        w_.Begin("CUTR");
        w_.Begin("INFO");
        w_.U32(static_cast<uint32_t>(c.planes.size())).Float(c.radius).Float(c.centre[0]).Float(c.centre[1]).Float(c.centre[2]);
        w_.End();
        w_.Begin("PLNS");
        for (const Plane& p : c.planes) w_.Float(p.nx).Float(p.ny).Float(p.nz).Float(p.d);
        w_.End();
        w_.End();
    }
    w_.End();
}

void TerrainChunkWriter::Layers(const std::vector<Layer>& layers, const std::string& detailTexture) {
    // These four chunks run in parallel: entry k of each belongs to layer k, so a layer writes to
    // all four even when a name is empty. DTLX does not depend on them.
    if (!layers.empty()) {
        w_.Begin("SCAL");
        for (const Layer& l : layers) w_.Float(l.scale);
        w_.End();
        w_.Begin("AXIS");
        for (const Layer& l : layers) w_.U8(l.axis);
        w_.End();
        w_.Begin("LTEX");
        for (const Layer& l : layers) w_.String(l.texture.c_str());
        w_.End();
        w_.Begin("DTEX");
        for (const Layer& l : layers) w_.String(l.detail.c_str());
        w_.End();
    }
    if (!detailTexture.empty()) w_.StringChunk("DTLX", detailTexture.c_str());
}

void TerrainChunkWriter::Foliage(const std::vector<uint8_t>& map) {
    w_.Begin("FOLG");
    w_.U32(static_cast<uint32_t>(map.size()));
    w_.Bytes(map.data(), map.size());
    w_.End();
}

void TerrainChunkWriter::WaterChunk(const Water& water) {
    w_.Begin("WATR");
    w_.Begin("INFO");
    w_.U32(water.cells).U32(water.divisor).Float(water.cellSize).Float(water.xOffset).Float(water.zOffset).U32(water.detail);
    w_.End();
    w_.Chunk("WMAP", water.wetMap.data(), water.wetMap.size());
    w_.Begin("LAYR");
    w_.String("water").U32(0).Float(water.level);
    for (int i = 0; i < 4; ++i) w_.Float(0.0f);
    w_.U32(0);
    w_.End();
    if (!water.patches.empty()) {
        w_.Begin("CPAT");
        for (const SurfacePatch& p : water.patches) {
            w_.Begin("LPTC");
            w_.Begin("IBUF");
            w_.U32(static_cast<uint32_t>(p.indices.size()));
            for (uint16_t i : p.indices) w_.U16(i);
            w_.End();
            w_.Begin("VBUF");
            // The vertices are a flat list with 8 floats, or 32 bytes, to a vertex.
            w_.U32(static_cast<uint32_t>(p.vertices.size() / 8)).U32(32).U32(0x222);
            for (float f : p.vertices) w_.Float(f);
            w_.End();
            w_.Begin("INFO");
            for (float f : p.box) w_.Float(f);
            w_.End();
            w_.End();
        }
        w_.End();
    }
    w_.End();
}

TerrainChunkWriter::SurfacePatch TerrainChunkWriter::FlatPatch(const Water& water, uint32_t cx, uint32_t cz,
                                                             uint32_t n) {
    SurfacePatch p;
    // At least one division, as u and v divide by n. Indices are 16-bit, so the (n + 1) * (n + 1)
    // vertices fit only up to n = 255.
    n = std::max<uint32_t>(n, 1);
    const float x0 = cx * water.cellSize - water.xOffset, z0 = cz * water.cellSize - water.zOffset;
    for (uint32_t r = 0; r <= n; ++r)
        for (uint32_t c = 0; c <= n; ++c) {
            const float u = static_cast<float>(r) / n, v = static_cast<float>(c) / n;
            p.vertices.insert(p.vertices.end(),
                              {x0 + u * water.cellSize, water.level, z0 + v * water.cellSize, 0.0f, 1.0f, 0.0f, u, v});
        }
    // Rows r and r + 1 alternate per column; row pairs joined by two repeats.
    for (uint32_t r = 0; r < n; ++r) {
        if (r > 0) {
            // Read as a triangle strip, the repeats form triangles without area that lead to the
            // next row. For n = 2 the list is 0 3 1 4 2 5, then 5 3, then 3 6 4 7 5 8.
            p.indices.push_back(p.indices.back());
            p.indices.push_back(static_cast<uint16_t>(r * (n + 1)));
        }
        for (uint32_t c = 0; c <= n; ++c) {
            p.indices.push_back(static_cast<uint16_t>(r * (n + 1) + c));
            p.indices.push_back(static_cast<uint16_t>((r + 1) * (n + 1) + c));
        }
    }
    const float box[6] = {x0, x0 + water.cellSize, water.level, water.level, z0, z0 + water.cellSize};
    std::copy(box, box + 6, p.box);
    return p;
}

void TerrainChunkWriter::End() { w_.End(); }

// Run-length packing with a control byte: 0 to 127 means that many plus one literals follow, 129
// to 255 means the next byte repeats control - 127 times, and 128 is not produced. For example, 5
// 5 5 7 8 becomes 130 5, then 1 7 8.
std::vector<uint8_t> TerrainChunkWriter::Pack(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t run = 1;
        while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 128) ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(127 + run));
            out.push_back(bytes[i]);
            i += run;
            continue;
        }
        // Literals up to the next run of two.
        size_t n = 1;
        while (i + n < bytes.size() && n < 128 && !(i + n + 1 < bytes.size() && bytes[i + n] == bytes[i + n + 1])) ++n;
        out.push_back(static_cast<uint8_t>(n - 1));
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes.begin() + static_cast<std::ptrdiff_t>(i + n));
        i += n;
    }
    return out;
}

TerrainChunkWriter::Encoded TerrainChunkWriter::Encode(const Grid& grid, const std::vector<float>& heights) {
    Encoded e;
    const int n = grid.gridSize;
    const int b = grid.blockEdge;
    const int f = n / b;
    // Filled block by block, b * b bytes each, not in rows of the whole grid. The block edge is
    // expected to divide the grid size, since only whole blocks are coded.
    e.bytes.assign(static_cast<size_t>(n) * n, 0);
    e.blocks.assign(static_cast<size_t>(f) * f, Block());
    auto sample = [&](int i, int j) {
        const float h = heights[static_cast<size_t>(j) * n + i] / grid.heightScale;
        // The upper limit is the highest value a block can express: base 32767 plus 255 steps of
        // 128.
        return static_cast<long>(std::lround(std::clamp(h, -32768.0f, 32767.0f + 255.0f * 128.0f)));
    };
    for (int bj = 0; bj < f; ++bj) {
        for (int bi = 0; bi < f; ++bi) {
            long lo = sample(bi * b, bj * b), hi = lo;
            for (int j = 0; j < b; ++j)
                for (int i = 0; i < b; ++i) {
                    lo = std::min(lo, sample(bi * b + i, bj * b + j));
                    hi = std::max(hi, sample(bi * b + i, bj * b + j));
                }
            // A block lying wholly above 32767 gets base 32767 and expresses the rest through its
            // bytes.
            lo = std::clamp(lo, -32768L, 32767L);
            // Finds the smallest shift that fits the span into a byte: a span of 1000 takes shift
            // 2, as 1000 >> 2 is 250. The search ends at 7, and anything still too high is stored
            // as 255.
            int shift = 0;
            while (shift < 7 && ((hi - lo) >> shift) > 255) ++shift;
            Block& blk = e.blocks[static_cast<size_t>(bj) * f + bi];
            blk.shift = static_cast<uint8_t>(shift);
            blk.base = static_cast<int16_t>(lo);
            uint8_t* out = e.bytes.data() + (static_cast<size_t>(bj) * f + bi) * b * b;
            for (int j = 0; j < b; ++j)
                for (int i = 0; i < b; ++i) {
                    // Adds half a step to round to the nearest, which is 0 for shift 0. Rounding
                    // can reach 256, as in (1023 + 2) >> 2, hence the clamp.
                    const long v = ((sample(bi * b + i, bj * b + j) - lo) + (1L << shift >> 1)) >> shift;
                    out[j * b + i] = static_cast<uint8_t>(std::clamp(v, 0L, 255L));
                }
        }
    }
    return e;
}

void TerrainChunkWriter::MarkCut(const Grid& grid, std::vector<Block>& blocks, int i, int j) {
    const int n = grid.gridSize;
    const int b = grid.blockEdge;
    // An edge below 2 has no halves to choose from and would make the shift by logB - 1 negative.
    if (i < 0 || j < 0 || i >= n || j >= n || b < 2) return;
    int logB = 0;
    while ((1 << logB) < b) ++logB;
    // The top bit of the offset inside the block picks the half on each axis, which relies on a
    // power-of-two edge. With b = 16, sample i = 24, j = 5 falls in column 1 of block row 0 and
    // sets bit 1, value 2.
    const int bit = ((j >> (logB - 1)) & 1) * 2 + ((i >> (logB - 1)) & 1);
    blocks[static_cast<size_t>(j / b) * (n / b) + i / b].cutQuarters |= static_cast<uint8_t>(1 << bit);
}
