/*
 * Mixes voices in software through a chain of nodes that a DirectSound renderer pulls from its far
 * end. Open opens the renderer first, because its actual rate sizes the buffers, then cuts one
 * allocation into the nodes' buffers and has Connect link them. Close unlinks the nodes and makes
 * them forget that block before it is freed. UpdateTransport turns a request on transport_ into
 * posts and resets on the nodes. Mix gains and the reverb preset are kept outside the graph, so
 * the next Open applies them again.
 */
#include "sound/SoftOutput.h"

#include <cmath>
#include <cstring>

#include "sound/Engine.h"
#include "sound/ReverbPreset.h"
#include "sound/SoundHooks.h"
#include "sound/Space.h"
#include "sound/StreamLowHighPass.h"

namespace Snd {
namespace {

const char* const kFile = "source\\win\\sndsoftoutput";

// Holds a converted gain between -10000 and high. A result of 1500 is cut to 1000 when high is
// 1000 and passes unchanged when high is 2000.
LONG Millibels(float gain, LONG high) {
    const LONG mb = ToMillibels(gain);
    return mb > high ? high : (mb < -10000 ? -10000 : mb);
}

// The low test is written as !(v >= low) so that NaN, which fails the comparison, comes out as
// low; v < low would let it through.
float Clamp(float v, float low, float high) { return !(v >= low) ? low : (v > high ? high : v); }

}  // namespace

StreamBuffer* SoftOutput::PostOutputMixFlusher::GetBuffer(int) {
    StreamBuffer* b = GetSourceBuffer();
    if (b == nullptr) return nullptr;
    if (b->flags & (StreamBuffer::kBoundary | StreamBuffer::kEnd)) {
        // Each restarts from where it stopped.
        owner_->reverb_.transport_ |= SourceTransport::kPositionSet;
        owner_->reverb_.PostPlay();
        owner_->splitter_.transport_ |= SourceTransport::kPositionSet;
        owner_->splitter_.PostPlay();
        owner_->splitter_.SetState(SourceTransport::kPlay);
        owner_->voice_mixer_.transport_ |= SourceTransport::kPositionSet;
        owner_->voice_mixer_.PostPlay();
        // An end becomes a boundary and a boundary stays one, with the other bits kept. The change
        // is made in the upstream node's own buffer, not in a copy.
        b->flags = static_cast<uint16_t>((b->flags & ~StreamBuffer::kEnd) | StreamBuffer::kBoundary);
    }
    return b;
}

SoftOutput::SoftOutput() {
    renderer_ = new DSBufferRenderer;
    flusher_.owner_ = this;
}

// The renderer goes first, so it can't pull from nodes that Close is taking apart. The cleared
// pointer makes Disconnect step over it.
SoftOutput::~SoftOutput() {
    delete renderer_;
    renderer_ = nullptr;
    Close();
}

void SoftOutput::FreeMemory() {
    HookFree(kHookPairSecond, memory_);
    memory_ = nullptr;
}

void SoftOutput::Disconnect() {
    for (int i = 0; i < kVoiceSlots && voice_mixer_.GetInputCount(); ++i) voice_mixer_.SetInput(nullptr, 0, i);
    for (uint32_t i = 0; i < final_mixer_.GetInputCount(); ++i) final_mixer_.SetInput(nullptr, 0, i);
    splitter_.source_ = nullptr;
    reverb_.source_ = nullptr;
    flusher_.source_ = nullptr;
    if (renderer_) renderer_->source_ = nullptr;
}

// The splitter's output 0 is the dry input 0 of the final mixer, and its output 1 reaches input 1
// through the reverb; mix gain indexes follow this order. The renderer gets its source last, once
// the chain behind it is complete. Old links aren't cleared here, so Open calls Disconnect first.
void SoftOutput::Connect() {
    if (renderer_ == nullptr) return;
    renderer_->output_ = 0;
    if (!reverb_enabled_) {
        renderer_->source_ = &voice_mixer_;
        return;
    }
    splitter_.source_ = &voice_mixer_;
    splitter_.output_ = 0;
    final_mixer_.SetInput(&splitter_, 0, 0);
    reverb_.source_ = &splitter_;
    reverb_.output_ = 1;
    final_mixer_.SetInput(&reverb_, 0, 1);
    flusher_.source_ = &final_mixer_;
    flusher_.output_ = 0;
    renderer_->source_ = &flusher_;
}

// Fails when the renderer, its channel count or the memory does. A reverb that can't be created
// doesn't fail the call but leaves a dry output.
bool SoftOutput::Open(float lengthMs, bool, bool reverb, uint32_t rate) {
    Disconnect();
    reverb_enabled_ = reverb;
    if (!renderer_->Open(StreamFormat::kPcm16, 2, rate, false, lengthMs, nullptr, 0, false)) return false;
    if (renderer_->GetChannels() != 2) return false;
    StreamFormat stereo;
    stereo.code = StreamFormat::kPcm16;
    stereo.channels = 2;
    stereo.rate = renderer_->GetRate();
    if (reverb_enabled_ && !reverb_.Create(GUID_DSFX_STANDARD_I3DL2REVERB, stereo, stereo)) reverb_enabled_ = false;
    uint32_t a = 4;
    if (reverb_enabled_) {
        // The alignment is added as slack because the effect's input block is moved up to an
        // aligned address below; an alignment of 1 needs none.
        a = reverb_.GetBlockSize() + (reverb_.GetAlignment() != 1 ? reverb_.GetAlignment() : 0);
        if (a == 0) a = 4;
    }
    const uint32_t quarter = a / 4 ? a / 4 : 1;
    const uint32_t twenty = static_cast<uint32_t>(renderer_->GetRate() * 0.02f) * 4;
    // Rounds 20 ms of 16-bit stereo up to a multiple of quarter, which is kept at 1 or more for
    // this division. At 48000 Hz twenty is 960 * 4 = 3840, and without reverb m stays 3840. With a
    // 4096-byte effect block and alignment 1, quarter is 1024 and m becomes 4096.
    const uint32_t m = (twenty + quarter - 1) / quarter * quarter;
    const uint32_t accumulator = m / 2 * 4;   // m / 2 samples of 32 bits
    // The terms follow the order in which the block is cut up below, so a new piece has to be
    // added in both places. With m and a both 4096, each accumulator takes 8192 bytes and the
    // total is 45072.
    const uint32_t total = 2 * m + accumulator + a + 16 + 2 * m + 2 * m + accumulator;
    FreeMemory();
    memory_ = static_cast<uint8_t*>(HookAlloc(kHookPairSecond, total));
    if (memory_ == nullptr) return false;
    memset(memory_, 0, total);
    uint8_t* at = memory_;
    for (int i = 0; i < 2; ++i) {
        voice_buffers_[i] = StreamBuffer{};
        voice_buffers_[i].data = at;
        at += m;
    }
    int32_t* voiceAccumulator = reinterpret_cast<int32_t*>(at);
    at += accumulator;
    uint8_t* reverbInput = at;
    at += a + 16;
    for (int i = 0; i < 2; ++i) {
        reverb_buffers_[i] = StreamBuffer{};
        reverb_buffers_[i].data = at;
        at += m;
    }
    for (int i = 0; i < 2; ++i) {
        final_buffers_[i] = StreamBuffer{};
        final_buffers_[i].data = at;
        at += m;
    }
    int32_t* finalAccumulator = reinterpret_cast<int32_t*>(at);

    voice_mixer_.SetBuffers(m, voice_buffers_, 2);
    voice_mixer_.SetChannels(1, 2);
    voice_mixer_.Init(voice_slots_, kVoiceSlots);
    voice_mixer_.SetGainMatrix(voice_gains_);
    voice_mixer_.SetAccumulator(voiceAccumulator);
    voice_mixer_.SetCursors(voice_cursors_, voice_fill_);
    voice_mixer_.SetWaitForAll(true);
    voice_mixer_.SetFixedRound(true);
    // Going idle may end and stop the mixer only with reverb, because then the flusher is in the
    // chain to start it again.
    voice_mixer_.SetEndWhenIdle(reverb_enabled_);
    voice_mixer_.SetStopWhenIdle(reverb_enabled_);

    final_mixer_.SetBuffers(m, final_buffers_, 2);
    final_mixer_.Init(final_slots_, 2);
    final_mixer_.SetAccumulator(finalAccumulator);
    final_mixer_.SetCursors(final_cursors_, final_fill_);
    final_mixer_.SetChannels(2, 2);
    final_mixer_.SetGainMatrix(final_gains_);
    final_mixer_.SetWaitForAll(true);
    final_mixer_.SetNoNewInputsAfterEnd(reverb_enabled_);
    final_mixer_.SetFixedRound(true);
    // SetMixGains may have been called before this matrix was installed, so the stored gains are
    // sent now.
    for (int input = 0; input < 2; ++input)
        for (int c = 0; c < 2; ++c) final_mixer_.SetGain(input, c, mix_gains_[input][c], true);

    if (reverb_enabled_) {
        splitter_.SetSlots(split_slots_, split_handed_, 2, split_pending_, 2);
        reverb_.SetBuffers(m, reverb_buffers_, 2);
        // The effect's input block at its alignment.
        const uint32_t align = reverb_.GetAlignment() ? reverb_.GetAlignment() : 1;
        const uintptr_t p = reinterpret_cast<uintptr_t>(reverbInput);
        // Moves the address up to a multiple of align: 1001 with an align of 16 gives 1016 / 16 *
        // 16 = 1008. The move is at most align - 1 bytes, which the slack in a covers.
        uint8_t* aligned = reinterpret_cast<uint8_t*>((p + align - 1) / align * align);
        reverb_.SetInputBuffer(aligned, reverb_.GetBlockSize());
        if (reverb_preset_) SetReverb(reverb_preset_);
    }
    Connect();
    return true;
}

// The nodes drop their buffers and accumulators before FreeMemory releases the block these point
// into. The renderer object stays.
void SoftOutput::Close() {
    Disconnect();
    voice_mixer_.Reset();
    voice_mixer_.SetBuffers(0, nullptr, 0);
    voice_mixer_.Init(nullptr, 0);
    voice_mixer_.SetGainMatrix(nullptr);
    voice_mixer_.SetAccumulator(nullptr);
    final_mixer_.Reset();
    final_mixer_.SetBuffers(0, nullptr, 0);
    final_mixer_.Init(nullptr, 0);
    final_mixer_.SetGainMatrix(nullptr);
    final_mixer_.SetAccumulator(nullptr);
    splitter_.SetSlots(nullptr, nullptr, 0, nullptr, 0);
    reverb_.SetInputBuffer(nullptr, 0);
    reverb_.SetBuffers(0, nullptr, 0);
    reverb_.ReleaseEffect();
    reverb_enabled_ = false;
    FreeMemory();
}

// Reads the slot array shared with the voice mixer, where a null source marks a free slot. Callers
// must test for -1: the other slot methods cast to unsigned, which would make it 4294967295.
int SoftOutput::FindFreeVoiceSlot() const {
    for (int i = 0; i < kVoiceSlots; ++i)
        if (voice_slots_[i].source == nullptr) return i;
    return -1;
}

void SoftOutput::SetVoiceInput(StreamNodeSource* source, int output, int slot) {
    voice_mixer_.SetInput(source, output, static_cast<uint32_t>(slot));
}

void SoftOutput::ReleaseVoice(int slot) { voice_mixer_.ReleaseInput(static_cast<uint32_t>(slot), true); }

void SoftOutput::SetVoiceGains(int slot, float left, float right, bool immediate) {
    voice_mixer_.SetGain(static_cast<uint32_t>(slot), 0, left, immediate);
    voice_mixer_.SetGain(static_cast<uint32_t>(slot), 1, right, immediate);
}

// The mask keeps the index inside the array, so 2 lands on 0. Values are stored as well as sent,
// for GetMixGain and the next Open.
void SoftOutput::SetMixGains(int input, float left, float right, bool immediate) {
    mix_gains_[input & 1][0] = left;
    mix_gains_[input & 1][1] = right;
    final_mixer_.SetGain(static_cast<uint32_t>(input & 1), 0, left, immediate);
    final_mixer_.SetGain(static_cast<uint32_t>(input & 1), 1, right, immediate);
}

// The pointer is stored before the early returns, so a preset given while there is no reverb is
// picked up by a later Open. The preset isn't copied and must stay alive while it is set. Null
// forgets it and sends nothing.
bool SoftOutput::SetReverb(const ReverbPreset* preset) {
    reverb_preset_ = preset;
    if (!reverb_enabled_ || preset == nullptr) return false;
    IMediaObject* object = reverb_.GetMediaObject();
    if (object == nullptr) return false;
    void* found = nullptr;
    if (!Succeeded(object->QueryInterface(IID_IDirectSoundFXI3DL2Reverb8, &found), kFile, 392)) return false;
    auto* reverb = static_cast<IDirectSoundFXI3DL2Reverb8*>(found);
    const ReverbPreset& r = *preset;
    DSFXI3DL2Reverb p;
    p.lRoom = Millibels(r.room, 0);
    p.lRoomHF = Millibels(r.roomHF, 0);
    p.flRoomRolloffFactor = Clamp(r.roomRollOff, 0.0f, 10.0f);
    p.flDecayTime = Clamp(r.decayTime, 0.1f, 20.0f);
    p.flDecayHFRatio = Clamp(r.decayHFRatio, 0.1f, 2.0f);
    p.lReflections = Millibels(r.reflections, 1000);
    p.flReflectionsDelay = Clamp(r.reflectionsDelay, 0.0f, 0.1f);
    p.lReverb = Millibels(r.reverb, 2000);
    p.flReverbDelay = Clamp(r.reverbDelay, 0.0f, 0.1f);
    p.flDiffusion = Clamp(r.diffusion, 0.0f, 100.0f);
    p.flDensity = Clamp(r.density, 0.0f, 100.0f);
    p.flHFReference = Clamp(r.hfReference, 20.0f, 20000.0f);
    const bool ok = Succeeded(reverb->SetAllParameters(&p), kFile, 434);
    reverb->Release();
    // Recorded on success alone, so GetSentReverb doesn't report values the effect refused.
    if (ok) sent_ = p;
    return ok;
}

void SoftOutput::UpdateTransport() {
    const int request = transport_.GetRequest();
    // The request has been read, so its bits are cleared and the next engine step doesn't act on
    // it again; the other bits stay.
    transport_.transport_ &= static_cast<uint16_t>(~SourceTransport::kRequests);
    if (request == SourceTransport::kPlay) {
        transport_.SetState(SourceTransport::kPlay);
        voice_mixer_.PostPlay();
        splitter_.PostPlay();
        splitter_.SetState(SourceTransport::kPlay);
        reverb_.PostPlay();
        final_mixer_.PostPlay();
        renderer_->PostPlay();
    } else if (request == SourceTransport::kPause) {
        voice_mixer_.PostPause();
        splitter_.PostPause();
        reverb_.PostPause();
        final_mixer_.PostPause();
        renderer_->PostPause();
        transport_.SetState(SourceTransport::kPause);
    } else if (request == SourceTransport::kStop) {
        voice_mixer_.PostStop();
        splitter_.PostStop();
        reverb_.PostStop();
        final_mixer_.PostStop();
        renderer_->PostStop();
        // Renderer, final mixer, reverb, splitter, voice mixer: each from the end of the chain back.
        renderer_->Reset();
        final_mixer_.Reset();
        reverb_.Reset();
        splitter_.Flush();
        splitter_.SetState(SourceTransport::kStop);
        voice_mixer_.Reset();
        renderer_->PostStop();   // its reset posts again the state it last acknowledged
        transport_.SetState(SourceTransport::kStop);
    }
}

// Splices the filter between the renderer and whatever it pulls from now, taking over that output
// index. Connect sets the renderer's source anew, so the filter has to go in after Open.
void SoftOutput::InsertLowFrequencyFilter(StreamLowHighPass* filter) {
    if (filter == nullptr || renderer_ == nullptr) return;
    filter->source_ = renderer_->source_;
    filter->output_ = renderer_->output_;
    renderer_->source_ = filter;
    renderer_->output_ = 0;
    low_filter_ = filter;
}

// Joins the renderer back to the filter's source if it still pulls from the filter; after a
// Disconnect it doesn't, and the pointer is merely forgotten. The caller gets the filter back
// undeleted, or null when there was none.
StreamLowHighPass* SoftOutput::RemoveLowFrequencyFilter() {
    StreamLowHighPass* f = low_filter_;
    if (f && renderer_ && renderer_->source_ == f) {
        renderer_->source_ = f->source_;
        renderer_->output_ = f->output_;
        f->ReleaseInput();
    }
    low_filter_ = nullptr;
    return f;
}

void SoftOutput::RecreateLowFrequencyOutput(uint32_t) {}

}  // namespace Snd
