#include "Source/effects/ParticleSpawnSettings.h"

#include "Source/effects/ParticleState.h"
#include "base/ChunkCursor.h"
#include "base/Log.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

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

constexpr uint32_t kVectorKeys[3] = {0x57D87D76u, 0x58D87F09u, 0x55D87A50u};
constexpr uint32_t kWaveKeys[9] = {0xE9B852E5u, 0xF102DE8Au, 0xAA11AA04u, 0xE8B85152u, 0xAB11AB97u,
                                   0xF202E01Du, 0xE7B84FBFu, 0xAC11AD2Au, 0xEF02DB64u};

template <size_t N>
void ReadSlots(ChunkCursor& scope, ParticleRange* slots, const uint32_t (&keys)[N]) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        for (size_t i = 0; i < N; ++i)
            if (r.nameHash == keys[i]) slots[i] = ParticleRange::FromRecord(r, 0, 1.0f);
    }
}

// An indexed range: value 0 an offset from the key's own range within its group; outside it the record is ignored.
void ReadIndexed(const PropertyRecord& r, ParticleRange* group, int groupSize, int own, float scale) {
    const float raw = r.valueCount > 0 ? ParticleRange::Finite(r.GetFloat(0)) : 0.0f;
    if (!(raw > -1e6f && raw < 1e6f)) return;
    const int target = own + static_cast<int>(raw);
    if (target < 0 || target >= groupSize) {
        SK_LOG(LOG_INFORM, "effects: spawn record %08X offset %d lies outside its group; ignored", r.nameHash,
               static_cast<int>(raw));
        return;
    }
    group[target] = ParticleRange::FromRecord(r, 1, scale);
}

Vector3 Normalised(const Vector3& v) {
    const float l = D3DXVec3Length(&v);
    return l > 0.0f && std::isfinite(l) ? v * (1.0f / l) : Vector3(0, 1, 0);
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
            if (!scope.EnterScope(sub)) break;
            if (key == kOffset) {
                ReadSlots(sub, s.offset, kVectorKeys);
                continue;
            }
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
                s.colourMode = key == kHue ? 1 : 0;
                ReadIndexed(r, s.colour, 4, 0, k255);
                break;
            case kGreen:
            case kGreenB: ReadIndexed(r, s.colour, 4, 1, k255); break;
            case kBlue:
            case kValue: ReadIndexed(r, s.colour, 4, 2, k255); break;
            case kAlpha: ReadIndexed(r, s.colour, 4, 3, k255); break;
            case kRotation: ReadIndexed(r, &s.rotation, 2, 0, 1.0f); break;
            case kRotationSpeed: ReadIndexed(r, &s.rotation, 2, 1, 1.0f); break;
            case kFadeIn: s.fadeInTime = r.valueCount > 0 ? ParticleRange::Finite(r.GetFloat(0)) : 0.0f; break;
            default: break;
        }
    }
}

uint32_t ParticleGeneratorState(uint32_t seed, uint32_t index) {
    const uint32_t mixed = seed * 0x4000029Du + index * 0x40018FC9u;
    return (mixed % 0x40000003u) ^ RandomGenerator::kSeedMix;
}

void EmitParticle(const ParticleSpawnSettings& s, ParticleState& p, const Matrix4& frame, uint32_t seed,
                  uint32_t index, float age, float sizeFactor, const Vector3& inheritedVelocity, float speedBias,
                  uint8_t follow) {
    RandomGenerator g(ParticleGeneratorState(seed, index));
    Vector3 d(0, 0, 0);
    const float fi = static_cast<float>(index);
    switch (s.shapeKind) {
        case 1:
        case 3: {
            const float x = s.shape[0].Draw(g);
            const float y = s.shape[1].Draw(g);
            const float z = s.shape[2].Draw(g);
            d = Vector3(x, y, z);
            if (s.shapeKind == 3) d = Normalised(d);
            break;
        }
        case 2:
        case 4: {
            float v[9];
            for (int slot : {0, 2, 1, 3, 4, 5, 6, 7, 8}) v[slot] = s.shape[slot].Draw(g);
            d = Vector3(FastSin(v[0] + v[1] * fi), FastSin(v[3] + v[5] * fi), FastSin(v[6] + v[8] * fi));
            if (s.shapeKind == 4) d = Normalised(d);
            break;
        }
        default: break;
    }
    const float ox = s.offset[0].Draw(g);
    const float oy = s.offset[1].Draw(g);
    const float oz = s.offset[2].Draw(g);
    const float b = s.distance.Draw(g);
    const Vector3 position = Vector3(ox, oy, oz) + d * b;
    const float speed = s.speed.Draw(g);
    const Vector3 velocity = d * speed;
    p.size = s.size.Draw(g);
    for (int i = 0; i < 4; ++i) p.colour[i] = s.colour[i].Draw(g);
    p.rotation = s.rotation.Draw(g);
    p.rotationSpeed = s.rotationSpeed.Draw(g);
    p.variant = static_cast<uint8_t>(index & 3u);

    D3DXVec3TransformCoord(&p.position, &position, &frame);
    TransformDirection(&p.velocity, velocity, frame);
    const float inherited = s.inheritedSpeed.Draw(g) + speedBias;
    p.velocity = p.velocity + inheritedVelocity * inherited;
    p.size *= sizeFactor;
    p.colourMode = s.colourMode;
    p.age = age;
    p.follow = follow;
}
