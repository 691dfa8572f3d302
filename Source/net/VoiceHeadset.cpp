/*
 * Pulls microphone sound through gain control, voice detection and GSM encoding and lends out the
 * encoded blocks. TakeBlock lends a buffer of the encoder's two-entry ring, so each block must go
 * back through ReleaseBlock before the encoder can use that buffer again. Blocks come only between
 * Start and Stop on an open chain.
 */
#include "Source/net/VoiceHeadset.h"

#include <gsm.h>

#include <cstring>

#include "sound/StreamAGC.h"
#include "sound/StreamBuffer.h"
#include "sound/StreamCaptureSource.h"
#include "sound/StreamGSMEncoder.h"
#include "sound/StreamVAD.h"

// The sizes match: 3200 captured bytes are 1600 samples, or ten GSM frames of 160 samples, and ten
// frames of 33 bytes make the 330-byte encoded block.
struct VoiceHeadset::Chain {
    Snd::StreamCaptureSource capture;
    Snd::StreamAGC agc;
    Snd::StreamVAD vad;
    Snd::StreamGSMEncoder encoder;
    StreamBuffer captureRing[kCaptureBuffers];
    StreamBuffer encodedRing[kEncodedBuffers];
    uint8_t captureBytes[kCaptureBuffers][kBlockPcmBytes] = {};
    uint8_t encodedBytes[kEncodedBuffers][kBlockGsmBytes] = {};
};

// Encodes one 20 ms frame of silence for TakeBlock to pad with; zero bytes would not do, as a GSM
// frame carries a signature.
VoiceHeadset::VoiceHeadset() {
    if (gsm g = gsm_create()) {
        gsm_signal silence[160] = {};
        gsm_encode(g, silence, silentFrame_);
        gsm_destroy(g);
    }
}
VoiceHeadset::~VoiceHeadset() { Close(); }

bool VoiceHeadset::Open(int device) {
    Close();
    auto c = std::make_unique<Chain>();
    for (uint32_t i = 0; i < kCaptureBuffers; ++i) c->captureRing[i].data = c->captureBytes[i];
    for (uint32_t i = 0; i < kEncodedBuffers; ++i) c->encodedRing[i].data = c->encodedBytes[i];
    if (!c->capture.Open(device, {kRate, 1, StreamFormat::kPcm16}, kBlockPcmBytes, kCaptureBuffers, c->captureRing))
        return false;
    c->agc.source_ = &c->capture;
    c->vad.source_ = &c->agc;
    c->vad.rate_ = kRate;
    c->encoder.source_ = &c->vad;
    c->encoder.SetBuffers(kBlockGsmBytes, c->encodedRing, kEncodedBuffers);
    chain_ = std::move(c);
    return true;
}

void VoiceHeadset::Close() {
    if (!chain_) return;
    // The capture writes into rings owned by the chain, so it is closed before the chain is freed.
    chain_->capture.Close();
    chain_.reset();
    capturing_ = false;
}

bool VoiceHeadset::IsOpen() const { return chain_ != nullptr; }

void VoiceHeadset::Start() {
    if (!chain_ || capturing_) return;
    chain_->capture.PostPlay();
    chain_->agc.PostPlay();
    chain_->vad.PostPlay();
    chain_->encoder.PostPlay();
    capturing_ = true;
}

void VoiceHeadset::Stop() {
    if (!chain_ || !capturing_) return;
    chain_->capture.PostStop();
    chain_->agc.PostStop();
    chain_->vad.PostStop();
    chain_->encoder.PostStop();
    // Carries the stop to the gain and voice stages now, without waiting for the next step.
    ApplyRequests();
    capturing_ = false;
}

bool VoiceHeadset::IsCapturing() const { return capturing_; }

void VoiceHeadset::ApplyRequests() {
    if (!chain_) return;
    chain_->agc.ApplyRequests();
    chain_->vad.ApplyRequests();
}

bool VoiceHeadset::TakeBlock(VoiceHeadsetBlock* out) {
    if (!chain_ || !capturing_ || out == nullptr) return false;
    StreamBuffer* b = chain_->encoder.GetBuffer(0);
    if (b == nullptr) return false;
    out->buffer = b;
    out->data = b->data;
    out->bytes = static_cast<int>(b->length);
    // Only whole frames are kept: of 200 bytes, 198 (six frames) are copied and four silent frames
    // fill the rest up to 330. The result lies in padded_, which the next short block overwrites.
    if (out->bytes > 0 && out->bytes < static_cast<int>(kBlockGsmBytes)) {
        std::memcpy(padded_, b->data, b->length - b->length % sizeof silentFrame_);
        for (uint32_t at = b->length - b->length % sizeof silentFrame_; at < kBlockGsmBytes; at += sizeof silentFrame_)
            std::memcpy(padded_ + at, silentFrame_, sizeof silentFrame_);
        out->data = padded_;
        out->bytes = kBlockGsmBytes;
    }
    out->last = (b->flags & (StreamBuffer::kBoundary | StreamBuffer::kEnd)) != 0;
    return true;
}

// Clearing the block makes a second release of it do nothing.
void VoiceHeadset::ReleaseBlock(VoiceHeadsetBlock* block) {
    if (block == nullptr || block->buffer == nullptr) return;
    ReleaseBuffer(block->buffer);
    *block = VoiceHeadsetBlock{};
}
