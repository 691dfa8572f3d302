#include "sound/Voice.h"

#include <new>

#include "sound/Bus.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/SinkVoice.h"
#include "sound/SoundBank.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundRandom.h"
#include "sound/SourceI3DL2.h"
#include "sound/StreamTable.h"

namespace Snd {
namespace {

const Vector3 s_zero = {0.0f, 0.0f, 0.0f};

Voice s_voices[kVoiceCount];
uint32_t s_displayedSound = 0;
Vector3 s_capturePositions[kVoiceCount];
Vector3 s_captureVelocities[kVoiceCount];

int IndexOf(const Voice* v) {
    if (v < s_voices || v >= s_voices + kVoiceCount) return -1;
    return static_cast<int>(v - s_voices);
}

// The user callback once, then cleared: the end callback of every started
// voice, and what a stolen or destroyed voice's owner is told.
void DefaultEnd(Voice* voice, void* argument) {
    if (Voice::Callback user = voice->GetUserCallback()) {
        voice->ClearUserCallback();
        user(voice, argument);
    }
}

// The direct-path gain between a listener and a point, through the spaces.
float SpaceOcclusion(const Listener* listener, const Vector3& position, float probe) {
    SourceI3DL2 block;
    block.TrackSpace(listener, position, probe, true);
    return block.DirectPathGain();
}

}  // namespace

Voice::Voice() {
    properties_ = &properties_3d_;
    source_position_ = &s_zero;
    source_velocity_ = &s_zero;
    end_callback_ = nullptr;
}

void Voice::SetSample(const BankSample* sample) {
    sample_ = sample;
    sample_flags_ |= kSampleChanged;
}

void Voice::SetEndCallback(Callback callback, void* argument) {
    end_callback_ = callback;
    end_argument_ = argument;
}

void Voice::StartAtRandom() {
    if (sample_ == nullptr && stream_segment_ == nullptr) return;
    const uint32_t length = sample_ ? sample_->length : stream_segment_->length;
    // In double: r x length stays below the length for every u32 length.
    position_ = static_cast<int32_t>(static_cast<uint32_t>(SoundRandomFloat() * static_cast<double>(length)));
    transport_ |= kPositionSet;
}

void Voice::FireEndCallback() {
    Callback callback = end_callback_;
    if (callback == nullptr) return;
    end_callback_ = nullptr;
    callback(this, end_argument_);
}

void Voice::ApplyDefinition(SoundDefinition& d, const Source3D* placement, const BankSample* sample) {
    definition_ = &d;
    SetDisplayed(s_displayedSound != 0 && d.nameHash == s_displayedSound);
    if (sample == nullptr && d.currentList) {
        if (const WeightedItem* item = d.currentList->Pick()) sample = item->sample;
    }
    bus_link_.OnStop(GetPlayState(*this));
    Stop();
    SetSample(sample);
    SetPitch(d.rules.VaryPitch(d.pitch));
    bus_link_.SetBus(d.bus);
    bus_link_.SetGain(*this, d.rules.VaryGain(d.gain));
    d.CopyPlayParameters(*this);
    priority_.priority = d.priority;
    priority_.weight = d.priorityWeight;
    priority_.flags |= SourcePriority::kPriorityChanged | SourcePriority::kWeightChanged;
    if (d.rules.randomStart) StartAtRandom();
    if (placement) {
        // The caller's vectors may be its locals: the voice keeps their values, never their addresses.
        PlaceVoice(this, placement->source_position_ ? placement->source_position_ : &s_zero,
                   placement->source_velocity_ ? placement->source_velocity_ : &s_zero);
        if (placement->listener_) {
            listener_ = placement->listener_;
            relative_ = placement->relative_;
            distance_ = placement->distance_;
            placement_flags_ = static_cast<uint8_t>(placement_flags_ & ~kRecomputeListener);
        }
    }
}

void Voice::Play(bool resetPosition) {
    SetRequest(kPlay);
    if (!(transport_ & kPositionSet) && resetPosition) {
        position_ = 0;
        transport_ |= kPositionSet;
    }
    if (group_) group_->ActivateVoice(this);
}

void Voice::Stop() {
    SetRequest(kStop);
    if (sink_) sink_->SinkTransport().PostStop();
    if (IsActive() && group_) {
        group_->DeactivateVoice(this);
        cached_priority_ = 0.0f;
    }
    FireEndCallback();   // once, whether or not the voice was active
}

void Voice::Pause() {
    if (IsActive() && group_) {
        group_->DeactivateVoice(this);
        FireEndCallback();
        cached_priority_ = 0.0f;
    }
    SetRequest(kPause);
}

bool Voice::Restart(bool resetPosition) {
    if (definition_ == nullptr || !definition_->rules.CanPlay(false)) return false;
    SoundDefinition& d = *definition_;
    if (d.currentList) {
        if (const WeightedItem* item = d.currentList->Pick()) SetSample(item->sample);
    }
    if (d.rules.randomStart) StartAtRandom();
    bus_link_.SetGain(*this, d.rules.VaryGain(d.gain));
    SetPitch(d.rules.VaryPitch(d.pitch));
    bus_link_.OnStart(GetPlayState(*this));
    Play(resetPosition);
    return true;
}

void Voice::Detach() {
    SetRequest(kStop);
    if (group_) group_->RemoveVoice(this);
    cached_priority_ = 0.0f;
}

void Voice::EndPlayback() {
    if (IsActive() && group_) group_->DeactivateVoice(this);
    cached_priority_ = 0.0f;
    FireEndCallback();
}

float Voice::ComputePriority(bool force) {
    if (!(voice_flags_ & kRecomputePriority)) {
        const uint8_t changed = priority_.flags & (SourcePriority::kPriorityChanged | SourcePriority::kWeightChanged);
        if (changed == 0 && !force) return cached_priority_;
        if (changed & SourcePriority::kPriorityChanged)
            priority_.flags = static_cast<uint8_t>(priority_.flags & ~SourcePriority::kPriorityChanged);
        else if (changed)
            priority_.flags = static_cast<uint8_t>(priority_.flags & ~SourcePriority::kWeightChanged);
    }
    const bool positional = IsPositional();
    if (positional) {
        placement_flags_ |= kRecomputeListener;
        UpdateListener();
    }
    SourceI3DL2 occlusion;
    const SourceI3DL2* occluded = nullptr;
    if (listener_) {
        occlusion.TrackSpace(listener_, *source_position_, properties_3d_.probeDistance, true);
        occluded = &occlusion;
    }
    cached_priority_ =
        AudibilityScore(priority_, GetPlayState(*this), *this, positional ? this : nullptr, occluded, 1.0f, force);
    voice_flags_ &= ~kRecomputePriority;
    return cached_priority_;
}

void Voice::CopyToSink(SinkVoice& sink, bool sampleToo) {
    sink.pitch_ = pitch_;
    sink.gain_ = gain_;
    sink.reverb_send_ = reverb_send_;
    sink.source_flags_ = source_flags_;
    sink.pan_ = pan_;
    sink.pan_flags_ = pan_flags_;
    if (sink.IsPositional() != IsPositional()) sink.SetPositional(IsPositional());
    sink.properties_3d_ = properties_3d_;
    sink.Source3D::CopyFrom(*this);
    sink.properties_ = &sink.properties_3d_;
    if (sampleToo) {
        sink.sample_ = sample_;
        sink.sink_flags_ |= SinkVoice::kSampleChanged;
        sample_flags_ = static_cast<uint8_t>(sample_flags_ & ~kSampleChanged);
    }
}

void Voice::Update(float dt) {
    if (dimension_flags_ & kPositionalChanged) {
        dimension_flags_ = static_cast<uint8_t>(dimension_flags_ & ~kPositionalChanged);
        voice_flags_ |= kRecomputePriority;
        placement_flags_ |= kRecomputeListener;
    }
    SourceTransport* sink = sink_ ? &sink_->SinkTransport() : nullptr;
    if (sink && GetPlayState(*this) == kPlay && (voice_flags_ & kRefreshSink)) {
        // A sink handed over: it stops, takes the sample and plays on from where the voice is.
        voice_flags_ &= ~kRefreshSink;
        sink->PostStop();
        sink_->TakeVoice(*this, true);
        sink->position_ = (voice_flags_ & kHandPosition) ? position_ : 0;
        sink->transport_ |= kPositionSet;
        sink->PostPlay();
        voice_flags_ &= ~kHandPosition;
    } else if (sink) {
        sink_->TakeVoice(*this, (sample_flags_ & kSampleChanged) != 0);
    }
    const int request = GetRequest();
    transport_ &= static_cast<uint16_t>(~kRequests);
    if (request == kPlay) {
        SetState(kPlay);
        if (sink && (transport_ & kPositionSet)) {
            sink->position_ = position_;
            sink->transport_ |= kPositionSet;
            sink->PostPlay();
        }
        transport_ &= static_cast<uint16_t>(~kPositionSet);
    } else if (request == kPause) {
        SetState(kPause);
        if (sink) sink->PostPause();
    } else if (request == kStop) {
        SetState(kStop);
        FireEndCallback();
        cached_priority_ = 0.0f;
    }
    voice_flags_ |= kRecomputePriority;
    if ((sample_ != nullptr || stream_segment_ != nullptr) && sink) {
        // A request the sink has not carried out yet counts as its state.
        position_ = sink->position_;
        SetState(GetPlayState(*sink));
    } else if ((sample_ != nullptr || stream_segment_ != nullptr) && GetState() == kPlay) {
        // Without a sink the voice advances alone, through its bank sample or its stream segment.
        const float rate = static_cast<float>(sample_ ? sample_->rate : stream_segment_->rate);
        const float step = PitchWithDoppler(*this, *this) * dt * rate;
        const uint32_t length = sample_ ? sample_->length : stream_segment_->length;
        // A step of a whole u32 or more (any pitch read from a file) passes every sample's end.
        const uint64_t advance = step > 0.0f ? (step < 4294967296.0f ? static_cast<uint64_t>(step) : 4294967296u) : 0u;
        uint64_t position = static_cast<uint32_t>(position_) + advance;
        if (position >= length) {
            if ((source_flags_ & kLooping) && length > 0) {
                position %= length;
            } else {
                position = 0;
                SetState(kStop);
            }
        }
        position_ = static_cast<int32_t>(position);
    }
    if (IsActive() && GetState() == kStop) {
        position_ = 0;
        EndPlayback();
    }
}

Voice* StartSoundDefinition(const Source3D* placement, SoundDefinition* d, Voice::Callback userCallback,
                            void* userArgument, bool requireAudible) {
    if (d == nullptr || !d->rules.CanPlay(false)) return nullptr;
    const WeightedItem* item = d->currentList ? d->currentList->Pick() : nullptr;
    if (item == nullptr || item->sample == nullptr) return nullptr;   // an id no bank holds plays nothing
    float audibility = d->gain;
    Source3D probe;
    if (placement) {
        probe = *placement;
        probe.properties_ = &d->properties3d;
        probe.placement_flags_ |= Source3D::kRecomputeListener;
        probe.UpdateListener();
        const Vector3& at = probe.source_position_ ? *probe.source_position_ : s_zero;
        audibility = probe.DistanceGain() * SpaceOcclusion(probe.listener_, at, d->properties3d.probeDistance);
    }
    if (audibility == 0.0f && requireAudible) return nullptr;

    VoiceOutputGroup& group = GetVoiceOutputGroup();
    Voice* voice = nullptr;
    for (Voice& v : s_voices)
        if (!v.IsActive() && v.group_ == &group) {
            voice = &v;
            break;
        }
    const bool stolen = voice == nullptr;
    if (stolen) {
        // The lowest active voice of this pool: another pool's voices (layers) share the group.
        Voice* lowest = nullptr;
        for (Voice* v = group.FirstActiveVoice(); v; v = v->group_next_)
            if (IndexOf(v) >= 0) lowest = v;
        if (lowest == nullptr) return nullptr;
        const float w = d->priorityWeight;
        const float bus = d->bus ? d->bus->GetEffectiveGain() : 1.0f;
        const float p = (1.0f - w) * bus + w * d->priority;
        lowest->voice_flags_ |= Voice::kRecomputePriority;
        if (!(p > lowest->ComputePriority(false))) return nullptr;
        DefaultEnd(lowest, lowest->user_argument_);
        lowest->bus_link_.OnStop(GetPlayState(*lowest));
        lowest->Stop();
        lowest->voice_flags_ |= Voice::kRecomputePriority;
        voice = lowest;
    }
    voice->ApplyDefinition(*d, placement ? &probe : nullptr, item->sample);
    if (!stolen) voice->ComputePriority(true);
    voice->user_callback_ = userCallback;
    voice->user_argument_ = userArgument;
    voice->SetEndCallback(&DefaultEnd, userArgument);
    voice->Play(true);
    return userCallback ? voice : nullptr;
}

void SetDisplayedSound(uint32_t nameHash) {
    s_displayedSound = nameHash;
    for (Voice& v : s_voices)
        v.SetDisplayed(nameHash != 0 && v.GetDefinition() != nullptr && v.GetDefinition()->nameHash == nameHash);
}

uint32_t GetDisplayedSound() { return s_displayedSound; }

Voice* VoiceFromHandle(uint16_t handle) {
    if (handle < 1 || handle > kVoiceCount) return nullptr;
    return &s_voices[handle - 1];
}

uint16_t HandleOfVoice(const Voice* voice) {
    const int i = IndexOf(voice);
    return i < 0 ? 0 : static_cast<uint16_t>(i + 1);
}

void ClearVoiceCallbacks(Voice* voice) {
    if (voice == nullptr) return;
    voice->ClearUserCallback();
    voice->SetEndCallback(&DefaultEnd, voice->GetUserArgument());
}

void PlaceVoice(Voice* voice, const Vector3* position, const Vector3* velocity) {
    const int i = IndexOf(voice);
    if (i < 0) return;
    if (position) {
        s_capturePositions[i] = *position;
        voice->source_position_ = &s_capturePositions[i];
        voice->placement_flags_ |= Source3D::kPositionGiven;
    }
    if (velocity) {
        s_captureVelocities[i] = *velocity;
        voice->source_velocity_ = &s_captureVelocities[i];
        voice->placement_flags_ |= Source3D::kVelocityGiven;
    }
}

void StopAllVoices() {
    for (Voice& v : s_voices) {
        const int state = GetPlayState(v);
        if (state != SourceTransport::kStop) {
            v.GetBusLink().OnStop(state);
            v.Stop();
        }
    }
    for (Voice& v : s_voices) {
        v.SetSample(nullptr);
        v.GetBusLink().SetBus(nullptr);
    }
}

void RefreshVoiceGains() {
    for (Voice* v = GetVoiceOutputGroup().FirstActiveVoice(); v; v = v->group_next_)
        v->GetBusLink().Refresh(*v, GetPlayState(*v));
}

void CreateVoices() {
    VoiceOutputGroup& group = GetVoiceOutputGroup();
    for (int i = 0; i < kVoiceCount; ++i) {
        Voice& v = s_voices[i];
        if (v.group_) v.group_->RemoveVoice(&v);
        v.~Voice();
        new (&v) Voice();
        s_capturePositions[i] = s_zero;
        s_captureVelocities[i] = s_zero;
        group.AddIdleVoice(&v);
    }
}

void DestroyVoices() {
    for (Voice& v : s_voices) {
        v.FireEndCallback();
        DefaultEnd(&v, v.GetUserArgument());
        if (v.group_) v.group_->RemoveVoice(&v);
        v.SetRequest(SourceTransport::kStop);
        v.SetState(SourceTransport::kStop);
    }
}

int ActiveVoiceCount() { return GetVoiceOutputGroup().ActiveVoiceCount(); }

}  // namespace Snd
