// Stand-in for the sound engine until it is built: a silent engine whose start
// succeeds; the master bus keeps its gain and fades, nothing is heard.
#include "sound/SoundServices.h"

#include "sound/SoundFileThread.h"

namespace {

Snd::Bus s_master;
bool s_running = false;
int s_speakerMode = 0;
int s_startSpeakerMode = 0;

}  // namespace

namespace Snd {

void Bus::SetGain(float gain, bool cancelFade) {
    gain_ = gain;
    if (cancelFade) fading_ = false;
}

void Bus::FadeTo(float duration, float target, float start) {
    fadeFrom_ = start < 0.0f ? gain_ : start;
    fadeTo_ = target;
    fadeTime_ = duration;
    fadeElapsed_ = 0.0f;
    fading_ = true;
    gain_ = fadeFrom_;
    if (duration <= 0.0f) {
        gain_ = target;
        fading_ = false;
    }
}

void Bus::Update(float dt, bool) {
    if (!fading_) return;
    fadeElapsed_ += dt;
    if (fadeElapsed_ >= fadeTime_) {
        gain_ = fadeTo_;
        fading_ = false;
        return;
    }
    gain_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * (fadeElapsed_ / fadeTime_);
}

Bus* FindBus(uint32_t) { return nullptr; }

Bus* GetMasterBus() { return s_running ? &s_master : nullptr; }

void RefreshBusGains() {}

void SetSpeakerMode(int mode) {
    if (mode >= 1 && mode <= 7) s_speakerMode = mode;
}

int GetSpeakerMode() { return s_speakerMode; }
int GetStartSpeakerMode() { return s_startSpeakerMode; }

}  // namespace Snd

// The engine's start brings up the asynchronous file thread (level files and
// streams are read through it), and its stop ends the thread.
bool StartSound(int speakerMode, bool) {
    if (s_running) return true;
    if (!StartSoundFileThread(0x7FFFFFFF)) return false;
    s_running = true;
    if (speakerMode >= 1 && speakerMode <= 7) s_speakerMode = speakerMode;
    if (s_startSpeakerMode == 0) s_startSpeakerMode = s_speakerMode;
    return true;
}

void StopSound(bool) {
    if (!s_running) return;
    s_running = false;
    StopSoundFileThread();
}
bool IsSoundRunning() { return s_running; }
void ResolveDeferredSoundRefs() {}
