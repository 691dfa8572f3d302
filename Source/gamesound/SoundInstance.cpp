// The owned playing sound of a game object over the sound library's voice pool.
#include "Source/gamesound/SoundInstance.h"

#include <cmath>

#include "platform/d3d9/D3DXMath.h"
#include "sound/LayeredSound.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"
#include "sound/Voice.h"

namespace {

// Stands in for a null vector in Play, whose record flags both position and velocity as given.
const Vector3 s_zero(0.0f, 0.0f, 0.0f);

}  // namespace

// The assigned-to instance ends its own voice and is left empty, while the source keeps its voice.
// Self-assignment is skipped because it would stop a sound that should go on.
SoundInstance& SoundInstance::operator=(const SoundInstance& other) {
    if (this != &other) Stop(true);
    return *this;
}

SoundInstance::~SoundInstance() { Stop(true); }

// Only a plain sound definition yields a handle. Layered and streamed sounds just set kActive, so
// with no voice held the next Update clears the flags again. A refused reference returns before
// the held voice or the flags are touched.
uint16_t SoundInstance::Play(const SoundRef& ref, const Vector3* position, const Vector3* velocity, bool queue) {
    if (!ref.IsPlayable() || ref.GetTarget() == 0) return 0;
    Snd::Source3D p;
    p.source_position_ = position ? position : &s_zero;
    p.source_velocity_ = velocity ? velocity : &s_zero;
    p.placement_flags_ = Snd::Source3D::kPositionGiven | Snd::Source3D::kVelocityGiven |
                         Snd::Source3D::kRecomputeListener;
    switch (ref.GetKind()) {
    case SoundRef::kSound: {
        Snd::SoundDefinition* d = ref.GetSoundDefinition();
        // The old voice must lose its callback before the new one starts, or its later end would
        // clear the new handle and flags.
        Detach();
        SoundRef::NotePlayed(d->nameHash);
        // A definition with the 3D bit is placed even without a position, and then sits at the
        // origin.
        const bool placed = position != nullptr || (d->flags3d & 1) != 0;
        Snd::Voice* v = Snd::StartSoundDefinition(placed ? &p : nullptr, d, &SoundInstance::OnVoiceEnded, this, true);
        // A looping definition gives 0x03 and a one-shot 0x01.
        flags_ = static_cast<uint8_t>(kActive | ((d->sourceFlags & Snd::Source::kLooping) ? kRestart : 0));
        handle_ = Snd::HandleOfVoice(v);
        return handle_;
    }
    case SoundRef::kLayered:
        SoundRef::NotePlayed(ref.GetNameHash());
        Snd::StartLayeredSound(position ? &p : nullptr, ref.GetLayeredSound());
        flags_ = kActive;
        return 0;
    case SoundRef::kStream:
        SoundRef::NotePlayed(ref.GetNameHash());
        Snd::StartStreamDefinition(ref.GetStreamDefinition(), &p, queue);
        flags_ = kActive;
        return 0;
    case SoundRef::kUnresolved:
        ref.Resolve(ref.GetNameHash());
        if (ref.GetKind() == SoundRef::kUnresolved) return 0;
        // An unknown name has become kNone with target 0 by now, so the second call returns 0 at
        // its first test.
        return Play(ref, position, velocity, true);
    default: return 0;
    }
}

Snd::Voice* SoundInstance::Update(const SoundRef& ref, const Vector3* position, const Vector3* velocity) {
    if (!ref.IsPlayable() || !(flags_ & kActive)) return nullptr;
    Snd::Voice* voice = GetVoice();
    if (voice == nullptr) {
        if ((flags_ & kRestart) && ref.GetTarget() != 0)
            Play(ref, position, velocity, true);
        else
            Stop(true);
        // Read again because Play may have started a new voice. If there is still none, a loop
        // keeps its flags and tries again at the next Update.
        voice = GetVoice();
        if (voice == nullptr) return nullptr;
    }
    Snd::PlaceVoice(voice, position, velocity);
    return voice;
}

Snd::Voice* SoundInstance::Stop(bool stopVoice) {
    Snd::Voice* voice = GetVoice();
    if (voice) {
        // Detached first, so that stopping the voice does not call back into this instance.
        Detach();
        if (stopVoice) voice->Stop();
    }
    flags_ = 0;
    return voice;
}

// The flags stay, so an Update after releasing a loop starts a new voice. Stop(false) lets the
// voice play on and clears the flags too.
Snd::Voice* SoundInstance::Release() {
    Snd::Voice* voice = GetVoice();
    if (voice) Detach();
    return voice;
}

Snd::Voice* SoundInstance::Detach() {
    Snd::Voice* voice = GetVoice();
    if (voice) Snd::ClearVoiceCallbacks(voice);
    handle_ = 0;
    return voice;
}

Snd::Voice* SoundInstance::GetVoice() const { return Snd::VoiceFromHandle(handle_); }

void SoundInstance::SetPitch(float pitch) {
    if (!std::isfinite(pitch) || !(pitch > 0.0f)) return;
    if (Snd::Voice* voice = GetVoice()) voice->SetPitch(pitch);
}

void SoundInstance::SetGain(float gain) {
    if (!std::isfinite(gain) || gain < 0.0f) return;
    if (Snd::Voice* voice = GetVoice()) voice->GetBusLink().SetGain(*voice, gain);
}

float SoundInstance::GetGain() const {
    Snd::Voice* voice = GetVoice();
    return voice != nullptr ? voice->GetBusLink().GetGain() : 0.0f;
}

// Play passes the instance as the argument, so the callback must be cleared before the instance
// goes away. A voice in state kStop has finished and ends the instance; otherwise only the handle
// goes, and kRestart decides at the next Update.
void SoundInstance::OnVoiceEnded(Snd::Voice* voice, void* argument) {
    auto* instance = static_cast<SoundInstance*>(argument);
    if (Snd::GetPlayState(*voice) == Snd::SourceTransport::kStop) {
        instance->Stop(true);
    } else {
        instance->handle_ = 0;   // taken by the engine; a looping sound returns at the next Update
    }
}
