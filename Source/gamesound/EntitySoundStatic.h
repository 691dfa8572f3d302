// EntitySoundStatic: a sound definition (or layered sound) played at a point
// over and over: a one-shot starts again as soon as it ends. Its task moves the
// voice and writes the set distance overrides into it each frame; out of the
// listener's reach it waits without a voice. One whose sound never resolved is
// deleted at its first run.
//
//   EntitySoundStatic* s = ...CreateObject(desc);   // from the pool "EntitySoundStatic"
//   s->StartPlaying();                               // StartAllEntitySounds at mission start
#pragma once

#include <cstddef>
#include <new>

#include "Source/gamesound/EntitySound.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "base/Thread.h"

class MemoryPool;

class EntitySoundStatic : public EntitySound, public Thread {
    SK_ENTITY_TYPE(EntitySoundStatic, Entity)

public:
    EntitySoundStatic(const EntitySoundClass* cls, const EntityDesc& desc);
    ~EntitySoundStatic() override = default;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    void StartPlaying() override;
    bool Run(float dt) override;

    const SoundInstance& GetInstance() const { return instance_; }
    const SoundRef& GetRef() const { return ref_; }

private:
    // Whether the listener is within the sound's distances (with the set overrides).
    bool InReach() const;

    SoundInstance instance_;
    SoundRef ref_;
};
