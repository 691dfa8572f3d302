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

void ApplyPosition(const PositionTransformer* node, ParticleState& p, float s) {
    float t = p.age;
    Vector3 pos = p.position, w = p.velocity;
    while (node != nullptr) {
        const float u = t * node->inverseDuration;
        const float m = u < 1.0f ? u : 1.0f;
        const float h = 0.5f * m * node->duration;
        pos = pos + w * h;
        switch (node->kind) {
            case 1: w = w + node->vector * (s * m); break;
            case 2: w = u >= 1.0f ? node->vector * s : w * (1.0f - u) + node->vector * (s * u); break;
            case 3: w = u >= 1.0f ? w * node->vector.x : w * (1.0f - u) + w * (node->vector.x * u); break;
            default: break;
        }
        pos = pos + w * h;
        if (u <= 1.0f) break;
        if (node->next == nullptr) {
            pos = pos + w * ((u - 1.0f) * node->duration);
            break;
        }
        t -= node->duration;
        node = static_cast<const PositionTransformer*>(node->next);
    }
    p.position = pos;
    p.velocity = w;
}

float ApplySizeChain(const SizeTransformer* node, float age, float x) {
    float t = age;
    float u = t * node->inverseDuration;
    x = ApplyScalar(*node, u, x);
    while (u > 1.0f && node->next != nullptr) {
        t -= node->duration;
        node = static_cast<const SizeTransformer*>(node->next);
        u = t * node->inverseDuration;
        x = ApplyScalar(*node, u, x);
    }
    return x;
}

void ApplyRotationChain(const RotationTransformer* node, ParticleState& p) {
    float t = p.age;
    float u = t * node->inverseDuration;
    p.rotationSpeed = ApplyScalar(*node, u, p.rotationSpeed);
    while (u > 1.0f && node->next != nullptr) {
        p.rotation += node->duration * p.rotationSpeed;
        t -= node->duration;
        node = static_cast<const RotationTransformer*>(node->next);
        u = t * node->inverseDuration;
        p.rotationSpeed = ApplyScalar(*node, u, p.rotationSpeed);
    }
    p.rotation += p.rotationSpeed * t;
}

void ApplyColourChain(const ColorTransformer* node, ParticleState& p) {
    float t = p.age;
    while (node != nullptr) {
        const float u = t * node->inverseDuration;
        for (int i = 0; i < 4; ++i) {
            float& c = p.colour[i];
            if (node->kind == 1) c = Clamp01(c + node->colour[i] * (u < 1.0f ? u : 1.0f));
            else if (node->kind == 2) c = u >= 1.0f ? node->colour[i] : c * (1.0f - u) + node->colour[i] * u;
        }
        if (!(u > 1.0f) || node->next == nullptr) break;
        t -= node->duration;
        node = static_cast<const ColorTransformer*>(node->next);
    }
}

}  // namespace

bool ApplyParticleTransformers(const ParticleTransformerSet& set, ParticleState& p, float sizeFactor) {
    if (!(p.age < set.lifetime)) return false;
    if (set.position != nullptr) ApplyPosition(set.position, p, sizeFactor);
    else p.position = p.position + p.velocity * p.age;
    if (set.sizeCount == 1 && set.size[0] != nullptr) p.size = ApplySizeChain(set.size[0], p.age, p.size);
    if (set.rotationCount == 1 && set.rotation[0] != nullptr) ApplyRotationChain(set.rotation[0], p);
    else p.rotation += p.rotationSpeed * p.age;
    if (set.colourCount == 1 && set.colour[0] != nullptr) ApplyColourChain(set.colour[0], p);
    return true;
}
