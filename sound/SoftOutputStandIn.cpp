// Stand-in for the software output until it is built: the voice mixer plays
// straight into the renderer. There is no reverb, splitter, final mixer or
// low-frequency sub-output; the gains and filter given for them are recorded.
#include "sound/SoftOutput.h"

#include <cstring>

#include "sound/SoundHooks.h"
#include "sound/ThreadUpdate.h"

namespace Snd {

SoftOutput::SoftOutput() { renderer_ = new DSBufferRenderer; }

// The renderer is deleted before the mixer it pulls from loses its buffers, and the cleared
// pointer is what Close tests.
SoftOutput::~SoftOutput() {
    delete renderer_;
    renderer_ = nullptr;
    Close();
}

void SoftOutput::FreeMemory() {
    HookFree(kHookPairSecond, memory_);
    memory_ = nullptr;
}

// The source is detached first and set again at the very end, so the renderer has nothing to pull
// while the mixer's buffers are replaced. A false return leaves it detached.
bool SoftOutput::Open(float lengthMs, bool, bool reverb, uint32_t rate) {
    renderer_->source_ = nullptr;
    reverb_enabled_ = false;   // no reverb on this output yet
    (void)reverb;
    if (!renderer_->Open(StreamFormat::kPcm16, 2, rate, false, lengthMs, nullptr, 0, false)) return false;
    if (renderer_->GetChannels() != 2) return false;
    // 20 ms of 16-bit stereo per buffer.
    const uint32_t m = (static_cast<uint32_t>(renderer_->GetRate() * 0.02f) * 4 + 3) / 4 * 4;
    FreeMemory();
    // Two voice buffers of m bytes, then an accumulator of m / 2 samples at 4 bytes, which is 2 *
    // m again. At 48000 Hz m is 3840, so the block is 15360 bytes and the accumulator starts at
    // 7680.
    memory_ = static_cast<uint8_t*>(HookAlloc(kHookPairSecond, 2 * m + 2 * m));
    if (memory_ == nullptr) return false;
    memset(memory_, 0, 4 * m);
    for (int i = 0; i < 2; ++i) {
        voice_buffers_[i] = StreamBuffer{};
        voice_buffers_[i].data = memory_ + i * m;
    }
    voice_mixer_.SetBuffers(m, voice_buffers_, 2);
    voice_mixer_.SetChannels(1, 2);
    voice_mixer_.Init(voice_slots_, kVoiceSlots);
    voice_mixer_.SetGainMatrix(voice_gains_);
    voice_mixer_.SetAccumulator(reinterpret_cast<int32_t*>(memory_ + 2 * m));
    voice_mixer_.SetCursors(voice_cursors_, voice_fill_);
    voice_mixer_.SetWaitForAll(true);
    voice_mixer_.SetFixedRound(true);
    renderer_->source_ = &voice_mixer_;
    renderer_->output_ = 0;
    return true;
}

// The mixer lets go of its buffers and accumulator before the block they lie in is freed.
void SoftOutput::Close() {
    if (renderer_) renderer_->source_ = nullptr;
    voice_mixer_.Reset();
    voice_mixer_.SetBuffers(0, nullptr, 0);
    voice_mixer_.Init(nullptr, 0);
    voice_mixer_.SetGainMatrix(nullptr);
    voice_mixer_.SetAccumulator(nullptr);
    FreeMemory();
}

// Returns the lowest slot without a source, or -1 when the slots are full; that value must not
// reach the methods below, which cast it to unsigned.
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

// The gains are stored for GetMixGain and don't affect the sound here. The mask maps input 2 to 0.
void SoftOutput::SetMixGains(int input, float left, float right, bool) {
    mix_gains_[input & 1][0] = left;
    mix_gains_[input & 1][1] = right;
}

// Clears the request bits after reading them, so a request is carried out once. A stop also resets
// both nodes, the renderer before the mixer that feeds it.
void SoftOutput::UpdateTransport() {
    const int request = transport_.GetRequest();
    transport_.transport_ &= static_cast<uint16_t>(~SourceTransport::kRequests);
    if (request == SourceTransport::kPlay) {
        transport_.SetState(SourceTransport::kPlay);
        voice_mixer_.PostPlay();
        renderer_->PostPlay();
    } else if (request == SourceTransport::kPause) {
        voice_mixer_.PostPause();
        renderer_->PostPause();
        transport_.SetState(SourceTransport::kPause);
    } else if (request == SourceTransport::kStop) {
        voice_mixer_.PostStop();
        renderer_->PostStop();
        renderer_->Reset();
        voice_mixer_.Reset();
        transport_.SetState(SourceTransport::kStop);
    }
}

void SoftOutput::InsertLowFrequencyFilter(StreamLowHighPass* filter) { low_filter_ = filter; }

// Hands back the recorded filter, or null, and forgets it. The renderer's source needs no repair
// because the filter was not linked in.
StreamLowHighPass* SoftOutput::RemoveLowFrequencyFilter() {
    StreamLowHighPass* f = low_filter_;
    low_filter_ = nullptr;
    return f;
}

void SoftOutput::RecreateLowFrequencyOutput(uint32_t) {}

}  // namespace Snd
