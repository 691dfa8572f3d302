// Writes a level's "tern" chunk: the terrain grid (INFO), its heights
// (HGT8, run-length packed, in block order), the block records (HEXP), the
// light map (LUMI), the texture layers (SCAL, AXIS, LTEX, DTEX, DTLX), the
// cuts (CUTS), the water (WATR) and the foliage map (FOLG).
//
//   TerrainChunkWriter::Grid g;  g.gridSize = 16; g.blockEdge = 4; g.cellSize = 2; g.heightScale = 0.5f;
//   TerrainChunkWriter::Encoded e = TerrainChunkWriter::Encode(g, heights);   // world heights, [j * N + i]
//   ChunkWriter w;
//   TerrainChunkWriter t(w);
//   t.Begin(g); t.Heights(e.bytes); t.Blocks(e.blocks); t.End();
//
// Grid point (i, j) is column i (world x) and row j (world z). Heights are
// bytes in block order: blocks row by row, B * B bytes each, row-major inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ChunkWriter;

class TerrainChunkWriter {
public:
    struct Grid {
        float cellSize = 1.0f;
        float heightScale = 1.0f;
        float minHeight = 0.0f;
        float maxHeight = 0.0f;
        int16_t gridSize = 16;
        int16_t patchEdge = 4;
        int16_t blockEdge = 4;
        int16_t textureCount = 0;
        int16_t unused = 0;
        int16_t decalCount = 0;
    };
    struct Block {
        uint8_t shift = 0;
        uint8_t cutQuarters = 0;
        int16_t base = 0;
    };
    struct Encoded {
        std::vector<uint8_t> bytes;   // N * N, block order
        std::vector<Block> blocks;    // (N / B)^2
    };
    struct Plane {
        float nx, ny, nz, d;
    };
    struct Cut {
        float centre[3] = {0, 0, 0};
        float radius = 0.0f;
        std::vector<Plane> planes;
    };
    // One texture layer: the scale and axis of its texture coordinates, its
    // texture and detail texture names.
    struct Layer {
        float scale = 1.0f;
        uint8_t axis = 0;
        std::string texture;
        std::string detail;
    };
    // A wet cell's pre-built surface: a triangle strip, vertices in layout
    // 0x222 (position, normal, texture coordinates; 32 bytes) in world
    // space, and its box (min x, max x, min y, max y, min z, max z).
    struct SurfacePatch {
        std::vector<uint16_t> indices;
        std::vector<float> vertices;   // 8 floats a vertex
        float box[6] = {};
    };
    struct Water {
        uint32_t cells = 0;
        uint32_t divisor = 2;
        float cellSize = 1.0f;
        float xOffset = 0.0f;
        float zOffset = 0.0f;
        uint32_t detail = 1;
        std::vector<uint8_t> wetMap;   // cells * cells / divisor bytes
        float level = 0.0f;
        // CPAT: one per cell whose nibble has bit 3, row-major; none: no CPAT.
        std::vector<SurfacePatch> patches;
    };

    explicit TerrainChunkWriter(ChunkWriter& writer) : w_(writer) {}

    // Opens "tern" and writes its INFO.
    void Begin(const Grid& grid);
    void Info(const Grid& grid);
    // HGT8 of the bytes (block order).
    void Heights(const std::vector<uint8_t>& bytes);
    void Blocks(const std::vector<Block>& blocks);
    // LUMI: N * N bytes indexed [i * N + j].
    void Light(const std::vector<uint8_t>& bytes);
    void Cuts(const std::vector<Cut>& cuts);
    // SCAL, AXIS, LTEX and DTEX of the layers (the INFO's texture count must
    // match), and DTLX when `detailTexture` is not empty.
    void Layers(const std::vector<Layer>& layers, const std::string& detailTexture);
    void WaterChunk(const Water& water);
    // A flat patch over the cell (cx, cz) at the water level: (n+1) x (n+1)
    // vertices facing up, texture coordinates 0 to 1 across the cell.
    static SurfacePatch FlatPatch(const Water& water, uint32_t cx, uint32_t cz, uint32_t n);
    // FOLG: the byte count, then the foliage map.
    void Foliage(const std::vector<uint8_t>& map);
    void End();

    // Run-length packing of HGT8: a control byte c >= 128 repeats the next
    // byte c - 127 times, c < 128 copies the next c + 1 bytes.
    static std::vector<uint8_t> Pack(const std::vector<uint8_t>& bytes);
    // Samples and block records for world heights [j * N + i]: each block's
    // base is its lowest sample, its shift the least that fits its range
    // in a byte; heights below the scale's reach are clamped.
    static Encoded Encode(const Grid& grid, const std::vector<float>& heights);
    // The block containing grid point (i, j) marks the quarter of it that
    // holds the point as holding a cut.
    static void MarkCut(const Grid& grid, std::vector<Block>& blocks, int i, int j);

private:
    ChunkWriter& w_;
};
