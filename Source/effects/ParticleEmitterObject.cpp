/*
 * Runs a particle emitter through its life: each frame adds to its age, extends a linked path of
 * snapshots, steps the head of a chain of emission states and refits the bounds round the path.
 * The states hold the references on the snapshots while newest_ is a bare pointer, so both are
 * cleared together. Removal only ends the emission; the instance then drains through further Run
 * calls until its last state is gone.
 */
#include "Source/effects/ParticleEmitterObject.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Source/effects/EffectPools.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ParticleEmitter.h"
#include "Source/effects/ParticleEmitterClass.h"
#include "Source/effects/ParticleEmitterInfoData.h"
#include "Source/net/NetRoles.h"
#include "base/MemoryPool.h"

namespace {

MemoryPool s_pool("ParticleEmitterObject", sizeof(ParticleEmitterObject));
bool s_proxyRunning = false;

bool MayCreate() { return !NetIsClient() || IsPresentingWorld(); }

}  // namespace

MemoryPool& ParticleEmitterObject::Pool() { return s_pool; }

// Being noexcept, a null return makes the new expression skip the constructor and yield null,
// which Create tests for. Larger derived types do not fit an element and get null.
void* ParticleEmitterObject::operator new(size_t size) noexcept {
    return size <= s_pool.GetElementSize() ? AllocateFromCappedPool(s_pool, kPoolDefault) : nullptr;
}

void ParticleEmitterObject::operator delete(void* p) {
    if (p != nullptr) s_pool.Free(p);
}

OvEffectObject* ParticleEmitterClass::CreateInstance() { return ParticleEmitterObject::Create(this); }

ParticleEmitterObject* ParticleEmitterObject::Create(ParticleEmitterClass* cls) {
    if (cls == nullptr || !MayCreate()) return nullptr;
    auto* e = new ParticleEmitterObject(cls);
    if (e != nullptr) e->Activate();
    return e;
}

ParticleEmitterObject::ParticleEmitterObject(ParticleEmitterClass* cls)
    : OvEffectObject(cls), RedSceneObject(this, nullptr), emitterClass_(cls) {
    chain_ = ParticleEmitter::Create(cls);
    Start(0, 0);
    radius_ = cls->radius;
    SetFlag(kSelfUpdating, true);
}

ParticleEmitterObject::ParticleEmitterObject(ProxyTag) : OvEffectObject(nullptr), RedSceneObject(this, nullptr), emitterClass_(nullptr) {
    LeaveLiveList();
    keptOutOfScene_ = 1;
    noCulling_ = 1;
}

ParticleEmitterObject::~ParticleEmitterObject() {
    ReleaseChain();
    RemoveFromScene();
}

// Destroying the chain drops the references that keep the snapshots alive, so newest_ must be
// cleared here or it would dangle.
void ParticleEmitterObject::ReleaseChain() {
    ParticleEmitter::Destroy(chain_);
    chain_ = nullptr;
    newest_ = nullptr;
}

int ParticleEmitterObject::CountSnapshots() const {
    int n = 0;
    for (const ParticleEmitterInfoData* s = newest_; s != nullptr; s = s->older) ++n;
    return n;
}

void ParticleEmitterObject::Activate() {
    if (chain_ != nullptr) OvEffectObject::Activate();
}

// With a chain left this only starts the drain; the base Deactivate is reached from Run, or from a
// later call here, once chain_ is null.
void ParticleEmitterObject::Deactivate() {
    if (chain_ != nullptr) {
        Remove();
        return;
    }
    SetFlag(kSelfUpdating, false);
    OvEffectObject::Deactivate();
}

void ParticleEmitterObject::Remove() {
    stopping_ = 1;
    if (chain_ != nullptr) chain_->End(age_);
    // Marked removed so that placement pointers are not read again; the instance drains.
    SetFlag(kRemoved, true);
    if (!IsRunning() && this != &Proxy()) Start(0, 0);
}

bool ParticleEmitterObject::Run(float dt) {
    if (chain_ == nullptr) {
        SetFlag(kSelfUpdating, false);
        OvEffectObject::Deactivate();
        return false;
    }
    age_ += dt;
    // A removed instance or a dead followed object: no more following, the particles drain.
    OvEffectObject::Run(dt);
    if (chain_ == nullptr) return false;
    if (stopping_ == 0) RecordSnapshot(dt);
    if (chain_->Step(age_)) {
        // Cut the finished head loose first: Destroy takes a whole list, as in ReleaseChain, and
        // would otherwise free the states still waiting.
        ParticleEmitter* after = chain_->next;
        chain_->next = nullptr;
        ParticleEmitter::Destroy(chain_);
        chain_ = after;
        if (chain_ == nullptr) {
            newest_ = nullptr;
            return false;
        }
    }
    UpdateBounds();
    return true;
}

// The newest snapshot is a moving tip: it is dragged to the present position each frame, and the
// one before it carries the velocity and duration of the stretch between them. A new tip is added
// only when the motion or emission changes enough.
void ParticleEmitterObject::RecordSnapshot(float dt) {
    const Matrix4& world = GetWorldMatrix();
    if (newest_ == nullptr) {
        ParticleEmitterInfoData* s = ParticleEmitterInfoData::Create();
        if (s == nullptr) return;
        // startTime stays 0, so the first stretch counts from age 0. If the pool was full, newest_
        // is still null and the next frame tries again.
        s->frame = world;
        s->emission = GetEmission();
        chain_->Reference(s);
        // Must follow Reference: released earlier, the count would go from 1 to 0 and free the
        // snapshot.
        s->Release();   // the creator's reference
        newest_ = s;
        SetCenter(world.Row(3));
        SetRadius(radius_);
        if (keptOutOfScene_ == 0) AddToScene();
        return;
    }
    ParticleEmitterInfoData* cur = newest_;
    ParticleEmitterInfoData* prev = cur->older;
    const float d = age_ - cur->startTime;
    const Vector3 displacement = world.Row(3) - cur->Position();
    const Vector3 v = d > 0.0f ? displacement * (1.0f / d) : Vector3(0, 0, 0);
    snapshotTimer_ -= dt;
    bool recorded = false;
    // The second snapshot is made without waiting; after that the test comes when 0.1 has run out.
    // With dt 0.03 the timer goes 0.07, 0.04, 0.01, -0.02, so the fourth frame tests.
    if (prev == nullptr || snapshotTimer_ < 0.0f) {
        snapshotTimer_ = 0.1f;
        const Vector3 change = v - (prev != nullptr ? prev->pendingVelocity : Vector3(0, 0, 0));
        const bool moved = displacement.x != 0.0f || displacement.y != 0.0f || displacement.z != 0.0f;
        // Compares with the velocity fixed when the stretch began, not its running average. Going
        // from 3 to 3.5 on one axis gives 0.25 and extends the stretch; 3 to 4 gives 1 and starts
        // another. A jump in zero time also counts as a change.
        const bool same = prev != nullptr && !s_proxyRunning && D3DXVec3LengthSq(&change) <= 0.5f && (d != 0.0f || !moved) &&
                          std::fabs(prev->emission - GetEmission()) <= 0.02f;
        if (!same) {
            if (ParticleEmitterInfoData* n = ParticleEmitterInfoData::Create()) {
                n->frame = world;
                n->startTime = age_;
                n->emission = GetEmission();
                n->older = cur;
                cur->newer = n;
                cur->velocity = v;
                cur->pendingVelocity = v;
                cur->duration = d;
                // The stretch from cur on grows with the frames to come: it emits at the present share.
                cur->emission = n->emission;
                newest_ = n;
                chain_->Reference(n);
                n->Release();
                recorded = true;
            }
        }
    }
    // Also the fallback when the pool is full. The tip slides to the present, so the next d covers
    // one frame, and velocity becomes the average over the stretch; 0.0001 avoids dividing by
    // zero.
    if (!recorded && prev != nullptr) {
        prev->duration += d;
        cur->frame = world;
        cur->startTime = age_;
        prev->velocity = (cur->Position() - prev->Position()) * (1.0f / (prev->duration + 0.0001f));
    }
}

namespace {

// std::fmin and std::fmax to the bit (a NaN loses to a number), inline.
inline float Lower(float a, float b) { return b < a || a != a ? b : a; }
inline float Higher(float a, float b) { return b > a || a != a ? b : a; }

}  // namespace

// Boxes all snapshot positions, then pads the longest half extent with radius_: corners (0,0,0)
// and (6,2,0) with radius_ 2 give centre (3,1,0) and radius 5.
void ParticleEmitterObject::UpdateBounds() {
    if (newest_ == nullptr) return;
    Vector3 lo = newest_->Position(), hi = lo;
    for (const ParticleEmitterInfoData* s = newest_->older; s != nullptr; s = s->older) {
        const Vector3& p = s->Position();
        lo = Vector3(Lower(lo.x, p.x), Lower(lo.y, p.y), Lower(lo.z, p.z));
        hi = Vector3(Higher(hi.x, p.x), Higher(hi.y, p.y), Higher(hi.z, p.z));
    }
    boundsCentre_ = (lo + hi) * 0.5f;
    halfExtents_ = Vector3(std::fabs(hi.x - boundsCentre_.x), std::fabs(hi.y - boundsCentre_.y),
                           std::fabs(hi.z - boundsCentre_.z));
    SetCenter(boundsCentre_);
    SetRadius(radius_ + std::fmax(halfExtents_.x, std::fmax(halfExtents_.y, halfExtents_.z)));
}

void ParticleEmitterObject::SetParticleSize(float factor) {
    for (ParticleEmitter* e = chain_; e != nullptr; e = e->next) e->sizeFactor = factor;
}

void ParticleEmitterObject::ScaleParticleSize(float factor) {
    for (ParticleEmitter* e = chain_; e != nullptr; e = e->next) e->sizeFactor *= factor;
}

void ParticleEmitterObject::SetInheritedSpeed(float bias) {
    for (ParticleEmitter* e = chain_; e != nullptr; e = e->next) e->speedBias = bias;
}

void ParticleEmitterObject::SetColor(const Vector4& c) {
    for (ParticleEmitter* e = chain_; e != nullptr; e = e->next) {
        e->colour[0] = c.x;
        e->colour[1] = c.y;
        e->colour[2] = c.z;
        e->colour[3] = c.w;
    }
}

// The finite test comes first because clamp would let a NaN through: 1.7 becomes 1, NaN becomes 0.
void ParticleEmitterObject::SetEmitting(bool on, float emission) {
    emitting_ = on ? 1 : 0;
    emission_ = std::isfinite(emission) ? std::clamp(emission, 0.0f, 1.0f) : 0.0f;
}

ParticleEmitterObject* ParticleEmitterObject::FromEffect(OvEffectObject* e) {
    const OvEffectClass* cls = e != nullptr ? e->GetEffectClass() : nullptr;
    return cls != nullptr && cls->GetKind() == OvEffectClass::kParticleEmitter ? static_cast<ParticleEmitterObject*>(e)
                                                                                : nullptr;
}

// Drops the particles at once, without draining; the next Run finds no chain and deactivates the
// instance.
void ParticleEmitterObject::ClearParticles() { ReleaseChain(); }

void ParticleEmitterObject::KeepOutOfScene() {
    RemoveFromScene();
    keptOutOfScene_ = 1;
}

ParticleEmitterObject& ParticleEmitterObject::Proxy() {
    // Static storage, not the pool: the proxy outlives every level.
    alignas(ParticleEmitterObject) static unsigned char s_storage[sizeof(ParticleEmitterObject)];
    // Global placement new is needed because the class's own operator new hides it and draws from
    // the pool.
    static ParticleEmitterObject* s_proxy = ::new (s_storage) ParticleEmitterObject(ProxyTag{});
    return *s_proxy;
}

// Resets the proxy without destroying it, so references from Proxy() stay valid.
void ParticleEmitterObject::ReleaseProxy() {
    ParticleEmitterObject& p = Proxy();
    p.ReleaseChain();
    p.stopping_ = 0;
    p.age_ = 0.0f;
}

void ParticleEmitterObject::RebuildForNested(ParticleEmitterClass* cls, uint32_t particleSeed) {
    ReleaseChain();
    emitterClass_ = cls;
    chain_ = ParticleEmitter::Create(cls);
    uint32_t seed = particleSeed;
    // Seeds step by 5 along the chain: 100, 105, 110.
    for (ParticleEmitter* e = chain_; e != nullptr; e = e->next, seed += 5) e->particleSeed = seed;
    age_ = 0.0f;
    snapshotTimer_ = 0.0f;
    stopping_ = 0;
    noCulling_ = 1;
    keptOutOfScene_ = 1;
}

// Returned by reference for callers to set; while true, each timed test in RecordSnapshot asks for
// a new snapshot.
bool& ParticleEmitterObject::ProxyRunning() { return s_proxyRunning; }
