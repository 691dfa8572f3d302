/*
 * Gives the sinks to the highest-ranked voices and turns what a sink is asked for into sound.
 * VoiceOutputGroup::Step ranks the active voices, moves sinks to the best of them and updates the
 * voices; StepSinkVoices then has the sinks that are in a group act on their pending request,
 * changed flags and sample. Sound runs from the sample in memory through path A, a memory source
 * and a resampler, into a mixer slot (type 1) or the sink's renderer (types 2 and 3). Sinks have
 * to be created, then bound, before stepping them makes sound.
 */
#include "sound/SinkVoice.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "sound/Engine.h"
#include "sound/ParameterSoundInstance.h"
#include "sound/SoftOutput.h"
#include "sound/SoundBank.h"
#include "sound/StreamRenderer.h"
#include "sound/ThreadUpdate.h"
#include "sound/Voice.h"

namespace Snd {
namespace {

// These live as long as the program, so Clear, not construction, readies them for a new engine
// start.
SinkVoice s_sinks[kSinkVoiceCount];

// Output types 2 and 3 play through a renderer of their own.
bool HasRenderer(int type) { return type == 2 || type == 3; }

// The pan law of the buffer renderer: the far side loses what the pan moves.
void PanGains(float gain, float pan, float& left, float& right) {
    // Gain 0.8 at pan 0.5 gives left 0.4 and right 0.8; at pan -0.25 it gives left 0.8 and right
    // 0.6. In the centre both sides get the full gain.
    left = pan > 0.0f ? (1.0f - pan) * gain : gain;
    right = pan > 0.0f ? gain : (1.0f + pan) * gain;
}

}  // namespace

// 22050 Hz into 44100 Hz at pitch 1 is a ratio of 0.5, so the step is 32768. An output rate of 0
// gives 65536 whatever the pitch. The negated comparison also catches NaN, which would pass a
// plain "less than" test, and the lower bound keeps the step from reaching 0.
uint32_t ResampleStep(uint32_t sampleRate, float outputRate, float pitch) {
    float ratio = outputRate > 0.0f ? static_cast<float>(sampleRate) / outputRate * pitch : 1.0f;
    ratio = !(ratio >= 0.01f) ? 0.01f : (ratio > 4.0f ? 4.0f : ratio);
    return static_cast<uint32_t>(ratio * 65536.0f);
}

SinkVoice::SinkVoice() {
    properties_ = &properties_3d_;
    // Resampler A writes into its own block from the start; resampler B gets its block in Bind,
    // and only under type 2.
    resampler_a_.SetOutput(block_a_, kBlockBytes);
    resampler_a_.source_ = &source_a_;
    resampler_b_.source_ = &source_b_;
}

SinkVoice::~SinkVoice() { delete renderer_; }

// Forgets group_ and next_in_group_ without telling the group, so a sink still linked must go
// through RemoveSink first, or the group's list is cut at this sink.
void SinkVoice::Clear() {
    Unbind();
    sample_ = nullptr;
    in_use_ = false;
    sink_flags_ = 0;
    group_ = nullptr;
    next_in_group_ = nullptr;
    play_requested_ = 0;
    reload_buffers_ = 1;
    refused_ = nullptr;
    transport_ = kStopped;
    position_ = 0;
    pitch_ = 1.0f;
    gain_ = 1.0f;
    pan_ = 0.0f;
    source_flags_ = 0;
    pan_flags_ = 0;
    dimension_flags_ = 0;
    listener_ = nullptr;
    source_position_ = nullptr;
    source_velocity_ = nullptr;
    placement_flags_ = kRecomputeListener;
    InitI3DL2();
}

// Both paths are flushed before their sources lose the sample data, and the slot and renderer are
// given up last. Calling it on a sink that was never bound is fine: slot_ is -1 and deleting a
// null renderer does nothing.
void SinkVoice::Unbind() {
    FlushPath(source_a_, resampler_a_);
    FlushPath(source_b_, resampler_b_);
    source_a_.SetData(StreamFormat{}, nullptr, 0, 0, nullptr, 0, true);
    source_b_.SetData(StreamFormat{}, nullptr, 0, 0, nullptr, 0, true);
    if (slot_ >= 0) {
        if (SoftOutput* out = GetSoftOutput()) {
            out->ReleaseVoice(slot_);
            out->SetVoiceInput(nullptr, 0, slot_);
        }
        // Reset even when the software output is already gone, so that a later Bind starts without
        // a stale slot.
        slot_ = -1;
    }
    delete renderer_;
    renderer_ = nullptr;
}

// Falls back to the engine's sample rate when there is no software output or it reports a rate of
// 0.
float SinkVoice::OutputRate() const {
    if (const SoftOutput* out = GetSoftOutput())
        if (out->GetRate()) return static_cast<float>(out->GetRate());
    return static_cast<float>(GetSampleRate());
}

void SinkVoice::Bind(bool withBuffer) {
    sink_flags_ = static_cast<uint8_t>(withBuffer ? (sink_flags_ & ~kUnbound) : (sink_flags_ | kUnbound));
    const int type = GetOutputType();
    if (type == 2) resampler_b_.SetOutput(block_b_, kBlockBytes);
    if (type == 1) {
        // The update thread pulls the voice mixer.
        ThreadUpdate& thread = GetThreadUpdate();
        // Finding a free slot and filling it happen under one lock, so the update thread can't
        // pull the mixer in between. With no free slot slot_ keeps its value, and the later calls
        // on the slot are skipped while it is -1.
        thread.Lock(false);
        SoftOutput* out = GetSoftOutput();
        const int slot = out ? out->FindFreeVoiceSlot() : -1;
        if (slot >= 0) {
            out->SetVoiceInput(&resampler_a_, 0, slot);
            slot_ = slot;
        }
        thread.Unlock();
        return;
    }
    if (!HasRenderer(type) || (sink_flags_ & kUnbound)) return;
    if (renderer_ == nullptr) renderer_ = new StreamRenderer;
    renderer_->source_ = &resampler_a_;
    if (!renderer_->Open(StreamFormat::kPcm16, 1, static_cast<uint32_t>(GetSampleRate()), IsPositional(), 0,
                         GetBufferLength())) {
        // A renderer that fails to open marks the sink unbound, which keeps Rebind from touching
        // it.
        sink_flags_ |= kUnbound;
    }
}

void SinkVoice::Rebind() {
    const int type = GetOutputType();
    if (type == 2 && slot_ >= 0) {
        SoftOutput* out = GetSoftOutput();
        const bool low = GetBassManagement() && IsPositional();
        if (out) out->SetVoiceInput(low ? &resampler_b_ : nullptr, 0, slot_);
    }
    if (HasRenderer(type) && renderer_ && !(sink_flags_ & kUnbound)) renderer_->SetPositional(IsPositional());
}

void SinkVoice::FlushPath(StreamSourceMemory& source, StreamResampler& resampler) {
    resampler.Reset();
    source.Drain();
}

// Starts a path from a clean state at `position`. The flag tells the source that its position was
// set from outside, so it goes up before the play request and Produce.
void SinkVoice::PlayPath(StreamSourceMemory& source, StreamResampler& resampler, int32_t position) {
    FlushPath(source, resampler);
    source.position_ = position;
    source.transport_ |= kPositionSet;
    source.PostPlay();
    resampler.PostPlay();
    source.Produce();
    resampler.ApplyRequests();
}

void SinkVoice::StopPaths(bool renderer) {
    const int type = GetOutputType();
    if (type == 2) {
        source_b_.PostStop();
        source_b_.Produce();
        resampler_b_.PostStop();
        resampler_b_.ApplyRequests();
    }
    // While play_requested_ is set the renderer gets no stop: the paths are then only being
    // cleared for a play that follows, and SetPlayState resets or starts the renderer itself.
    if (renderer && HasRenderer(type) && renderer_ && !play_requested_) renderer_->PostStop();
    source_a_.PostStop();
    resampler_a_.PostStop();
    source_a_.Produce();
    resampler_a_.ApplyRequests();
}

void SinkVoice::SetPlayState(int state) {
    const int type = GetOutputType();
    if (state == kPlay) {
        int32_t p = position_;
        if (GetState() != kStop) {
            StopPaths(true);
            SetState(kStop);
        }
        transport_ &= static_cast<uint16_t>(~kPositionSet);
        // Types 0 and 4 have no path to start, so the state stays at kStop.
        if (type == 4 || type == 0) return;
        const uint32_t frames = sample_ ? sample_->length : 0;
        const uint32_t block = sample_ ? StreamFormat::FramesPerBlock(sample_->formatCode) : 1;
        const uint32_t at = static_cast<uint32_t>(p);
        // A start inside the last block is moved back by one block. With 2800 frames and 28 to a
        // block, 2790 lies past 2772 and becomes 2762. The first test keeps the unsigned
        // subtraction from wrapping on a sample no longer than a block.
        if (frames > block && at > frames - block && at < frames) p -= static_cast<int32_t>(block);
        // Starts at or past the end go to the beginning, and so does a negative position, which is
        // huge once unsigned, or any position without a sample.
        if (at >= frames) p = 0;
        if (HasRenderer(type) && renderer_) {
            // A renderer that is still running is reset instead of started a second time.
            if (renderer_->GetState() == kStop) renderer_->PostPlay();
            else renderer_->Reset();
        }
        FlushPath(source_b_, resampler_b_);
        if (slot_ >= 0 && type == 1)
            if (SoftOutput* out = GetSoftOutput()) out->ReleaseVoice(slot_);
        PlayPath(source_a_, resampler_a_, p);
        // Path B starts from the same adjusted position as path A, so the two run through the same
        // frames.
        if (type == 2 && GetBassManagement() && IsPositional()) PlayPath(source_b_, resampler_b_, p);
        SetState(kPlay);
        return;
    }
    if (state == kPause) {
        if (type != 4) {
            if (type == 2) {
                source_b_.PostPause();
                source_b_.Produce();
            }
            if (HasRenderer(type) && renderer_) renderer_->PostPause();
            source_a_.PostPause();
            resampler_a_.PostPause();
            source_a_.Produce();
            resampler_a_.ApplyRequests();
        }
        SetState(kPause);
        return;
    }
    if (state == kStop) {
        if (type != 4) StopPaths(true);
        SetState(kStop);
        position_ = 0;
    }
}

// Points the sources at sample_, or at no data when it is null or not playable. Step stops the
// sink before calling this, so no path is playing from the old data when it is replaced.
void SinkVoice::LoadSample() {
    const int type = GetOutputType();
    const BankSample* s = sample_;
    const bool playable = s && s->formatCode == StreamFormat::kPcm16 && s->rate != 0 && s->data != nullptr;
    // refused_ remembers the last sample reported, so handing over the same one again doesn't fill
    // the log.
    if (s && !playable && type != 4 && refused_ != s) {
        refused_ = s;
        DebugPrint("Snd::SinkVoice : sample 0x%08x is not 16-bit PCM at a rate: it plays nothing\n", s->id);
    }
    if (!playable) {
        if (type >= 1 && type <= 3) SetPlayState(kStop);
        PostStop();
        FlushPath(source_a_, resampler_a_);
        source_a_.SetData(StreamFormat{}, nullptr, 0, kBlockBytes, ring_a_, 1, false);
        return;
    }
    StreamFormat format;
    format.code = StreamFormat::kPcm16;
    format.channels = 1;
    format.rate = s->rate;
    if (type == 2 && GetBassManagement() && IsPositional()) {
        if (ring_b_[0].count == 0) ring_b_[0] = StreamBuffer{};
        source_b_.SetData(format, s->data, s->size, kBlockBytes, ring_b_, 1, true);
        source_b_.PostStop();
        source_b_.Produce();
        FlushPath(source_b_, resampler_b_);
    }
    if (HasRenderer(type) && renderer_) renderer_->Reset();
    if (type == 4) return;
    if (ring_a_[0].count == 0) ring_a_[0] = StreamBuffer{};
    source_a_.SetData(format, s->data, s->size, kBlockBytes, ring_a_, 1, true);
    source_a_.PostStop();
    source_a_.Produce();
    FlushPath(source_a_, resampler_a_);
    reload_buffers_ = 0;
    // The step depends on the sample's own rate, so a new sample needs it worked out again even at
    // an unchanged pitch.
    ApplyPitch(pitch_);
}

// A 24000 Hz sample into 48000 Hz at pitch 1.5 has a ratio of 0.75 and a step of 49152. Without a
// sample or a rate the resampler runs at unity.
void SinkVoice::ApplyPitch(float pitch) {
    const uint32_t rate = sample_ ? sample_->rate : 0;
    const uint32_t step = rate ? ResampleStep(rate, OutputRate(), pitch) : StreamResampler::kUnity;
    resampler_a_.SetStep(step);
    if (GetOutputType() == 2) resampler_b_.SetStep(step);
}

void SinkVoice::ApplyGains(float left, float right) {
    const int type = GetOutputType();
    SoftOutput* out = GetSoftOutput();
    if (type == 1) {
        if (out && slot_ >= 0) out->SetVoiceGains(slot_, left, right, play_requested_ != 0);
        return;
    }
    if (type == 2 && out && slot_ >= 0) out->SetVoiceGains(slot_, 0.0f, left, play_requested_ != 0);
    // The renderer takes the plain gain and pan instead of left and right; what a positional
    // source needs reaches it through CopyPlacement in Step.
    if (HasRenderer(type) && renderer_) {
        renderer_->SetGain(gain_);
        renderer_->SetPanValue(pan_);
    }
}

void SinkVoice::Step() {
    const int type = GetOutputType();
    // Read once, before LoadSample can post a stop of its own, so the whole step acts on the same
    // request.
    const int pending = GetRequest();
    // 1. A new play stops what plays first.
    if (pending == kPlay && GetState() != kStop) {
        if (type == 4) {
            SetState(kStop);
            position_ = 0;
        } else {
            StopPaths(type != 1);
            SetState(kStop);
        }
    }
    // 2, 3. Looping, the 3D flag, a new sample.
    const bool looping = (source_flags_ & kLooping) != 0;
    source_a_.SetLooping(looping);
    source_b_.SetLooping(looping);
    if (dimension_flags_ & kPositionalChanged) {
        dimension_flags_ = static_cast<uint8_t>(dimension_flags_ & ~kPositionalChanged);
        Rebind();
    }
    if (sink_flags_ & kSampleChanged) {
        sink_flags_ = static_cast<uint8_t>(sink_flags_ & ~kSampleChanged);
        // The old sample has to fall silent before its data is replaced; a pending play then
        // starts the new one further down.
        if (GetState() != kStop) {
            StopPaths(type != 1);
            SetState(kStop);
        }
        LoadSample();
    }
    // 4. The position handed over, or read back from the chain.
    const bool positionSet = (transport_ & kPositionSet) != 0;
    transport_ &= static_cast<uint16_t>(~kPositionSet);
    // With a request pending, position_ is left as it was handed over, because SetPlayState takes
    // it as the starting point of a play.
    if (pending == kNone) {
        if (positionSet) {
            source_a_.position_ = position_;
            source_a_.transport_ |= kPositionSet;
            if (type == 2) {
                source_b_.position_ = position_;
                source_b_.transport_ |= kPositionSet;
            }
        } else if (GetState() != kPlay) {
            position_ = 0;
        } else {
            change_mask_ = static_cast<uint16_t>(change_mask_ & ~kValueBits);
            position_ = source_a_.position_;
            // Path A has also ended once its last block is mixed: the voice mixer may not pull it
            // again for a while (with reverb it stops until the graph has drained).
            const bool drained = source_a_.IsDrainedToEnd() && resampler_a_.IsEmpty();
            // Under types 2 and 3 the renderer decides when the sound has ended, not path A, since
            // it may still be playing blocks it has already taken.
            const bool ended = HasRenderer(type) && renderer_ ? renderer_->GetState() == kStop
                                                              : source_a_.GetState() == kStop || drained;
            if (ended) {
                SetState(kStop);
                position_ = 0;
            }
        }
        if (type == 4) PostStop();
    }
    // 5, 6.
    play_requested_ = pending == kPlay ? 1 : 0;
    if (GetState() == kPlay && IsPositional() && HasRenderer(type) && renderer_) {
        renderer_->CopyPlacement(*this);
    }
    // 7. Requests and parameters.
    if (pending == kPlay) change_mask_ = static_cast<uint16_t>(change_mask_ | kRestart);
    // Runs before SetPlayState below, so a new play starts with its own gains and step rather than
    // those of the sound before it.
    if (sample_ && (GetState() == kPlay || pending == kPlay)) {
        if (IsPositional()) {
            placement_flags_ |= kRecomputeListener;
            UpdateListener();
            // The conditional yields a temporary copy whose life the reference extends to the end
            // of the block; a source without a position counts as being at the origin.
            const Vector3& at = source_position_ ? *source_position_ : Vector3{};
            UpdateI3DL2(listener_, at, properties_3d_.probeDistance, !play_requested_);
            float speakers[5];
            SpeakerGains(gain_ * DirectPathGain(), 0.0f, speakers);
            // Only the first two of the five speaker gains are used, as left and right.
            ApplyGains(speakers[0], speakers[1]);
            ApplyPitch(pitch_ * DopplerRatio());
        } else {
            // A playing sound without a position sends its gains only when gain or pan changed; a
            // positional one sends them on each step, as it or the listener may have moved.
            if ((source_flags_ & kGainChanged) || (pan_flags_ & kPanChanged) || play_requested_) {
                float left, right;
                PanGains(gain_, pan_, left, right);
                ApplyGains(left, right);
            }
            if ((source_flags_ & kPitchChanged) || play_requested_) ApplyPitch(pitch_);
        }
        // Reached only while playing or about to play, so changes made on a stopped sink stay
        // flagged until its next play.
        ClearChanged();
    }
    if (pending != kNone) {
        // The request is taken off first, so that the next step doesn't carry it out again.
        transport_ &= static_cast<uint16_t>(~kRequests);
        SetPlayState(pending == kPausingState ? kPause : pending);
    }
    // 8.
    if (HasRenderer(type) && renderer_) renderer_->Update();
}

void SinkVoice::TakeVoice(Voice& voice, bool sampleToo) { voice.CopyToSink(*this, sampleToo); }

// Appends by walking the links, so FindIdleSink offers sinks in the order they joined. The sink
// must not be in another group, since its link is overwritten.
void VoiceOutputGroup::AddSink(VoiceSink* sink) {
    VoiceSink** tail = &first_;
    while (*tail) tail = &(*tail)->next_in_group_;
    *tail = sink;
    sink->next_in_group_ = nullptr;
    sink->group_ = this;
    ++sink_count_;
}

void VoiceOutputGroup::RemoveSink(VoiceSink* sink) {
    // The voice holding it advances alone until the next step gives it another.
    for (Voice* list : {active_first_, idle_first_})
        for (Voice* v = list; v; v = v->group_next_)
            if (v->GetSink() == sink) {
                // Both voice lists are searched before the sink leaves, so no voice keeps a
                // pointer to a sink outside its group.
                sink->SinkTransport().PostStop();
                v->SetSink(nullptr);
            }
    // Walks the address of each link, so the first sink is taken out like any other. A sink not in
    // this group leaves the list and count unchanged.
    for (VoiceSink** link = &first_; *link; link = &(*link)->next_in_group_) {
        if (*link != sink) continue;
        *link = sink->next_in_group_;
        sink->next_in_group_ = nullptr;
        sink->group_ = nullptr;
        --sink_count_;
        return;
    }
}

VoiceSink* VoiceOutputGroup::FindIdleSink() const {
    for (VoiceSink* s = first_; s; s = s->next_in_group_)
        if (!s->in_use_ && s->IsAvailable()) return s;
    return nullptr;
}

// The stop is only posted here; a sink voice carries it out in its own Step. A voice without a
// sink is left as it is.
void VoiceOutputGroup::ReleaseSink(Voice* v) {
    if (VoiceSink* sink = v->GetSink()) {
        sink->SinkTransport().PostStop();
        sink->in_use_ = false;
        v->SetSink(nullptr);
    }
}

void VoiceOutputGroup::Step(float dt) {
    for (Voice* v = idle_first_; v;) {
        // The next voice is fetched first, as Update may move this one to another list and change
        // its link.
        Voice* next = v->group_next_;
        v->Update(dt);
        v = next;
    }
    // The pool's voices and the layer voices of parameter-controlled sounds.
    Voice* order[kVoiceCount + kLayerVoiceCount];
    int n = 0;
    for (Voice* v = active_first_; v && n < kVoiceCount + kLayerVoiceCount; v = v->group_next_) {
        v->placement_flags_ |= Source3D::kRecomputeListener;
        v->voice_flags_ |= Voice::kRecomputePriority;
        v->ComputePriority(false);
        order[n++] = v;
    }
    // With a sink for every voice the ranking decides nothing, so the list is left in its old
    // order.
    if (n > sink_count_) {
        // Stable: equal priorities keep their order.
        std::stable_sort(order, order + n,
                         [](const Voice* a, const Voice* b) { return a->cached_priority_ > b->cached_priority_; });
        // Relinks the active list in sorted order, which LowestActiveVoice and InsertActive rely
        // on.
        active_first_ = nullptr;
        Voice** link = &active_first_;
        Voice* prev = nullptr;
        for (int i = 0; i < n; ++i) {
            order[i]->group_prev_ = prev;
            order[i]->group_next_ = nullptr;
            *link = order[i];
            link = &order[i]->group_next_;
            prev = order[i];
        }
    }
    // From the lowest end: those beyond the first N give their sinks back first.
    for (int i = n - 1; i >= sink_count_; --i) ReleaseSink(order[i]);
    for (int i = (n < sink_count_ ? n : sink_count_) - 1; i >= 0; --i) {
        Voice* v = order[i];
        if (v->GetSink() != nullptr) continue;
        VoiceSink* sink = FindIdleSink();
        // If no sink is available for this voice there is none for the others either; they try
        // again at the next step.
        if (sink == nullptr) break;
        sink->in_use_ = true;
        v->SetSink(sink);
        // Raised before the updates below, so the voice's Update in this same step knows that its
        // sink is new.
        v->voice_flags_ |= Voice::kRefreshSink | Voice::kHandPosition;
    }
    // Works from the snapshot in order[]. An Update may deactivate or remove a voice further on,
    // so each is checked again just before its turn.
    for (int i = 0; i < n; ++i)
        if (order[i]->IsActive() && order[i]->group_ == this) order[i]->Update(dt);
}

void VoiceOutputGroup::Clear() {
    while (first_) RemoveSink(first_);
}

// Takes a voice out of whichever list holds it, and does nothing for one in neither. group_ is
// left alone; the callers set it.
void VoiceOutputGroup::Unlink(Voice* v) {
    if (!v->in_group_list_) return;
    if (v->group_prev_) v->group_prev_->group_next_ = v->group_next_;
    else if (active_first_ == v) active_first_ = v->group_next_;
    else if (idle_first_ == v) idle_first_ = v->group_next_;
    if (v->group_next_) v->group_next_->group_prev_ = v->group_prev_;
    else if (idle_last_ == v) idle_last_ = v->group_prev_;
    // The count has to be settled before kActive is cleared below, as that flag tells which list
    // the voice was in.
    if (v->IsActive()) --active_count_;
    v->group_next_ = v->group_prev_ = nullptr;
    v->in_group_list_ = false;
    v->voice_flags_ &= ~Voice::kActive;
}

// Unlinks first, so it also serves to move a voice over from the active list.
void VoiceOutputGroup::AddIdleVoice(Voice* v) {
    Unlink(v);
    v->group_ = this;
    v->group_prev_ = idle_last_;
    v->group_next_ = nullptr;
    if (idle_last_) idle_last_->group_next_ = v;
    else idle_first_ = v;
    idle_last_ = v;
    v->in_group_list_ = true;
}

void VoiceOutputGroup::InsertActive(Voice* v) {
    Voice* prev = nullptr;
    Voice* at = active_first_;
    // Equal priorities go behind those already there: a 3 joining 5, 3, 3, 1 lands just before the
    // 1. The voice must be unlinked and its cached priority fresh.
    while (at && at->cached_priority_ >= v->cached_priority_) {
        prev = at;
        at = at->group_next_;
    }
    v->group_prev_ = prev;
    v->group_next_ = at;
    if (prev) prev->group_next_ = v;
    else active_first_ = v;
    if (at) at->group_prev_ = v;
    v->in_group_list_ = true;
    v->voice_flags_ |= Voice::kActive;
    ++active_count_;
}

// Leaves an already active voice where it is. The priority is forced up to date because
// InsertActive places by it; a sink follows only at the next Step.
void VoiceOutputGroup::ActivateVoice(Voice* v) {
    if (v->IsActive() && v->group_ == this) return;
    Unlink(v);
    v->group_ = this;
    v->placement_flags_ |= Source3D::kRecomputeListener;
    if (v->IsPositional()) v->UpdateListener();
    v->voice_flags_ |= Voice::kRecomputePriority;
    v->ComputePriority(true);
    InsertActive(v);
}

void VoiceOutputGroup::DeactivateVoice(Voice* v) {
    ReleaseSink(v);
    AddIdleVoice(v);
}

void VoiceOutputGroup::RemoveVoice(Voice* v) {
    ReleaseSink(v);
    Unlink(v);
    // Clearing group_ also makes a Step in progress skip this voice.
    v->group_ = nullptr;
}

// Returns the tail of the list, so the answer reflects the last sort and insertions, not
// priorities that changed since; null when no voice is active.
Voice* VoiceOutputGroup::LowestActiveVoice() const {
    Voice* last = nullptr;
    for (Voice* v = active_first_; v; v = v->group_next_) last = v;
    return last;
}

void VoiceOutputGroup::ClearVoices() {
    while (active_first_) RemoveVoice(active_first_);
    while (idle_first_) RemoveVoice(idle_first_);
    active_count_ = 0;
}

void CreateSinkVoices(VoiceOutputGroup& group) {
    for (SinkVoice& s : s_sinks) {
        // Clear wipes the group link, so it has to come before AddSink.
        s.Clear();
        group.AddSink(&s);
    }
}

void DestroySinkVoices() {
    for (SinkVoice& s : s_sinks) {
        // Leaves the group while group_ is still known; Clear would forget it and leave the group
        // pointing at the sink.
        if (s.group_) s.group_->RemoveSink(&s);
        s.Clear();
    }
}

// The index isn't checked: it must lie in 0 ... 31.
SinkVoice& GetSinkVoice(int index) { return s_sinks[index]; }

void StepSinkVoices() {
    for (SinkVoice& s : s_sinks)
        if (s.group_) s.Step();
}

// The listener's own update (Listener::Update) takes the environment of its space.
void StepListenerEnvironment() {}

}  // namespace Snd
