/*
 * Builds the water's triangle strips: a flat grid for one cell, a fine and a coarse ocean grid,
 * and splash rings. Shapes are first made as plain WaterVertex arrays, then PackWaterVertices
 * writes them in the layout that suits the device, and MakeStrip wraps the result in a primitive
 * with its box. The two ocean grids are kept in statics and replaced by BuildOceanMesh, which
 * reads the current ocean heights; rings are built, submitted and released within one call.
 * Compressed positions are relative to the box, so vertices must lie inside it.
 */
#include "Graphics/scene/WaterGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/scene/WaterData.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

pcRedPrimitive* s_oceanFine = nullptr;
pcRedPrimitive* s_oceanCoarse = nullptr;

bool Compressed() { return GetShaderSupport() == 1; }

// Spreads lo to hi over the signed 16-bit range: in a box from 0 to 10, 5 packs to 0 and 10 to
// 32767. Points outside the box end up on its edge, and an axis without extent packs to the low
// end. Clamping comes before the cast so that the conversion cannot overflow.
int16_t PackAxis(float p, float lo, float hi) {
    const float span = hi - lo;
    const float v = span > 0.0f ? (p - lo) * 65535.0f / span - 32767.5f : -32767.5f;
    return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}

// Maps -1 to 1 onto 0 to 255 per component under a top byte of 0xFF: (0, 1, 0) becomes 0xFF7FFF7F.
uint32_t PackDirection(const Vector3& n) {
    auto byte = [](float c) { return static_cast<uint32_t>(std::clamp((c + 1.0f) * 127.5f, 0.0f, 255.0f)); };
    return 0xFF000000u | byte(n.x) << 16 | byte(n.y) << 8 | byte(n.z);
}

// Fixed point with 2048 steps per unit, so 0.25 packs to 512 and coordinates from 16 upwards are
// held at 32767. A ring's u reaches 10 and fits.
int16_t PackUv(float t) { return static_cast<int16_t>(std::clamp(t * 2048.0f, -32768.0f, 32767.0f)); }

// Copies the bytes, so the target needs no alignment, and returns the position for the next field.
template <class T>
uint8_t* Put(uint8_t* at, const T& v) {
    std::memcpy(at, &v, sizeof v);
    return at + sizeof v;
}

// Makes a strip primitive of the vertices (and indices) in the layout, its box stored.
pcRedPrimitive* MakeStrip(uint32_t layout, const std::vector<WaterVertex>& v, const std::vector<uint16_t>* indices,
                          const Vector3& boxMin, const Vector3& boxMax, bool dynamic) {
    // Too few vertices for one triangle. On success the caller owns the primitive and has to
    // release it.
    if (v.size() < 3) return nullptr;
    const uint32_t stride = VertexStride(layout);
    const auto count = static_cast<uint32_t>(v.size());
    const uint32_t indexCount = indices != nullptr ? static_cast<uint32_t>(indices->size()) : 0;
    pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, layout, stride, count, indexCount, dynamic);
    if (p == nullptr) return nullptr;
    void* out = p->LockVertices();
    if (out == nullptr) {
        p->Release();
        return nullptr;
    }
    PackWaterVertices(layout, v.data(), count, boxMin, boxMax, out);
    p->UnlockVertices();
    if (indices != nullptr) {
        uint16_t* ix = p->LockIndices();
        if (ix == nullptr) {
            p->Release();
            return nullptr;
        }
        std::memcpy(ix, indices->data(), indexCount * sizeof(uint16_t));
        p->UnlockIndices();
    }
    for (int i = 0; i < 3; ++i) {
        // This has to be the box the positions were packed against, as compressed coordinates mean
        // nothing without it. The indexing relies on x, y and z lying next to each other.
        p->boundsMin_[i] = (&boxMin.x)[i];
        p->boundsMax_[i] = (&boxMax.x)[i];
    }
    return p;
}

std::vector<uint16_t> GridIndices(uint32_t rows, uint32_t columns) {
    std::vector<uint16_t> ix(WaterGridIndexCount(rows, columns));
    BuildWaterGridIndices(rows, columns, ix.data());
    return ix;
}

// White with the given opacity, clamped first: 0.5 gives 0x7FFFFFFF.
uint32_t Alpha(float a) { return static_cast<uint32_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f) << 24 | 0x00FFFFFFu; }

// Appends the inner and outer vertex for one direction; successive pairs form the strip. They sit
// 0.01 above the centre's height. For bump rings the tangent points along growing theta and the
// binormal towards the centre.
void RingPair(bool bump, const Vector3& c, float ri, float ro, float vin, float theta, float u, uint32_t colour,
              std::vector<WaterVertex>* out) {
    float s, cs;
    FastSinCos(theta, &s, &cs);
    WaterVertex inner, outer;
    inner.position = Vector3(c.x + cs * ri, c.y + 0.01f, c.z + s * ri);
    outer.position = Vector3(c.x + cs * ro, c.y + 0.01f, c.z + s * ro);
    inner.u = outer.u = u;
    inner.v = vin;
    outer.v = 0.0f;
    inner.colour = outer.colour = colour;
    if (bump) {
        inner.tangent = outer.tangent = Vector3(-s, 0.0f, cs);
        inner.binormal = outer.binormal = Vector3(-cs, 0.0f, -s);
    }
    out->push_back(inner);
    out->push_back(outer);
}

void DrawRing(bool bump, pcRedShader* shader, const Vector3& bmin, const Vector3& bmax, const Vector3& centre,
              float radius, const Vector3* velocity, float life, float age) {
    std::vector<WaterVertex> v;
    BuildWaterRing(bump, centre, radius, velocity, life, age, &v);
    if (v.size() < 3 || shader == nullptr) return;
    // Bump rings add normal, tangent and binormal to the colour that both kinds carry. The
    // compressed ripple layout leaves out 0x4000 because it has no directions to pack.
    const uint32_t layout = bump ? (Compressed() ? 0xD2E2u : 0x2E2u) : (Compressed() ? 0x9282u : 0x282u);
    pcRedPrimitive* p = MakeStrip(layout, v, nullptr, bmin, bmax, true);
    if (p == nullptr) return;
    const Matrix4 identity = Matrix4::Identity();
    SubmitPrimitive(p, shader, &identity, kWhite, 0x200, nullptr, 0, nullptr);
    p->Release();
}

}  // namespace

uint32_t WaterGridIndexCount(uint32_t rows, uint32_t columns) {
    if (rows < 2 || columns < 1) return 0;
    // Each pair of neighbouring rows takes two indices per column, and each join between such
    // bands takes two more: 3 rows of 4 give 16 + 2 = 18.
    return 2 * (rows - 1) * columns + 2 * (rows - 2);
}

// Writes the grid as one strip; out must hold WaterGridIndexCount entries. For 3 by 3 the result
// is 0 3 1 4 2 5, then 5 3, then 3 6 4 7 5 8. The repeated indices make triangles without area
// that carry the strip to the next band, and their even number keeps the winding.
void BuildWaterGridIndices(uint32_t rows, uint32_t columns, uint16_t* out) {
    uint32_t n = 0;
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        if (r > 0) {
            out[n] = out[n - 1];
            ++n;
            out[n++] = static_cast<uint16_t>(r * columns);
        }
        for (uint32_t c = 0; c < columns; ++c) {
            out[n++] = static_cast<uint16_t>(r * columns + c);
            out[n++] = static_cast<uint16_t>((r + 1) * columns + c);
        }
    }
}

// Writes the fields in a fixed order that must agree with the stride from VertexStride. Position
// and one texture coordinate pair are written for any layout; 0x20, 0x40 and 0x80 add normal,
// tangent with binormal, and colour. The bits 0x1000, 0x4000 and 0x8000 choose the packed forms,
// so 0x222 takes 32 bytes a vertex and 0xD222 takes 16.
void PackWaterVertices(uint32_t layout, const WaterVertex* in, uint32_t count, const Vector3& boxMin,
                       const Vector3& boxMax, void* out) {
    const bool packedPosition = (layout & 0x1000) != 0, packedFrame = (layout & 0x4000) != 0,
               packedUv = (layout & 0x8000) != 0;
    auto* at = static_cast<uint8_t*>(out);
    for (uint32_t i = 0; i < count; ++i) {
        const WaterVertex& v = in[i];
        if (packedPosition) {
            at = Put(at, PackAxis(v.position.x, boxMin.x, boxMax.x));
            at = Put(at, PackAxis(v.position.y, boxMin.y, boxMax.y));
            at = Put(at, PackAxis(v.position.z, boxMin.z, boxMax.z));
            // Pads the three 16-bit coordinates to 8 bytes.
            at = Put(at, int16_t{0});
        } else {
            at = Put(at, v.position);
        }
        if (layout & 0x20) at = packedFrame ? Put(at, PackDirection(v.normal)) : Put(at, v.normal);
        if (layout & 0x40) {
            at = packedFrame ? Put(at, PackDirection(v.tangent)) : Put(at, v.tangent);
            at = packedFrame ? Put(at, PackDirection(v.binormal)) : Put(at, v.binormal);
        }
        if (layout & 0x80) at = Put(at, v.colour);
        if (packedUv) {
            at = Put(at, PackUv(v.u));
            at = Put(at, PackUv(v.v));
        } else {
            at = Put(at, v.u);
            at = Put(at, v.v);
        }
    }
}

pcRedPrimitive* BuildWaterCellGrid(uint32_t rows, uint32_t columns) {
    // Two points each way are needed for the divisions below, and 16-bit indices can address 65536
    // vertices at most.
    if (rows < 2 || columns < 2 || rows * columns > 65536) return nullptr;
    const float s = GetWaterGrid().cellSize;
    std::vector<WaterVertex> v;
    v.reserve(static_cast<size_t>(rows) * columns);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c) {
            WaterVertex w;
            w.u = static_cast<float>(r) / (rows - 1);
            w.v = static_cast<float>(c) / (columns - 1);
            w.position = Vector3(w.u * s, 0.0f, w.v * s);
            v.push_back(w);
        }
    const std::vector<uint16_t> ix = GridIndices(rows, columns);
    return MakeStrip(Compressed() ? 0xD222u : 0x222u, v, &ix, Vector3(0, 0, 0), Vector3(s + 0.01f, 1.0f, s + 0.01f),
                     true);
}

void FreeOceanMesh() {
    if (s_oceanFine != nullptr) s_oceanFine->Release();
    if (s_oceanCoarse != nullptr) s_oceanCoarse->Release();
    s_oceanFine = s_oceanCoarse = nullptr;
}

// The file keeps ownership: the next BuildOceanMesh or FreeOceanMesh releases the grid, so the
// pointer should not be held across either.
pcRedPrimitive* GetOceanFineGrid() { return s_oceanFine; }
pcRedPrimitive* GetOceanCoarseGrid() { return s_oceanCoarse; }

// Rebuilds both ocean grids from the heights of the last advance and publishes their range as the
// wave band. Without an ocean it returns early and leaves the existing grids alone. The foam is
// carried over from call to call, so its growth depends on how often this runs.
void BuildOceanMesh() {
    const Complex* grid = GetOceanGrid();
    uint8_t* foam = GetOceanFoam();
    const WaterSettings& st = GetWaterSettings();
    const uint32_t r = st.rows, c = st.columns;
    if (grid == nullptr || foam == nullptr || r < 2 || c < 2) return;
    auto h = [&](int i, int j) {
        // Wraps indices on both sides: with 16 rows, -1 reads row 15 and 16 reads row 0. The extra
        // last row and column therefore repeat the first, and neighbouring tiles meet at equal
        // heights. The second remainder is needed because % keeps the sign of a negative number.
        const auto ii = static_cast<uint32_t>((i % static_cast<int>(r) + static_cast<int>(r)) % static_cast<int>(r));
        const auto jj = static_cast<uint32_t>((j % static_cast<int>(c) + static_cast<int>(c)) % static_cast<int>(c));
        return grid[static_cast<size_t>(ii) * c + jj].re;
    };
    float lo = h(0, 0), hi = lo;
    for (size_t k = 0; k < static_cast<size_t>(r) * c; ++k) {
        lo = std::min(lo, grid[k].re);
        hi = std::max(hi, grid[k].re);
    }
    SetWaterWaveBand(lo, hi);
    const float band = hi - lo;
    const float s = GetWaterGrid().cellSize;
    const float di = s / r, dj = s / c;
    const uint32_t pr = r + 1, pc = c + 1;
    std::vector<WaterVertex> points(static_cast<size_t>(pr) * pc);
    // The six neighbours in order round the point, so consecutive entries span the six triangles
    // that meet there.
    static const int kAround[6][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}};
    for (uint32_t i = 0; i < pr; ++i)
        for (uint32_t j = 0; j < pc; ++j) {
            const int ii = static_cast<int>(i), jj = static_cast<int>(j);
            const float here = h(ii, jj);
            WaterVertex& p = points[static_cast<size_t>(i) * pc + j];
            p.position = Vector3(static_cast<float>(i) / r, band > 0.0f ? (here - lo) / band : 0.0f,
                                 static_cast<float>(j) / c);
            Vector3 sum(0, 0, 0);
            const Vector3 at(0.0f, here, 0.0f);
            for (int k = 0; k < 6; ++k) {
                const int* a = kAround[k];
                const int* b = kAround[(k + 1) % 6];
                const Vector3 pa(a[0] * di, h(ii + a[0], jj + a[1]), a[1] * dj);
                const Vector3 pb(b[0] * di, h(ii + b[0], jj + b[1]), b[1] * dj);
                Vector3 n = Cross(pb - at, pa - at);
                // Turned upwards so the order of the cross product does not matter. The length is
                // kept, which gives larger triangles more weight in the sum.
                if (n.y < 0.0f) n = -n;
                sum += n;
            }
            D3DXVec3Normalize(&p.normal, &sum);
            uint8_t& f = foam[static_cast<size_t>(i) * pc + j];
            // A crest stands out from its two neighbours along either axis: height 4 between 2 and
            // 2 gives 4, above the limit of 3.
            const bool crest = 2.0f * here - h(ii, jj - 1) - h(ii, jj + 1) > 3.0f ||
                               2.0f * here - h(ii - 1, jj) - h(ii + 1, jj) > 3.0f;
            // Foam gains 6 a call on a crest and loses 4 elsewhere, held within a byte: from 0 it
            // takes 43 calls to reach 255, and from there 64 to fade out.
            if (crest) f = f >= 250 ? 255 : static_cast<uint8_t>(f + 6);
            else f = f < 4 ? 0 : static_cast<uint8_t>(f - 4);
            p.colour = static_cast<uint32_t>(f) << 24 | 0x00FFFFFFu;
            p.u = p.position.x;
            p.v = p.position.z;
        }
    FreeOceanMesh();
    // Positions hold heights as a 0 to 1 share of the band, turned back here. With level 10, no
    // bob and heights from -2 to 3, the base is 8 and the highest point lands at 5 + 8 = 13.
    const float base = GetWaterSurfaceHeight() + lo;
    const Vector3 bmin(0.0f, base, 0.0f), bmax(s + 0.001f, base + band, s + 0.001f);
    const uint32_t layout = Compressed() ? 0xD2A2u : 0x2A2u;
    auto build = [&](uint32_t step) -> pcRedPrimitive* {
        // Takes each step-th point: 16 rows at step 2 give 9, the last of them point 16, which is
        // the wrapped edge.
        const uint32_t rows = r / step + 1, columns = c / step + 1;
        if (rows < 2 || columns < 2 || rows * columns > 65536) return nullptr;
        std::vector<WaterVertex> v;
        v.reserve(static_cast<size_t>(rows) * columns);
        for (uint32_t i = 0; i < rows; ++i)
            for (uint32_t j = 0; j < columns; ++j) {
                WaterVertex w = points[static_cast<size_t>(i * step) * pc + j * step];
                w.position = Vector3(w.position.x * s, w.position.y * band + base, w.position.z * s);
                v.push_back(w);
            }
        const std::vector<uint16_t> ix = GridIndices(rows, columns);
        return MakeStrip(layout, v, &ix, bmin, bmax, true);
    };
    s_oceanFine = build(1);
    s_oceanCoarse = build(std::max<uint32_t>(st.step, 1));
}

// Fills out with the strip of one splash ring. It is cleared first, so bad input, a ring past its
// life or one too faint to see leaves it empty and DrawRing submits nothing. A null velocity gives
// an even ring; otherwise the opacity varies with the direction of travel.
void BuildWaterRing(bool bump, const Vector3& centre, float radius, const Vector3* velocity, float life, float age,
                    std::vector<WaterVertex>* out) {
    out->clear();
    if (!(life > 0.0f) || !std::isfinite(life) || !std::isfinite(age) || !std::isfinite(radius) ||
        !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z))
        return;
    const float f = age / life;
    // Opacity rises to its peak over the first 15% of the life and falls to 0 at the end. At life
    // 4 and age 0.3, f is 0.075 and e is 0.5, which makes a 0.5. Ages below 0 or past the life
    // make e negative.
    const float e = f < 0.15f ? f / 0.15f : (1.0f - f) / 0.85f;
    if (e < 0.0f) return;
    float a = std::min(life * 0.75f / 3.0f * e, 0.75f);
    const float inner = bump ? 1.0f : 0.35f, outerAdd = bump ? 0.5f : 0.35f;
    const float width = inner + outerAdd;
    float ri = radius - inner;
    const float ro = radius + outerAdd;
    float vin = 1.0f;
    if (ri < 0.0f) {
        // The ring would reach past its centre, so it is cut at radius 0 and the texture with it.
        // A ripple of radius 0.1 would start at -0.25 of a 0.7 wide band, so v starts at about
        // 0.643 and the image is not squeezed.
        vin = 1.0f - (radius - inner) / -width;
        ri = 0.0f;
    }
    const float step = kTwoPi / 40.0f;
    if (velocity == nullptr) {
        const uint32_t colour = Alpha(a);
        // The pairs at 0 and 40 share one place and close the ring. There u has gone from 0 to 10,
        // a whole number of repeats, so the seam matches.
        for (int k = 0; k <= 40; ++k) RingPair(bump, centre, ri, ro, vin, k * step, 0.25f * k, colour, out);
        return;
    }
    const Vector3 vel = *velocity;
    if (!std::isfinite(vel.x) || !std::isfinite(vel.y) || !std::isfinite(vel.z)) return;
    const float speed = std::sqrt(vel.x * vel.x + vel.y * vel.y + vel.z * vel.z);
    if (!(speed > 0.0f)) return;
    if (speed < 1.5f) a *= speed / 1.5f;
    const float hs = std::sqrt(vel.x * vel.x + vel.z * vel.z);
    const float k = hs / 1.5f;
    float dx = 1.0f, dz = 0.0f, q = 150.0f;
    if (hs > 0.01f) {
        dx = vel.x / hs;
        dz = vel.z / hs;
        q = 1.5f / hs;
    }
    const float g = 4.0f * (k - 1.0f) * (k - 1.0f) + 0.4f;
    // At k 1 this is 0.4 / 1.4, about 0.29 of the opacity, and it nears the full value as the
    // speed moves away from 1.5.
    const float base = g / (g + 1.0f) * a;
    if (!(base > 1.0f / 255.0f)) return;
    float weight[40];
    int firstZero = -1;
    for (int d = 0; d < 40; ++d) {
        float s, cs;
        FastSinCos(d * step, &s, &cs);
        const float c = dx * cs + dz * s;
        float w;
        if (k <= 1.0f) {
            // c is the cosine between this direction and the travel. At k 1 the weight is 1 ahead
            // and 0 at the sides, and negative values behind become 0 below. At k 0 it is 2 all
            // round.
            w = (1.0f - c) * k;
            w = (1.0f - w * w) * (2.0f - k);
        } else {
            // Faster rings are strongest where c is 1 / k, off to both sides of the heading: at k
            // 2 the weight is 1 at 60 degrees but 0.5 straight ahead.
            w = 1.0f - c * k;
            w = 1.0f - q * w * w;
        }
        weight[d] = w * base > 1.0f / 255.0f ? w * base : 0.0f;
        if (weight[d] == 0.0f && firstZero < 0) firstZero = d;
    }
    if (firstZero < 0) {   // weighted all round: one closed ring
        for (int n = 0; n <= 40; ++n) RingPair(bump, centre, ri, ro, vin, n * step, 0.25f * n, Alpha(weight[n % 40]), out);
        return;
    }
    // Walk once round from a zero direction: each run of weighted directions
    // with its zero neighbours, runs joined by repeating the last vertex and
    // the next run's first.
    const int start = firstZero;
    auto weightAt = [&](int n) { return weight[(start + n) % 40]; };
    for (int n = 1; n < 40; ++n) {
        if (weightAt(n) == 0.0f) continue;
        // The run ends before index 40, which wraps to the zero direction the walk began from. The
        // zero neighbours on both sides let its ends fade to nothing.
        int end = n;
        while (end + 1 < 40 && weightAt(end + 1) > 0.0f) ++end;
        const size_t first = out->size();
        for (int m = n - 1; m <= end + 1; ++m)
            RingPair(bump, centre, ri, ro, vin, ((start + m) % 40) * step, 0.25f * m, Alpha(weightAt(m)), out);
        if (first > 0) {
            // Copied out before the insert, which may move the vector's storage. Two extra
            // vertices keep the count even, so the winding of the next run is unchanged.
            const WaterVertex last = (*out)[first - 1], next = (*out)[first];
            out->insert(out->begin() + static_cast<std::ptrdiff_t>(first), {last, next});
        }
        n = end + 1;
    }
}

void DrawRippleRing(pcRedShader* shader, const Vector3& boundsMin, const Vector3& boundsMax, const Vector3& centre,
                    float radius, const Vector3* velocity, float life, float age) {
    DrawRing(false, shader, boundsMin, boundsMax, centre, radius, velocity, life, age);
}

// Same path as the ripple, but the band reaches 1.0 inwards and 0.5 outwards instead of 0.35 each
// way, and its vertices carry a tangent frame.
void DrawBumpRing(pcRedShader* shader, const Vector3& boundsMin, const Vector3& boundsMax, const Vector3& centre,
                  float radius, const Vector3* velocity, float life, float age) {
    DrawRing(true, shader, boundsMin, boundsMax, centre, radius, velocity, life, age);
}
