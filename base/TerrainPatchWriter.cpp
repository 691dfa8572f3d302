/*
 * Turns a height field into render patches and serialises them as nested chunks. Build wraps the
 * checked source in a Field, which answers heights, normals, light and layer weights by grid
 * point. For each patch it finds the height range and heaviest layers first, because the
 * compressed heights and the blend shares depend on them, and then fills the vertex buffers. The
 * low-detail cells are sampled from the same Field afterwards. Write takes only the finished
 * Patches and needs nothing of the source.
 */
#include "base/TerrainPatchWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ChunkWriter.h"

namespace {

constexpr uint32_t kPatchLayout = 0x122, kCompressedLayout = 0x5122, kLayerLayout = 0x82, kLowLayout = 0x2;

void Put(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
void PutF(std::vector<uint8_t>& out, float f) { Put(out, &f, 4); }
void PutU32(std::vector<uint8_t>& out, uint32_t v) { Put(out, &v, 4); }
void PutS16(std::vector<uint8_t>& out, int16_t v) { Put(out, &v, 2); }

// Maps each component from -1..1 to 0..255, dropping the fraction: -1 gives 0, 0 gives 127 and 1
// gives 255. x lands in bits 16 to 23, y in bits 8 to 15 and z in the lowest byte; the top byte is
// fixed at 255.
uint32_t PackNormal(float x, float y, float z) {
    const auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v * 127.5f + 127.5f, 0.0f, 255.0f)); };
    return 0xFF000000u | c(x) << 16 | c(y) << 8 | c(z);
}

// Spreads lo..hi over the signed 16-bit range: lo gives -32768, the middle 0 and hi 32767. Values
// outside are clamped so the cast cannot wrap, and an empty range gives -32768 instead of a
// division by zero.
int16_t Quantise(float v, float lo, float hi) {
    const float t = hi > lo ? (v - lo) / (hi - lo) : 0.0f;
    return static_cast<int16_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 65535.0f) - 32768);
}

// View of the source by grid point. It holds a reference, so the Source must outlive it, and it
// reads the heights unchecked, relying on Build's tests.
class Field {
public:
    explicit Field(const TerrainPatchWriter::Source& s) : s_(s), n_(s.gridSize) {}
    // Patches reach index n, one past the last sample, and normals look one point further; both
    // reuse the border sample.
    int Clamp(int i) const { return std::clamp(i, 0, n_ - 1); }
    float H(int i, int j) const { return (*s_.heights)[static_cast<size_t>(Clamp(j)) * n_ + Clamp(i)]; }
    // Positions are not clamped, unlike heights, so the closing row and column keep their full
    // cell width. With n = 16 and cellSize 2, X runs from -16 at index 0 to 16 at index 16, while
    // Z, one cell further on, runs from -14 to 18.
    float X(int i) const { return static_cast<float>(i) * s_.cellSize - static_cast<float>(n_) * s_.cellSize * 0.5f; }
    float Z(int j) const {
        return static_cast<float>(j) * s_.cellSize - (static_cast<float>(n_) * s_.cellSize * 0.5f - s_.cellSize);
    }
    // Central differences give the slopes; the vector (-dx, 1, -dz) is at least 1 long, so
    // normalising it needs no zero check.
    void Normal(int i, int j, float out[3]) const {
        const float dx = (H(i + 1, j) - H(i - 1, j)) / (2.0f * s_.cellSize);
        const float dz = (H(i, j + 1) - H(i, j - 1)) / (2.0f * s_.cellSize);
        const float l = std::sqrt(dx * dx + 1.0f + dz * dz);
        out[0] = -dx / l;
        out[1] = 1.0f / l;
        out[2] = -dz / l;
    }
    // Vertex light as a byte: the lighting pass doubles what the vertex light
    // and the level's lights sum to, so 0x80 alone would leave the texture
    // as it is; the sun adds about as much again on open ground.
    uint8_t Light(int i, int j) const {
        float n[3];
        Normal(i, j, n);
        const float* d = s_.lightDirection;
        const float dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // The direction is the way the light travels, hence the minus sign. Flat ground under the
        // default direction gives about 0.8, stored as 59; the byte stays within 40 to 64, and a
        // zero direction counts as full light.
        const float lambert = dl > 0.0f ? std::max(0.0f, -(n[0] * d[0] + n[1] * d[1] + n[2] * d[2]) / dl) : 1.0f;
        return static_cast<uint8_t>(std::clamp(40.0f + 24.0f * lambert, 0.0f, 255.0f));
    }
    // The weight of layer l at a point (no weight maps at all: layer 0 everywhere).
    float Weight(int l, int i, int j) const {
        if (s_.weights == nullptr || s_.weights->empty()) return l == 0 ? 1.0f : 0.0f;
        // A layer without a map weighs nothing; a non-empty map is indexed as N * N bytes.
        if (l >= static_cast<int>(s_.weights->size()) || (*s_.weights)[l].empty()) return 0.0f;
        return static_cast<float>((*s_.weights)[l][static_cast<size_t>(Clamp(j)) * n_ + Clamp(i)]) / 255.0f;
    }

private:
    const TerrainPatchWriter::Source& s_;
    int n_;
};

// Alpha of the k-th chosen layer: its share of the layers up to it, so
// that blending them in turn gives the weighted mix.
uint8_t ShareOf(const Field& f, const std::vector<uint8_t>& layers, size_t k, int i, int j) {
    // With weights 100, 50 and 50, layer 1 gets 50 / 150, stored as 85, and layer 2 gets 50 / 200,
    // stored as 64. Where none of these layers has weight the share is 0.
    float sum = 0.0f;
    for (size_t q = 0; q <= k; ++q) sum += f.Weight(layers[q], i, j);
    const float w = f.Weight(layers[k], i, j);
    return static_cast<uint8_t>(sum > 0.0f ? std::lround(255.0f * w / sum) : 0);
}

}  // namespace

// For n = 2 this gives 0 3 1 4 2 5, the joining 5 3, then 3 6 4 7 5 8. The joined rows stay an
// even number of indices apart, which preserves the strip's alternating winding. Point numbers fit
// 16 bits up to n = 255.
std::vector<uint16_t> TerrainPatchWriter::GridStrip(int n) {
    // Row r's points alternate with row r + 1's; two repeated points join the
    // rows, keeping every row's triangles facing up.
    std::vector<uint16_t> out;
    const int side = n + 1;
    for (int r = 0; r < n; ++r) {
        if (r > 0) out.push_back(static_cast<uint16_t>(r * side));
        for (int i = 0; i < side; ++i) {
            out.push_back(static_cast<uint16_t>(r * side + i));
            out.push_back(static_cast<uint16_t>((r + 1) * side + i));
        }
        if (r + 1 < n) out.push_back(static_cast<uint16_t>((r + 1) * side + n));
    }
    return out;
}

TerrainPatchWriter::Patches TerrainPatchWriter::Build(const Source& s) {
    Patches out;
    const int n = s.gridSize, p = s.patchEdge;
    // A source failing these tests yields an empty result, which Write turns into a bare PCHS. The
    // negated comparison also rejects a NaN scale.
    if (n <= 0 || p <= 0 || n % p != 0 || s.heights == nullptr || s.heights->size() != static_cast<size_t>(n) * n ||
        !(s.heightScale > 0.0f))
        return out;
    const Field f(s);
    const int m = n / p;
    out.common = GridStrip(p);
    const int layerCount = std::max(1, std::min(s.layerCount, 16));
    for (int k = 0; k < m * m; ++k) {
        const int c0 = (k % m) * p, r0 = (k / m) * p;
        Patch patch;
        // Heights in field units, and the layers by their total weight.
        float lo = 1e30f, hi = -1e30f;
        std::vector<float> totals(static_cast<size_t>(layerCount), 0.0f);
        // Both ends are included, so neighbouring patches repeat their shared edge points and meet
        // without a gap.
        for (int j = r0; j <= r0 + p; ++j)
            for (int i = c0; i <= c0 + p; ++i) {
                lo = std::min(lo, f.H(i, j));
                hi = std::max(hi, f.H(i, j));
                for (int l = 0; l < layerCount; ++l) totals[static_cast<size_t>(l)] += f.Weight(l, i, j);
            }
        const float loUnits = std::floor(lo / s.heightScale), hiUnits = std::ceil(hi / s.heightScale);
        patch.minHeight = static_cast<int16_t>(std::clamp(loUnits, -32768.0f, 32767.0f));
        patch.maxHeight = static_cast<int16_t>(std::clamp(hiUnits, -32768.0f, 32767.0f));
        // Finds the largest shift whose span of 65535 / 2^shift units still covers the range. A
        // range of 100 takes shift 9, as 65535 / 512 is about 128 but 65535 / 1024 only about 64;
        // a flat patch keeps 15.
        int shift = 15;
        while (shift > 0 && 65535.0f / static_cast<float>(1 << shift) < hiUnits - loUnits) --shift;
        patch.shift = static_cast<int16_t>(shift);
        std::vector<int> order(static_cast<size_t>(layerCount));
        for (int l = 0; l < layerCount; ++l) order[static_cast<size_t>(l)] = l;
        // The stable sort puts the lower layer number first among equal totals. Layers without
        // weight are then skipped, except that the first is taken even at zero, so the list is
        // never empty.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return totals[static_cast<size_t>(a)] > totals[static_cast<size_t>(b)]; });
        for (int l : order)
            if (patch.layers.size() < 4 && (totals[static_cast<size_t>(l)] > 0.0f || patch.layers.empty()))
                patch.layers.push_back(static_cast<uint8_t>(l));

        const float boxX = f.X(c0), boxZ = f.Z(r0);
        // The top follows from the shift, not from the highest point, so one compressed step is
        // exactly 1 / 2^shift height units above loUnits.
        const float boxTop = (loUnits + 65535.0f / static_cast<float>(1 << shift)) * s.heightScale;
        const float boxBottom = loUnits * s.heightScale;
        const auto count = static_cast<uint32_t>((p + 1) * (p + 1));
        Patch::Pass base;
        VertexBuffer plain{count, 28, kPatchLayout, {}}, packed{count, 16, kCompressedLayout, {}};
        for (int j = r0; j <= r0 + p; ++j)
            for (int i = c0; i <= c0 + p; ++i) {
                float nrm[3];
                f.Normal(i, j, nrm);
                const uint8_t light = f.Light(i, j);
                const uint8_t alpha = patch.layers.size() > 1 ? ShareOf(f, patch.layers, 1, i, j) : 255;
                const uint32_t colour = static_cast<uint32_t>(alpha) << 24 | light << 16 | light << 8 | light;
                PutF(plain.bytes, f.X(i) - boxX);
                PutF(plain.bytes, f.H(i, j));
                PutF(plain.bytes, f.Z(j) - boxZ);
                for (float v : nrm) PutF(plain.bytes, v);
                PutU32(plain.bytes, colour);
                PutS16(packed.bytes, Quantise(f.X(i), boxX, boxX + static_cast<float>(p) * s.cellSize));
                PutS16(packed.bytes, Quantise(f.H(i, j), boxBottom, boxTop));
                PutS16(packed.bytes, Quantise(f.Z(j), boxZ, boxZ + static_cast<float>(p) * s.cellSize));
                // Fills the fourth 16-bit slot, so the normal starts at byte 8 and the vertex
                // keeps its stride of 16.
                PutS16(packed.bytes, 0);
                PutU32(packed.bytes, PackNormal(nrm[0], nrm[1], nrm[2]));
                PutU32(packed.bytes, colour);
            }
        base.buffers.push_back(std::move(plain));
        base.buffers.push_back(std::move(packed));
        patch.passes.push_back(std::move(base));
        // The base pass covers the first two layers, so three layers give one extra pass and four
        // give two. Positions are computed as in the plain buffer, so the passes coincide.
        for (size_t extra = 2; extra < patch.layers.size(); ++extra) {
            Patch::Pass pass;
            VertexBuffer v{count, 16, kLayerLayout, {}};
            for (int j = r0; j <= r0 + p; ++j)
                for (int i = c0; i <= c0 + p; ++i) {
                    const uint8_t light = f.Light(i, j);
                    PutF(v.bytes, f.X(i) - boxX);
                    PutF(v.bytes, f.H(i, j));
                    PutF(v.bytes, f.Z(j) - boxZ);
                    PutU32(v.bytes, static_cast<uint32_t>(ShareOf(f, patch.layers, extra, i, j)) << 24 | light << 16 |
                                        light << 8 | light);
                }
            pass.buffers.push_back(std::move(v));
            patch.passes.push_back(std::move(pass));
        }
        out.patches.push_back(std::move(patch));
    }

    // The low-detail grid: every fourth point, one cell per two patches a side.
    const int cells = std::max(1, m / 2);
    const int cellPoints = n / cells;
    const int step = std::max(1, std::min(4, cellPoints));
    const int samples = cellPoints / step;
    out.lowCellsPerSide = static_cast<uint32_t>(cells);
    out.lowSamples = static_cast<uint32_t>(n / step);
    out.lowExtent = static_cast<float>(n) * s.cellSize;
    out.lowCommon = GridStrip(samples);
    float lowMin = 1e30f, lowMax = -1e30f;
    for (int cz = 0; cz < cells; ++cz)
        for (int cx = 0; cx < cells; ++cx) {
            LowCell cell;
            cell.vertices = {static_cast<uint32_t>((samples + 1) * (samples + 1)), 12, kLowLayout, {}};
            float b[6] = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
            for (int j = 0; j <= samples; ++j)
                for (int i = 0; i <= samples; ++i) {
                    // These vertices keep absolute world positions, unlike the corner-relative
                    // ones of the patches.
                    const int gi = cx * cellPoints + i * step, gj = cz * cellPoints + j * step;
                    const float x = f.X(gi), y = f.H(gi, gj), z = f.Z(gj);
                    PutF(cell.vertices.bytes, x);
                    PutF(cell.vertices.bytes, y);
                    PutF(cell.vertices.bytes, z);
                    b[0] = std::min(b[0], x), b[1] = std::max(b[1], x);
                    b[2] = std::min(b[2], y), b[3] = std::max(b[3], y);
                    b[4] = std::min(b[4], z), b[5] = std::max(b[5], z);
                }
            std::memcpy(cell.box, b, sizeof b);
            lowMin = std::min(lowMin, b[2]);
            lowMax = std::max(lowMax, b[3]);
            out.lowCells.push_back(std::move(cell));
        }
    out.lowMinY = lowMin;
    out.lowMaxY = lowMax;
    return out;
}

namespace {

void WriteIndices(ChunkWriter& w, const std::vector<uint16_t>& indices) {
    w.Begin("IBUF");
    w.U32(static_cast<uint32_t>(indices.size()));
    for (uint16_t i : indices) w.U16(i);
    w.End();
}

void WriteVertices(ChunkWriter& w, const TerrainPatchWriter::VertexBuffer& v) {
    w.Begin("VBUF");
    w.U32(v.count);
    w.U32(v.stride);
    w.U32(v.format);
    w.Bytes(v.bytes.data(), v.bytes.size());
    w.End();
}

}  // namespace

void TerrainPatchWriter::Write(ChunkWriter& w, const Patches& p) {
    w.Begin("PCHS");
    if (!p.common.empty()) {
        w.Begin("COMN");
        WriteIndices(w, p.common);
        w.End();
    }
    for (const Patch& patch : p.patches) {
        w.Begin("PTCH");
        w.Begin("INFO");
        w.U8(static_cast<uint8_t>(patch.layers.size()));
        for (uint8_t l : patch.layers) w.U8(l);
        // The casts keep the bit pattern, so a minimum of -2 is written as 0xFFFE.
        w.U16(static_cast<uint16_t>(patch.minHeight));
        w.U16(static_cast<uint16_t>(patch.maxHeight));
        w.U16(static_cast<uint16_t>(patch.shift));
        w.End();
        // A pass's own indices come before its vertex buffers.
        for (const Patch::Pass& pass : patch.passes) {
            if (!pass.indices.empty()) WriteIndices(w, pass.indices);
            for (const VertexBuffer& v : pass.buffers) WriteVertices(w, v);
        }
        w.End();
    }
    // Zero cells a side marks a result that Build left empty.
    if (p.lowCellsPerSide != 0) {
        w.Begin("LOWR");
        w.Begin("INFO");
        w.U32(p.lowCellsPerSide);
        w.U32(p.lowSamples);
        w.Float(p.lowExtent);
        w.Float(p.lowMinY);
        w.Float(p.lowMaxY);
        w.End();
        w.Begin("PCHS");
        if (!p.lowCommon.empty()) {
            w.Begin("COMN");
            WriteIndices(w, p.lowCommon);
            w.End();
        }
        for (const LowCell& c : p.lowCells) {
            w.Begin("LPTC");
            if (!c.indices.empty()) WriteIndices(w, c.indices);
            WriteVertices(w, c.vertices);
            w.Begin("INFO");
            for (float v : c.box) w.Float(v);
            w.End();
            w.End();
        }
        w.End();
        w.End();
    }
    w.End();
}
