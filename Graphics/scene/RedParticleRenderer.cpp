#include "Graphics/scene/RedParticleRenderer.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <immintrin.h>
#include <type_traits>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/shaders/pcParticleShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "base/NameHash.h"
#include "base/SinCosTable.h"

namespace {

constexpr uint32_t kLayout = 0x282;             // position, colour, u v: 24 bytes
constexpr uint32_t kDistortionLayout = 0x2A2;   // position, normal, colour, u v: 36 bytes
constexpr uint32_t kSortKey = 300;
constexpr uint32_t kTranslucent = 0x4, kAdditiveFlag = 0x40;
constexpr uint32_t kBeamIndices = 21;
constexpr uint32_t kParticleShader = HashName("particle");

struct Vertex {
    Vector3 position;
    uint32_t colour;
    float u, v;
};
struct DistortionVertex {
    Vector3 position;
    Vector3 normal;   // the world point whose screen position is sampled
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 24 && sizeof(DistortionVertex) == 36);

// Vertices and indices each kind reserves: billboard, trail start/point/end, beam start, beam, oriented quad, billboard.
constexpr uint32_t kReservedVertices[8] = {4, 0, 2, 4, 0, 9, 4, 4};
constexpr uint32_t kReservedIndices[8] = {6, 0, 6, 12, 0, 21, 6, 6};
// ParticleBatch::kinds: bit k for kinds 0 to 7, the top bit for any other.
constexpr uint32_t kBillboardKinds = 1u << RedParticleRenderer::kBillboard | 1u << RedParticleRenderer::kBillboardB;
constexpr uint32_t kOtherKind = 0x80000000u;

bool s_distortion = false;
ParticleBatch s_batches[RedParticleRenderer::kMaxBatches];
int s_open = 0;
int s_current = -1;
uint32_t s_drawnBatches = 0, s_drawnParticles = 0;
RedParticleRenderer::ParticleHook s_hook = nullptr;

// Layer 1 (far scene) and layer 3: whichever draws next after particles were added flushes them.
class FlushRenderable : public Renderable {
public:
    explicit FlushRenderable(uint32_t layer) : Renderable(layer) {}
    void Render(uint32_t) override { RedParticleRenderer::Flush(); }
};

FlushRenderable& FarRenderable() {
    static FlushRenderable r(1);
    return r;
}
FlushRenderable& NearRenderable() {
    static FlushRenderable r(3);
    return r;
}

void EmptyBatches() {
    for (int i = 0; i < s_open; ++i) {
        s_batches[i].particleCount = 0;
        s_batches[i].kinds = 0;
    }
    s_open = 0;
    s_current = -1;
}

Vector3 NormalizedOr(const Vector3& v, const Vector3& fallback) {
    const float l = D3DXVec3Length(&v);
    return l > 1e-12f && std::isfinite(l) ? v * (1.0f / l) : fallback;
}

struct Camera {
    Vector3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1}, position;
};

// Four-lane vectors for the billboard loop (lane by lane the same float operations as Vector3's).
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));
constexpr Int4 kXyz = {-1, -1, -1, 0};
// The billboard loop reads position and colour, and the four rectangle floats, as 16 bytes each.
static_assert(offsetof(ParticleRecord, colour) == offsetof(ParticleRecord, position) + 12 &&
              offsetof(ParticleRecord, rightU) == offsetof(ParticleRecord, leftU) + 4 &&
              offsetof(ParticleRecord, topV) == offsetof(ParticleRecord, leftU) + 8 &&
              offsetof(ParticleRecord, bottomV) == offsetof(ParticleRecord, leftU) + 12);
Float4 Lanes(const Vector3& v) { return Float4{v.x, v.y, v.z, 0.0f}; }

bool IsBillboard(int32_t kind) { return kind == RedParticleRenderer::kBillboard || kind == RedParticleRenderer::kBillboardB; }

// Billboard runs of the non-distortion batches: the records from `first` on while they are billboards, each
// written as four 24-byte vertices at `out` (corners right + up, up - right, right - up, -(right + up) times
// size / 2 about the position, turned by rotation x 2 pi / 512 unless it is 0) and the quad's six indices
// (L+1, L, L+2), (L+1, L+2, L+3) from vertex `l` on at `index`. Answers the index of the record after the run.
// Pure: every record from `first` to `count` is a billboard (not looked at again).
// Two loops with the same float operations in the same order, so the same bytes: four lanes (SSE2) and eight
// (AVX2, two records a register), picked once by the CPU.
using BillboardLoop = int (*)(const ParticleRecord* records, int first, int count, bool pure, Float4 right, Float4 up,
                              uint32_t l, uint8_t* out, uint16_t* index);
static_assert(ParticleBatch::kMaxParticles * 9 < 65536, "a quad's indices never carry into the next");

// FastSinCos of rotation x 2 pi / 512 for n <= 8 records, four lanes at a time with the same float operations;
// a lane whose angle needs the large-angle reduction takes the scalar call. Records of rotation 0 are drawn
// unturned, their entries are not read.
void TurnBlock(const ParticleRecord* records, int n, float* sines, float* cosines) {
    alignas(16) float rotations[8] = {};
    for (int k = 0; k < n; ++k) rotations[k] = records[k].rotation;
    for (int g = 0; g < n; g += 4) {
        Float4 r;
        std::memcpy(&r, rotations + g, 16);
        const Int4 turned = r != 0.0f;
        if ((turned[0] | turned[1] | turned[2] | turned[3]) == 0) continue;   // unturned: not read
        const Float4 x = (r * (6.2831853f / 512.0f)) * sincos_detail::kAngleToIndex;
        const Int4 inRange = (x < 2147483520.0f) & (x > -2147483520.0f);
        const Float4 index = inRange ? x : Float4{};   // converted only where it fits
        const Int4 i = __builtin_convertvector(index, Int4);
        const Float4 f = index - __builtin_convertvector(i, Float4);
        for (int k = 0; k < 4 && g + k < n; ++k) {
            if (inRange[k] == 0) {
                FastSinCos(rotations[g + k] * (6.2831853f / 512.0f), &sines[g + k], &cosines[g + k]);
                continue;
            }
            const SinCosEntry& a = SinCosTable::Entry(i[k]);
            const SinCosEntry& b = SinCosTable::Entry(i[k] + 1);
            sines[g + k] = (1.0f - f[k]) * a.sin + f[k] * b.sin;
            cosines[g + k] = (1.0f - f[k]) * a.cos + f[k] * b.cos;
        }
    }
}

// Four lanes: one record a register, positions kept in registers, each quad's six indices as two stores.
int BillboardsFourLanes(const ParticleRecord* records, int first, int count, bool, Float4 right0, Float4 up0,
                        uint32_t l, uint8_t* out, uint16_t* index) {
    int i = first;
    while (i < count && IsBillboard(records[i].kind)) {
        int n = 1;
        while (n < 8 && i + n < count && IsBillboard(records[i + n].kind)) ++n;
        float sines[8], cosines[8];
        TurnBlock(records + i, n, sines, cosines);
        for (int k = 0; k < n; ++k) {
            const ParticleRecord& r = records[i + k];
            // Position and colour bits in one load; left u, right u, top v, bottom v in another.
            Int4 positionColour, rectangle;
            std::memcpy(&positionColour, &r.position, 16);
            std::memcpy(&rectangle, &r.leftU, 16);
            const Float4 p = (Float4)(positionColour & kXyz);
            const Int4 colour = positionColour & ~kXyz;
            const float h = r.size * 0.5f;
            Float4 right = right0, up = up0;
            if (r.rotation != 0.0f) {
                right = right0 * cosines[k] + up0 * sines[k];
                up = up0 * cosines[k] - right0 * sines[k];
            }
            const Float4 a = right + up, b = up - right, c = right - up;
            const Int4 v0 = ((Int4)(p + a * h) & kXyz) | colour;
            const Int4 v1 = ((Int4)(p + b * h) & kXyz) | colour;
            const Int4 v2 = ((Int4)(p + c * h) & kXyz) | colour;
            const Int4 v3 = ((Int4)(p + -a * h) & kXyz) | colour;
            // Four 24-byte vertices (x y z colour u v) as six 16-byte stores:
            // u v of 0 and 2 are right u with top / bottom v, of 1 and 3 left u.
            const Int4 chunk1 = __builtin_shufflevector(rectangle, v1, 1, 2, 4, 5);
            const Int4 chunk2 = __builtin_shufflevector(v1, rectangle, 2, 3, 4, 6);
            const Int4 chunk4 = __builtin_shufflevector(rectangle, v3, 1, 3, 4, 5);
            const Int4 chunk5 = __builtin_shufflevector(v3, rectangle, 2, 3, 4, 7);
            std::memcpy(out, &v0, 16);
            std::memcpy(out + 16, &chunk1, 16);
            std::memcpy(out + 32, &chunk2, 16);
            std::memcpy(out + 48, &v2, 16);
            std::memcpy(out + 64, &chunk4, 16);
            std::memcpy(out + 80, &chunk5, 16);
            // (L+1, L, L+2), (L+1, L+2, L+3) as 16-bit lanes.
            const uint64_t head = uint64_t{l} * 0x0001000100010001ull + 0x0001000200000001ull;
            const uint32_t tail = l * 0x00010001u + 0x00030002u;
            std::memcpy(index, &head, 8);
            std::memcpy(index + 4, &tail, 4);
            out += 96;
            index += 6;
            l += 4;
        }
        i += n;
    }
    return i;
}

// The sine table with entry 0 repeated after the last: entries i and i + 1 are one 16-byte read for every i.
const SinCosEntry* WrappedSinCosTable() {
    static const auto table = [] {
        struct Entries {
            SinCosEntry e[SinCosTable::kSize + 1];
        } t;
        for (int i = 0; i <= SinCosTable::kSize; ++i) t.e[i] = SinCosTable::Entry(i);
        return t;
    }();
    return table.e;
}

// The eight-lane loop's second pass: records k and k + 4 of each block of eight share a register (k in the
// low 128 bits); what the first pass found of their turns comes in three registers of the same layout.
struct BillboardPairs {
    static constexpr int kMax = (ParticleBatch::kMaxParticles + 7) / 8 * 4;
    alignas(32) float weights[kMax][8];   // 1 - f, 1 - f, f, f: the table blend of each record's turn
    alignas(32) float halves[kMax][8];    // size / 2
    alignas(32) float turned[kMax][8];    // all bits set where the rotation is not 0
    uint8_t mixed[kMax + 4];              // 1: one of the pair's records is unturned
    int32_t entries[ParticleBatch::kMaxParticles + 8];   // table entry of each record's turn
    uint8_t far[ParticleBatch::kMaxParticles + 8];       // 1: the turn below came from the scalar reduction
    float farSines[ParticleBatch::kMaxParticles], farCosines[ParticleBatch::kMaxParticles];
    bool anyFar = false;
};

enum class Turns { kNone, kSome, kAll };

// Four bits as four bytes 0 or 1, the first bit in the first byte.
constexpr uint32_t kPairBytes[16] = {0x00000000u, 0x00000001u, 0x00000100u, 0x00000101u, 0x00010000u, 0x00010001u,
                                     0x00010100u, 0x00010101u, 0x01000000u, 0x01000001u, 0x01000100u, 0x01000101u,
                                     0x01010000u, 0x01010001u, 0x01010100u, 0x01010101u};

// The camera's right and up in both halves, and the masks the pairs use.
struct PairFrame {
    __m256 right, up, xyz;
};

// One pair: records k0 (low half) and k1 = k0 + 4 (high half) of a block, pair slot i; with no second record
// (o1 null) the high half repeats the first and is not stored.
template <Turns kTurns>
__attribute__((target("avx2,no-fma"), always_inline)) inline void WritePair(
    const PairFrame& frame, const SinCosEntry* table, const BillboardPairs& pairs, int i, int k0, int k1,
    const ParticleRecord& r0, const ParticleRecord& r1, float* o0, float* o1) {
    __m256 rr = frame.right, uu = frame.up;
    if constexpr (kTurns != Turns::kNone) {
        // (sin a, cos a, sin b, cos b) x (1 - f, 1 - f, f, f); sine and cosine are the sums of the halves.
        const __m256 weighed =
            _mm256_mul_ps(_mm256_loadu2_m128(&table[pairs.entries[k1]].sin, &table[pairs.entries[k0]].sin),
                          _mm256_load_ps(pairs.weights[i]));
        __m256 turn = _mm256_add_ps(weighed, _mm256_permute_ps(weighed, _MM_SHUFFLE(3, 2, 3, 2)));
        if (__builtin_expect(pairs.anyFar, 0) && (pairs.far[k0] | pairs.far[k1]) != 0) {
            alignas(32) float t[8];
            _mm256_store_ps(t, turn);
            if (pairs.far[k0] != 0) t[0] = pairs.farSines[k0], t[1] = pairs.farCosines[k0];
            if (pairs.far[k1] != 0) t[4] = pairs.farSines[k1], t[5] = pairs.farCosines[k1];
            turn = _mm256_load_ps(t);
        }
        const __m256 sine = _mm256_permute_ps(turn, 0x00), cosine = _mm256_permute_ps(turn, 0x55);
        rr = _mm256_add_ps(_mm256_mul_ps(frame.right, cosine), _mm256_mul_ps(frame.up, sine));
        uu = _mm256_sub_ps(_mm256_mul_ps(frame.up, cosine), _mm256_mul_ps(frame.right, sine));
        if (kTurns == Turns::kSome && pairs.mixed[i]) {
            const __m256 turned = _mm256_load_ps(pairs.turned[i]);
            rr = _mm256_blendv_ps(frame.right, rr, turned);
            uu = _mm256_blendv_ps(frame.up, uu, turned);
        }
    }
    const __m256 h = _mm256_load_ps(pairs.halves[i]);
    const __m256 positionColour = _mm256_loadu2_m128(&r1.position.x, &r0.position.x);
    const __m256 rectangle = _mm256_loadu2_m128(&r1.leftU, &r0.leftU);
    const __m256 p = _mm256_and_ps(positionColour, frame.xyz);
    const __m256 a = _mm256_add_ps(rr, uu), b = _mm256_sub_ps(uu, rr), c = _mm256_sub_ps(rr, uu);
    // x y z from the corner, w the colour bits. The last corner p + -(a) h is p - a h, as the four-lane
    // loop's compiled code has it (the same value; a NaN keeps its sign).
    const __m256 v0 = _mm256_blend_ps(_mm256_add_ps(p, _mm256_mul_ps(a, h)), positionColour, 0x88);
    const __m256 v1 = _mm256_blend_ps(_mm256_add_ps(p, _mm256_mul_ps(b, h)), positionColour, 0x88);
    const __m256 v2 = _mm256_blend_ps(_mm256_add_ps(p, _mm256_mul_ps(c, h)), positionColour, 0x88);
    const __m256 v3 = _mm256_blend_ps(_mm256_sub_ps(p, _mm256_mul_ps(a, h)), positionColour, 0x88);
    // Each record's 96 bytes as six 16-byte chunks: v0, (right u, top v, x1, y1), (z1, c1, left u, top v),
    // v2, (right u, bottom v, x3, y3), (z3, c3, left u, bottom v).
    const __m256 chunk1 = _mm256_shuffle_ps(rectangle, v1, _MM_SHUFFLE(1, 0, 2, 1));
    const __m256 chunk2 = _mm256_shuffle_ps(v1, rectangle, _MM_SHUFFLE(2, 0, 3, 2));
    const __m256 chunk4 = _mm256_shuffle_ps(rectangle, v3, _MM_SHUFFLE(1, 0, 3, 1));
    const __m256 chunk5 = _mm256_shuffle_ps(v3, rectangle, _MM_SHUFFLE(3, 0, 3, 2));
    _mm256_storeu_ps(o0, _mm256_permute2f128_ps(v0, chunk1, 0x20));
    _mm256_storeu_ps(o0 + 8, _mm256_permute2f128_ps(chunk2, v2, 0x20));
    _mm256_storeu_ps(o0 + 16, _mm256_permute2f128_ps(chunk4, chunk5, 0x20));
    if (o1 != nullptr) {
        _mm256_storeu_ps(o1, _mm256_permute2f128_ps(v0, chunk1, 0x31));
        _mm256_storeu_ps(o1 + 8, _mm256_permute2f128_ps(chunk2, v2, 0x31));
        _mm256_storeu_ps(o1 + 16, _mm256_permute2f128_ps(chunk4, chunk5, 0x31));
    }
}

// Vertices of records 0 to n (all billboards) at `out`, 96 bytes each: whole blocks of eight, then the rest.
// No FMA: a fused multiply-add rounds once and would change the bytes.
template <Turns kTurns>
__attribute__((target("avx2,no-fma"))) void WriteBillboardPairs(const ParticleRecord* records, int n,
                                                                const BillboardPairs& pairs, Float4 right, Float4 up,
                                                                uint8_t* out) {
    const SinCosEntry* table = WrappedSinCosTable();
    const __m128 right4 = reinterpret_cast<const __m128&>(right), up4 = reinterpret_cast<const __m128&>(up);
    const PairFrame frame{_mm256_set_m128(right4, right4), _mm256_set_m128(up4, up4),
                          _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0))};
    float* o = reinterpret_cast<float*>(out);
    const int whole = n / 8 * 8;
    for (int k = 0; k < whole; k += 8, o += 8 * 24) {
        for (int j = 0; j < 4; ++j) {
            WritePair<kTurns>(frame, table, pairs, k / 2 + j, k + j, k + j + 4, records[k + j], records[k + j + 4],
                              o + j * 24, o + (j + 4) * 24);
        }
    }
    for (int j = 0; whole + j < n && j < 4; ++j) {
        const int k0 = whole + j, k1 = k0 + 4;
        const bool two = k1 < n;
        WritePair<kTurns>(frame, table, pairs, whole / 2 + j, k0, two ? k1 : k0, records[k0], records[two ? k1 : k0],
                          o + j * 24, two ? o + (j + 4) * 24 : nullptr);
    }
}

// Eight lanes, in two passes over the run so that no step waits on the one before it: first the run's end,
// and eight records at a time their half sizes and their turns' table entries and blends (FastSinCos of
// rotation x 2 pi / 512: the same float operations); then the vertices, two records a register; then the
// indices, eight quads a block. Records of rotation 0 are drawn unturned; a run without any skips the turns.
__attribute__((target("avx2,no-fma"))) int BillboardsEightLanes(const ParticleRecord* records, int first, int count,
                                                                 bool pure, Float4 right, Float4 up, uint32_t l,
                                                                 uint8_t* out, uint16_t* index) {
    int n = count - first;
    if (!pure) {
        n = 0;
        while (first + n < count && IsBillboard(records[first + n].kind)) ++n;
    }
    const ParticleRecord* run = records + first;
    BillboardPairs pairs;
    int turnedBits = 0, unturnedBits = 0;
    for (int k = 0; k < n; k += 8) {
        // Size and rotation of records k to k + 7 (past the run: its last), 16 bytes a record, transposed.
        const bool full = k + 8 <= n;
        const auto at = [run, k, n, full](int j) { return &run[full || k + j < n ? k + j : n - 1].size; };
        const __m256 q0 = _mm256_loadu2_m128(at(4), at(0)), q1 = _mm256_loadu2_m128(at(5), at(1));
        const __m256 q2 = _mm256_loadu2_m128(at(6), at(2)), q3 = _mm256_loadu2_m128(at(7), at(3));
        const __m256 t0 = _mm256_unpacklo_ps(q0, q1), t1 = _mm256_unpacklo_ps(q2, q3);
        const __m256 r = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 h = _mm256_mul_ps(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_set1_ps(0.5f));
        const __m256 turned = _mm256_cmp_ps(r, _mm256_setzero_ps(), _CMP_NEQ_UQ);
        const int live = full ? 0xFF : (1 << (n - k)) - 1;
        turnedBits |= _mm256_movemask_ps(turned) & live;
        unturnedBits |= ~_mm256_movemask_ps(turned) & live;
        const __m256 x = _mm256_mul_ps(_mm256_mul_ps(r, _mm256_set1_ps(6.2831853f / 512.0f)),
                                       _mm256_set1_ps(sincos_detail::kAngleToIndex));
        const __m256 inRange = _mm256_and_ps(_mm256_cmp_ps(x, _mm256_set1_ps(2147483520.0f), _CMP_LT_OQ),
                                             _mm256_cmp_ps(x, _mm256_set1_ps(-2147483520.0f), _CMP_GT_OQ));
        const __m256 fits = _mm256_and_ps(x, inRange);   // converted only where it fits
        const __m256i whole = _mm256_cvttps_epi32(fits);
        const __m256 f = _mm256_sub_ps(fits, _mm256_cvtepi32_ps(whole));
        const __m256 rest = _mm256_sub_ps(_mm256_set1_ps(1.0f), f);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs.entries + k),
                            _mm256_and_si256(whole, _mm256_set1_epi32(SinCosTable::kSize - 1)));
        // Records j and j + 4: (1 - f, 1 - f, f, f), h and the turned mask, each in its 128-bit half.
        const __m256 low = _mm256_unpacklo_ps(rest, f), high = _mm256_unpackhi_ps(rest, f);
        const int p = k / 2;
        _mm256_store_ps(pairs.weights[p], _mm256_permute_ps(low, _MM_SHUFFLE(1, 1, 0, 0)));
        _mm256_store_ps(pairs.weights[p + 1], _mm256_permute_ps(low, _MM_SHUFFLE(3, 3, 2, 2)));
        _mm256_store_ps(pairs.weights[p + 2], _mm256_permute_ps(high, _MM_SHUFFLE(1, 1, 0, 0)));
        _mm256_store_ps(pairs.weights[p + 3], _mm256_permute_ps(high, _MM_SHUFFLE(3, 3, 2, 2)));
        _mm256_store_ps(pairs.halves[p], _mm256_permute_ps(h, 0x00));
        _mm256_store_ps(pairs.halves[p + 1], _mm256_permute_ps(h, 0x55));
        _mm256_store_ps(pairs.halves[p + 2], _mm256_permute_ps(h, 0xAA));
        _mm256_store_ps(pairs.halves[p + 3], _mm256_permute_ps(h, 0xFF));
        // The turned masks only where a pair blends.
        const int unturned = ~_mm256_movemask_ps(turned) & live;
        const uint32_t mixed = kPairBytes[(unturned | unturned >> 4) & 0xF];
        std::memcpy(pairs.mixed + p, &mixed, 4);
        if (unturned != 0) {
            _mm256_store_ps(pairs.turned[p], _mm256_permute_ps(turned, 0x00));
            _mm256_store_ps(pairs.turned[p + 1], _mm256_permute_ps(turned, 0x55));
            _mm256_store_ps(pairs.turned[p + 2], _mm256_permute_ps(turned, 0xAA));
            _mm256_store_ps(pairs.turned[p + 3], _mm256_permute_ps(turned, 0xFF));
        }
        // Angles past a 32-bit index take the scalar reduction.
        if (const int bits = ~_mm256_movemask_ps(inRange) & _mm256_movemask_ps(turned) & live) {
            if (!pairs.anyFar) std::memset(pairs.far, 0, sizeof(pairs.far));
            pairs.anyFar = true;
            for (int j = 0; j < 8; ++j)
                if (bits & (1 << j)) {
                    pairs.far[k + j] = 1;
                    FastSinCos(run[k + j].rotation * (6.2831853f / 512.0f), &pairs.farSines[k + j],
                               &pairs.farCosines[k + j]);
                }
        }
    }
    if (turnedBits == 0) WriteBillboardPairs<Turns::kNone>(run, n, pairs, right, up, out);
    else if (unturnedBits == 0) WriteBillboardPairs<Turns::kAll>(run, n, pairs, right, up, out);
    else WriteBillboardPairs<Turns::kSome>(run, n, pairs, right, up, out);
    // The run's indices: eight quads (48 indices) a block of three 32-byte stores, the rest two stores a quad.
    const __m256i p0 = _mm256_setr_epi16(1, 0, 2, 1, 2, 3, 5, 4, 6, 5, 6, 7, 9, 8, 10, 9);
    const __m256i p1 = _mm256_setr_epi16(10, 11, 13, 12, 14, 13, 14, 15, 17, 16, 18, 17, 18, 19, 21, 20);
    const __m256i p2 = _mm256_setr_epi16(22, 21, 22, 23, 25, 24, 26, 25, 26, 27, 29, 28, 30, 29, 30, 31);
    int q = n;
    for (; q >= 8; q -= 8, l += 32, index += 48) {
        const __m256i base = _mm256_set1_epi16(static_cast<short>(l));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(index), _mm256_add_epi16(base, p0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(index + 16), _mm256_add_epi16(base, p1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(index + 32), _mm256_add_epi16(base, p2));
    }
    for (; q > 0; --q, l += 4, index += 6) {
        const uint64_t head = uint64_t{l} * 0x0001000100010001ull + 0x0001000200000001ull;
        const uint32_t tail = l * 0x00010001u + 0x00030002u;
        std::memcpy(index, &head, 8);
        std::memcpy(index + 4, &tail, 4);
    }
    return first + n;
}

BillboardLoop PickBillboardLoop(bool wide) {
    __builtin_cpu_init();
    return wide && __builtin_cpu_supports("avx2") ? BillboardsEightLanes : BillboardsFourLanes;
}
BillboardLoop s_billboards = PickBillboardLoop(true);

// Writes one batch's vertices and indices in record order; Distortion: the 36-byte vertices of mode 2.
template <bool Distortion>
class BatchBuilder {
public:
    using V = std::conditional_t<Distortion, DistortionVertex, Vertex>;

    BatchBuilder(const ParticleBatch& batch, const Camera& camera, V* vertices, uint16_t* indices)
        : b_(batch), cam_(camera), vertices_(vertices), indices_(indices), right_(Lanes(camera.right)),
          up_(Lanes(camera.up)) {}

    void Build() {
        const int count = b_.particleCount;
        for (int i = 0; i < count; ++i) {
            const ParticleRecord& r = b_.particles[i];
            switch (r.kind) {
                case RedParticleRenderer::kBillboard:
                case RedParticleRenderer::kBillboardB:
                    if constexpr (Distortion) Billboard(r);
                    else i = BillboardRun(i, count) - 1;
                    break;
                case RedParticleRenderer::kTrailPoint: TrailPoint(i); break;
                case RedParticleRenderer::kTrailEnd: TrailEnd(i); break;
                case RedParticleRenderer::kBeam: Beam(i); break;
                case RedParticleRenderer::kOrientedQuad: OrientedQuad(r); break;
                default: break;
            }
        }
    }
    uint32_t VertexCount() const { return next_; }
    uint32_t IndexCount() const { return indexCount_; }

private:
    void Put(uint32_t at, const Vector3& p, const Vector3& normal, uint32_t colour, float u, float v) {
        if constexpr (Distortion) vertices_[at] = {p, normal, colour, u, v};
        else vertices_[at] = {p, colour, u, v};
    }
    void Put(uint32_t at, const Vector3& p, uint32_t colour, float u, float v) { Put(at, p, p, colour, u, v); }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        indices_[indexCount_++] = static_cast<uint16_t>(a);
        indices_[indexCount_++] = static_cast<uint16_t>(b);
        indices_[indexCount_++] = static_cast<uint16_t>(c);
    }
    // The quad's two triangles (L+1, L, L+2), (L+1, L+2, L+3).
    void Quad(uint32_t l) {
        Triangle(l + 1, l, l + 2);
        Triangle(l + 1, l + 2, l + 3);
    }
    // Joins the pair at l to the pair before it, or (nothing before) two degenerate triangles.
    void JoinPrevious(uint32_t l, bool join) {
        if (join && l >= 2) {
            Triangle(l - 2, l, l - 1);
            Triangle(l, l + 1, l - 1);
        } else {
            Triangle(l, l, l);
            Triangle(l, l, l);
        }
    }
    // The unwritten part of a record's reservation copies its first vertex (never indexed).
    void Advance(uint32_t l, uint32_t written, uint32_t by) {
        for (uint32_t k = written; k < by; ++k) vertices_[l + k] = vertices_[l];
        next_ = l + by;
    }

    void Rotated(const ParticleRecord& r, Vector3* right, Vector3* up) const {
        if (r.rotation == 0.0f) {
            *right = cam_.right;
            *up = cam_.up;
            return;
        }
        float s = 0.0f, c = 1.0f;
        FastSinCos(r.rotation * (6.2831853f / 512.0f), &s, &c);
        *right = cam_.right * c + cam_.up * s;
        *up = cam_.up * c - cam_.right * s;
    }

    // Billboards from record `first` on, as long as they last, by the selected loop; answers the index of
    // the record after them.
    int BillboardRun(int first, int count) {
        uint8_t* out = reinterpret_cast<uint8_t*>(vertices_ + next_);
        const bool pure = (b_.kinds & ~kBillboardKinds) == 0;
        const int end = s_billboards(b_.particles, first, count, pure, right_, up_, next_, out, indices_ + indexCount_);
        next_ += static_cast<uint32_t>(end - first) * 4;
        indexCount_ += static_cast<uint32_t>(end - first) * 6;
        return end;
    }

    // Corners (right + up, up - right, right - up, -(right + up)) x size / 2 about the
    // position, each with its sample point at half the size plus the batch's distance.
    // The record is read whole before the first store (the stores may alias it).
    void Billboard(const ParticleRecord& r) {
        const uint32_t l = next_;
        const float h = r.size * 0.5f;
        const Vector3 p = r.position;
        const uint32_t colour = r.colour;
        const float leftU = r.leftU, rightU = r.rightU, topV = r.topV, bottomV = r.bottomV;
        Vector3 right, up;
        Rotated(r, &right, &up);
        const Vector3 a = right + up, b = up - right, c = right - up;
        const float d = h + b_.distortion;
        V* v = vertices_ + l;
        v[0] = {p + a * h, p + a * d, colour, rightU, topV};
        v[1] = {p + b * h, p + b * d, colour, leftU, topV};
        v[2] = {p + c * h, p + c * d, colour, rightU, bottomV};
        v[3] = {p + -a * h, p + -a * d, colour, leftU, bottomV};
        Quad(l);
        next_ = l + 4;
    }

    Vector3 TrailSide(const Vector3& direction, const Vector3& q, float size) const {
        return NormalizedOr(Cross(direction, q - cam_.position), cam_.up) * size;
    }

    // The pair at record q (u = its ribbon coordinate, v 0 and 1, its colour) at l.
    void Pair(uint32_t l, const ParticleRecord& q, const Vector3& direction) {
        const Vector3 side = TrailSide(direction, q.position, q.size);
        Put(l, q.position + side, q.colour, q.rotation, 0.0f);
        Put(l + 1, q.position - side, q.colour, q.rotation, 1.0f);
    }

    void TrailPoint(int i) {
        const ParticleRecord& r = b_.particles[i];
        const ParticleRecord& q = b_.particles[i - 1];
        const uint32_t l = next_;
        Pair(l, q, r.position - q.position);
        if (q.kind != RedParticleRenderer::kTrailStart) JoinPrevious(l, true);
        next_ = l + 2;
    }

    void TrailEnd(int i) {
        const ParticleRecord& r = b_.particles[i];
        const ParticleRecord& q = b_.particles[i - 1];
        const Vector3 before = i >= 2 ? b_.particles[i - 2].position : q.position;
        const uint32_t l = next_;
        Pair(l, q, r.position - before);
        JoinPrevious(l, q.kind != RedParticleRenderer::kTrailStart);
        Pair(l + 2, r, r.position - q.position);
        Triangle(l, l + 2, l + 1);
        Triangle(l + 2, l + 3, l + 1);
        next_ = l + 4;
    }

    void OrientedQuad(const ParticleRecord& r) {
        const uint32_t l = next_;
        const Vector3 a = r.vectorA * r.size, b = r.vectorB * r.size;
        Put(l, r.position + a + b, r.colour, 1.0f, 0.0f);
        Put(l + 1, r.position - a + b, r.colour, 0.0f, 0.0f);
        Put(l + 2, r.position + a - b, r.colour, 1.0f, 1.0f);
        Put(l + 3, r.position - a - b, r.colour, 0.0f, 1.0f);
        Quad(l);
        next_ = l + 4;
    }

    void Beam(int i) {
        const ParticleRecord& end = b_.particles[i];
        const ParticleRecord& start = b_.particles[i - 1];
        const uint32_t l = next_;
        const uint32_t firstIndex = indexCount_;
        const Vector3 S = start.position, E = end.position;
        const float sS = start.size, sE = end.size;
        const Vector3 n = NormalizedOr(Cross(E - cam_.position, S - cam_.position), -cam_.right);
        Vector3 side = n * sS;
        Vector3 along = NormalizedOr(Cross(S - cam_.position, side), NormalizedOr(E - S, cam_.up)) * sS;
        Vector3 head = S;
        uint32_t advance = 9;
        if constexpr (Distortion) {
            const float d = b_.distortion;
            const Vector3 dir = NormalizedOr(along, cam_.up);
            const Vector3 hv[4] = {head - along + side, head - along - side, head + side, head - side};
            const Vector3 hn[4] = {hv[0] + (n - dir) * d, hv[1] + (-n - dir) * d, hv[2] + n * d, hv[3] - n * d};
            const float hu[4] = {0.0f, 0.0f, 0.25f, 0.25f}, hw[4] = {0.0f, 1.0f, 0.0f, 1.0f};
            for (uint32_t k = 0; k < 4; ++k) Put(l + k, hv[k], hn[k], end.colour, hu[k], hw[k]);
            // The centre line's two vertices carry no sample point.
            Put(l + 4, head, Vector3(0, 0, 0), end.colour, 0.25f, 0.5f);
            Put(l + 5, E, Vector3(0, 0, 0), end.colour, 1.0f, 0.5f);
            const Vector3 e0 = E + n * sE, e1 = E - n * sE;
            Put(l + 6, e0, e0 + n * d, end.colour, 1.0f, 0.0f);
            Put(l + 7, e1, e1 - n * d, end.colour, 1.0f, 1.0f);
            Triangle(l, l + 2, l + 1);
            Triangle(l + 2, l + 3, l + 1);
            Triangle(l + 2, l + 6, l + 5);
            Triangle(l + 2, l + 5, l + 4);
            Triangle(l + 4, l + 5, l + 3);
            Triangle(l + 3, l + 5, l + 7);
            Advance(l, 8, 8);
        } else {
            const bool visible = (end.colour >> 24) != 0;
            bool endOn = false;
            if (!(E == S)) {
                // The camera's distance from the line through S and E.
                const Vector3 line = NormalizedOr(E - S, Vector3(0, 0, 0));
                const Vector3 offset = cam_.position - S;
                const Vector3 perpendicular = offset - line * Dot(offset, line);
                endOn = D3DXVec3Length(&perpendicular) < sS;
            }
            if (endOn) {
                head = (S + E) * 0.5f;
                along = cam_.right * sS;
                side = cam_.up * sS;
            }
            Put(l, head - along + side, end.colour, 0.0f, 0.0f);
            Put(l + 1, head - along - side, end.colour, 0.0f, 1.0f);
            Put(l + 2, head + side, end.colour, 0.25f, 0.0f);
            Put(l + 3, head - side, end.colour, 0.25f, 1.0f);
            Triangle(l, l + 2, l + 1);
            Triangle(l + 2, l + 3, l + 1);
            uint32_t written = 4;
            if (visible && !endOn) {
                Put(l + 4, head, start.colour, 0.25f, 0.5f);
                Put(l + 5, E + n * sE, end.colour, 1.0f, 0.0f);
                Put(l + 6, E - n * sE, end.colour, 1.0f, 1.0f);
                Triangle(l + 2, l + 5, l + 4);
                Triangle(l + 4, l + 5, l + 6);
                Triangle(l + 6, l + 3, l + 4);
                written = 7;
            } else if (visible) {
                const uint32_t capColour = (start.colour & 0x00FFFFFFu) | (end.colour & 0xFF000000u);
                Put(l + 4, head + along + side, capColour, 0.0f, 0.0f);
                Put(l + 5, head + along - side, capColour, 0.0f, 1.0f);
                Triangle(l + 2, l + 4, l + 5);
                Triangle(l + 2, l + 5, l + 3);
                written = 6;
            } else {
                advance = 6;
            }
            Advance(l, written, advance);
        }
        while (indexCount_ - firstIndex < kBeamIndices) Triangle(l, l, l);
    }

    const ParticleBatch& b_;
    const Camera& cam_;
    V* vertices_;
    uint16_t* indices_;
    Float4 right_, up_;
    uint32_t next_ = 0;
    uint32_t indexCount_ = 0;
};

pcRedShader* BatchShader(const ParticleBatch& b, uint32_t layout) {
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    const uint32_t flags = b.mode == RedParticleRenderer::kAdditive ? kTranslucent | kAdditiveFlag : kTranslucent;
    pcRedShader* shader = CreateShaderInstance(kParticleShader, layout, &b.texture, 1, flags, &white, &black, 32.0f);
    if (shader != nullptr && b.mode == RedParticleRenderer::kDistortion) {
        auto* particle = static_cast<pcParticleShader*>(shader);
        particle->screenProjection_ = 1;
        particle->screenTexture_ = GetRenderTargetTexture(2);
    }
    return shader;
}

// Builds and submits one batch; false when its vertex buffer cannot be had (the flush stops there).
bool DrawBatch(const ParticleBatch& b, const Camera& cam) {
    const bool distortion = b.mode == RedParticleRenderer::kDistortion;
    const uint32_t layout = distortion ? kDistortionLayout : kLayout;
    const uint32_t stride = distortion ? sizeof(DistortionVertex) : sizeof(Vertex);
    pcRedPrimitive* primitive = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, layout, stride, b.vertexCount, b.indexCount, true);
    if (primitive == nullptr) return false;
    void* vertices = primitive->LockVertices();
    if (vertices == nullptr) {
        primitive->Release();
        return false;
    }
    uint16_t* indices = primitive->LockIndices();
    if (indices == nullptr) {
        primitive->UnlockVertices();
        primitive->Release();
        return false;
    }
    if (distortion) BatchBuilder<true>(b, cam, static_cast<DistortionVertex*>(vertices), indices).Build();
    else BatchBuilder<false>(b, cam, static_cast<Vertex*>(vertices), indices).Build();
    primitive->UnlockIndices();
    primitive->UnlockVertices();
    if (pcRedShader* shader = BatchShader(b, layout)) {
        SubmitPrimitive(primitive, shader, GetIdentityMatrix(), 0xFFFFFFFFu, b.flags | kDrawUnlit, nullptr, 0, nullptr);
        ReleaseShaderInstance(shader);
        ++s_drawnBatches;
        s_drawnParticles += static_cast<uint32_t>(b.particleCount);
    }
    primitive->Release();
    return true;
}

}  // namespace

void SetScreenDistortionEnabled(bool on) { s_distortion = on; }
bool IsScreenDistortionEnabled() { return s_distortion; }

void RedParticleRenderer::Startup() {
    EmptyBatches();
    NearRenderable().Activate(kSortKey);
    FarRenderable().Activate(kSortKey);
    s_drawnBatches = s_drawnParticles = 0;
}

void RedParticleRenderer::Shutdown() {
    NearRenderable().Deactivate();
    FarRenderable().Deactivate();
    EmptyBatches();
}

ParticleBatch* RedParticleRenderer::BeginBatch(uint32_t textureHash, int32_t mode, uint32_t submissionFlags) {
    // An open batch of these keys takes further particles after its own.
    for (int i = 0; i < s_open; ++i) {
        const ParticleBatch& b = s_batches[i];
        if (b.texture == textureHash && b.mode == mode && b.flags == submissionFlags) {
            s_current = i;
            return &s_batches[i];
        }
    }
    if (s_open == kMaxBatches) {
        s_current = -1;
        return nullptr;
    }
    if (s_current < 0 || s_batches[s_current].vertexCount != 0) s_current = s_open++;
    ParticleBatch& b = s_batches[s_current];
    b.texture = textureHash;
    b.mode = mode;
    b.flags = submissionFlags;
    b.particleCount = 0;
    b.kinds = 0;
    b.vertexCount = b.indexCount = 0;
    return &b;
}

void RedParticleRenderer::SetBatchParams(float distance, int32_t value) {
    if (s_current < 0) return;
    s_batches[s_current].distortion = std::isfinite(distance) ? distance : 0.0f;
    s_batches[s_current].parameter = value;
}

bool RedParticleRenderer::AddParticle(int32_t kind, const Vector3& position, uint32_t colour, float size, float rotation,
                                      uint32_t rectangle, const Vector3& vectorA, const Vector3& vectorB) {
    if (s_current < 0) return false;
    ParticleBatch& b = s_batches[s_current];
    if (b.particleCount >= ParticleBatch::kMaxParticles) return false;
    // These read the record before them: never a batch's first.
    if (b.particleCount == 0 && (kind == kTrailPoint || kind == kTrailEnd || kind == kBeam)) return false;
    ParticleRecord& r = b.particles[b.particleCount];
    r.kind = kind;
    r.position = position;
    r.colour = colour;
    r.size = size;
    r.rotation = rotation;
    r.leftU = static_cast<float>(rectangle & 0xFFu) / 256.0f;
    r.topV = static_cast<float>((rectangle >> 8) & 0xFFu) / 256.0f;
    r.rightU = static_cast<float>((rectangle >> 16) & 0xFFu) / 256.0f;
    r.bottomV = static_cast<float>(rectangle >> 24) / 256.0f;
    r.vectorA = vectorA;
    r.vectorB = vectorB;
    b.kinds |= kind >= 0 && kind < 8 ? 1u << kind : kOtherKind;
    if (kind >= 0 && kind < 8) {
        b.vertexCount += kReservedVertices[kind];
        b.indexCount += kReservedIndices[kind];
        if (kind == kTrailPoint && b.particles[b.particleCount - 1].kind == kTrailStart) b.indexCount -= 6;
    }
    ++b.particleCount;
    if (s_hook != nullptr) s_hook(r, b);
    return true;
}

bool RedParticleRenderer::IsBatchTableFull() { return s_open >= kMaxBatches; }

void RedParticleRenderer::SetParticleHook(ParticleHook hook) { s_hook = hook; }

bool RedParticleRenderer::IsBatchFull() {
    return s_current >= 0 && s_batches[s_current].particleCount >= ParticleBatch::kMaxParticles;
}

void RedParticleRenderer::Flush() {
    Camera cam;
    if (const RedCamera* c = GetCurrentCamera()) {
        const Matrix4& m = c->GetWorldMatrix();
        cam.right = m.Row(0);
        cam.up = m.Row(1);
        cam.forward = m.Row(2);
        cam.position = m.Row(3);
    }
    for (int i = 0; i < s_open; ++i) {
        const ParticleBatch& b = s_batches[i];
        if ((b.mode == kDistortion && !s_distortion) || b.vertexCount == 0) continue;
        if (!DrawBatch(b, cam)) return;   // kept for the next flush
    }
    EmptyBatches();
}

bool RedParticleRenderer::SelectBillboardLoop(bool wide) {
    s_billboards = PickBillboardLoop(wide);
    return s_billboards == BillboardsEightLanes;
}

int RedParticleRenderer::GetOpenBatchCount() { return s_open; }
const ParticleBatch* RedParticleRenderer::GetOpenBatch(int index) {
    return index >= 0 && index < s_open ? &s_batches[index] : nullptr;
}
uint32_t RedParticleRenderer::GetDrawnBatchCount() { return s_drawnBatches; }
uint32_t RedParticleRenderer::GetDrawnParticleCount() { return s_drawnParticles; }

// The level hooks: no batch survives a load or an unload.
void ResetParticleRenderer() { EmptyBatches(); }
void ClearParticleBatches() { EmptyBatches(); }
