/*
 * Simulates one particle set per dust class, which all volumes of that class draw, each with its
 * own matrix and alpha. The first CreateObject has EnsureReady spawn the particles, work out the
 * radius and make the render data. Run then ages them and respawns in place those that
 * UpdateParticle rejects, so the count stays fixed. Particle positions are relative to the volume.
 */
#include "Source/effects/DustEffectClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/scene/RedCamera.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/DustEffect.h"
#include "Source/effects/DustEffectRenderData.h"
#include "Source/effects/PatchListsLocal.h"
#include "Source/effects/PatchParseLocal.h"
#include "Graphics/PC/DrawQueues.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/RandomGenerator.h"

using namespace patch_detail;

namespace {

KtlList<DustEffectClass> s_classes;
KtlList<DustEffect> s_volumes;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Three draws, the last for x: a point of the box from `lo` to `hi`.
Vector3 DrawInBox(const Vector3& lo, const Vector3& hi) {
    const float a = RandomFloat(), b = RandomFloat(), c = RandomFloat();
    return {Lerp(lo.x, hi.x, c), Lerp(lo.y, hi.y, b), Lerp(lo.z, hi.z, a)};
}

void DropDustIn(const void* begin, const void* end) {
    patch_detail::DropIn(s_classes, &DustEffectClass::classLink, s_volumes, &DustEffect::volumeLink, begin, end);
}

void HookDiscard() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropDustIn);
    (void)s_hooked;
}

const RedCamera* FirstViewCamera() { return GetCameraRenderCamera(0); }

}  // namespace

KtlList<DustEffectClass>& DustEffectClassList() { return s_classes; }
KtlList<DustEffect>& DustEffectList() { return s_volumes; }

DustEffectClass::DustEffectClass(uint32_t labelHash) : EntityClass(labelHash) {
    HookDiscard();
    s_classes.InsertTail(&classLink, this);
}

// A derived class starts from copies of the base's settings and sound but shares no particles; its
// own are made at its first CreateObject.
DustEffectClass::DustEffectClass(DustEffectClass* base, uint32_t typeNameHash)
    : EntityClass(base, typeNameHash), settings_(base->settings_), sound_(base->sound_) {
    HookDiscard();
    s_classes.InsertTail(&classLink, this);
}

DustEffectClass::~DustEffectClass() { Release(); }

EntityClass* DustEffectClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* DustEffectClass::CreateObject(const EntityDesc& desc) {
    if (!EnsureReady()) return nullptr;
    auto* volume = new (std::nothrow) DustEffect(this, desc);
    return volume;
}

bool DustEffectClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    Settings& s = settings_;
    switch (nameHash) {
    case kPropCount: return ReadCount(value, kMaxParticles, &s.count);
    case kPropPositionMin: return ReadVector(value, &s.positionMin);
    case kPropPositionMax: return ReadVector(value, &s.positionMax);
    case kPropVelocityMin: return ReadVector(value, &s.velocityMin);
    case kPropVelocityMax: return ReadVector(value, &s.velocityMax);
    case kPropSizeMin: return ReadFloat(value, &s.sizeMin);
    case kPropSizeMax: return ReadFloat(value, &s.sizeMax);
    case kPropLifetimeMin: return ReadFloat(value, &s.lifetimeMin);
    case kPropLifetimeMax: return ReadFloat(value, &s.lifetimeMax);
    case kPropColour: return ReadFloats(value, 4, s.colour) > 0;
    // Writes the same element as the fourth number of kPropColour, so the later of the two
    // properties sets the peak alpha.
    case kPropAlpha: return ReadFloat(value, &s.colour[3]);
    case kPropNear: return ReadFloat(value, &s.nearDistance);
    case kPropFar: return ReadFloat(value, &s.farDistance);
    case kPropTexture: return ReadTexture(value, &s.texture);
    case kPropRingInner: return ReadFloat(value, &s.ringInner);
    case kPropRingOuter: return ReadFloat(value, &s.ringOuter);
    case kPropHeightScale: return ReadFloat(value, &s.heightScale);
    case kPropCameraDistance: return ReadFloat(value, &s.cameraDistance);
    case kPropSound: {
        char word[64];
        FirstWord(value, word);
        sound_.SetFromName(word);
        return true;
    }
    default: return EntityClass::SetProperty(nameHash, value);
    }
}

bool DustEffectClass::EnsureReady() {
    // Existing particles end the call here, so a count or box changed later alters neither the
    // array's size nor the radius until Release has run.
    if (particles_ != nullptr) return true;
    if (settings_.count < 1) return false;
    particleCount_ = std::min(settings_.count, kMaxParticles);
    particles_ = new (std::nothrow) DustParticle[particleCount_];
    if (particles_ == nullptr) return false;
    for (int32_t i = 0; i < particleCount_; ++i) {
        DustParticle& p = particles_[i];
        RespawnParticle(p);
        // Shortens each first life at random, so that particles with equal lifetimes don't all
        // expire in the same frame: a drawn 4 times 0.25 lasts 1.
        p.lifetime *= RandomFloat();
        for (int k = 0; k < 4; ++k) p.colour[k] = settings_.colour[k];
        p.age = 0.0f;
    }
    ComputeBoundingRadius();
    CreateRenderData();
    Start(0, 0);
    SK_LOG(LOG_INFORM, "dust class 0x%08X: %d particles, radius %.1f", GetTypeNameHash(), particleCount_,
           static_cast<double>(boundingRadius_));
    return true;
}

void DustEffectClass::RespawnParticle(DustParticle& p) {
    const Settings& s = settings_;
    p.position = DrawInBox(s.positionMin, s.positionMax);
    if (s.cameraDistance > 0.0f)
        if (const RedCamera* camera = FirstViewCamera()) {
            const Matrix4& m = camera->GetWorldMatrix();
            const Vector3 r0 = m.Row(0), r2 = m.Row(2);
            const float d = s.cameraDistance + p.position.z;
            // Puts the point ahead of the camera and relative to it: box x runs along row 0, z is
            // pushed out against row 2, and y stays a world height. With unit axes, distance 20
            // and a drawn (3, 1, 5), d is 25 and the result (3, 1, -25).
            p.position = Vector3(r0.x * p.position.x - r2.x * d, p.position.y, r0.z * p.position.x - r2.z * d);
        }
    p.colour[3] = 0.0f;
    p.velocity = DrawInBox(s.velocityMin, s.velocityMax);
    p.size = Lerp(s.sizeMin, s.sizeMax, RandomFloat());
    p.age = 0.0f;
    p.lifetime = Lerp(s.lifetimeMin, s.lifetimeMax, RandomFloat());
    sound_.Play(&p.position, nullptr);
}

bool DustEffectClass::UpdateParticle(DustParticle& p, float dt, const Vector3& shift) const {
    const float life = p.lifetime, full = settings_.colour[3];
    p.age += dt;
    // Written negated so that a NaN age or lifetime also counts as expired and leads to a respawn.
    if (!(p.age <= life)) return false;
    p.position = p.position + shift + p.velocity * dt;
    float alpha = full;
    // Alpha rises over the first 30% of the life and falls over the last half. For life 10 and
    // full 0.8, age 1.5 gives 0.4, ages 3 to 5 give 0.8 and age 7.5 gives 0.4. The strict
    // comparisons keep a zero life from becoming a divisor.
    if (p.age < 0.3f * life)
        alpha = p.age / (0.3f * life) * full;
    else if (life - p.age < 0.5f * life)
        alpha = (life - p.age) / (0.5f * life) * full;
    if (RingOn()) {
        const float r1 = settings_.ringInner, r2 = settings_.ringOuter;
        const float q = p.position.x * p.position.x + p.position.z * p.position.z;
        // Comparing squares leaves the root to particles between the radii. With radii 10 and 30,
        // distance 20 halves the alpha, and beyond 30 the particle is respawned; equal radii
        // return before the division.
        if (q > r1 * r1) {
            if (q > r2 * r2) return false;
            alpha *= 1.0f - (std::sqrt(q) - r1) / (r2 - r1);
        }
    }
    p.colour[3] = alpha;
    return true;
}

bool DustEffectClass::Run(float dt) {
    Vector3 shift(0.0f, 0.0f, 0.0f);
    if (settings_.cameraDistance > 0.0f)
        if (const RedCamera* camera = FirstViewCamera()) {
            const Vector3 c = camera->GetPosition();
            // Moving particles against the camera's motion keeps them still in the world while the
            // volume travels with it: camera +2 in x shifts them by -2.
            shift = lastCamera_ - c;
            // After a jump of more than 10 units the cloud goes along with the camera instead of
            // being left behind.
            if (Dot(shift, shift) > 100.0f) shift = Vector3(0.0f, 0.0f, 0.0f);
            lastCamera_ = c;
        }
    for (int32_t i = 0; i < GetParticleCount(); ++i)
        if (!UpdateParticle(particles_[i], dt, shift)) RespawnParticle(particles_[i]);
    return true;
}

// Without a ring, the reach is the longest life times the faster velocity corner, plus the farther
// box corner, plus half the largest size, for example 4 * 3 + 10 + 1 = 23.
void DustEffectClass::ComputeBoundingRadius() {
    const Settings& s = settings_;
    const float h = s.sizeMax * 0.5f;
    auto length = [](const Vector3& v) { return std::sqrt(Dot(v, v)); };
    if (RingOn())
        boundingRadius_ = s.ringOuter + h;
    else
        boundingRadius_ = s.lifetimeMax * std::max(length(s.velocityMin), length(s.velocityMax)) +
                          std::max(length(s.positionMin), length(s.positionMax)) + h;
}

void DustEffectClass::CreateRenderData() {
    if (renderData_ == nullptr) renderData_ = new (std::nothrow) DustEffectRenderData(this);
}

void DustEffectClass::ReleaseRenderData() {
    delete renderData_;
    renderData_ = nullptr;
}

void DustEffectClass::Release() {
    ReleaseRenderData();
    Stop();
    delete[] particles_;
    // The null pointer is what lets EnsureReady build the set again.
    particles_ = nullptr;
    particleCount_ = 0;
}

void DrawDust(DustEffectClass* cls, float alpha, const Matrix4& world) {
    const DustEffectRenderData* data = cls != nullptr ? cls->GetRenderData() : nullptr;
    if (data == nullptr || data->GetPrimitive() == nullptr) return;
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    // White with the alpha in the top byte: 0.5 truncates to 127, giving 0x7FFFFFFF.
    const uint32_t colour = static_cast<uint32_t>(a * 255.0f) << 24 | 0x00FFFFFFu;
    MakeRoomForDraw(data->GetShader(), colour, 0);   // a full queue is drawn first
    SubmitPrimitive(data->GetPrimitive(), data->GetShader(), &world, colour, 0, nullptr, 0, nullptr);
}

void MoveDustEffectsToClientView() { patch_detail::MoveToClientView(s_classes, s_volumes); }

void DestroyDustEffects() { patch_detail::ReleaseAll(s_classes, &DustEffectClass::classLink, s_volumes); }
