// Writes the terrain chunk's "PCHS" child: the render patches of a height
// field. Build turns heights, vertex light and layer weights into patch
// records; Write puts them in the chunk (inside an open "tern").
//
//   TerrainPatchWriter::Source src{grid, heights, light, weights};   // heights [j * N + i], world units
//   TerrainPatchWriter::Patches p = TerrainPatchWriter::Build(src);
//   TerrainPatchWriter::Write(writer, p);                             // COMN, PTCH x M x M, LOWR
//
// A patch covers (P + 1) x (P + 1) grid points; its strip indices are the
// common ones (COMN). Pass 0 holds position, normal and colour (layout 0x122
// plain, x and z relative to the patch's corner; 0x5122 compressed, positions
// as 16-bit steps across the patch box): colour = vertex light, alpha = the
// second layer's share. Passes 1 and 2 (layout 0x82: position, colour) hold
// the third and fourth layers as alpha. Layers of a patch are its up to four
// heaviest. The low-detail grid samples every fourth point of C x C cells.
#pragma once

#include <cstdint>
#include <vector>

class ChunkWriter;

class TerrainPatchWriter {
public:
    struct Source {
        int gridSize = 0;     // N
        int patchEdge = 0;    // P
        float cellSize = 1.0f;
        float heightScale = 1.0f;
        const std::vector<float>* heights = nullptr;                // N * N world heights [j * N + i]
        const std::vector<std::vector<uint8_t>>* weights = nullptr;  // per layer: N * N weights, or empty
        int layerCount = 0;
        float lightDirection[3] = {-0.4f, -0.8f, -0.45f};           // where the light travels
    };
    struct VertexBuffer {
        uint32_t count = 0, stride = 0, format = 0;
        std::vector<uint8_t> bytes;
    };
    struct Patch {
        std::vector<uint8_t> layers;   // 1 to 4 layer numbers
        int16_t minHeight = 0, maxHeight = 0, shift = 0;   // height-field units (world / scale)
        // Per pass: its own indices (empty: the common ones) and vertex
        // buffers in file order (pass 0: plain, then compressed).
        struct Pass {
            std::vector<uint16_t> indices;
            std::vector<VertexBuffer> buffers;
        };
        std::vector<Pass> passes;
    };
    struct LowCell {
        std::vector<uint16_t> indices;   // empty: the low-detail common ones
        VertexBuffer vertices;           // layout 0x2
        float box[6] = {};               // min x, max x, min y, max y, min z, max z
    };
    struct Patches {
        std::vector<uint16_t> common;
        std::vector<Patch> patches;   // M * M, row-major
        uint32_t lowCellsPerSide = 0, lowSamples = 0;
        float lowExtent = 0.0f, lowMinY = 0.0f, lowMaxY = 0.0f;
        std::vector<uint16_t> lowCommon;
        std::vector<LowCell> lowCells;
    };

    static Patches Build(const Source& source);
    static void Write(ChunkWriter& writer, const Patches& patches);
    // Strip indices over a (n + 1) x (n + 1) point grid, rows joined by degenerate triangles.
    static std::vector<uint16_t> GridStrip(int n);
};
