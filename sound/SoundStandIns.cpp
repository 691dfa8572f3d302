// Stand-in for the game side's engine start and stop until sound references
// and instances are built: it starts the real engine with the command line's
// settings (silent under "nosound") and stops it again.
#include "sound/SoundServices.h"

#include "sound/DSBuffer.h"
#include "sound/ThreadUpdate.h"

namespace {

Snd::SoundStartSettings s_settings;
bool s_running = false;
DWORD s_speakerConfig = 0;

}  // namespace

namespace Snd {

void SetSoundStartSettings(const SoundStartSettings& settings) { s_settings = settings; }
const SoundStartSettings& GetSoundStartSettings() { return s_settings; }

void RefreshBusGains() {
    ThreadUpdate& thread = GetThreadUpdate();
    thread.Lock(false);
    DSBuffer::SnapAllRamps();
    thread.Unlock();
}

}  // namespace Snd

bool StartSound(int, bool) {
    if (s_running) return true;
    const Snd::SoundStartSettings& s = s_settings;
    s_speakerConfig = 0;
    const bool started = s.silent ? Snd::Engine::Start(nullptr, 4, true, 100.0f, true, 48000, 32, nullptr, nullptr)
                                  : Snd::Engine::Start(nullptr, 1, true, s.bufferLengthMs, true, s.sampleRate,
                                                       s.voices, &s_speakerConfig, nullptr);
    s_running = started;
    return started;
}

void StopSound(bool stopFileThread) {
    if (!s_running) return;
    s_running = false;
    Snd::Engine::Stop(s_speakerConfig, stopFileThread);
}

bool IsSoundRunning() { return s_running; }
void ResolveDeferredSoundRefs() {}
