/*
 * Keeps the emission state from which particles are regenerated instead of storing the particles
 * themselves. Create takes a state from the pool and Init draws its limit, delay, colour and size
 * from a seed; Reference then ties it to the path's snapshots. Step retires batches whose
 * particles have outlived their lifetime, moving the batch seed, time and count forward and
 * letting go of snapshots left behind. The states of a chain share the snapshots by reference
 * count, so one is freed only when the last holder releases it.
 */
#include "Source/effects/ParticleEmitter.h"

#include <new>

#include "Source/effects/EffectPools.h"
#include "Source/effects/ParticleEmitterClass.h"
#include "Source/effects/ParticleEmitterInfoData.h"

namespace {

MemoryPool s_emitters("ParticleEmitter", sizeof(ParticleEmitter));
MemoryPool s_snapshots("ParticleEmitterInfoData", sizeof(ParticleEmitterInfoData));
constexpr uint32_t kEmitterDefault = 512;
constexpr uint32_t kSnapshotDefault = 2048;

// The neighbours are changed only where they still point back at this snapshot, so a link already
// redirected elsewhere is left alone.
void Unlink(ParticleEmitterInfoData* s) {
    if (s->older != nullptr && s->older->newer == s) s->older->newer = s->newer;
    if (s->newer != nullptr && s->newer->older == s) s->newer->older = s->older;
}

}  // namespace

MemoryPool& ParticleEmitter::Pool() { return s_emitters; }
MemoryPool& ParticleEmitterInfoData::Pool() { return s_snapshots; }

ParticleEmitterInfoData* ParticleEmitterInfoData::Create() {
    void* p = AllocateFromCappedPool(s_snapshots, kSnapshotDefault);
    return p != nullptr ? new (p) ParticleEmitterInfoData : nullptr;
}

void ParticleEmitterInfoData::Release() {
    if (refs > 1) {
        --refs;
        return;
    }
    Unlink(this);
    this->~ParticleEmitterInfoData();
    s_snapshots.Free(this);
}

ParticleEmitter* ParticleEmitter::Create(ParticleEmitterClass* cls) {
    if (cls == nullptr) return nullptr;
    void* p = AllocateFromCappedPool(s_emitters, kEmitterDefault);
    if (p == nullptr) return nullptr;
    auto* e = new (p) ParticleEmitter;
    e->Init(cls);
    return e;
}

void ParticleEmitter::Destroy(ParticleEmitter* e) {
    if (e == nullptr) return;
    e->Release();
    e->~ParticleEmitter();
    s_emitters.Free(e);
}

void ParticleEmitter::Release() {
    for (ParticleEmitterInfoData* s = firstSnapshot; s != nullptr;) {
        // The link is read first because Release may free the snapshot.
        ParticleEmitterInfoData* newer = s->newer;
        s->Release();
        s = newer;
    }
    firstSnapshot = nullptr;
    Destroy(next);
    next = nullptr;
    sound.Release();
    soundStarted = false;
}

// The values are drawn from one generator in a fixed order, so a seeded class repeats them in each
// instance; reordering the draws would change its look. The generator works on a copy, so
// batchSeed itself stays at the start of the batch sequence.
void ParticleEmitter::Init(ParticleEmitterClass* c) {
    Release();
    cls = c;
    batchSeed = c->seed != 0 ? c->seed : RandomNext();
    RandomGenerator g;
    g.Seed(batchSeed);
    const float total = c->totalCount.Draw(g);
    // A negative total means no limit, kept as -1, which the later checks skip.
    limit = total < 0.0f ? -1 : ClampedCount(total, 0.0f, 128.0f);
    batchTime = c->startDelay.Draw(g);
    for (float& f : colour) f = 0.0f;
    for (int i = 0; i < 4; ++i) colour[i] = c->colourFactor[i].Draw(g);
    sizeFactor = c->sizeFactor.Draw(g);
    emitted = 0;
    endTime = 10000.0f;
    speedBias = 0.0f;
    soundStarted = false;
    next = c->next != nullptr ? Create(c->next) : nullptr;
    // A seeded class seeds its particles too, so that its instances are identical.
    if (c->seed != 0) {
        RandomGenerator p;
        p.Seed(c->seed ^ 0x9E3779B9u);
        particleSeed = p.NextInt();
    } else {
        particleSeed = RandomNext();
    }
}

// Takes one reference for each state in the chain, since each releases the snapshot by itself.
void ParticleEmitter::Reference(ParticleEmitterInfoData* snapshot) {
    for (ParticleEmitter* e = this; e != nullptr; e = e->next) {
        snapshot->AddRef();
        if (e->firstSnapshot == nullptr) e->firstSnapshot = snapshot;
    }
}

// Advances the seed to the generator's second number and draws interval, then size, from what
// follows. Step and the drawing code must both go through here: drawing replays the batches from a
// copy of the seed and has to meet the same intervals and sizes that Step will retire.
void ParticleEmitter::NextBatch(const ParticleEmitterClass& c, uint32_t& seed, float* interval, int32_t* size) {
    RandomGenerator g(seed);
    g.NextInt();
    seed = g.NextInt();
    *interval = c.batchInterval.Draw(g);
    *size = ClampedCount(c.batchSize.Draw(g) + 0.5f, 0.0f, 128.0f);
}

bool ParticleEmitter::Step(float age) {
    // The finished state is cut from its successor before Destroy, which would otherwise take the
    // rest of the chain with it.
    if (next != nullptr && next->Step(age)) {
        ParticleEmitter* after = next->next;
        next->next = nullptr;
        Destroy(next);
        next = after;
    }
    // Without a snapshot there is no path yet, so the state waits and does not count as finished.
    if (firstSnapshot == nullptr) return false;
    if (!cls->emits) return true;
    const float lifetime = cls->transformers.lifetime;
    if (firstSnapshot->startTime + batchTime > endTime) return true;
    const Vector3 position = firstSnapshot->Position();
    if (sound.IsActive()) {
        sound.Update(cls->GetSound(), &position, &firstSnapshot->velocity);
    } else if (!soundStarted) {
        if (cls->GetSound().IsSet()) sound.Play(cls->GetSound(), &position, &firstSnapshot->velocity);
        soundStarted = true;
    }
    // The oldest batch is retired once its particles are past their lifetime: with start 0, batch
    // time 1 and lifetime 2, that is when age exceeds 3. Batches over the cap wait for the next
    // call.
    for (int n = 0; n < kMaxBatchesPerCall && age > firstSnapshot->startTime + batchTime + lifetime; ++n) {
        float interval = 0.0f;
        int32_t size = 0;
        NextBatch(*cls, batchSeed, &interval, &size);
        batchTime += interval;
        emitted += size;
        if (limit >= 0 && emitted >= limit) return true;
        while (batchTime > firstSnapshot->duration && firstSnapshot->newer != nullptr) {
            batchTime -= firstSnapshot->duration;
            // Released, not unlinked: a state of the chain further behind still walks through it (the last
            // reference unlinks it).
            ParticleEmitterInfoData* old = firstSnapshot;
            firstSnapshot = old->newer;
            old->Release();
        }
    }
    return false;
}

void ParticleEmitter::End(float age) {
    for (ParticleEmitter* e = this; e != nullptr; e = e->next) {
        // The earliest end wins, so a second call with a later age does not restart emission.
        if (age < e->endTime) e->endTime = age;
        e->sound.Stop(true);
    }
}
