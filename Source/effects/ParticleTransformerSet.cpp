/*
 * Evaluates particles at a given age directly from their spawn state. ReadParticleTransformerSet
 * fills a set from a scope, one key chain per property plus the lifetime;
 * ApplyParticleTransformers then rejects dead particles and runs the position, size, rotation and
 * colour chains over the array in place. A chain walk keeps the age left over for the current key,
 * hands the value a finished key reached to the next one, and stops at the key the age falls in.
 * Results overwrite the input, so callers pass the spawn state: a second call on the same data
 * would count the age twice.
 */
#include "Source/effects/ParticleTransformerSet.h"

#include "Source/effects/ParticleRange.h"
#include "Source/effects/ParticleState.h"
#include "base/ChunkCursor.h"
#include "base/Log.h"

using namespace ParticleTransformer;

namespace {

constexpr uint32_t kPosition = 0x934F4E0Au;
constexpr uint32_t kSize = 0x23A0D95Cu;
constexpr uint32_t kRotation = 0x21AC415Fu;
constexpr uint32_t kColour = 0x3D7E6258u;
constexpr uint32_t kLifetime = 0x5212ABEEu;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// A record for a chain already set frees the old chain.
template <class Node>
void Replace(Node*& slot, Node* node) {
    // A chain that could not be read leaves the earlier one in place.
    if (node == nullptr) return;
    delete slot;
    slot = node;
}

}  // namespace

ParticleTransformerSet::~ParticleTransformerSet() {
    delete position;
    delete size[0];
    delete rotation[0];
    delete colour[0];
}

void ReadParticleTransformerSet(ChunkCursor& scope, ParticleTransformerSet& set) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        const float v = r.valueCount > 0 ? ParticleRange::Finite(r.GetFloat(0)) : 0.0f;
        if (r.nameHash == kLifetime) {
            set.lifetime = v;
            continue;
        }
        if (r.nameHash != kPosition && r.nameHash != kSize && r.nameHash != kRotation && r.nameHash != kColour)
            continue;
        ChunkCursor node;
        if (!scope.EnterScope(node)) break;
        if (r.nameHash == kPosition) {
            Replace(set.position, ReadPositionTransformer(node));
            continue;
        }
        // The value is cut to an integer, so 0.7 still means slot 0 while 1 is skipped. Position
        // records have no slot and were handled above.
        if (static_cast<int32_t>(v) != 0) {
            SK_LOG(LOG_INFORM, "effects: transformer %08X in slot %d ignored (only slot 0 exists)", r.nameHash,
                   static_cast<int32_t>(v));
            continue;
        }
        if (r.nameHash == kSize) {
            Replace(set.size[0], ReadSizeTransformer(node));
            if (set.size[0] != nullptr) set.sizeCount = 1;
        } else if (r.nameHash == kRotation) {
            Replace(set.rotation[0], ReadRotationTransformer(node));
            if (set.rotation[0] != nullptr) set.rotationCount = 1;
        } else {
            Replace(set.colour[0], ReadColorTransformer(node));
            if (set.colour[0] != nullptr) set.colourCount = 1;
        }
    }
}

namespace {

// Each chain walks its keys by the age alone, so one walk serves every particle of that age; each particle's
// values go through the same operations in the same order as a single particle's would.
void ApplyPosition(const PositionTransformer* node, ParticleState* ps, int count, float age, float s) {
    float t = age;
    while (node != nullptr) {
        // t is the time since the current key began. u is the progress through the key and may
        // pass 1; m is the same held to 1.
        const float u = t * node->inverseDuration;
        const float m = u < 1.0f ? u : 1.0f;
        // Half the time spent in this key. Moving that long at the old velocity and that long at
        // the new one is exact for a velocity that changes evenly: with duration 2,
        // inverseDuration 0.5, kind 1, vector 4 and s 1, a particle at rest has u 0.5 and h 0.5 at
        // age 1, reaches velocity 2 and moves 1.
        const float h = 0.5f * m * node->duration;
        const Vector3 add = node->vector * (s * m);
        const Vector3 target = node->vector * s;
        const Vector3 blend = node->vector * (s * u);
        // A factor has no length unit, so kind 3 ignores s and takes its number from x alone.
        const float keep = 1.0f - u, scaled = node->vector.x * u;
        for (int k = 0; k < count; ++k) {
            Vector3 pos = ps[k].position, w = ps[k].velocity;
            pos = pos + w * h;
            switch (node->kind) {
                case 1: w = w + add; break;
                case 2: w = u >= 1.0f ? target : w * keep + blend; break;
                case 3: w = u >= 1.0f ? w * node->vector.x : w * keep + w * scaled; break;
                default: break;
            }
            ps[k].position = pos + w * h;
            ps[k].velocity = w;
        }
        if (u <= 1.0f) break;
        // Past the last key the particle coasts at the velocity it ended with: duration 2 and age
        // 3 give u 1.5 and a rest of 1.
        if (node->next == nullptr) {
            const float rest = (u - 1.0f) * node->duration;
            for (int k = 0; k < count; ++k) ps[k].position = ps[k].position + ps[k].velocity * rest;
            break;
        }
        t -= node->duration;
        node = static_cast<const PositionTransformer*>(node->next);
    }
}

// x through one scalar key at progress u (ApplyScalar's operations).
struct ScalarStep {
    int32_t kind;
    bool done;   // u >= 1
    float value, keep, blend, u;
    ScalarStep(const ScalarTransformer& key, float progress)
        : kind(key.kind), done(progress >= 1.0f), value(key.value), keep(1.0f - progress), blend(key.value * progress),
          u(progress) {}
    // With value 4, x 2 and u 0.25, kind 2 gives 2 * 0.75 + 4 * 0.25 = 2.5 and kind 3 gives 1.5 +
    // 2 = 3.5. From u 1 on the end value is used, so a blend does not run past its target.
    float operator()(float x) const {
        switch (kind) {
            case 1: return x + value * (u < 1.0f ? u : 1.0f);
            case 2: return done ? value : x * keep + blend;
            case 3: return done ? x * value : x * keep + x * value * u;
            default: return x;
        }
    }
};

void ApplySizeChain(const SizeTransformer* node, ParticleState* ps, int count, float age) {
    float t = age;
    float u = t * node->inverseDuration;
    for (;;) {
        const ScalarStep step(*node, u);
        for (int k = 0; k < count; ++k) ps[k].size = step(ps[k].size);
        if (!(u > 1.0f) || node->next == nullptr) break;
        t -= node->duration;
        node = static_cast<const SizeTransformer*>(node->next);
        u = t * node->inverseDuration;
    }
}

void ApplyRotationChain(const RotationTransformer* node, ParticleState* ps, int count, float age) {
    float t = age;
    float u = t * node->inverseDuration;
    for (;;) {
        const ScalarStep step(*node, u);
        for (int k = 0; k < count; ++k) ps[k].rotationSpeed = step(ps[k].rotationSpeed);
        if (!(u > 1.0f) || node->next == nullptr) break;
        // A finished key turns the particle for its whole duration at the speed reached at its
        // end, before the next key changes that speed.
        for (int k = 0; k < count; ++k) ps[k].rotation += node->duration * ps[k].rotationSpeed;
        t -= node->duration;
        node = static_cast<const RotationTransformer*>(node->next);
        u = t * node->inverseDuration;
    }
    // t still holds the time since the last key used began, including any time past its end.
    for (int k = 0; k < count; ++k) ps[k].rotation += ps[k].rotationSpeed * t;
}

void ApplyColourChain(const ColorTransformer* node, ParticleState* ps, int count, float age) {
    float t = age;
    while (node != nullptr) {
        const float u = t * node->inverseDuration;
        const float m = u < 1.0f ? u : 1.0f;
        if (node->kind == 1) {
            float add[4];
            for (int i = 0; i < 4; ++i) add[i] = node->colour[i] * m;
            // Clamped after each key, so the order of keys matters: adding 0.8 to 0.5 and then
            // -0.8 gives 0.2, not 0.5.
            for (int k = 0; k < count; ++k)
                for (int i = 0; i < 4; ++i) ps[k].colour[i] = Clamp01(ps[k].colour[i] + add[i]);
        } else if (node->kind == 2) {
            const float keep = 1.0f - u;
            float blend[4];
            for (int i = 0; i < 4; ++i) blend[i] = node->colour[i] * u;
            for (int k = 0; k < count; ++k)
                for (int i = 0; i < 4; ++i)
                    ps[k].colour[i] = u >= 1.0f ? node->colour[i] : ps[k].colour[i] * keep + blend[i];
        }
        if (!(u > 1.0f) || node->next == nullptr) break;
        t -= node->duration;
        node = static_cast<const ColorTransformer*>(node->next);
    }
}

}  // namespace

bool ApplyParticleTransformers(const ParticleTransformerSet& set, ParticleState* particles, int count, float age,
                               float sizeFactor) {
    // Written as a negated test so that an age that is not a number counts as dead too; nothing
    // has been changed at this point.
    if (!(age < set.lifetime)) return false;
    if (set.position != nullptr) {
        ApplyPosition(set.position, particles, count, age, sizeFactor);
    } else {
        for (int k = 0; k < count; ++k) particles[k].position = particles[k].position + particles[k].velocity * age;
    }
    if (set.sizeCount == 1 && set.size[0] != nullptr) ApplySizeChain(set.size[0], particles, count, age);
    if (set.rotationCount == 1 && set.rotation[0] != nullptr) {
        ApplyRotationChain(set.rotation[0], particles, count, age);
    } else {
        for (int k = 0; k < count; ++k) particles[k].rotation += particles[k].rotationSpeed * age;
    }
    if (set.colourCount == 1 && set.colour[0] != nullptr) ApplyColourChain(set.colour[0], particles, count, age);
    return true;
}

bool ApplyParticleTransformers(const ParticleTransformerSet& set, ParticleState& p, float sizeFactor) {
    return ApplyParticleTransformers(set, &p, 1, p.age, sizeFactor);
}
