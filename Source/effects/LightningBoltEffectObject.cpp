/*
 * Each bolt keeps two seeds, a phase between them and a remaining life, and rebuilds its geometry
 * from those on each render. Update advances life and phase, refreshes the start from a target if
 * there is one, and enters the object into the scene; Render then hands the stored state to
 * GenerateLightningBolt. The same seeds give the same points, so the main bolt changes only as the
 * phase moves. Placement and SetEnd belong before the first Update, because the bounding sphere is
 * computed there as the object enters the scene.
 */
#include "Source/effects/LightningBoltEffectObject.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/ai/AICharacterServices.h"
#include "Source/effects/EffectPools.h"
#include "Source/effects/LightningBoltEffectClass.h"
#include "Source/effects/WeatherRecordsLocal.h"
#include "Source/objects/GameObject.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"

namespace {

MemoryPool s_pool("LightningBoltEffectObject", sizeof(LightningBoltEffectObject));

// Scales the alpha byte only and truncates: alpha 200 with t 0.5 gives 100. A NaN product fails
// the first comparison and becomes 0, so the cast only sees values in range.
uint32_t WithAlpha(uint32_t argb, float t) {
    const float a = static_cast<float>(argb >> 24) * t;
    const uint32_t alpha = a > 0.0f ? (a < 255.0f ? static_cast<uint32_t>(a) : 255u) : 0u;
    return (argb & 0x00FFFFFFu) | alpha << 24;
}

// The part of v across the unit direction d.
Vector3 Across(const Vector3& v, const Vector3& d) { return v - d * Dot(v, d); }

// Takes three draws in the order z, y, x. Reordering them would change the shape that a given seed
// produces.
Vector3 Offset(RandomGenerator& g, float jitter) {
    Vector3 o;
    o.z = (g.NextFloat() - 0.5f) * jitter;
    o.y = (g.NextFloat() - 0.5f) * jitter;
    o.x = (g.NextFloat() - 0.5f) * jitter;
    return o;
}

}  // namespace

MemoryPool& LightningBoltEffectObject::Pool() { return s_pool; }

// Being noexcept, a null return makes the new expression yield null without running the
// constructor. A larger derived object is refused, because the pool's elements have one fixed
// size.
void* LightningBoltEffectObject::operator new(size_t size) noexcept {
    return size <= s_pool.GetElementSize() ? AllocateFromCappedPool(s_pool, kPoolDefault) : nullptr;
}

void LightningBoltEffectObject::operator delete(void* p) {
    if (p != nullptr) s_pool.Free(p);
}

LightningBoltEffectObject::LightningBoltEffectObject(LightningBoltEffectClass* cls)
    : OvEffectObject(cls), RedSceneObject(this), class_(cls) {
    life_ = cls->GetSettings().lifetime;
    seedA_ = weather_detail::WeatherNext();
    seedB_ = weather_detail::WeatherNext();
}

LightningBoltEffectObject::~LightningBoltEffectObject() {
    // The node is embedded in the object, so it has to leave its list before the memory goes back
    // to the pool.
    if (link.IsListed()) link.list->Remove(&link);
}

bool LightningBoltEffectObject::AttachTarget(GameObject* object) {
    Vector3 aim;
    if (object == nullptr || object->GetControllable() == nullptr) return false;
    // The target is kept even if no aim point is found now; Update asks again each frame.
    target_.Set(object);
    if (GetFirstAimerPoint(object->GetControllable(), &aim)) PlaceAtPointUpright(&aim, false);
    return true;
}

bool LightningBoltEffectObject::Update(float dt) {
    const LightningBoltEffectClass::Settings& s = class_->GetSettings();
    life_ -= dt;
    // Written as a negated test so that a NaN life also ends the bolt.
    if (!(life_ > 0.0f)) return false;
    phase_ += s.morphRate * dt;
    if (phase_ > 1.0f) {
        // At phase 1 the shape is exactly that of seed B, so B becomes the new A and the morph
        // goes on without a jump. A phase of 0.95 plus 0.1 becomes 0.05 on the way to a fresh
        // seed.
        seedA_ = seedB_;
        phase_ -= 1.0f;
        seedB_ = weather_detail::WeatherNext();
    }
    if (!std::isfinite(phase_)) phase_ = 0.0f;
    Vector3 aim;
    if (GameObject* target = target_.Get()) {
        if (GetFirstAimerPoint(target->GetControllable(), &aim)) PlaceAtPointUpright(&aim, false);
    }
    if (!IsInScene()) {
        const Vector3 start = GetWorldMatrix().Row(3);
        // The sphere is centred midway along the bolt with half its length as radius, so it
        // touches both ends.
        SetCenter((start + end_) * 0.5f);
        const Vector3 d = end_ - start;
        SetRadius(std::sqrt(Dot(d, d)) * 0.5f);
        AddToScene();
    }
    return true;
}

void LightningBoltEffectObject::Render(int, float, uint32_t) {
    const LightningBoltEffectClass::Settings& s = class_->GetSettings();
    const Vector3 start = GetWorldMatrix().Row(3);
    // The box of the two end points is widened by 128 units on each side, since jitter and
    // branches leave the straight line.
    RedParticleRenderer::HintBounds(Vector3(std::min(start.x, end_.x), std::min(start.y, end_.y),
                                            std::min(start.z, end_.z)) - Vector3(128, 128, 128),
                                    Vector3(std::max(start.x, end_.x), std::max(start.y, end_.y),
                                            std::max(start.z, end_.z)) + Vector3(128, 128, 128));
    RedParticleRenderer::BeginBatch(s.texture, RedParticleRenderer::kAdditive, 0);
    // Full brightness until half the lifetime is left, then a linear fade: with a lifetime of 2, a
    // life of 1.5 gives 1 and a life of 0.5 gives 0.5.
    const float l = std::min(1.0f, life_ * 2.0f / s.lifetime);
    const float m = strength_;
    // Strength 0 still leaves half the alpha and 0.3 of the width.
    const float t = (0.5f * m + 0.5f) * l;
    const float u = 0.7f * m + 0.3f;
    GenerateLightningBolt(start, end_,
                          {s.jitter, seedA_, seedB_, phase_, WithAlpha(s.colour, t), s.segmentLength, s.textureLength,
                           s.branchChance, s.branchCount, s.branchBias, s.branchLength, s.width * u});
    if (s.extraBolts > 0) {
        // At least one and at most 64 (what a strength that is not finite or huge would ask).
        const float wanted = static_cast<float>(s.extraBolts) * m;
        // The limit is applied before the cast, and NaN takes the branch that gives 1. Three extra
        // bolts at strength 0.5 make 1.5, which truncates to 1.
        const int n = wanted >= 1.0f ? static_cast<int>(std::min(wanted, 64.0f)) : 1;
        for (int i = 0; i < n; ++i) {
            // New seeds on each render make the extra bolts flicker instead of morphing. With
            // phase 0 their points come from the first seed alone.
            const uint32_t a = weather_detail::WeatherNext(), b = weather_detail::WeatherNext();
            GenerateLightningBolt(start, end_,
                                  {s.extraJitter, a, b, 0.0f, WithAlpha(s.extraColour, t), s.extraSegmentLength,
                                   s.extraTextureLength, s.branchChance, s.branchCount, s.branchBias, s.branchLength,
                                   s.extraWidth * u});
        }
    }
    RedParticleRenderer::Flush();
}

// Walks the straight line in equal steps and pushes each inner point sideways by a blend of two
// seeded offsets; P and Q themselves stay exact. Needs an open particle batch.
void GenerateLightningBolt(const Vector3& P, const Vector3& Q, const LightningBoltShape& k) {
    RandomGenerator A, B;
    A.Seed(k.seedA);
    B.Seed(k.seedB);
    Vector3 d = Q - P;
    const float h = std::sqrt(Dot(d, d));
    if (!(h > 0.0f) || !std::isfinite(h) || !(k.segmentLength > 0.0f)) return;
    d = d / h;
    // Rounding down and then dividing the whole length by n makes the steps fit exactly: a length
    // of 1000 with segments of 30 gives 33 steps of about 30.3.
    const float segments = std::max(3.0f, std::trunc(h / k.segmentLength));
    // Longer than 100 segment lengths (or a segment length that is not above 0): nothing.
    if (!(segments <= static_cast<float>(LightningBoltEffectObject::kMaxSegments))) return;
    const int n = static_cast<int>(segments);
    const float step = h / static_cast<float>(n);
    // The width drops after each inner point and does not reach 0: with width 8 and n 3 the strip
    // runs 8, 8, 6, 4.
    const float widthStep = k.width / static_cast<float>(n + 1);
    const float textureStep = step / k.textureLength;
    const Vector3 ax(1, 0, 0), ay(0, 1, 0);
    constexpr uint32_t kRect = RedParticleRenderer::kWholeTexture;
    float tau = 0.0f, v = k.width;
    RedParticleRenderer::AddParticle(RedParticleRenderer::kTrailStart, P, k.colour, v, tau, kRect, ax, ay);
    struct Branch {
        Vector3 start, direction;
        float width;
    };
    Branch branches[LightningBoltEffectClass::kMaxBranches];
    int recorded = 0;
    const int most = std::clamp(k.branches, 0, LightningBoltEffectClass::kMaxBranches);
    for (int i = 1; i < n; ++i) {
        tau += textureStep;
        const Vector3 base = P + d * (step * static_cast<float>(i));
        // Removing the part along d keeps the points in order along the bolt.
        const Vector3 a = Across(Offset(A, k.jitter), d);
        const Vector3 b = Across(Offset(B, k.jitter), d);
        const Vector3 offset = a + (b - a) * k.phase;
        const Vector3 point = base + offset;
        RedParticleRenderer::AddParticle(RedParticleRenderer::kTrailPoint, point, k.colour, v, tau, kRect, ax, ay);
        const float draw = A.NextFloat();
        // B's draw is thrown away to keep both generators in step. A seed must give the same
        // points as B and later as A, or the shape would jump when Update swaps them.
        B.NextFloat();
        if (k.branchChance > draw && recorded < most) {
            // A larger bias turns the branch along the bolt, while the offset pulls it to the side
            // the point was pushed to. A zero sum falls back to d.
            const Vector3 dir = d * k.branchBias + offset;
            const float len = std::sqrt(Dot(dir, dir));
            branches[recorded++] = {point, len > 0.0f ? dir / len : d, v};
        }
        v -= widthStep;
    }
    // Zero alpha at the last point lets the strip fade out towards Q.
    RedParticleRenderer::AddParticle(RedParticleRenderer::kTrailEnd, Q, k.colour & 0x00FFFFFFu, v,
                                     tau + textureStep, kRect, ax, ay);
    for (int j = recorded - 1; j >= 0; --j) {
        const Branch& br = branches[j];
        const uint32_t next = static_cast<uint32_t>(j) + 1;
        // Branches are drawn once the parent strip is closed, each starting at the parent's width
        // there. Their seeds derive from the parent's, so they hold their shape between frames,
        // and a branch count of 0 ends the recursion after one level.
        GenerateLightningBolt(br.start, br.start + br.direction * k.branchLength,
                              {k.jitter, k.seedA + next, k.seedB + next, k.phase, k.colour, k.segmentLength,
                               k.textureLength, k.branchChance * 0.5f, 0, k.branchBias, k.branchLength * 0.5f,
                               br.width});
    }
}
