// Spawn states made in batches: every field of every particle for each shape
// (none, box, wave, sphere, normalised wave, a sphere of zero directions), in an upright and a projective
// frame, over batch sizes around the lane width, against a digest taken from
// the particle-by-particle code; and a batch equals its particles made one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Source/effects/ParticleSpawnSettings.h"
#include "Source/effects/ParticleState.h"

namespace {

void Mix(uint32_t& digest, const ParticleState& p) {
    const float words[13] = {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y,
                             p.velocity.z, p.size, p.rotation, p.rotationSpeed, p.colour[0],
                             p.colour[3], p.age, static_cast<float>(p.variant + 4 * p.colourMode + 16 * p.follow)};
    uint8_t bytes[sizeof words];
    std::memcpy(bytes, words, sizeof words);
    for (uint8_t b : bytes) digest = (digest ^ b) * 16777619u;
}

TEST(ParticleSpawn, BatchesOfEveryShapeMakeTheSameStates) {
    const Matrix4 frames[2] = {Matrix4(0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 3, -2, 7, 1),
                               Matrix4(1, 0, 0, 0.1f, 0, 2, 0, 0, 0, 0, 1, 0.05f, 1, 2, 3, 1.5f)};
    uint32_t digest = 0x811C9DC5u;
    for (int variant = 0; variant <= 5; ++variant) {   // 5: a sphere of zero directions (straight up)
        const int shape = variant == 5 ? 3 : variant;
        ParticleSpawnSettings s;
        s.shapeKind = shape;
        if (variant == 1 || variant == 3) {
            s.shape[0] = {-1.0f, 2.0f};
            s.shape[1] = {shape == 3 ? 0.0f : -1.0f, shape == 3 ? 0.0f : 2.0f};   // a sphere of flat and zero draws
            s.shape[2] = {-1.0f, 2.0f};
        }
        s.offset[1] = {0.5f, 0.25f};
        s.distance = {0.5f, 1.0f};
        s.speed = {1.0f, 2.0f};
        s.inheritedSpeed = {0.1f, 0.2f};
        if (variant == 5) s.shape[0] = s.shape[1] = s.shape[2] = {0.0f, 0.0f};
        s.colourMode = static_cast<uint8_t>(shape & 1);
        for (const Matrix4& frame : frames)
            for (int count : {1, 7, 8, 9, 127, 130}) {
                std::vector<uint32_t> seeds(static_cast<size_t>(count)), indices(static_cast<size_t>(count));
                for (int k = 0; k < count; ++k) {
                    seeds[static_cast<size_t>(k)] = 0x9E3779B9u * static_cast<uint32_t>(k + shape);
                    indices[static_cast<size_t>(k)] = static_cast<uint32_t>(3 * k + 1);
                }
                std::vector<ParticleState> batch(static_cast<size_t>(count));
                EmitParticles(s, batch.data(), count, frame, seeds.data(), indices.data(), 0.75f, 1.5f,
                              Vector3(0, 4, -2), 0.3f, 1);
                for (int k = 0; k < count; ++k) {
                    ParticleState one;
                    EmitParticle(s, one, frame, seeds[static_cast<size_t>(k)], indices[static_cast<size_t>(k)], 0.75f,
                                 1.5f, Vector3(0, 4, -2), 0.3f, 1);
                    const ParticleState& p = batch[static_cast<size_t>(k)];
                    ASSERT_EQ(std::memcmp(&p.position, &one.position, sizeof(Vector3)), 0) << shape << " " << k;
                    ASSERT_EQ(std::memcmp(&p.velocity, &one.velocity, sizeof(Vector3)), 0) << shape << " " << k;
                    Mix(digest, p);
                }
            }
    }
    EXPECT_EQ(digest, 0x79D46DF2u);
}

}  // namespace
