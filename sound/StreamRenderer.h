// Stream renderer: the front end by which a sink voice (output types 2 and
// 3) reaches a DirectSound buffer renderer of its own. It forwards its
// transport requests, placement, gain, pan and pitch to the renderer and
// reads the renderer's state and position back.
//
//   StreamRenderer* r = new StreamRenderer;   // outside the engine lock
//   r->source_ = &resampler;  r->Open(StreamFormat::kPcm16, 1, 48000, true, 0, 100.0f);
//   r->PostPlay();  ...  r->Update();          // every engine step
#pragma once

#include <cstdint>

#include "sound/DSBufferRenderer.h"
#include "sound/Source.h"
#include "sound/StreamNode.h"

namespace Snd {

class StreamRenderer : public StreamNode, public StreamConsumer, public Source2D3D, public Source3D,
                       public StreamNodeSource {
public:
    StreamRenderer();
    ~StreamRenderer() override;
    StreamRenderer(const StreamRenderer&) = delete;
    StreamRenderer& operator=(const StreamRenderer&) = delete;

    bool Open(int formatCode, int channels, uint32_t rate, bool is3D, DWORD channelMask, float lengthMs);
    void Close();
    void Reset();
    void Update();
    StreamBuffer* GetBuffer(int /*output*/) override { return GetSourceBuffer(); }
    void CopyPlacement(const Source3D& from) { Source3D::CopyFrom(from); }
    DSBufferRenderer* GetRenderer() { return renderer_; }
    DWORD GetChannelMask() const { return channel_mask_; }

private:
    DSBufferRenderer* renderer_ = nullptr;
    uint32_t rate_ = 0;
    int channels_ = 0;
    int format_code_ = 0;
    DWORD channel_mask_ = 0;
};

}  // namespace Snd
