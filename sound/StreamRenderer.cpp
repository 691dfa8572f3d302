/*
 * Passes control to a DirectSound buffer renderer while audio flows the other way: the renderer
 * pulls from this node's GetBuffer, which pulls from the upstream source. Update has to run
 * regularly, since requests, placement and volume reach the renderer, and its state and position
 * come back, only there.
 */
#include "sound/StreamRenderer.h"

#include "sound/Engine.h"
#include "sound/Voice.h"

namespace Snd {

StreamRenderer::StreamRenderer() {
    properties_ = &properties_3d_;
    // For other output types no renderer exists; Open still succeeds and Update does nothing.
    if (GetOutputType() >= 1 && GetOutputType() <= 3) {
        renderer_ = new DSBufferRenderer;
        renderer_->source_ = this;
        renderer_->output_ = 0;
    }
}

StreamRenderer::~StreamRenderer() { Close(); }

bool StreamRenderer::Open(int formatCode, int channels, uint32_t rate, bool is3D, DWORD channelMask,
                          float lengthMs) {
    channel_mask_ = channelMask;
    if (renderer_ && !renderer_->Open(formatCode, channels, rate, is3D, lengthMs, nullptr, channelMask, false)) {
        format_code_ = 0;
        channels_ = 0;
        rate_ = 0;
        return false;
    }
    format_code_ = formatCode;
    channels_ = channels;
    rate_ = rate;
    SetPositional(is3D);
    return true;
}

void StreamRenderer::Close() {
    delete renderer_;
    renderer_ = nullptr;
}

void StreamRenderer::Reset() {
    if (renderer_) renderer_->Reset();
}

void StreamRenderer::Update() {
    if (renderer_ == nullptr) return;
    const int request = GetRequest();
    // Cleared once read, so that each request is forwarded a single time.
    transport_ &= static_cast<uint16_t>(~kRequests);
    if (request == kPlay) {
        renderer_->position_ = position_;
        renderer_->PostPlay();
    } else if (request == kPause) {
        renderer_->PostPause();
    } else if (request == kStop) {
        renderer_->PostStop();
    }
    // Only mono streams are reopened when they switch between positional and flat playback.
    if (IsPositional() != renderer_->IsPositional() && channels_ == 1) renderer_->Reopen(IsPositional(), channel_mask_);
    renderer_->Source3D::CopyFrom(*this);
    renderer_->SetGain(gain_);
    renderer_->SetPanValue(pan_);
    renderer_->SetPitch(pitch_);
    renderer_->SetPositional(IsPositional());
    SetState(GetPlayState(*renderer_));
    position_ = renderer_->position_;
}

}  // namespace Snd
