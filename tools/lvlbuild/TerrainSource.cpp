/*
 * Reads a line-based terrain description into a square grid of heights plus cuts, water, texture
 * layers and foliage, then writes all of it as one chunk. Parse applies the lines in file order to
 * shared members, and most lines need the grid size first because EnsureGrid allocates the heights
 * from it. Write comes after a successful Parse, changes no member and derives the block marks,
 * water patches, foliage map and render patches from what Parse stored. Heights and layer weights
 * share the index j * gridSize + i, with x rising with i and z with j.
 */
#include "tools/lvlbuild/TerrainSource.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/ChunkWriter.h"
#include "base/TerrainPatchWriter.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/PngImage.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// Clearing the lowest set bit leaves nothing only for a single-bit number: 8 & 7 is 0, but 6 & 5
// is 4.
bool IsPowerOfTwo(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

// 1 at the centre falling smoothly to 0 at the radius.
float Bump(float d, float radius) {
    // Written as a negated comparison so that a NaN distance also gives 0. A radius of 0 returns
    // here too, before the division.
    if (!(d < radius)) return 0.0f;
    return 0.5f * (1.0f + std::cos(3.14159265f * d / radius));
}

// Reads exactly `count` finite numbers starting at word `first`. Extra words fail as well as
// missing ones, and `out` may be partly filled on failure.
bool Floats(const std::vector<std::string>& words, size_t first, size_t count, float* out) {
    if (words.size() != first + count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!SourceText::ParseFloat(words[first + i], out[i]) || !std::isfinite(out[i])) return false;
    return true;
}

}  // namespace

// The grid is centred but for one cell, and the spare cell lies on opposite sides for x and z.
// With 128 points 2 apart, X runs from -128 to 126 and Z from -126 to 128.
float TerrainSource::X(int i) const { return i * grid_.cellSize - grid_.gridSize * grid_.cellSize * 0.5f; }
float TerrainSource::Z(int j) const { return j * grid_.cellSize - (grid_.gridSize * grid_.cellSize * 0.5f - grid_.cellSize); }

std::vector<uint8_t> TerrainSource::FoliageMap() const {
    // F x F cells of 2 terrain cells a side, four bits each (bit k: layer k), two to a byte, the even x in the high
    // nibble; cell (x, z) is centred at ((x - F / 2 + 0.5) f, -(z - F / 2 + 0.5) f), as the prop generator places it.
    const int cells = grid_.gridSize / 2;
    // A foliage cell spans two terrain cells, so 128 points 2 apart give 64 cells of 4 a side.
    const float f = 2.0f * grid_.cellSize;
    // The size is rounded up for the smallest grid: 2 points give a single cell, which still needs
    // a byte.
    std::vector<uint8_t> map((static_cast<size_t>(cells) * cells + 1) / 2, 0);
    for (const FoliageRect& r : foliage_)
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                // Rows run towards -z here, opposite to the height rows. With 64 cells of 4, cell
                // (0, 0) has its centre at (-126, 126).
                const float cx = (x - cells / 2 + 0.5f) * f, cz = -(z - cells / 2 + 0.5f) * f;
                // The two corners may be given in any order, and a centre right on the edge counts
                // as inside.
                if (cx < std::min(r.area[0], r.area[2]) || cx > std::max(r.area[0], r.area[2]) ||
                    cz < std::min(r.area[1], r.area[3]) || cz > std::max(r.area[1], r.area[3]))
                    continue;
                const size_t index = static_cast<size_t>(x) + static_cast<size_t>(z) * cells;
                // Layer 2 sets 0x40 for an even x and 0x04 for an odd one. The bits are OR-ed, so
                // overlapping rectangles of different layers add up. Parse limits the layer to 0
                // to 3, which keeps the bit inside its nibble.
                map[index >> 1] |= static_cast<uint8_t>((1u << r.layer) << ((x & 1) == 0 ? 4 : 0));
            }
    return map;
}

// Reports a missing grid itself, so callers need only mark the parse as failed.
bool TerrainSource::EnsureGrid(const std::string& file, int line, BuildLog& log) {
    if (!gridSet_) {
        log.Error(file, line, "heights, cuts and water need a 'grid' line first");
        return false;
    }
    // Zero heights are created on first use. From then on 'cell' and 'scale' are refused, even if
    // the line that came here was a cut, layer or water line.
    if (heights_.empty()) heights_.assign(static_cast<size_t>(grid_.gridSize) * grid_.gridSize, 0.0f);
    return true;
}

bool TerrainSource::ReadPgm(const std::string& bytes, int& width, int& height, std::vector<float>& out,
                            std::string& error) {
    size_t at = 0;
    // Skips blanks and '#' comments, then takes the characters up to the next blank. It stops on
    // that blank without consuming it, which the binary pixel data below relies on.
    auto token = [&](std::string& t) {
        t.clear();
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
                ++at;
            } else {
                break;
            }
        }
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) t += bytes[at++];
        return !t.empty();
    };
    std::string magic, w, h, maxv;
    int64_t iw = 0, ih = 0, im = 0;
    if (!token(magic) || (magic != "P2" && magic != "P5")) return error = "not a grey-scale PGM (P2 or P5)", false;
    // A maximum of at most 255 means that each binary pixel is a single byte.
    if (!token(w) || !token(h) || !token(maxv) || !SourceText::ParseInteger(w, 1, 16384, iw) ||
        !SourceText::ParseInteger(h, 1, 16384, ih) || !SourceText::ParseInteger(maxv, 1, 255, im))
        return error = "bad PGM header (sizes 1 to 16384, maximum value 1 to 255)", false;
    width = static_cast<int>(iw);
    height = static_cast<int>(ih);
    out.assign(static_cast<size_t>(iw * ih), 0.0f);
    if (magic == "P5") {
        // Only one blank may be skipped: the next byte is already a pixel, even if its value
        // equals a blank or '#'.
        ++at;   // the single blank after the maximum
        // If the file ends right after the maximum, `at` is now one past the end; this test then
        // fails before a byte is read.
        if (bytes.size() < at + out.size()) return error = "PGM pixel data is short", false;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<float>(static_cast<unsigned char>(bytes[at + i])) / static_cast<float>(im);
        return true;
    }
    // The text form goes through the same token reader, so comments and line breaks may stand
    // between pixels.
    for (float& v : out) {
        std::string t;
        int64_t p = 0;
        if (!token(t) || !SourceText::ParseInteger(t, 0, im, p)) return error = "PGM pixel missing or out of range", false;
        v = static_cast<float>(p) / static_cast<float>(im);
    }
    return true;
}

bool TerrainSource::ReadGreyImage(const std::string& bytes, int& width, int& height, std::vector<float>& out,
                                  std::string& error) {
    if (!PngImage::IsPng(bytes)) return ReadPgm(bytes, width, height, out, error);
    PngImage png;
    if (!PngImage::Read(bytes, png, error)) return false;
    // In PNG, colour type 0 is grey and 4 is grey with alpha; palette and colour images are
    // refused.
    if (png.colorType != 0 && png.colorType != 4) return error = "a height or weight map is a grey PNG", false;
    width = png.width;
    height = png.height;
    out.resize(png.grey.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = png.grey[i] / 65535.0f;
    return true;
}

// A faulty line is logged and skipped so that later faults show up in the same run; only a broken
// 'heights' block or a failed final check returns at once. On false the members keep whatever was
// read up to then.
bool TerrainSource::Parse(const std::string& text, const std::string& file, BuildLog& log, const Loader& load) {
    bool ok = true;
    // These defaults hold unless a 'block', 'patch' or 'scale' line replaces them.
    grid_.blockEdge = 8;
    grid_.patchEdge = 8;
    grid_.heightScale = 1.0f / 32.0f;
    const std::vector<std::string> lines = SourceText::Lines(text);
    // The 'heights' branch also advances n past its rows, so n is always the last line consumed.
    for (size_t n = 0; n < lines.size(); ++n) {
        const int lineNo = static_cast<int>(n + 1);
        const std::string line = SourceText::Trim(SourceText::StripComment(lines[n]));
        if (line.empty()) continue;
        std::vector<std::string> words;
        std::string error;
        if (!SourceText::Words(line, words, error)) {
            log.Error(file, lineNo, "%s", error.c_str());
            ok = false;
            continue;
        }
        const std::string& k = words[0];
        float v[4] = {};
        int64_t iv = 0;
        // Logs a fault under the line's keyword and fails the parse; the caller must still skip
        // the rest of its branch.
        auto bad = [&](const char* what) {
            log.Error(file, lineNo, "'%s' %s", k.c_str(), what);
            ok = false;
        };
        if (k == "grid") {
            if (words.size() != 2 || !SourceText::ParseInteger(words[1], 2, 4096, iv) || !IsPowerOfTwo(iv)) {
                bad("takes a power of two from 2 to 4096");
            } else if (gridSet_) {
                // A second size would no longer fit the heights already allocated from the first.
                bad("may be given once");
            } else {
                grid_.gridSize = static_cast<int16_t>(iv);
                gridSet_ = true;
            }
        } else if (k == "cell" || k == "scale") {
            // Points are placed by the cell size while hills and pools are applied, so changing it
            // afterwards would leave shapes computed at another spacing.
            if (!Floats(words, 1, 1, v) || !(v[0] > 0.0f)) bad("takes one number above 0");
            else if (!heights_.empty()) bad("must come before the heights");
            else (k == "cell" ? grid_.cellSize : grid_.heightScale) = v[0];
        } else if (k == "block" || k == "patch") {
            // The edges are compared with the grid size only after the last line, since these
            // lines may stand before 'grid'.
            if (words.size() != 2 || !SourceText::ParseInteger(words[1], k == "block" ? 2 : 1, 4096, iv) ||
                !IsPowerOfTwo(iv))
                bad("takes a power of two");
            else
                (k == "block" ? grid_.blockEdge : grid_.patchEdge) = static_cast<int16_t>(iv);
        } else if (k == "flat") {
            // Overwrites every height, so hills, ponds or images from earlier lines are lost.
            if (!Floats(words, 1, 1, v)) bad("takes a height");
            else if (EnsureGrid(file, lineNo, log)) std::fill(heights_.begin(), heights_.end(), v[0]);
            else ok = false;
        } else if (k == "hill" || k == "plateau" || k == "pond") {
            if (!Floats(words, 1, 4, v) || !(v[2] > 0.0f)) {
                bad("takes x z radius height");
            } else if (!EnsureGrid(file, lineNo, log)) {
                ok = false;
            } else {
                for (int j = 0; j < grid_.gridSize; ++j)
                    for (int i = 0; i < grid_.gridSize; ++i) {
                        // The shapes are measured in world units over x and z, so their radius
                        // does not depend on the grid size.
                        const float d = std::hypot(X(i) - v[0], Z(j) - v[1]);
                        float& h = heights_[static_cast<size_t>(j) * grid_.gridSize + i];
                        // A hill of radius 20 and height 9 adds 9 at its centre, 4.5 at distance
                        // 10 and nothing from 20 on. A pond subtracts the same curve, while a
                        // plateau only raises: ground already above its height stays.
                        if (k == "hill") h += v[3] * Bump(d, v[2]);
                        else if (k == "pond") h -= v[3] * Bump(d, v[2]);
                        else if (d < v[2]) h = std::max(h, v[3]);
                    }
            }
        } else if (k == "heights") {
            if (words.size() != 1 || !EnsureGrid(file, lineNo, log)) {
                bad("stands alone after the grid line");
                continue;
            }
            for (int j = 0; j < grid_.gridSize; ++j) {
                // Rows are counted strictly: a blank or comment-only line is taken as a row
                // without numbers and ends the parse.
                if (++n >= lines.size()) {
                    log.Error(file, lineNo, "'heights' needs %d rows", grid_.gridSize);
                    return false;
                }
                std::vector<std::string> row;
                SourceText::Words(SourceText::Trim(SourceText::StripComment(lines[n])), row, error);
                // A row of the wrong length leaves no way to tell where the block ends, so the
                // parse stops here instead of reading numbers as keywords.
                if (static_cast<int>(row.size()) != grid_.gridSize) {
                    log.Error(file, static_cast<int>(n + 1), "a heights row needs %d numbers", grid_.gridSize);
                    return false;
                }
                for (int i = 0; i < grid_.gridSize; ++i)
                    if (!SourceText::ParseFloat(row[i], heights_[static_cast<size_t>(j) * grid_.gridSize + i])) {
                        log.Error(file, static_cast<int>(n + 1), "'%s' is not a number", row[i].c_str());
                        return false;
                    }
            }
        } else if (k == "image") {
            std::string bytes;
            int w = 0, h = 0;
            std::vector<float> pixels;
            if ((words.size() != 3 && words.size() != 4) || !SourceText::ParseFloat(words[2], v[0]) || !std::isfinite(v[0]) ||
                (words.size() == 4 && (!SourceText::ParseFloat(words[3], v[1]) || !std::isfinite(v[1])))) {
                bad("takes an image file, the height of white and optionally of black");
            } else if (!EnsureGrid(file, lineNo, log) || !load(words[1], lineNo, bytes)) {
                // A failed load is reported by the loader, so only the result is marked here.
                ok = false;
            } else if (!ReadGreyImage(bytes, w, h, pixels, error)) {
                log.Error(file, lineNo, "%s: %s", words[1].c_str(), error.c_str());
                ok = false;
            } else {
                // Grey is mapped linearly between the two heights: with white 20 and black -4, a
                // pixel of 0.5 gives 8. The image replaces the earlier heights.
                const float black = words.size() == 4 ? v[1] : 0.0f;
                // Nearest pixel per grid point; image rows run towards -z.
                for (int j = 0; j < grid_.gridSize; ++j)
                    for (int i = 0; i < grid_.gridSize; ++i) {
                        // Multiplying before dividing keeps the index below the image width. For
                        // 128 points and 256 pixels, i = 127 takes column 254, while j = 0 takes
                        // row 254 and j = 127 the top row 0.
                        const int px = i * w / grid_.gridSize;
                        const int py = (grid_.gridSize - 1 - j) * h / grid_.gridSize;
                        heights_[static_cast<size_t>(j) * grid_.gridSize + i] =
                            black + pixels[static_cast<size_t>(py) * w + px] * (v[0] - black);
                    }
            }
        } else if (k == "layer") {
            LayerSource l;
            int64_t axis = 0;
            // The optional words are positional, so a weight map needs the axis and detail words
            // before it; an empty "" detail holds its place.
            if (words.size() < 3 || words.size() > 6 || words[1].empty() || words[1].size() > 255 ||
                !SourceText::ParseFloat(words[2], v[0]) || !std::isfinite(v[0]) ||
                (words.size() >= 4 && !SourceText::ParseInteger(words[3], 0, 255, axis)) ||
                (words.size() >= 5 && words[4].size() > 255)) {
                bad("takes a texture, a scale, optionally an axis (0 to 255), a detail texture and a weight map");
            } else if (layers_.size() >= static_cast<size_t>(kMaxLayers)) {
                bad("may be given at most 16 times");
            } else if (!EnsureGrid(file, lineNo, log)) {
                ok = false;
            } else {
                l.layer.texture = words[1];
                l.layer.scale = v[0];
                l.layer.axis = static_cast<uint8_t>(axis);
                if (words.size() >= 5) l.layer.detail = words[4];
                if (words.size() == 6) {
                    std::string bytes;
                    int w = 0, h = 0;
                    std::vector<float> pixels;
                    l.weightFile = words[5];
                    if (!load(words[5], lineNo, bytes)) {
                        ok = false;
                        // A layer whose weight map cannot be used is not added at all, and the
                        // parse fails.
                        continue;
                    }
                    if (!ReadGreyImage(bytes, w, h, pixels, error)) {
                        log.Error(file, lineNo, "%s: %s", words[5].c_str(), error.c_str());
                        ok = false;
                        continue;
                    }
                    // This n is the grid size and hides the line counter of the outer loop until
                    // the end of the block.
                    const size_t n = static_cast<size_t>(grid_.gridSize);
                    l.weights.resize(n * n);
                    for (size_t j = 0; j < n; ++j)
                        for (size_t i = 0; i < n; ++i) {
                            // Same nearest-pixel choice and flipped rows as for a height image, so
                            // both kinds of picture line up on the terrain.
                            const size_t px = i * static_cast<size_t>(w) / n, py = (n - 1 - j) * static_cast<size_t>(h) / n;
                            // Weights are rounded to the nearest byte: 0.5 becomes 127.5 and is
                            // stored as 128.
                            l.weights[j * n + i] = static_cast<uint8_t>(std::lround(pixels[py * static_cast<size_t>(w) + px] * 255.0f));
                        }
                }
                layers_.push_back(std::move(l));
            }
        } else if (k == "detail") {
            // A later 'detail' line replaces an earlier one.
            if (words.size() != 2 || words[1].empty() || words[1].size() > 255) bad("takes one texture name");
            else detail_ = words[1];
        } else if (k == "cut") {
            if (!Floats(words, 1, 4, v) || !(v[3] > 0.0f)) bad("takes x y z radius");
            else if (!EnsureGrid(file, lineNo, log)) ok = false;
            else {
                // The cut starts without planes; each 'plane' line adds to the newest cut, even
                // with other lines in between.
                TerrainChunkWriter::Cut c;
                c.centre[0] = v[0];
                c.centre[1] = v[1];
                c.centre[2] = v[2];
                c.radius = v[3];
                cuts_.push_back(c);
            }
        } else if (k == "plane") {
            if (!Floats(words, 1, 4, v)) bad("takes nx ny nz d");
            else if (cuts_.empty()) bad("follows a cut line");
            else cuts_.back().planes.push_back({v[0], v[1], v[2], v[3]});
        } else if (k == "water") {
            if (!Floats(words, 1, 2, v) || !(v[1] > 0.0f)) {
                bad("takes a level and a cell size above 0");
            } else if (!EnsureGrid(file, lineNo, log)) {
                ok = false;
            } else {
                const float extent = grid_.gridSize * grid_.cellSize;
                // The count is rounded up so that the water covers the whole terrain. An extent of
                // 256 takes 32 cells of 8; with cells of 9 it takes 29, made even as 30.
                int cells = static_cast<int>(std::ceil(extent / v[1]));
                cells += cells & 1;   // two cells per map byte
                hasWater_ = true;
                water_.cells = static_cast<uint32_t>(std::max(cells, 2));
                water_.divisor = 2;
                water_.cellSize = v[1];
                // Half the water's own width centres it on the origin. 30 cells of 9 are 270 wide,
                // so the offset is 135 and the water reaches past a terrain of 256.
                water_.xOffset = water_.cells * v[1] * 0.5f;
                water_.zOffset = water_.xOffset;
                water_.level = v[0];
                // The map starts all dry, so a second 'water' line also drops the marks of earlier
                // 'wet' lines.
                water_.wetMap.assign(static_cast<size_t>(water_.cells) * water_.cells / 2, 0);
            }
        } else if (k == "wet") {
            const bool patch = words.size() == 6 && words[5] == "patch";
            // Leaves out the word 'patch' so that Floats sees only the numbers. The minimum keeps
            // the end iterator valid on a short line, which Floats then refuses.
            const std::vector<std::string> corners(words.begin(), words.begin() + std::min<size_t>(words.size(), 5));
            if (words.size() != (patch ? 6u : 5u) || !Floats(corners, 1, 4, v)) {
                bad("takes x0 z0 x1 z1 and an optional 'patch'");
            } else if (!hasWater_) {
                bad("follows a water line");
            } else {
                for (uint32_t cz = 0; cz < water_.cells; ++cz)
                    for (uint32_t cx = 0; cx < water_.cells; ++cx) {
                        // Cells are tested by their centre: with 32 cells of 8, cell 0 lies at 4 -
                        // 128 = -124.
                        const float x = (cx + 0.5f) * water_.cellSize - water_.xOffset;
                        const float z = (cz + 0.5f) * water_.cellSize - water_.zOffset;
                        if (x < std::min(v[0], v[2]) || x > std::max(v[0], v[2]) || z < std::min(v[1], v[3]) ||
                            z > std::max(v[1], v[3]))
                            continue;
                        // Each row takes half as many bytes as it has cells, with the even cell in
                        // the high nibble.
                        uint8_t& b = water_.wetMap[cz * (water_.cells / 2) + cx / 2];
                        // Bit 3 of the nibble: the cell has a surface patch.
                        const uint8_t nibble = patch ? 0x8 : 0x1;
                        // The nibble is replaced, not combined, so the last 'wet' line over a cell
                        // decides: a plain one after a 'patch' one turns 0x8 into 0x1 and removes
                        // the patch.
                        b = static_cast<uint8_t>((cx & 1) ? (b & 0xF0) | nibble : (b & 0x0F) | nibble << 4);
                    }
            }
        } else if (k == "foliage") {
            // The rectangle is only stored here. It needs no grid yet, because FoliageMap turns it
            // into cells when the terrain is written.
            if (words.size() != 6 || !SourceText::ParseInteger(words[1], 0, 3, iv) || !Floats(words, 2, 4, v))
                bad("takes layer (0 to 3) x0 z0 x1 z1");
            else
                foliage_.push_back({static_cast<int>(iv), {v[0], v[1], v[2], v[3]}});
        } else {
            bad("is not a terrain line");
        }
    }
    if (!gridSet_) {
        log.Error(file, 1, "a terrain needs a 'grid' line");
        return false;
    }
    if (grid_.blockEdge > grid_.gridSize || grid_.patchEdge > grid_.gridSize) {
        log.Error(file, 1, "block and patch edges must not exceed the grid");
        return false;
    }
    // A description with no line that needs heights still gives a flat terrain at 0, and the
    // minimum and maximum below always have elements to compare.
    if (heights_.empty()) heights_.assign(static_cast<size_t>(grid_.gridSize) * grid_.gridSize, 0.0f);
    const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    grid_.minHeight = *lo;
    grid_.maxHeight = *hi;
    return ok;
}

void TerrainSource::Write(ChunkWriter& writer) const {
    // The blocks are encoded first because the cuts have to mark them before they are written.
    TerrainChunkWriter::Encoded e = TerrainChunkWriter::Encode(grid_, heights_);
    for (const TerrainChunkWriter::Cut& c : cuts_) {
        // Every grid point within the cut's sphere (plus a cell) marks its block quarter.
        const float reach = c.radius + grid_.cellSize;
        // The distance covers x and z only, so the cut's height plays no part. A radius of 4 with
        // cells of 2 marks every point up to 6 away.
        for (int j = 0; j < grid_.gridSize; ++j)
            for (int i = 0; i < grid_.gridSize; ++i)
                if (std::hypot(X(i) - c.centre[0], Z(j) - c.centre[2]) <= reach)
                    TerrainChunkWriter::MarkCut(grid_, e.blocks, i, j);
    }
    // The layer count goes into a copy, since this method is const and Parse does not store the
    // count in the grid.
    TerrainChunkWriter::Grid grid = grid_;
    grid.textureCount = static_cast<int16_t>(layers_.size());
    std::vector<TerrainChunkWriter::Layer> layers;
    for (const LayerSource& l : layers_) layers.push_back(l.layer);
    TerrainChunkWriter t(writer);
    t.Begin(grid);
    t.Heights(e.bytes);
    t.Blocks(e.blocks);
    t.Layers(layers, detail_);
    // Cuts, water and foliage are written only if the description has them.
    if (!cuts_.empty()) t.Cuts(cuts_);
    if (hasWater_) {
        // Every cell marked for a surface patch gets a flat one, row-major.
        TerrainChunkWriter::Water water = water_;
        for (uint32_t cz = 0; cz < water.cells; ++cz)
            for (uint32_t cx = 0; cx < water.cells; ++cx) {
                const uint8_t b = water.wetMap[cz * (water.cells / 2) + cx / 2];
                // An odd cell is tested in the low nibble and an even one after shifting the high
                // nibble down. Patches are added in the order of this scan, and only to the local
                // copy, so a second Write does not collect them twice.
                if (((cx & 1) ? b : b >> 4) & 0x8) water.patches.push_back(TerrainChunkWriter::FlatPatch(water, cx, cz, 4));
            }
        t.WaterChunk(water);
    }
    if (!foliage_.empty()) t.Foliage(FoliageMap());
    // The render patches (PCHS) of the heights, their layer weights and a vertex light.
    std::vector<std::vector<uint8_t>> weights;
    // Layers without a weight map add an empty vector, which keeps the position in this list equal
    // to the layer number.
    for (const LayerSource& l : layers_) weights.push_back(l.weights);
    TerrainPatchWriter::Source patches;
    patches.gridSize = grid_.gridSize;
    patches.patchEdge = grid_.patchEdge;
    patches.cellSize = grid_.cellSize;
    patches.heightScale = grid_.heightScale;
    // These are pointers, not copies: heights_ and the local weights must stay alive and unchanged
    // until Build returns.
    patches.heights = &heights_;
    patches.weights = &weights;
    patches.layerCount = static_cast<int>(layers_.size());
    // The patches go through the same writer before End, so they fall within the terrain's own
    // chunk.
    TerrainPatchWriter::Write(writer, TerrainPatchWriter::Build(patches));
    t.End();
}
