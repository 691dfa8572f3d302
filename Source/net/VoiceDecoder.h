// The local talker's voice output (GameVoiceChat::Decoder): twelve decoding
// channels, each a packet feed of 330-byte GSM blocks pulled by a GSM
// decoder, a twelve-input stream mixer into two 3,200-byte buffers, and a
// renderer for 8000 Hz 16-bit mono with 200 ms of buffering on the sound
// engine's device. Voice chat's playback scheduling feeds the channels; the
// renderer pulls the mix on the sound library's update thread. Without an
// engine device no renderer is made and the owner pulls the mix itself
// (PullMix: tests, benches).
//
//   GameVoiceChat::Decoder d;
//   d.Open();  d.Start();
//   if (d.CanFeed(3)) d.Feed(3, block, 330, false);   // under the update lock
//   d.EndChannel(3);                                  // the stretch on channel 3 is over
//
// Main thread under the sound library's update lock, except Open and Close.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/StreamNode.h"

namespace GameVoiceChat {

class Decoder : public Snd::StreamSourceNProducer {
public:
    static constexpr int kChannels = 12;
    static constexpr uint32_t kBlockBytes = 330;
    static constexpr uint32_t kMixBytes = 3200;
    static constexpr uint32_t kFeedSlots = 2;
    static constexpr float kRendererMs = 200.0f;

    Decoder();
    ~Decoder() override;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Builds the channels and the mixer, and the renderer when the sound engine has a device;
    // false when the renderer cannot be opened.
    bool Open();
    void Close();
    bool IsOpen() const;
    bool HasRenderer() const;
    void Start();
    void Stop();
    bool IsRunning() const { return running_; }
    // The channel takes one more block.
    bool CanFeed(int channel) const;
    // A block (up to 330 bytes) into the channel; `last` ends the stretch after it. False when full.
    bool Feed(int channel, const uint8_t* block, int bytes, bool last);
    // Whatever the channel holds is dropped and its mixer input released.
    void EndChannel(int channel);
    // Blocks fed to the channel and not yet taken by its decoder.
    uint32_t Queued(int channel) const;
    // Mixed 16-bit samples into `out` (at most `capacity`), when no renderer pulls them.
    uint32_t PullMix(int16_t* out, uint32_t capacity);
    // Gain 0 scales the mix; gain 1 (the speaker output) is only kept.
    void SetGain(int index, float gain);
    float GetGain(int index) const;
    bool IsOutputPresent() const { return HasRenderer(); }
    int MixState() const;

    StreamBuffer* GetBuffer(int output) override { return Snd::StreamSourceNProducer::GetBuffer(output); }

private:
    struct Graph;
    std::unique_ptr<Graph> graph_;
    float gains_[2] = {1.0f, 1.0f};
    bool running_ = false;
};

}  // namespace GameVoiceChat

using VoiceDecoder = GameVoiceChat::Decoder;
