/*
 * Produce handles pending requests first, then fills free ring buffers frame by frame from one
 * held packet until the source or the ring runs dry. The packet, the count of samples written and
 * a half-used scratch frame stay in fields, so the next call carries on a half-filled buffer; this
 * relies on AcquireFreeBuffer giving the same buffer until CommitBuffer. The libgsm state carries
 * over from frame to frame and is made anew at a reset, an end or a boundary.
 */
#include "sound/StreamGSMDecoder.h"

#include <gsm.h>

#include <cstring>

#include "base/Log.h"
#include "sound/GsmState.h"

namespace Snd {

StreamGSMDecoder::StreamGSMDecoder() : gsm_(CreateGsmState()) {}

StreamGSMDecoder::~StreamGSMDecoder() {
    if (packet_ != nullptr) ReleaseBuffer(packet_);
    gsm_destroy(gsm_);
}

void StreamGSMDecoder::SetBuffers(uint32_t capacity, StreamBuffer* buffers, uint32_t count) {
    // Produce adds 160 samples at a time and commits at exactly full: 3200 bytes take ten frames,
    // while 3300 would leave a rest that no frame fits.
    const bool whole = capacity != 0 && capacity % (2 * kFrameSamples) == 0;
    StreamSourceProducer::SetBuffers(whole ? capacity : 0, whole ? buffers : nullptr, whole ? count : 0);
}

void StreamGSMDecoder::Reinitialise() {
    gsm_destroy(gsm_);
    gsm_ = CreateGsmState();
}

void StreamGSMDecoder::Reset() {
    if (packet_ != nullptr) ReleaseBuffer(packet_);
    packet_ = nullptr;
    consumed_ = packet_length_ = written_ = 0;
    // This value marks the scratch frame as used up, so the next doubled pass decodes a new one.
    scratch_at_ = kFrameSamples;
    Reinitialise();
    Drain();
}

bool StreamGSMDecoder::DecodeFrame(int16_t* out) {
    if (consumed_ + kFrameBytes > packet_length_ || gsm_ == nullptr) return false;
    gsm_byte frame[kFrameBytes];
    std::memcpy(frame, packet_->data + consumed_, kFrameBytes);
    gsm_decode(gsm_, frame, out);
    consumed_ += kFrameBytes;
    return true;
}

void StreamGSMDecoder::Produce() {
    if (TakeRequests()) Reset();
    if (!CanProduce()) return;
    if (BufferCount() == 0) {
        SetState(kStop);   // no ring: nothing to decode into
        return;
    }
    const bool doubling = (flags_ & kDoubleRate) != 0 && scratch_ != nullptr;
    while (StreamBuffer* out = AcquireFreeBuffer()) {
        if (packet_ == nullptr) {
            packet_ = GetSourceBuffer();
            if (packet_ == nullptr) return;
            consumed_ = 0;
            packet_length_ = packet_->length - packet_->length % kFrameBytes;
            if (packet_length_ != packet_->length)
                DebugPrint("gsm decoder: a packet of %u bytes is no whole number of frames; its last %u dropped\n",
                           packet_->length, packet_->length % kFrameBytes);
        }
        const uint32_t room = Capacity() / 2;
        while (written_ + kFrameSamples <= room) {
            int16_t pcm[kFrameSamples];
            if (!doubling) {
                if (!DecodeFrame(pcm)) break;
            } else {
                // A doubled frame makes 320 samples, so it goes out in two halves, from scratch
                // offsets 0 and 80.
                if (scratch_at_ >= kFrameSamples) {
                    if (!DecodeFrame(scratch_)) break;
                    scratch_at_ = 0;
                }
                const int16_t* s = scratch_ + scratch_at_;
                for (uint32_t k = 0; k < 79; ++k) {
                    pcm[2 * k] = s[k];
                    pcm[2 * k + 1] = static_cast<int16_t>((s[k] + s[k + 1]) >> 1);
                }
                // Repeating the last sample keeps the loop off s[80], which for the second half
                // lies past the scratch frame.
                pcm[158] = pcm[159] = s[79];
                scratch_at_ += 80;
            }
            std::memcpy(out->data + 2 * written_, pcm, sizeof pcm);
            written_ += kFrameSamples;
        }
        bool end = false, boundary = false;
        // With doubling the packet is held until its second half is out, so its end flag can't
        // overtake its sound.
        const bool used = consumed_ + kFrameBytes > packet_length_ && (!doubling || scratch_at_ >= kFrameSamples);
        if (used) {
            end = (packet_->flags & StreamBuffer::kEnd) != 0;
            boundary = (packet_->flags & StreamBuffer::kBoundary) != 0;
            if (end || boundary) Reinitialise();
            ReleaseBuffer(packet_);
            packet_ = nullptr;
        }
        if (written_ >= room || ((end || boundary) && written_ > 0)) {
            CommitBuffer(out, written_ * 2, end, boundary, position_);
            position_ += static_cast<int32_t>(written_);
            written_ = 0;
        }
    }
}

}  // namespace Snd
