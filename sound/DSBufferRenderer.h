// DirectSound buffer renderer: the end of a stream chain. Once per update-
// thread pass it pulls 16-bit PCM buffers from its source, scales them by
// per-channel gains that move half-way to their targets per sample or frame,
// and writes them into a looping DirectSound buffer ahead of the play cursor.
// It is also a source with 2D and 3D parameters applied to its buffer.
//
//   Snd::DSBufferRenderer* r = new Snd::DSBufferRenderer;   // registers with the update thread
//   lock; r->source_ = &mixer; r->Open(2, 2, 48000, false, 100.0f, nullptr, 0, false); r->PostPlay(); unlock;
//   // playback starts once half the buffer is queued (or the stream ended)
//
// The output is (sample x (gain >> 16)) >> 16: unity gain (32767) gives about
// half the input. Open, Reset, requests and parameters: game thread under the
// engine lock; Update: the update thread.
#pragma once

#include <cstdint>

#include "sound/DSBuffer.h"
#include "sound/RingIndex.h"
#include "sound/Source.h"
#include "sound/SourceI3DL2.h"
#include "sound/StreamNode.h"
#include "sound/ThreadUpdate.h"

namespace Snd {

class DSBufferRenderer : public StreamNode,
                         public StreamNodeSink,
                         public Source2D3D,
                         public Source3D,
                         public SourceI3DL2Interpolated,
                         public DSBuffer,
                         public ThreadUpdate::Object {
public:
    enum : uint8_t { kBoundarySeen = 0x01, kEndSeen = 0x02, kDataEnded = 0x04 };
    static constexpr int kMaxChannels = 8;
    static constexpr uint32_t kQueueSlots = 4;

    DSBufferRenderer();
    ~DSBufferRenderer() override;

    bool Open(int formatCode, int channels, uint32_t rate, bool is3D, float lengthMs, IDirectSound8* device,
              DWORD channelMask, bool auxiliary);
    bool Reopen(bool is3D, DWORD channelMask);
    float GetLengthMs() const;
    void SetLeadMs(float ms);
    void Reset();
    void Rewind();
    void ApplySourceParameters(bool deferred);
    void ApplyGain(float extraGain);
    void SnapGains();
    void Update() override;
    // ApplySourceParameters (deferred) for every playing renderer.
    static void UpdateAll3D();
    static int RendererCount();

    int32_t GetTargetGain(int channel) const { return target_gains_[channel]; }
    int32_t GetCurrentGain(int channel) const { return current_gains_[channel]; }
    uint32_t GetRenderBytes() const { return render_bytes_; }
    uint32_t GetMinimumLead() const { return min_lead_; }
    uint32_t GetLeadOverWrite() const { return lead_write_; }
    uint8_t GetModeFlags() const { return mode_; }
    bool IsOpen() const { return render_bytes_ != 0; }
    uint32_t GetRate() const { return rate_; }
    int GetChannels() const { return channels_; }

    // How the memory goes back on delete: 0 general hook, 1 second hook, 2 embedded.
    uint8_t allocator_kind_ = 0;

protected:
    IDirectSound8* open_device_ = nullptr;

private:
    uint32_t FillPart(uint8_t* part, uint32_t wanted);
    StreamBuffer* QueueHead();
    void ReleaseQueue();

    DSBufferRenderer* next_renderer_ = nullptr;
    uint32_t rate_ = 0;
    int channels_ = 0;
    int format_code_ = 0;
    uint32_t render_bytes_ = 0;
    uint32_t last_write_ = 0;
    uint32_t last_play_ = 0;
    uint32_t write_pos_ = 0;
    uint32_t lead_write_ = 0;
    uint32_t lead_play_ = 0;
    uint32_t input_offset_ = 0;
    uint32_t bytes_per_frame_ = 0;
    StreamBuffer* queue_[kQueueSlots] = {};
    RingIndex ring_;
    uint32_t min_lead_ = 0;
    uint8_t mode_ = 0;
    float length_ms_ = 0.0f;
    DWORD channel_mask_ = 0;
    bool auxiliary_ = false;
    int32_t target_gains_[kMaxChannels];
    int32_t current_gains_[kMaxChannels];
};

// Plays a stream on a DirectSound device of its own choosing: 254 the
// engine's device, 255 the default voice-playback device, else an index
// into the playback device list.
class StreamAuxRenderer : public DSBufferRenderer {
public:
    ~StreamAuxRenderer() override;
    bool Open(int deviceIndex, const StreamFormat& format, float lengthMs);
    void Close();
    void Update() override;
    bool IsAuxOpen() const { return aux_open_; }
    IDirectSound8* GetAuxDevice() const { return aux_device_; }

private:
    IDirectSound8* aux_device_ = nullptr;
    bool aux_open_ = false;
};

}  // namespace Snd
