/*
 * Reads spawn records into ranges and turns those ranges into finished particle states. Every
 * random number comes from a generator state mixed from a particle's seed and index, so the same
 * settings, seed and index give the same draws again. The batch path draws one range at a time for
 * all particles, then places them in groups of four through the emitter's frame. The order of the
 * draws is therefore part of the result: moving, adding or dropping one changes the particles.
 */
#include "Source/effects/ParticleSpawnSettings.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Source/effects/ParticleState.h"
#include "base/ChunkCursor.h"
#include "base/Log.h"
#include "base/SinCosTable.h"

namespace {

constexpr uint32_t kBox = 0x494A00CEu;
constexpr uint32_t kSphere = 0x28217089u;
constexpr uint32_t kWave = 0xD8760E19u;
constexpr uint32_t kWaveNormalised = 0xC091789Au;
constexpr uint32_t kOffset = 0x14C8D3CAu;
constexpr uint32_t kDistance = 0x9FF363C0u;
constexpr uint32_t kSpeed = 0x983C4168u;
constexpr uint32_t kInherited = 0xB9A4157Cu;
constexpr uint32_t kSize = 0x23A0D95Cu;
constexpr uint32_t kRed = 0x40F480DCu;
constexpr uint32_t kHue = 0xE38D6359u;
constexpr uint32_t kGreen = 0x011DECBCu, kGreenB = 0xF5A2E289u;
constexpr uint32_t kBlue = 0x82FBF5CDu, kValue = 0x425ED3CAu;
constexpr uint32_t kAlpha = 0x5D8B6DABu;
constexpr uint32_t kRotation = 0x3D4CEF81u;
constexpr uint32_t kRotationSpeed = 0x164B5138u;
constexpr uint32_t kFadeIn = 0x5083ECD9u;

// The position of a key in these two tables is the slot it fills, so reordering the entries moves
// values to other slots.
constexpr uint32_t kVectorKeys[3] = {0x57D87D76u, 0x58D87F09u, 0x55D87A50u};
constexpr uint32_t kWaveKeys[9] = {0xE9B852E5u, 0xF102DE8Au, 0xAA11AA04u, 0xE8B85152u, 0xAB11AB97u,
                                   0xF202E01Du, 0xE7B84FBFu, 0xAC11AD2Au, 0xEF02DB64u};

template <size_t N>
void ReadSlots(ChunkCursor& scope, ParticleRange* slots, const uint32_t (&keys)[N]) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        // Slots whose key does not occur keep their earlier value, and a repeated key overwrites
        // the previous one.
        for (size_t i = 0; i < N; ++i)
            if (r.nameHash == keys[i]) slots[i] = ParticleRange::FromRecord(r, 0, 1.0f);
    }
}

// An indexed range: value 0 an offset from the key's own range within its group; outside it the record is ignored.
void ReadIndexed(const PropertyRecord& r, ParticleRange* group, int groupSize, int own, float scale) {
    // A record without values reads as offset 0 and then stores an empty range, so it sets its own
    // slot to {0, 0}.
    const float raw = r.valueCount > 0 ? ParticleRange::Finite(r.GetFloat(0)) : 0.0f;
    // Tested before the cast because converting a float outside the range of int is undefined. The
    // cast truncates, so 0.9 counts as offset 0.
    if (!(raw > -1e6f && raw < 1e6f)) return;
    // For example, a green record (own 1) with offset 2 lands in slot 3, the alpha range.
    const int target = own + static_cast<int>(raw);
    if (target < 0 || target >= groupSize) {
        SK_LOG(LOG_INFORM, "effects: spawn record %08X offset %d lies outside its group; ignored", r.nameHash,
               static_cast<int>(raw));
        return;
    }
    // The range starts at value 1, behind the offset. A red record of 0, 51, 102 with scale 1/255
    // gives base 0.2 and spread 0.2.
    group[target] = ParticleRange::FromRecord(r, 1, scale);
}

}  // namespace

void ReadParticleSpawnSettings(ChunkCursor& scope, ParticleSpawnSettings& s) {
    constexpr float k255 = 1.0f / 255.0f;
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        const uint32_t key = r.nameHash;
        if (key == kBox || key == kSphere || key == kWave || key == kWaveNormalised || key == kOffset) {
            ChunkCursor sub;
            // These keys carry a nested scope; if it cannot be entered, reading stops and the
            // settings read so far stay.
            if (!scope.EnterScope(sub)) break;
            if (key == kOffset) {
                ReadSlots(sub, s.offset, kVectorKeys);
                continue;
            }
            // The last shape scope decides the kind, but all kinds share the same slots. A box
            // that names only its first key keeps the defaults 0.033 and 1.5 in slots 1 and 2.
            s.shapeKind = key == kBox ? 1 : key == kSphere ? 3 : key == kWave ? 2 : 4;
            if (key == kBox || key == kSphere) ReadSlots(sub, s.shape, kVectorKeys);
            else ReadSlots(sub, s.shape, kWaveKeys);
            continue;
        }
        switch (key) {
            case kDistance: s.distance = ParticleRange::FromRecord(r, 0, 1.0f); break;
            case kSpeed: s.speed = ParticleRange::FromRecord(r, 0, 1.0f); break;
            case kInherited: s.inheritedSpeed = ParticleRange::FromRecord(r, 0, 1.0f); break;
            case kSize: ReadIndexed(r, &s.size, 1, 0, 1.0f); break;
            case kRed:
            case kHue:
                // Only the red and hue records set the mode; the green, blue and value keys fill
                // their slots without touching it.
                s.colourMode = key == kHue ? 1 : 0;
                ReadIndexed(r, s.colour, 4, 0, k255);
                break;
            case kGreen:
            case kGreenB: ReadIndexed(r, s.colour, 4, 1, k255); break;
            case kBlue:
            case kValue: ReadIndexed(r, s.colour, 4, 2, k255); break;
            case kAlpha: ReadIndexed(r, s.colour, 4, 3, k255); break;
            // Rotation and rotationSpeed are addressed as one group of two, so the two members
            // must stay neighbours, in this order, in ParticleSpawnSettings.
            case kRotation: ReadIndexed(r, &s.rotation, 2, 0, 1.0f); break;
            case kRotationSpeed: ReadIndexed(r, &s.rotation, 2, 1, 1.0f); break;
            case kFadeIn: s.fadeInTime = r.valueCount > 0 ? ParticleRange::Finite(r.GetFloat(0)) : 0.0f; break;
            default: break;
        }
    }
}

uint32_t ParticleGeneratorState(uint32_t seed, uint32_t index) {
    // Unsigned arithmetic wraps, so any seed and index are accepted. Changing a constant here
    // changes every particle that has a random range.
    const uint32_t mixed = seed * 0x4000029Du + index * 0x40018FC9u;
    return (mixed % 0x40000003u) ^ RandomGenerator::kSeedMix;
}

namespace {

// One range drawn for each particle of a batch, from each one's own generator state (a range without spread
// consumes no number, as ParticleRange::Draw). `count` is a multiple of kLanes, in fixed blocks (the states of
// lanes past the batch are drawn and never used).
constexpr int kLanes = 8;

// The loop, compiled twice: for any x86-64 CPU (SSE2 has no 32-bit lane multiply: the generator's multiply
// becomes shifts and adds) and for AVX2 ones (one multiply, eight lanes), picked once by the CPU. The same
// integer steps and float operations (no FMA), so the same numbers.
__attribute__((always_inline)) inline void DrawEachLoop(float base, float spread, uint32_t* states, int count,
                                                        float* out) {
    for (int k = 0; k < count; k += kLanes)
        for (int j = 0; j < kLanes; ++j) {
            // One number takes two generator steps, and the second state is stored back so that
            // the next range continues from there.
            const uint32_t s1 = RandomGenerator::Step(states[k + j]);
            const uint32_t s2 = RandomGenerator::Step(s1);
            states[k + j] = s2;
            out[k + j] = base + spread * RandomGenerator::FloatFromSteps(s1, s2);
        }
}
void DrawEachBaseline(float base, float spread, uint32_t* states, int count, float* out) {
    DrawEachLoop(base, spread, states, count, out);
}
__attribute__((target("avx2,no-fma"))) void DrawEachAvx2(float base, float spread, uint32_t* states, int count,
                                                         float* out) {
    DrawEachLoop(base, spread, states, count, out);
}
using DrawEachFunction = void (*)(float base, float spread, uint32_t* states, int count, float* out);
DrawEachFunction PickDrawEach() {
    // This runs during static initialisation, so the CPU detection is set up explicitly before it
    // is queried.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? DrawEachAvx2 : DrawEachBaseline;
}
// Null until this file's initialisers have run, so no static initialiser elsewhere may emit
// particles with a random range.
const DrawEachFunction s_drawEach = PickDrawEach();

void DrawEach(const ParticleRange& r, uint32_t* states, int count, float* out) {
    const float base = r.base, spread = r.spread;
    // The states stay untouched here. Giving a fixed range a spread therefore shifts the numbers
    // of all ranges drawn after it.
    if (spread == 0.0f) {
        for (int k = 0; k < count; k += kLanes)
            for (int j = 0; j < kLanes; ++j) out[k + j] = base;
        return;
    }
    s_drawEach(base, spread, states, count, out);
}

// Four lanes for the batch loop of EmitParticles.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

Float4 Load4(const float* at) {
    Float4 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
Float4 Row4(const Matrix4& m, int row) { return Float4{m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]}; }

// Each lane's (x, y, z) times 1 / its length; (0, 1, 0) where the length is 0, not a number or infinite.
void Normalise4(Float4& x, Float4& y, Float4& z) {
    const Float4 squared = x * x + y * y + z * z;
    Float4 l;
    // The comparison is also false for a NaN, which then gets length 1 and is turned away by the
    // mask below.
    for (int j = 0; j < 4; ++j) l[j] = squared[j] > 0.0f ? std::sqrt(squared[j]) : 1.0f;   // 1: never divided by 0
    // Each lane of the mask is all ones or all zeros and selects per lane below. (3, 0, 4) has
    // length 5 and becomes (0.6, 0, 0.8); a square that overflows to infinity falls back to (0, 1,
    // 0).
    const Int4 ok = (squared > 0.0f) & (l < std::numeric_limits<float>::infinity());
    const Float4 inverse = 1.0f / l;
    x = ok ? x * inverse : Float4{};
    y = ok ? y * inverse : Float4{} + 1.0f;
    z = ok ? z * inverse : Float4{};
}

}  // namespace

void EmitParticles(const ParticleSpawnSettings& s, ParticleState* out, int count, const Matrix4& frame,
                   const uint32_t* seeds, const uint32_t* indices, float age, float sizeFactor,
                   const Vector3& inheritedVelocity, float speedBias, uint8_t follow) {
    constexpr int kChunk = kMaxParticlesPerEmission;
    static_assert(kChunk % kLanes == 0);
    // The working arrays are of fixed size on the stack, so larger counts go in chunks: 300
    // particles run as 128, 128 and 44. A count of 0 or less does nothing.
    for (int first = 0; first < count; first += kChunk) {
        const int n = count - first < kChunk ? count - first : kChunk;
        ParticleState* p = out + first;
        // Rounded up to whole blocks of eight: 44 particles use 48 lanes, which still fits because
        // kChunk is a multiple of kLanes.
        const int lanes = (n + kLanes - 1) / kLanes * kLanes;
        uint32_t states[kChunk];
        for (int k = 0; k < n; ++k) states[k] = ParticleGeneratorState(seeds[first + k], indices[first + k]);
        // The padding lanes are stepped like the others, so they need a defined state.
        for (int k = n; k < lanes; ++k) states[k] = 0;
        // Each particle's numbers in the order of a single particle's draws.
        float shape[9][kChunk];
        const bool waves = s.shapeKind == 2 || s.shapeKind == 4;
        // Kind 0 draws no shape numbers at all, so its offset draws come first in the sequence.
        if (s.shapeKind == 1 || s.shapeKind == 3) {
            for (int slot = 0; slot < 3; ++slot) DrawEach(s.shape[slot], states, lanes, shape[slot]);
        } else if (waves) {
            // Slot 2 is drawn before slot 1, and this order decides which number each slot gets.
            // Slots 2, 4 and 7 do not enter the sines below, yet a spread in them still advances
            // the states.
            for (int slot : {0, 2, 1, 3, 4, 5, 6, 7, 8}) DrawEach(s.shape[slot], states, lanes, shape[slot]);
        }
        float offset[3][kChunk], distance[kChunk], speed[kChunk], size[kChunk], colour[4][kChunk], rotation[kChunk],
            rotationSpeed[kChunk], inherited[kChunk];
        for (int i = 0; i < 3; ++i) DrawEach(s.offset[i], states, lanes, offset[i]);
        DrawEach(s.distance, states, lanes, distance);
        DrawEach(s.speed, states, lanes, speed);
        DrawEach(s.size, states, lanes, size);
        for (int i = 0; i < 4; ++i) DrawEach(s.colour[i], states, lanes, colour[i]);
        DrawEach(s.rotation, states, lanes, rotation);
        DrawEach(s.rotationSpeed, states, lanes, rotationSpeed);
        DrawEach(s.inheritedSpeed, states, lanes, inherited);
        // Placed four particles at a time, each lane the same float operations, in the same order, as one
        // particle's Vector3 arithmetic; the arrays hold `lanes` entries, so a group past n reads drawn values.
        const Float4 m0 = Row4(frame, 0), m1 = Row4(frame, 1), m2 = Row4(frame, 2), m3 = Row4(frame, 3);
        // With n = 5 the groups start at 0 and 4, and the second loads entries up to 7, which the
        // eight lanes have filled.
        for (int k = 0; k < n; k += 4) {
            Float4 dx = {}, dy = {}, dz = {};
            if (waves) {
                for (int j = 0; j < 4 && k + j < n; ++j) {
                    // The running index moves the phase, so successive particles trace a wave:
                    // with the default 0.033 in slot 1, index 10 adds 0.33 to the angle.
                    const float fi = static_cast<float>(indices[first + k + j]);
                    dx[j] = FastSin(shape[0][k + j] + shape[1][k + j] * fi);
                    dy[j] = FastSin(shape[3][k + j] + shape[5][k + j] * fi);
                    dz[j] = FastSin(shape[6][k + j] + shape[8][k + j] * fi);
                }
            } else if (s.shapeKind == 1 || s.shapeKind == 3) {
                dx = Load4(shape[0] + k);
                dy = Load4(shape[1] + k);
                dz = Load4(shape[2] + k);
            }
            // Sphere and normalised wave directions get unit length, while box and plain wave keep
            // theirs, so it scales both distance and speed. Kind 0 must stay out of this: its zero
            // direction would become (0, 1, 0).
            if (s.shapeKind == 3 || s.shapeKind == 4) Normalise4(dx, dy, dz);
            const Float4 distanceK = Load4(distance + k), speedK = Load4(speed + k);
            const Float4 x = Load4(offset[0] + k) + dx * distanceK, y = Load4(offset[1] + k) + dy * distanceK,
                         z = Load4(offset[2] + k) + dz * distanceK;
            const Float4 vx = dx * speedK, vy = dy * speedK, vz = dz * speedK;
            // Row-vector convention: the point is multiplied from the left and row 3 holds the
            // translation.
            const Float4 w = x * m0[3] + y * m1[3] + z * m2[3] + m3[3];
            const Float4 px = x * m0[0] + y * m1[0] + z * m2[0] + m3[0];
            const Float4 py = x * m0[1] + y * m1[1] + z * m2[1] + m3[1];
            const Float4 pz = x * m0[2] + y * m1[2] + z * m2[2] + m3[2];
            const Int4 affine = w == 1.0f;   // dividing by 1 changes nothing: the affine lanes skip it
            const Float4 qx = affine ? px : px / w, qy = affine ? py : py / w, qz = affine ? pz : pz / w;
            const Float4 inheritedK = Load4(inherited + k) + speedBias;
            // Velocity is a direction, so it takes no translation and no division by w. The
            // inherited velocity is added after the frame's rotation and is not turned by it; a
            // draw of 0.2 with a bias of 0.3 passes on half of it.
            const Float4 ux = vx * m0[0] + vy * m1[0] + vz * m2[0] + inheritedVelocity.x * inheritedK;
            const Float4 uy = vx * m0[1] + vy * m1[1] + vz * m2[1] + inheritedVelocity.y * inheritedK;
            const Float4 uz = vx * m0[2] + vy * m1[2] + vz * m2[2] + inheritedVelocity.z * inheritedK;
            for (int j = 0; j < 4 && k + j < n; ++j) {
                // The members frame and snapshot are not written here, so in a reused buffer they
                // keep what they held before.
                ParticleState& q = p[k + j];
                const int i = k + j;
                q.size = size[i] * sizeFactor;
                for (int c = 0; c < 4; ++c) q.colour[c] = colour[c][i];
                q.rotation = rotation[i];
                q.rotationSpeed = rotationSpeed[i];
                q.variant = static_cast<uint8_t>(indices[first + i] & 3u);
                q.position = Vector3(qx[j], qy[j], qz[j]);
                q.velocity = Vector3(ux[j], uy[j], uz[j]);
                q.colourMode = s.colourMode;
                q.age = age;
                q.follow = follow;
            }
        }
    }
}

void EmitParticle(const ParticleSpawnSettings& s, ParticleState& p, const Matrix4& frame, uint32_t seed,
                  uint32_t index, float age, float sizeFactor, const Vector3& inheritedVelocity, float speedBias,
                  uint8_t follow) {
    // A batch of one takes the same draws and float operations, so the result matches that
    // particle made within a larger batch.
    EmitParticles(s, &p, 1, frame, &seed, &index, age, sizeFactor, inheritedVelocity, speedBias, follow);
}
