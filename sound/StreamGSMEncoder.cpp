/*
 * Produce moves samples from one held input buffer into 160-sample frames and codes them into the
 * current ring buffer. Each pass of its loop takes one way in: halving, topping up pending_, or
 * coding a frame straight from the input. Samples too few for a frame wait in pending_ across
 * inputs and calls. A pass codes at most one frame and commits a full buffer at its end, so with a
 * capacity in whole frames the next pass finds room for one.
 */
#include "sound/StreamGSMEncoder.h"

#include <gsm.h>

#include <algorithm>
#include <cstring>

#include "sound/GsmState.h"
#include "sound/HighLowPassFilter.h"

namespace Snd {

StreamGSMEncoder::StreamGSMEncoder() : gsm_(CreateGsmState()) {}

StreamGSMEncoder::~StreamGSMEncoder() {
    if (input_ != nullptr) ReleaseBuffer(input_);
    gsm_destroy(gsm_);
}

void StreamGSMEncoder::SetBuffers(uint32_t capacity, StreamBuffer* buffers, uint32_t count) {
    const bool whole = capacity != 0 && capacity % kFrameBytes == 0;
    StreamSourceProducer::SetBuffers(whole ? capacity : 0, whole ? buffers : nullptr, whole ? count : 0);
}

void StreamGSMEncoder::Reinitialise() {
    gsm_destroy(gsm_);
    gsm_ = CreateGsmState();
}

void StreamGSMEncoder::Reset() {
    if (input_ != nullptr) ReleaseBuffer(input_);
    input_ = nullptr;
    input_used_ = input_samples_ = pending_count_ = output_bytes_ = 0;
    if (low_pass_ != nullptr) low_pass_->ResetHistory();
    Reinitialise();
    Drain();
}

// gsm_encode takes non-const pointers, so it works on copies. Without a coder state the frame
// comes out as 33 zero bytes.
void StreamGSMEncoder::Encode(const int16_t* samples, uint8_t* out) {
    int16_t frame[kFrameSamples];
    std::memcpy(frame, samples, sizeof frame);
    gsm_byte coded[kFrameBytes] = {};
    if (gsm_ != nullptr) gsm_encode(gsm_, frame, coded);
    std::memcpy(out, coded, kFrameBytes);
}

void StreamGSMEncoder::Produce() {
    if (TakeRequests()) Reset();
    if (!CanProduce()) return;
    if (BufferCount() == 0) {
        SetState(kStop);   // no ring: nothing to encode into
        return;
    }
    const bool halving = (flags_ & kHalveRate) != 0 && low_pass_ != nullptr;
    while (StreamBuffer* out = AcquireFreeBuffer()) {
        if (input_ == nullptr) {
            input_ = GetSourceBuffer();
            if (input_ == nullptr) return;
            input_used_ = 0;
            input_samples_ = input_->length / 2;
        }
        const uint8_t* in = input_->data + 2 * input_used_;
        const uint32_t left = input_samples_ - input_used_;
        if (halving) {
            // A single odd sample can't make a pair and is dropped.
            if (left < 2) {
                input_used_ = input_samples_;
            } else {
                // Each pair of samples gives one, after the low-pass filter has cut what the lower
                // rate can't carry. With nothing pending, an input of 500 samples first gives 160
                // pairs, which fill a frame, then 90 pairs that wait in pending_.
                const uint32_t take = std::min(kFrameSamples - pending_count_, left / 2);
                int16_t raw[2 * kFrameSamples], filtered[2 * kFrameSamples];
                std::memcpy(raw, in, 4 * static_cast<size_t>(take));
                low_pass_->Process(raw, 2 * take, filtered);
                for (uint32_t k = 0; k < take; ++k) pending_[pending_count_ + k] = filtered[2 * k];
                pending_count_ += take;
                input_used_ += 2 * take;
            }
        } else if (pending_count_ > 0) {
            // Waiting samples must go out first: with 80 pending, the next input gives up to 80 to
            // complete that frame before the direct path is used again.
            const uint32_t take = std::min(kFrameSamples - pending_count_, left);
            std::memcpy(pending_ + pending_count_, in, 2 * static_cast<size_t>(take));
            pending_count_ += take;
            input_used_ += take;
        } else if (left < kFrameSamples) {
            std::memcpy(pending_, in, 2 * static_cast<size_t>(left));
            pending_count_ = left;
            input_used_ = input_samples_;
        } else {
            int16_t frame[kFrameSamples];
            std::memcpy(frame, in, sizeof frame);
            Encode(frame, out->data + output_bytes_);
            output_bytes_ += kFrameBytes;
            input_used_ += kFrameSamples;
        }
        if (pending_count_ == kFrameSamples && output_bytes_ + kFrameBytes <= Capacity()) {
            Encode(pending_, out->data + output_bytes_);
            pending_count_ = 0;
            output_bytes_ += kFrameBytes;
        }
        bool end = false, boundary = false;
        if (input_used_ >= input_samples_) {
            end = (input_->flags & StreamBuffer::kEnd) != 0;
            boundary = (input_->flags & StreamBuffer::kBoundary) != 0;
            // The padded tail must be coded before Reinitialise, as it still continues the old
            // coder state.
            if ((end || boundary) && pending_count_ > 0 && output_bytes_ + kFrameBytes <= Capacity()) {
                std::memset(pending_ + pending_count_, 0, 2 * static_cast<size_t>(kFrameSamples - pending_count_));
                Encode(pending_, out->data + output_bytes_);
                output_bytes_ += kFrameBytes;
                pending_count_ = 0;
            }
            if (end || boundary) {
                Reinitialise();
                if (low_pass_ != nullptr) low_pass_->ResetHistory();
            }
            ReleaseBuffer(input_);
            input_ = nullptr;
        }
        if (output_bytes_ >= Capacity() || ((end || boundary) && output_bytes_ > 0)) {
            CommitBuffer(out, output_bytes_, end, boundary, position_);
            // The position counts 8,000 Hz samples, not bytes: 330 bytes are 10 frames, so it
            // moves by 1600.
            position_ += static_cast<int32_t>(output_bytes_ / kFrameBytes * kFrameSamples);
            output_bytes_ = 0;
        }
    }
}

}  // namespace Snd
