// Stand-in for the playing voice until game sound is built: it remembers the last sound started and plays nothing.
#include "Source/gamesound/SoundInstance.h"

void SoundInstance::Play(const SoundRef& sound, const Vector3& position, const Vector3&) {
    lastSound_ = sound.GetHash();
    lastPosition_ = position;
    active_ = sound.IsSet();
    ++plays_;
}

void SoundInstance::Update(const SoundRef& sound, const Vector3& position, const Vector3& velocity) {
    if (!active_ || lastSound_ != sound.GetHash()) {
        Play(sound, position, velocity);
        return;
    }
    lastPosition_ = position;
}
