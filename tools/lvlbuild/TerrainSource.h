// Terrain sources of the level builder: a readable description of a height
// field, its cuts and its water, written as one "tern" chunk.
//
//   # The sample terrain.
//   grid    128          // points per side, a power of two
//   cell    2            // metres between points
//   scale   0.03125      // metres per height step (optional)
//   block   8            // points per block edge (optional)
//   flat    0            // every height
//   hill    -40 -30 20 9 // x z radius height: a smooth bump added
//   plateau 40 -35 14 5  // x z radius height: raised to a flat top with a sheer drop
//   pond    -35 40 12 2  // x z radius depth: a smooth bowl dug
//   heights              // then `grid` lines of `grid` numbers (rows along +z)
//   image   "terrain/hills.png" 20    // a grey PNG (8 or 16 bits) or PGM (P2, P5): white = 20 m
//   image   "terrain/hills.png" 20 -4 //   ... and black = -4 m
//   cut     0 3 40 4     // x y z radius: a hole; planes follow as
//   plane   0 1 0 -6     //   nx ny nz d (inside where n . p + d <= 0)
//   water   0.5 8        // level, cell size: the water grid over the terrain
//   wet     -50 25 -20 55   // x0 z0 x1 z1: cells whose centres lie inside are wet
//   wet     -40 30 -30 40 patch   // ... and get a pre-built surface patch (CPAT/LPTC)
//   layer   "tst_grass" 0.125 0 "tst_grass_detail" "terrain/tst1_grass.png"
//           // texture, scale of its coordinates, axis, detail texture ("" none),
//           // and a grey PNG of the layer's weight (white = all this layer; optional)
//   detail  "tst_detail"   // the terrain's one detail texture (DTLX)
//   foliage 0 -20 -20 20 20   // layer x0 z0 x1 z1: that prop layer grows on every foliage cell (two terrain
//                             // cells a side) whose centre lies inside (FOLG)
//
// Heights are applied in file order. Image rows run towards -z (the top row
// is the far +z edge), one pixel per grid point when the sizes agree, else
// the nearest pixel. Layers (at most 16) become SCAL, AXIS, LTEX and DTEX;
// their weight maps, sampled to the grid, stay with the source for the
// terrain patches.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/TerrainChunkWriter.h"

class BuildLog;
class ChunkWriter;

class TerrainSource {
public:
    // Reads a file named by the source (relative to the data root) into
    // `bytes`; false when it cannot be read (the loader reports it).
    using Loader = std::function<bool(const std::string& relative, int line, std::string& bytes)>;

    bool Parse(const std::string& text, const std::string& file, BuildLog& log, const Loader& load);
    void Write(ChunkWriter& writer) const;

    struct LayerSource {
        TerrainChunkWriter::Layer layer;
        std::string weightFile;
        std::vector<uint8_t> weights;   // N * N, [j * N + i]; empty without a weight map
    };

    const TerrainChunkWriter::Grid& Grid() const { return grid_; }
    const std::vector<LayerSource>& Layers() const { return layers_; }
    const std::string& DetailTexture() const { return detail_; }
    const std::vector<float>& Heights() const { return heights_; }
    float HeightAt(int i, int j) const { return heights_[static_cast<size_t>(j) * grid_.gridSize + i]; }

    // A grey-scale PGM (P2 or P5) as values 0..1 per pixel, rows top first.
    static bool ReadPgm(const std::string& bytes, int& width, int& height, std::vector<float>& out, std::string& error);
    // A grey PNG or a PGM as values 0..1 per pixel, rows top first.
    static bool ReadGreyImage(const std::string& bytes, int& width, int& height, std::vector<float>& out, std::string& error);
    static constexpr int kMaxLayers = 16;

    // The FOLG map of the foliage lines: (grid / 2)^2 cells of four layer bits, two to a byte.
    std::vector<uint8_t> FoliageMap() const;

private:
    struct FoliageRect {
        int layer = 0;
        float area[4] = {};
    };

    bool EnsureGrid(const std::string& file, int line, BuildLog& log);
    float X(int i) const;
    float Z(int j) const;

    TerrainChunkWriter::Grid grid_;
    bool gridSet_ = false;
    std::vector<float> heights_;
    std::vector<TerrainChunkWriter::Cut> cuts_;
    bool hasWater_ = false;
    TerrainChunkWriter::Water water_;
    std::vector<LayerSource> layers_;
    std::string detail_;
    std::vector<FoliageRect> foliage_;
};
