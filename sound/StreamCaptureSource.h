// The first node of the voice send chain: a capture device recorded into a
// ring of fixed-size buffers that the next node pulls. The update thread
// moves newly captured bytes into the ring every period; play, pause and
// stop requests posted on the node are taken there.
//
//   Snd::StreamCaptureSource capture;                  // registers with the update thread
//   if (capture.Open(255, {8000, 1, StreamFormat::kPcm16}, 320, 2, ring)) capture.PostPlay();
//   ... under the update lock: StreamBuffer* b = capture.GetBuffer(0);
//   capture.Close();
//
// Device 254 is the default capture device, 255 the default voice capture
// device, any other index one the capture enumerator lists. Only the voice
// chat engine opens one, and only on request.
#pragma once

#include <cstdint>

#include "sound/Semaphore.h"
#include "sound/StreamBuffer.h"
#include "sound/StreamNode.h"
#include "sound/ThreadUpdate.h"

class IDirectSoundCapture8;
class IDirectSoundCaptureBuffer8;

namespace Snd {

// The ring and the transport logic that does not depend on the device.
class StreamCaptureSourceBase : public StreamNode, public StreamNodeSource {
public:
    // The buffer at the read index when playing, holding data and held by nobody.
    StreamBuffer* GetBuffer(int output) override;
    uint32_t GetCapacity() const { return capacity_; }
    uint8_t GetCount() const { return count_; }

protected:
    // Every ring buffer nobody holds is emptied; the read index joins the write index.
    void EmptyRing();
    void ClearBase();

    uint32_t capacity_ = 0;
    StreamBuffer* buffers_ = nullptr;
    uint8_t count_ = 0;
    uint8_t write_ = 0;
    uint8_t read_ = 0;
    uint8_t flags_ = 0;   // bit 0: buffers set
    float unity_ = 1.0f;
};

class StreamCaptureSource : public StreamCaptureSourceBase, public ThreadUpdate::Object {
public:
    StreamCaptureSource();
    ~StreamCaptureSource() override;

    // False (nothing touched) for a capacity of 0 or not a whole number of frames, a count of 0 or above 255,
    // a device the enumerator does not list, or a device or buffer that cannot be made.
    bool Open(int device, const StreamFormat& format, uint32_t capacity, uint32_t count, StreamBuffer* buffers);
    void Reset(bool skipLock = false);
    void Close();
    void Update() override;
    bool IsOpen() const { return capture_buffer_ != nullptr; }

private:
    void TakeRequests();

    Semaphore lock_;
    IDirectSoundCapture8* capture_ = nullptr;
    IDirectSoundCaptureBuffer8* capture_buffer_ = nullptr;
    uint32_t capture_size_ = 0;
    uint32_t next_read_ = 0;
    uint32_t filled_ = 0;   // bytes already in the ring buffer at the write index
    uint32_t frame_bytes_ = 0;
    uint32_t last_underrun_tick_ = 0;
};

}  // namespace Snd
