/*
 * Runs twelve voice channels through a pull graph: Feed copies a block into its channel's feed
 * ring, the channel's GSM decoder takes it from there, and the mixer joins the decoded channels
 * into one mono stream. That stream leaves through the renderer if there is one, otherwise through
 * PullMix. Open builds the whole graph and Close takes it down; in between, Start and Stop post
 * the play state to the decoders, mixer and renderer. The gains live outside the graph, so they
 * outlast a Close.
 */
#include "Source/net/VoiceDecoder.h"

#include <cstring>

#include "sound/DSBufferRenderer.h"
#include "sound/Engine.h"
#include "sound/StreamGSMDecoder.h"
#include "sound/StreamMixer.h"

namespace GameVoiceChat {

// The ring entries and nodes point at arrays inside this struct, so a Graph must stay at one
// address: it is built on the heap and only its unique_ptr moves.
struct Decoder::Graph {
    static constexpr uint32_t kPcmBuffers = 2;
    Snd::StreamSourceProducer feeds[kChannels];
    StreamBuffer feedRing[kChannels][kFeedSlots];
    uint8_t feedBytes[kChannels][kFeedSlots][kBlockBytes] = {};
    Snd::StreamGSMDecoder decoders[kChannels];
    StreamBuffer pcmRing[kChannels][kPcmBuffers];
    uint8_t pcmBytes[kChannels][kPcmBuffers][kMixBytes] = {};
    Snd::StreamMixer mixer;
    Snd::StreamNodeSinkNInput::Slot slots[kChannels];
    StreamBufferCursor cursors[kChannels];
    uint32_t counters[kChannels] = {};
    // One 32-bit cell per 16-bit sample of a mix buffer (3200 / 2 = 1600); twelve full-scale
    // channels add up to about 393,000, far beyond 16 bits.
    int32_t accumulator[kMixBytes / 2] = {};
    StreamBuffer mixRing[2];
    uint8_t mixBytes[2][kMixBytes] = {};
    std::unique_ptr<Snd::StreamAuxRenderer> renderer;
};

Decoder::Decoder() = default;
Decoder::~Decoder() { Close(); }

bool Decoder::Open() {
    Close();
    auto g = std::make_unique<Graph>();
    for (int c = 0; c < kChannels; ++c) {
        for (uint32_t i = 0; i < kFeedSlots; ++i) g->feedRing[c][i].data = g->feedBytes[c][i];
        g->feeds[c].SetBuffers(kBlockBytes, g->feedRing[c], kFeedSlots);
        for (uint32_t i = 0; i < Graph::kPcmBuffers; ++i) g->pcmRing[c][i].data = g->pcmBytes[c][i];
        g->decoders[c].SetBuffers(kMixBytes, g->pcmRing[c], Graph::kPcmBuffers);
        // Each decoder pulls from this object under its own output number, which leads to the feed
        // of the same channel.
        g->decoders[c].source_ = this;
        g->decoders[c].output_ = c;
    }
    for (int i = 0; i < 2; ++i) g->mixRing[i].data = g->mixBytes[i];
    Snd::StreamMixer& m = g->mixer;
    m.SetChannels(1, 1);
    m.SetBuffers(kMixBytes, g->mixRing, 2);
    m.Init(g->slots, kChannels);
    m.SetAccumulator(g->accumulator);
    m.SetCursors(g->cursors, g->counters);
    for (int c = 0; c < kChannels; ++c) m.SetInput(&g->decoders[c], 0, static_cast<uint32_t>(c));
    m.SetMasterGain(gains_[0]);
    SetOutputs(g->feeds, kChannels);
    if (Snd::GetDevice() != nullptr) {
        g->renderer = std::make_unique<Snd::StreamAuxRenderer>();
        if (!g->renderer->Open(254, {8000, 1, StreamFormat::kPcm16}, kRendererMs)) {
            // The feeds die with the local graph on return, so the base class must let go of them
            // first.
            SetOutputs(nullptr, 0);
            return false;
        }
        g->renderer->source_ = &g->mixer;
    }
    graph_ = std::move(g);
    return true;
}

// Takes the graph down from the pulling end: the renderer goes before the mixer it reads, the
// mixer before the decoders, and the outputs are unset before the feeds are freed.
void Decoder::Close() {
    if (!graph_) return;
    Stop();
    if (graph_->renderer) graph_->renderer->Close();
    graph_->renderer.reset();
    graph_->mixer.Reset();
    for (int c = 0; c < kChannels; ++c) {
        graph_->decoders[c].Reset();
        graph_->feeds[c].Drain();
    }
    SetOutputs(nullptr, 0);
    graph_.reset();
}

bool Decoder::IsOpen() const { return graph_ != nullptr; }
bool Decoder::HasRenderer() const { return graph_ && graph_->renderer; }

void Decoder::Start() {
    if (!graph_ || running_) return;
    for (Snd::StreamGSMDecoder& d : graph_->decoders) d.PostPlay();
    graph_->mixer.PostPlay();
    if (graph_->renderer) graph_->renderer->PostPlay();
    running_ = true;
}

void Decoder::Stop() {
    if (!graph_ || !running_) return;
    for (int c = 0; c < kChannels; ++c) EndChannel(c);
    if (graph_->renderer) graph_->renderer->PostStop();
    graph_->mixer.PostStop();
    for (Snd::StreamGSMDecoder& d : graph_->decoders) d.PostStop();
    running_ = false;
}

bool Decoder::CanFeed(int channel) const {
    if (!graph_ || channel < 0 || channel >= kChannels) return false;
    return graph_->feeds[channel].AcquireFreeBuffer() != nullptr;
}

// A block longer than 330 bytes is cut to 330; a shorter one is committed with its own length.
bool Decoder::Feed(int channel, const uint8_t* block, int bytes, bool last) {
    if (!CanFeed(channel) || block == nullptr || bytes <= 0) return false;
    StreamBuffer* b = graph_->feeds[channel].AcquireFreeBuffer();
    if (b == nullptr) return false;
    const uint32_t n = static_cast<uint32_t>(bytes) < kBlockBytes ? static_cast<uint32_t>(bytes) : kBlockBytes;
    std::memcpy(b->data, block, n);
    graph_->feeds[channel].CommitBuffer(b, n, false, last, 0);
    return true;
}

void Decoder::EndChannel(int channel) {
    if (!graph_ || channel < 0 || channel >= kChannels) return;
    graph_->feeds[channel].Drain();
    graph_->mixer.ReleaseInput(static_cast<uint32_t>(channel), true);
    graph_->decoders[channel].Reset();
}

uint32_t Decoder::Queued(int channel) const {
    return graph_ && channel >= 0 && channel < kChannels ? graph_->feeds[channel].CountBusyBuffers() : 0;
}

// Returns 0 while a renderer exists, since both would take from the same mixer. Each buffer is
// released even if only part of it fitted: with room for 2000 samples and two full buffers of
// 1600, the second gives 400 and its rest is not returned later.
uint32_t Decoder::PullMix(int16_t* out, uint32_t capacity) {
    if (!graph_ || graph_->renderer || out == nullptr) return 0;
    uint32_t n = 0;
    while (n < capacity) {
        StreamBuffer* b = graph_->mixer.GetBuffer(0);
        if (b == nullptr) break;
        const uint32_t samples = b->length / 2;
        const uint32_t take = samples < capacity - n ? samples : capacity - n;
        std::memcpy(out + n, b->data, take * 2);
        n += take;
        ReleaseBuffer(b);
    }
    return n;
}

void Decoder::SetGain(int index, float gain) {
    if (index != 0 && index != 1) return;
    gains_[index] = gain;
    if (index == 0 && graph_) graph_->mixer.SetMasterGain(gain);
}

float Decoder::GetGain(int index) const { return index == 0 || index == 1 ? gains_[index] : 0.0f; }

int Decoder::MixState() const { return graph_ ? graph_->mixer.GetState() : 0; }

}  // namespace GameVoiceChat
