/*
 * Records a DirectSound capture device into a ring of caller-owned buffers. Update, under the
 * node's semaphore, takes the posted request, then copies new bytes from the looping capture
 * buffer into the slot at the write index; a full slot gets its length and becomes visible to
 * GetBuffer, which hands it out at the read index. The consumer's release sets the length back to
 * 0, and that frees the slot for Update. Open must succeed before a play request has any effect.
 */
#include "sound/StreamCaptureSource.h"

#include <chrono>
#include <cstring>

#include "base/Log.h"
#include "platform/dsound/DirectSoundCapture.h"
#include "sound/DSBuffer.h"
#include "sound/Engine.h"
#include "sound/SoundHooks.h"

namespace Snd {

namespace {

constexpr const char* kFile = "sndstreamcapturesource";

uint32_t MillisecondsNow() {
    using namespace std::chrono;
    // Cut to 32 bits, so it wraps after about 49 days; unsigned differences stay right across the
    // wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

StreamBuffer* StreamCaptureSourceBase::GetBuffer(int) {
    if (GetState() != kPlay || count_ == 0 || buffers_ == nullptr) return nullptr;
    StreamBuffer* b = &buffers_[read_];
    // The oldest slot must be full and unheld; later slots are not tried, so buffers leave in
    // recording order.
    if (b->length == 0 || b->count != 0) return nullptr;
    read_ = static_cast<uint8_t>((read_ + 1) % count_);
    b->count = 1;
    if ((b->flags & StreamBuffer::kEnd) != 0) PostStop();
    return b;
}

void StreamCaptureSourceBase::EmptyRing() {
    for (uint32_t i = 0; i < count_ && buffers_ != nullptr; ++i) {
        // A held buffer is still being read; its holder's release empties it later.
        if (buffers_[i].count != 0) continue;
        buffers_[i].length = 0;
        buffers_[i].flags = 0;
    }
    read_ = write_;
}

void StreamCaptureSourceBase::ClearBase() {
    // Must run while buffers_ and count_ are still set, since it walks the ring with them.
    EmptyRing();
    SetState(kStop);
    flags_ &= static_cast<uint8_t>(~1u);
    count_ = write_ = read_ = 0;
    capacity_ = 0;
    buffers_ = nullptr;
    position_ = 0;
    SetStarved(false);
}

StreamCaptureSource::StreamCaptureSource() {
    // One count of at most one makes this a plain lock that its holder cannot take twice; callers
    // already inside therefore use Reset(true).
    if (!lock_.Create(1, 1)) {
        Print("Unable to create semaphore : out of system resources!");
        SK_FATAL("Unable to create semaphore : out of system resources!");
    }
    // Registered last, because Update waits on the semaphore created above.
    GetThreadUpdate().Register(this);
}

StreamCaptureSource::~StreamCaptureSource() {
    GetThreadUpdate().Unregister(this);
    if (capture_buffer_ != nullptr) Close();
}

bool StreamCaptureSource::Open(int device, const StreamFormat& format, uint32_t capacity, uint32_t count,
                               StreamBuffer* buffers) {
    const uint32_t frameBytes = StreamFormat::BitsPerSample(format.code) / 8 * format.channels;
    // The count limit fits the 8-bit indices, and whole frames per buffer keep the frame position
    // exact.
    if (format.code != StreamFormat::kPcm16 || frameBytes == 0 || format.rate == 0 || capacity == 0 ||
        capacity % frameBytes != 0 || count == 0 || count > 255 || buffers == nullptr || capacity > (1u << 22))
        return false;
    lock_.Wait();
    GUID id = DSDEVID_DefaultCapture;
    if (device == 255) {
        id = DSDEVID_DefaultVoiceCapture;
    } else if (device != 254) {
        DSDeviceList list;
        list.Enumerate(2, false);
        const GUID* listed = list.GetGuid(device);
        if (listed == nullptr) {
            lock_.Release();
            return false;
        }
        id = *listed;
    }
    IDirectSoundCapture8* capture = nullptr;
    HRESULT hr = DirectSoundCaptureCreate8(&id, &capture, nullptr);
    if (FAILED(hr)) {
        ReportDirectSoundError(hr, kFile, 120);
        lock_.Release();
        return false;
    }
    const WAVEFORMATEXTENSIBLE wave = DSBuffer::BuildWaveFormat(format.code, format.channels, format.rate, true, 0);
    WAVEFORMATEX plain = wave.Format;
    // The capture buffer holds two ring buffers' worth: a capacity of 320 bytes gives 640, so one
    // part can be copied while another is recorded.
    DSCBUFFERDESC desc = {sizeof(DSCBUFFERDESC), DSCBCAPS_WAVEMAPPED, 2 * capacity, 0, &plain, 0, nullptr};
    IDirectSoundCaptureBuffer8* buffer = nullptr;
    hr = capture->CreateCaptureBuffer(&desc, &buffer, nullptr);
    if (FAILED(hr)) {
        ReportDirectSoundError(hr, kFile, 131);
        capture->Release();
        lock_.Release();
        return false;
    }
    // The previous device goes only once the new one and its buffer exist, so a failed reopen
    // leaves the old capture in place.
    if (capture_buffer_ != nullptr) capture_buffer_->Release();
    if (capture_ != nullptr) capture_->Release();
    capture_ = capture;
    capture_buffer_ = buffer;
    capture_size_ = 2 * capacity;
    frame_bytes_ = frameBytes;
    capacity_ = capacity;
    buffers_ = buffers;
    count_ = static_cast<uint8_t>(count);
    write_ = read_ = 0;
    for (uint32_t i = 0; i < count; ++i) buffers[i].position = 0, buffers[i].length = 0;
    flags_ |= 1u;
    Reset(true);
    lock_.Release();
    return true;
}

void StreamCaptureSource::Reset(bool skipLock) {
    if (!skipLock) lock_.Wait();
    EmptyRing();
    if (capture_buffer_ != nullptr) {
        capture_buffer_->Stop();
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD bytes1 = 0, bytes2 = 0;
        if (SUCCEEDED(capture_buffer_->Lock(0, capture_size_, &part1, &bytes1, &part2, &bytes2, DSCBLOCK_ENTIREBUFFER))) {
            // Old sound is overwritten with silence, as reading restarts at offset 0.
            std::memset(part1, 0, bytes1);
            if (part2 != nullptr) std::memset(part2, 0, bytes2);
            capture_buffer_->Unlock(part1, bytes1, part2, bytes2);
        }
    }
    next_read_ = 0;
    filled_ = 0;
    if (!skipLock) lock_.Release();
}

void StreamCaptureSource::Close() {
    lock_.Wait();
    // Stops the device and empties the ring while both pointers are still valid.
    Reset(true);
    if (capture_buffer_ != nullptr) capture_buffer_->Release();
    if (capture_ != nullptr) capture_->Release();
    capture_buffer_ = nullptr;
    capture_ = nullptr;
    capture_size_ = frame_bytes_ = 0;
    ClearBase();
    lock_.Release();
}

void StreamCaptureSource::TakeRequests() {
    const int request = GetRequest();
    // The request is consumed before it is examined, so one that must wait for a later update has
    // to be posted again.
    transport_ = static_cast<uint16_t>((transport_ & ~kRequests) | kAcknowledged);
    if (capture_buffer_ == nullptr) {
        if (request == kPlay || request == kPause) PostStop();
        SetState(kStop);
        return;
    }
    if (request == kNone || request == GetState()) return;
    switch (request) {
    case kPlay:
        SetState(kPlay);
        capture_buffer_->Start(DSCBSTART_LOOPING);
        break;
    case kPause:
        if (GetState() != kPause) {
            SetState(kPausingState);
            const StreamBuffer* at = count_ != 0 ? &buffers_[write_] : nullptr;
            // A write slot that is full or held means the ring has no room, so the pause is
            // complete and the device can stop.
            if (at == nullptr || at->count != 0 || at->length != 0) {
                SetState(kPause);
                capture_buffer_->Stop();
            } else {
                PostPause();   // keeps filling until the ring is full
            }
        }
        SetStarved(false);
        break;
    case kStop:
        position_ = 0;
        SetState(kStop);
        Reset(true);
        break;
    default: break;
    }
}

void StreamCaptureSource::Update() {
    lock_.Wait();
    TakeRequests();
    const int state = GetState();
    while ((state == kPlay || state == kPausingState || state == kPause) && capture_buffer_ != nullptr && count_ != 0) {
        StreamBuffer* b = &buffers_[write_];
        // With no free slot the bytes wait in the capture buffer until a later update.
        if (b->count != 0 || b->length != 0) break;
        DWORD captured = 0, readable = 0;
        if (FAILED(capture_buffer_->GetCurrentPosition(&captured, &readable))) break;
        const uint32_t c = captured % capture_size_, r = readable % capture_size_;
        uint32_t n = next_read_;
        // Bytes between the read and capture cursors are still being written. With r = 100 and c =
        // 180, n = 150 lies inside; with r = 600 and c = 40 the zone wraps, so n above 600 or
        // below 40 does.
        const bool inCapture = r <= c ? (r < n && n < c) : (n > r || n < c);
        if (inCapture) {
            const uint32_t now = MillisecondsNow();
            if (now - last_underrun_tick_ >= 1000 || last_underrun_tick_ == 0) {
                Print("StreamCaptureSource : NLP %8d RP %8d CP %8d - buffer underrun!", static_cast<int>(n),
                      static_cast<int>(r), static_cast<int>(c));
                last_underrun_tick_ = now;
            }
            // Reading resumes just past the zone, at the oldest bytes left.
            n = c;
        }
        // Wraps at the end: with size 640, n = 500 and r = 100, 140 + 100 = 240 bytes are ready.
        const uint32_t ready = r >= n ? r - n : capture_size_ - n + r;
        if (ready == 0) {
            next_read_ = n;
            break;
        }
        // Limited to the slot's free part: with 240 ready and 200 of 320 filled, 120 are taken and
        // the next pass starts another slot.
        const uint32_t take = ready < capacity_ - filled_ ? ready : capacity_ - filled_;
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD bytes1 = 0, bytes2 = 0;
        if (FAILED(capture_buffer_->Lock(n, take, &part1, &bytes1, &part2, &bytes2, 0))) break;
        std::memcpy(b->data + filled_, part1, bytes1);
        // A range that crosses the end of the capture buffer comes back in two parts, joined here.
        if (part2 != nullptr && bytes2 != 0) std::memcpy(b->data + filled_ + bytes1, part2, bytes2);
        capture_buffer_->Unlock(part1, bytes1, part2, bytes2);
        filled_ += take;
        next_read_ = (n + take) % capture_size_;
        if (filled_ == capacity_) {
            b->flags = static_cast<uint16_t>(b->flags & ~(StreamBuffer::kEnd | StreamBuffer::kBoundary));
            b->position = position_;
            // Set after the data and position, because a nonzero length is what GetBuffer looks
            // for.
            b->length = capacity_;
                    filled_ = 0;
            write_ = static_cast<uint8_t>((write_ + 1) % count_);
            // Counted in frames: 320 bytes of 2-byte frames add 160.
            position_ += static_cast<int32_t>(capacity_ / frame_bytes_);
        }
    }
    lock_.Release();
}

}  // namespace Snd
