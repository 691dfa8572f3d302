/*
 * Plays streamed entity sounds, each on a voice the entity owns. The constructor routes the voice
 * to the master bus and starts the task; StartPlaying binds the definition and begins playback,
 * and Run restarts it whenever it has stopped. Binding, restarting and detaching are done under
 * the sound update lock.
 */
#include "Source/gamesound/EntitySoundStream.h"

#include "Source/core/MissionSession.h"
#include "Source/gamesound/SoundClasses.h"
#include "base/MemoryPool.h"
#include "sound/Bus.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"
#include "sound/ThreadUpdate.h"

namespace {

MemoryPool s_pool("EntitySoundStream", sizeof(EntitySoundStream));

}  // namespace

Entity* EntitySoundStreamClass::CreateObject(const EntityDesc& desc) {
    return new (std::nothrow) EntitySoundStream(this, desc);
}

void* EntitySoundStream::operator new(size_t size, const std::nothrow_t&) noexcept {
    // Null makes the nothrow new skip the constructor, so CreateObject returns null when the pool
    // is full.
    if (size > sizeof(EntitySoundStream) || s_pool.IsFull()) return nullptr;
    return s_pool.Allocate();
}

void EntitySoundStream::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& EntitySoundStream::GetPool() { return s_pool; }

EntitySoundStream::EntitySoundStream(const EntitySoundClass* cls, const EntityDesc& desc) : EntitySound(cls, desc) {
    voice_.GetBusLink().SetBus(&Snd::MasterBus());
    Start(0, 0);
}

EntitySoundStream::~EntitySoundStream() {
    Snd::ThreadUpdate& lock = Snd::GetThreadUpdate();
    lock.Lock(false);
    voice_.GetBusLink().OnStop(Snd::GetPlayState(voice_));
    voice_.Detach();
    lock.Unlock();
}

void EntitySoundStream::StartPlaying() {
    if (IsMissionOver() || soundHash_ == 0) return;
    Snd::StreamDefinition* d = Snd::FindStreamDefinition(soundHash_);
    if (d == nullptr) return;
    Snd::ThreadUpdate& lock = Snd::GetThreadUpdate();
    lock.Lock(false);
    word_ = 0;
    // Position and overrides are set between binding and restart, so playback begins with both in
    // place.
    Snd::StreamChannel::BindDefinition(voice_, *d);
    definition_ = d;
    voice_.SetPositional(true);
    voice_.source_position_ = &position_;
    ApplyTo(voice_);
    Snd::StreamChannel::RestartDefinition(voice_, *d, true);
    lock.Unlock();
}

bool EntitySoundStream::Run(float) {
    // Without a bound definition there is nothing to restart, so an unknown sound's task just
    // idles.
    if (definition_ != nullptr && Snd::GetPlayState(voice_) == Snd::SourceTransport::kStop) {
        Snd::ThreadUpdate& lock = Snd::GetThreadUpdate();
        lock.Lock(false);
        Snd::StreamChannel::RestartDefinition(voice_, *definition_, true);
        lock.Unlock();
    }
    return true;
}
