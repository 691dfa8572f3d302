/*
 * Reads nested property scopes into chains of transformer nodes and evaluates a scalar node at a
 * given progress. A successor's scope lies inside its predecessor's, so reading recurses once per
 * node, through a shared template that takes the kind-specific parts as functions. Nodes come from
 * one capped pool per type, and each owns the next, so deleting the head releases the whole chain.
 */
#include "Source/effects/ParticleTransformer.h"

#include <new>

#include "Source/effects/EffectPools.h"
#include "Source/effects/ParticleRange.h"
#include "base/ChunkCursor.h"

namespace ParticleTransformer {

namespace {

constexpr uint32_t kPoolDefault = 1024;
constexpr uint32_t kDuration = 0x5212ABEEu;
constexpr uint32_t kNext = 0x5CB68DE8u;
constexpr uint32_t kAccelerate = 0x9D9F16F0u;
constexpr uint32_t kAdd = 0x184B0014u;
constexpr uint32_t kTo = 0x4CFD5078u;
constexpr uint32_t kScale = 0x82971C71u;

MemoryPool s_position("ParticleTransformer::PositionTransformer", sizeof(PositionTransformer));
MemoryPool s_size("ParticleTransformer::SizeTransformer", sizeof(SizeTransformer));
MemoryPool s_rotation("ParticleTransformer::RotationTransformer", sizeof(RotationTransformer));
MemoryPool s_colour("ParticleTransformer::ColorTransformer", sizeof(ColorTransformer));

// Missing and non-finite values both read as 0, so short records are accepted.
float V(const PropertyRecord& r, uint32_t i) { return r.valueCount > i ? ParticleRange::Finite(r.GetFloat(i)) : 0.0f; }

// Reads a node's scope: duration and next here, the kind records by `kind`; `readNext` reads the next node's scope.
template <class Node, class KindFn, class NextFn>
Node* ReadNode(ChunkCursor& scope, int depth, KindFn kind, NextFn readNext) {
    auto* node = new Node;
    // The nodes' operator new is noexcept, so a null result skips the constructor and arrives
    // here. The caller one level up then keeps its node without this successor.
    if (node == nullptr) return nullptr;
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        if (r.nameHash == kDuration) {
            node->SetDuration(V(r, 0));
        } else if (r.nameHash == kNext) {
            ChunkCursor sub;
            if (!scope.EnterScope(sub)) break;
            // A node at depth kMaxDepth - 1 gets no successor, which bounds the recursion here and
            // in the destructor.
            if (depth + 1 >= kMaxDepth) continue;
            Node* next = readNext(sub, depth + 1);
            if (next == nullptr) continue;
            // With several next records the last one read successfully wins; the earlier chain is
            // deleted first, or its nodes would never return to the pool.
            delete node->next;
            node->next = next;
        } else {
            kind(*node, r);
        }
    }
    return node;
}

void ScalarKind(ScalarTransformer& n, const PropertyRecord& r) {
    if (r.nameHash == kAdd) n.kind = 1;
    else if (r.nameHash == kTo) n.kind = 2;
    else if (r.nameHash == kScale) n.kind = 3;
    else return;
    n.value = V(r, 0);
}

}  // namespace

TransformState::~TransformState() { delete next; }

void TransformState::SetDuration(float d) {
    duration = d;
    // A zero, negative or NaN duration gives 0 instead of a division; a duration of 4 gives 0.25.
    inverseDuration = d > 0.0f ? 1.0f / d : 0.0f;
}

// The size check refuses a larger derived type that would not fit a pool element. Each type must
// free into the pool it was allocated from, so both operators take the same one.
#define SK_POOLED_NODE(Type, pool)                                                                     \
    Type::~Type() = default;                                                                           \
    void* Type::operator new(size_t size) noexcept {                                                   \
        return size <= pool.GetElementSize() ? AllocateFromCappedPool(pool, kPoolDefault) : nullptr; \
    }                                                                                                  \
    void Type::operator delete(void* p) {                                                              \
        if (p != nullptr) pool.Free(p);                                                                \
    }

SK_POOLED_NODE(PositionTransformer, s_position)
SK_POOLED_NODE(SizeTransformer, s_size)
SK_POOLED_NODE(RotationTransformer, s_rotation)
SK_POOLED_NODE(ColorTransformer, s_colour)
#undef SK_POOLED_NODE

MemoryPool& PositionPool() { return s_position; }
MemoryPool& SizePool() { return s_size; }
MemoryPool& RotationPool() { return s_rotation; }
MemoryPool& ColorPool() { return s_colour; }

PositionTransformer* ReadPositionTransformer(ChunkCursor& scope, int depth) {
    return ReadNode<PositionTransformer>(
        scope, depth,
        [](PositionTransformer& n, const PropertyRecord& r) {
            if (r.nameHash == kAccelerate || r.nameHash == kTo) {
                n.kind = r.nameHash == kAccelerate ? 1 : 2;
                n.vector = Vector3(V(r, 0), V(r, 1), V(r, 2));
            } else if (r.nameHash == kScale) {
                n.kind = 3;
                // The factor is a single number, kept in x.
                n.vector = Vector3(V(r, 0), 0.0f, 0.0f);
            }
        },
        [](ChunkCursor& s, int d) { return ReadPositionTransformer(s, d); });
}

SizeTransformer* ReadSizeTransformer(ChunkCursor& scope, int depth) {
    return ReadNode<SizeTransformer>(scope, depth, &ScalarKind,
                                     [](ChunkCursor& s, int d) { return ReadSizeTransformer(s, d); });
}

RotationTransformer* ReadRotationTransformer(ChunkCursor& scope, int depth) {
    return ReadNode<RotationTransformer>(scope, depth, &ScalarKind,
                                         [](ChunkCursor& s, int d) { return ReadRotationTransformer(s, d); });
}

ColorTransformer* ReadColorTransformer(ChunkCursor& scope, int depth) {
    return ReadNode<ColorTransformer>(
        scope, depth,
        [](ColorTransformer& n, const PropertyRecord& r) {
            if (r.nameHash != kAdd && r.nameHash != kTo) return;
            n.kind = r.nameHash == kAdd ? 1 : 2;
            // Values of 0 to 255 become 0 to 1. A record with only three values sets the fourth
            // component to 0.
            for (uint32_t i = 0; i < 4; ++i) n.colour[i] = V(r, i) * (1.0f / 255.0f);
        },
        [](ChunkCursor& s, int d) { return ReadColorTransformer(s, d); });
}

// With x = 4, value 10 and u = 0.5, kind 1 gives 9, kind 2 gives 7 and kind 3 gives 22. From u = 1
// on the results hold at 14, 10 and 40. There is no lower clamp, so a negative u extrapolates.
float ApplyScalar(const ScalarTransformer& key, float u, float x) {
    switch (key.kind) {
        case 1: return x + key.value * (u < 1.0f ? u : 1.0f);
        case 2: return u >= 1.0f ? key.value : x * (1.0f - u) + key.value * u;
        case 3: return u >= 1.0f ? x * key.value : x * (1.0f - u) + x * key.value * u;
        default: return x;
    }
}

}  // namespace ParticleTransformer
