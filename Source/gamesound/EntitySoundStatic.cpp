#include "Source/gamesound/EntitySoundStatic.h"

#include "Source/gamesound/SoundClasses.h"
#include "base/MemoryPool.h"
#include "sound/Source3D.h"
#include "sound/SoundDefinitions.h"
#include "sound/Voice.h"

namespace {

MemoryPool s_pool("EntitySoundStatic", sizeof(EntitySoundStatic));

}  // namespace

Entity* EntitySoundStaticClass::CreateObject(const EntityDesc& desc) {
    return new (std::nothrow) EntitySoundStatic(this, desc);
}

void* EntitySoundStatic::operator new(size_t size, const std::nothrow_t&) noexcept {
    if (size > sizeof(EntitySoundStatic) || s_pool.IsFull()) return nullptr;
    return s_pool.Allocate();
}

void EntitySoundStatic::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& EntitySoundStatic::GetPool() { return s_pool; }

EntitySoundStatic::EntitySoundStatic(const EntitySoundClass* cls, const EntityDesc& desc) : EntitySound(cls, desc) {
    Start(0, 0);
}

void EntitySoundStatic::StartPlaying() {
    if (soundHash_ == 0) return;
    ref_.Resolve(soundHash_);
    // Out of reach it waits for its run to start it.
    if (InReach()) instance_.Play(ref_, &position_, nullptr, true);
}

bool EntitySoundStatic::InReach() const {
    if (ref_.GetKind() != SoundRef::kSound) return true;
    const Snd::SoundDefinition* d = ref_.GetSoundDefinition();
    if (d == nullptr || !(d->flags3d & 1)) return true;
    Snd::Source3D::Properties distances = d->properties3d;
    Snd::Source3D probe;
    probe.properties_ = &distances;
    ApplyTo(probe);
    probe.source_position_ = &position_;
    probe.UpdateListener();
    return probe.DistanceGain() > 0.0f;
}

bool EntitySoundStatic::Run(float) {
    // Beyond its own distances a sound without a voice waits: a voice started there (the definition's
    // distances may reach farther) would be ended at once and started again every frame.
    if (instance_.GetVoice() == nullptr && !InReach()) return ref_.GetTarget() != 0;
    if (Snd::Voice* voice = instance_.Update(ref_, &position_, nullptr)) ApplyTo(*voice);
    // A one-shot repeats back to back.
    if (!instance_.IsActive() && ref_.GetTarget() != 0) instance_.Play(ref_, &position_, nullptr, true);
    return ref_.GetTarget() != 0;
}
