// EntitySoundStream: a streamed sound played at a point over and over on a
// stream voice of its own, bound to the definition's stream table (whose
// channel sounds the most important of its voices). Nothing starts once the
// mission is over; an unknown sound stays silent.
//
//   EntitySoundStream* s = ...CreateObject(desc);   // from the pool "EntitySoundStream"
//   s->StartPlaying();                               // StartAllEntitySounds at mission start
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/gamesound/EntitySound.h"
#include "base/Thread.h"
#include "sound/Voice.h"

class MemoryPool;

namespace Snd {
struct StreamDefinition;
}

class EntitySoundStream : public EntitySound, public Thread {
    SK_ENTITY_TYPE(EntitySoundStream, Entity)

public:
    EntitySoundStream(const EntitySoundClass* cls, const EntityDesc& desc);
    ~EntitySoundStream() override;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    void StartPlaying() override;
    bool Run(float dt) override;

    Snd::Voice& GetVoice() { return voice_; }
    const Snd::StreamDefinition* GetDefinition() const { return definition_; }

private:
    Snd::Voice voice_;
    Snd::StreamDefinition* definition_ = nullptr;
    uint32_t word_ = 0;
};
