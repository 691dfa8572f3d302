/*
 * Keeps a looping DirectSound buffer topped up from a small queue of stream buffers. Open sizes
 * and creates the buffer, and Reset clears both it and the queue. Play, pause and stop arrive as
 * request bits; Update takes them up, compares the play and write cursors with those of its last
 * pass, and has FillPart copy scaled samples into the free span. Two lead counters hold how many
 * bytes of real audio lie ahead of each cursor, and they decide when playback may start and when
 * the stream has run dry. The renderers form a linked list that is changed under the update
 * thread's lock.
 */
#include "sound/DSBufferRenderer.h"

#include <cstring>

#include "base/Log.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/Space.h"
#include "sound/Voice.h"

namespace Snd {
namespace {

const char kFile[] = "source\\win\\snddsbufferrenderer";
DSBufferRenderer* s_renderers = nullptr;

// Puts the 16-bit gain in the upper half of the word, so 1.0 becomes 0x7FFF0000; the lower half
// keeps the fraction while a gain moves by halves. The shift is done unsigned because shifting a
// negative signed value is not portable. Expects g within 0..1.
int32_t GainWord(float g) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(g * 32767.0f)) << 16); }

// With a gain of 0x7FFF0000, a sample of 16384 gives (16384 * 32767) >> 16 = 8191. The product of
// two 16-bit values fits in 32 bits.
int16_t Scale(int16_t in, int32_t gain) {
    const int32_t v = (static_cast<int32_t>(in) * (gain >> 16)) >> 16;
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// Distance from `from` forward to `to` in a ring of `size` bytes.
uint32_t Forward(uint32_t from, uint32_t to, uint32_t size) { return to >= from ? to - from : size - from + to; }

}  // namespace

DSBufferRenderer::DSBufferRenderer() {
    properties_ = &properties_3d_;
    // 0x7FFF lies in the lower half of the word, so gain >> 16 is 0 and samples come out silent
    // until Open sets real targets.
    for (int c = 0; c < kMaxChannels; ++c) target_gains_[c] = current_gains_[c] = 0x7FFF;
    ThreadUpdate& thread = GetThreadUpdate();
    thread.Register(this);
    // Other code walks the list under this lock, so linking and unlinking take it too.
    thread.Lock(false);
    next_renderer_ = s_renderers;
    s_renderers = this;
    thread.Unlock();
}

DSBufferRenderer::~DSBufferRenderer() {
    SetDisabled(true);
    ThreadUpdate& thread = GetThreadUpdate();
    thread.Lock(false);
    for (DSBufferRenderer** link = &s_renderers; *link; link = &(*link)->next_renderer_) {
        if (*link == this) {
            *link = next_renderer_;
            break;
        }
    }
    // Must come before Reset, which posts a new play or pause request if it finds the renderer in
    // one of those states.
    SetState(kStop);
    Reset();
    // Releases the buffer while the lock is still held; the base destructor would do it only after
    // Unlock.
    DSBuffer::Release();
    thread.Unlock();
    thread.Unregister(this);
}

int DSBufferRenderer::RendererCount() {
    int n = 0;
    for (DSBufferRenderer* r = s_renderers; r; r = r->next_renderer_) ++n;
    return n;
}

// Drops the old queue and buffer first, then creates a buffer for the new format. A zero format,
// channel count or rate therefore acts as a close: it returns false and leaves IsOpen false.
bool DSBufferRenderer::Open(int formatCode, int channels, uint32_t rate, bool is3D, float lengthMs,
                            IDirectSound8* device, DWORD channelMask, bool auxiliary) {
    // DirectSound accepts 3D control on mono buffers only, so a 3D request with more channels
    // becomes a 2D one.
    is3D = is3D && channels == 1;
    // Without hardware mixing the buffer holds at least 500 ms, and in no case less than the
    // engine's buffer length: a request for 100 ms becomes 500 here.
    if (GetDeviceCaps().dwMaxHwMixingAllBuffers == 0 && lengthMs < 500.0f) lengthMs = 500.0f;
    if (lengthMs < GetBufferLength()) lengthMs = GetBufferLength();
    Reset();
    DSBuffer::Release();
    write_pos_ = 0;
    last_write_ = 0;
    length_ms_ = lengthMs;
    channel_mask_ = channelMask;
    auxiliary_ = auxiliary;
    open_device_ = device;
    if (formatCode == 0 || channels == 0 || rate == 0 || channels > kMaxChannels) {
        rate_ = 0;
        channels_ = 0;
        format_code_ = 0;
        render_bytes_ = 0;
        return false;
    }
    const uint16_t code = static_cast<uint16_t>(formatCode);
    const uint32_t perBlock = StreamFormat::FramesPerBlock(code);
    const uint32_t blockBytes = StreamFormat::BytesPerBlock(code);
    if (perBlock == 0 || blockBytes == 0) return false;
    // With one frame and 2 bytes per block, 48000 Hz stereo at 100 ms gives 4800 blocks, hence 2 *
    // 4800 * 2 = 19200 bytes.
    const uint32_t blocks = static_cast<uint32_t>((rate / perBlock) * lengthMs / 1000.0f);
    uint32_t bytes = blockBytes * blocks * static_cast<uint32_t>(channels);
    const uint32_t unit = blockBytes * static_cast<uint32_t>(channels);
    bytes = (bytes + unit - 1) / unit * unit;
    const bool hardware = GetOutputType() == 2 && ((is3D && !auxiliary) || channelMask != 0);
    const bool effects = IsEffectsAvailable() && is3D;
    // Pan and 3D control exclude each other in DirectSound. ApplyGain follows the same split and
    // calls SetPan only for buffers that are not positional.
    const DWORD flags = (is3D ? DSBCAPS_CTRL3D : DSBCAPS_CTRLPAN) |
                        (hardware ? DSBCAPS_LOCHARDWARE : DSBCAPS_LOCSOFTWARE) | 0x100A0;
    if (!Create(formatCode, channels, rate, bytes, is3D, effects, flags, false, false, device, channelMask, true)) {
        rate_ = 0;
        channels_ = 0;
        format_code_ = 0;
        render_bytes_ = 0;
        return false;
    }
    GetFormat(format_code_, channels_, rate_);
    DSBCAPS caps = {};
    caps.dwSize = sizeof(caps);
    // The buffer's real size counts, since all cursor arithmetic in Update wraps at it; the
    // requested size serves only if the query fails.
    render_bytes_ = Succeeded(GetBuffer()->GetCaps(&caps), kFile, 120) ? caps.dwBufferBytes : bytes;
    bytes_per_frame_ = StreamFormat::BytesPerBlock(static_cast<uint16_t>(format_code_)) * channels_;
    // Bytes the write cursor must advance before Update does any work: 5 ms at 48000 Hz is 240
    // frames, or 960 bytes at 4 bytes per frame. If that is over a third of the buffer it becomes
    // 0, and every pass works.
    min_lead_ = static_cast<uint32_t>(rate_ * 0.005f) * bytes_per_frame_;
    if (min_lead_ > render_bytes_ / 3) min_lead_ = 0;
    SetPositional(is3D);
    // Data queued before playback starts is scaled by the source's gain (a 3D
    // one's with its distance and occlusion), not by the silent construction gains.
    if (IsPositional()) ApplySourceParameters(false);
    else ApplyGain(1.0f);
    SnapGains();
    // A new DirectSound buffer holds undefined data, so it is filled with silence before anything
    // can play.
    Reset();
    SnapVolume();
    SetVolume(1.0f);
    return true;
}

bool DSBufferRenderer::Reopen(bool is3D, DWORD channelMask) {
    return Open(format_code_, channels_, rate_, is3D, length_ms_, open_device_, channelMask, auxiliary_);
}

// Pitch counts: 19200 bytes at 4 bytes per frame and 48000 Hz last 100 ms at pitch 1, but 50 ms at
// pitch 2.
float DSBufferRenderer::GetLengthMs() const {
    if (bytes_per_frame_ == 0 || rate_ == 0) return 0.0f;
    const float frames = static_cast<float>(render_bytes_ / bytes_per_frame_) *
                         StreamFormat::FramesPerBlock(static_cast<uint16_t>(format_code_));
    return frames / (rate_ * pitch_) * 1000.0f;
}

// 10 ms of a 100 ms buffer of 19200 bytes gives 1920. Keep ms below the buffer length: Update
// waits for this much cursor progress, which is always less than the buffer size.
void DSBufferRenderer::SetLeadMs(float ms) {
    const float length = GetLengthMs();
    min_lead_ = length > 0.0f ? static_cast<uint32_t>(ms / length * render_bytes_) : 0;
}

void DSBufferRenderer::ReleaseQueue() {
    while (void* slot = ring_.Pop(sizeof(StreamBuffer*), queue_, kQueueSlots)) {
        ReleaseBuffer(*static_cast<StreamBuffer**>(slot));
    }
    input_offset_ = 0;
}

// Clears the buffer memory, gives queued stream buffers back unplayed and zeroes the cursor
// bookkeeping. The state is read first, so that a playing or paused renderer gets its request
// posted again and Update resumes it once enough new data is queued.
void DSBufferRenderer::Reset() {
    const int state = GetState();
    if (GetBuffer()) {
        if (IsPlaying()) Rewind();
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        if (Succeeded(GetBuffer()->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), kFile, 160)) {
            memset(p1, 0, n1);
            if (p2) memset(p2, 0, n2);
            GetBuffer()->Unlock(p1, n1, p2, n2);
        }
    }
    ReleaseQueue();
    mode_ = 0;
    last_write_ = last_play_ = write_pos_ = 0;
    lead_write_ = lead_play_ = 0;
    input_offset_ = 0;
    if (state == kPlay) PostPlay();
    if (state == kPause) PostPause();
}

void DSBufferRenderer::Rewind() {
    if (GetBuffer() == nullptr || !IsPlaying()) return;
    GetBuffer()->Stop();
    if (FAILED(GetBuffer()->SetCurrentPosition(0)))
        DebugPrint("DSBufferRenderer : unable to reset buffer play cursor\n");
}

// Sets target gains only; FillPart moves the current ones towards them. Stereo treats pan as a
// balance: pan 0.5 with gain 1 gives left 0.5 and right 1. Other 2D formats share one gain and
// leave pan to the DirectSound buffer. The extra gain counts for positional sources only.
void DSBufferRenderer::ApplyGain(float e) {
    const float a = gain_;
    if (IsPositional()) {
        for (int c = 0; c < kMaxChannels; ++c) target_gains_[c] = GainWord(a * e);
        return;
    }
    if (channels_ == 2) {
        const float p = pan_;
        target_gains_[0] = GainWord(p > 0.0f ? (1.0f - p) * a : a);
        target_gains_[1] = GainWord(p > 0.0f ? a : (1.0f + p) * a);
        return;
    }
    for (int c = 0; c < kMaxChannels; ++c) target_gains_[c] = GainWord(a);
    DSBuffer::SetPan(pan_);
}

void DSBufferRenderer::SnapGains() {
    for (int c = 0; c < kMaxChannels; ++c) current_gains_[c] = target_gains_[c];
}

void DSBufferRenderer::ApplySourceParameters(bool deferred) {
    ClearChanged();
    SetFrequency(static_cast<uint32_t>(rate_ * pitch_));
    if (!IsPositional()) {
        ApplyGain(1.0f);
        return;
    }
    if (listener_ == nullptr) {
        placement_flags_ |= kRecomputeListener;
        UpdateListener();
    }
    if (listener_ && listener_->space_) {
        const Vector3 at = source_position_ ? *source_position_ : Vector3{};
        UpdateI3DL2(listener_, at, properties_3d_.probeDistance, GetState() == kPlay);
    }
    if (Get3DBuffer()) {
        DS3DBUFFER p;
        HeadRelativeParameters(*this, p);
        if (!Set3DParameters(p, deferred)) DebugPrint("DSBufferRenderer : unable to set 3D parameters\n");
    }
    float g = DistanceGain();
    // With a property set the effects go to the device, and only when a value bit has changed;
    // otherwise the direct path's loss is folded into the sample gain.
    if (GetPropertySet() && channels_ == 1) {
        const uint32_t changed = change_mask_ & SourceI3DL2::kValueBits;
        change_mask_ &= ~static_cast<uint32_t>(SourceI3DL2::kValueBits);
        if (changed) ApplySourceEffects(*this, *this);
    } else {
        g *= DirectPathGain();
    }
    ApplyGain(g);
    // Doppler is applied here through the frequency; the engine sets the DirectSound listener's
    // own Doppler factor to 0.
    SetFrequency(static_cast<uint32_t>(rate_ * pitch_ * DopplerRatio()));
}

// Covers playing 2D renderers as well. The deferred 3D settings take effect when the engine's
// update object commits them.
void DSBufferRenderer::UpdateAll3D() {
    for (DSBufferRenderer* r = s_renderers; r; r = r->next_renderer_)
        if (r->GetBuffer() && GetPlayState(*r) == kPlay) r->ApplySourceParameters(true);
}

StreamBuffer* DSBufferRenderer::QueueHead() {
    if (ring_.IsEmpty()) return nullptr;
    void* slot = ring_.Peek(sizeof(StreamBuffer*), queue_, kQueueSlots, 0);
    return slot ? *static_cast<StreamBuffer**>(slot) : nullptr;
}

// Returns the bytes written, silence included, which may be fewer than wanted. The lead counters
// grow only by real audio.
uint32_t DSBufferRenderer::FillPart(uint8_t* part, uint32_t wanted) {
    uint32_t filled = 0;
    const int channels = channels_;
    // Each step halves the distance: a gain rising from 0 reaches a half, three quarters, then
    // seven eighths of its target.
    for (int c = 0; c < channels; ++c) current_gains_[c] += (target_gains_[c] - current_gains_[c]) >> 1;
    while (filled < wanted) {
        StreamBuffer* head = QueueHead();
        if (head == nullptr) {
            if (StreamBuffer* b = GetSourceBuffer()) {
                *static_cast<StreamBuffer**>(ring_.Push(sizeof(StreamBuffer*), queue_, kQueueSlots)) = b;
                head = b;
            }
        }
        if (head == nullptr) {
            if (GetState() != kPlay) return filled;
            // Audio is still ahead of the write cursor and no end was marked, so the source gets
            // another pass to deliver.
            if (lead_write_ > 0 && !(mode_ & (kBoundarySeen | kEndSeen))) return filled;
            if (lead_play_ > 0) {
                // Unplayed audio remains ahead of the play cursor; silence after it keeps the loop
                // from repeating old samples.
                memset(part + filled, 0, wanted - filled);
                return wanted;
            }
            // Everything has been played. An end mark also posts a stop, while a boundary mark
            // only records that the data ended. Without either mark the source is starved.
            if (mode_ & (kBoundarySeen | kEndSeen)) {
                mode_ |= kDataEnded;
                if (mode_ & kEndSeen) PostStop();
                mode_ &= static_cast<uint8_t>(~(kBoundarySeen | kEndSeen));
            } else if (!(mode_ & kDataEnded)) {
                SetStarved(true);
            }
            return filled;
        }
        uint32_t n = head->length - input_offset_;
        if (n > wanted - filled) n = wanted - filled;
        n -= n % 2;
        SetStarved(false);
        const int16_t* in = reinterpret_cast<const int16_t*>(head->data + input_offset_);
        int16_t* out = reinterpret_cast<int16_t*>(part + filled);
        const uint32_t samples = n / 2;
        // Channel of the first sample: the offset within the frame.
        uint32_t channel = channels > 0 ? (input_offset_ / 2) % channels : 0;
        // Both loops step a channel's gain once per frame: the first moves all of them after the
        // frame's last sample, the second moves each right after its own.
        if (channels <= 2) {
            for (uint32_t i = 0; i < samples; ++i) {
                out[i] = Scale(in[i], current_gains_[channel]);
                if (++channel == static_cast<uint32_t>(channels)) {
                    channel = 0;
                    for (int c = 0; c < channels; ++c) current_gains_[c] += (target_gains_[c] - current_gains_[c]) >> 1;
                }
            }
        } else {
            for (uint32_t i = 0; i < samples; ++i) {
                out[i] = Scale(in[i], current_gains_[channel]);
                current_gains_[channel] += (target_gains_[channel] - current_gains_[channel]) >> 1;
                if (++channel == static_cast<uint32_t>(channels)) channel = 0;
            }
        }
        input_offset_ += n;
        lead_write_ += n;
        lead_play_ += n;
        filled += n;
        // The + 1 lets an odd last byte count as consumed, since it can never form a sample. Flags
        // and position are read before the buffer goes back to its source.
        if (input_offset_ + 1 >= head->length) {
            if (head->flags & StreamBuffer::kBoundary) mode_ |= kBoundarySeen;
            if (head->flags & StreamBuffer::kEnd) mode_ |= kEndSeen;
            ring_.Pop(sizeof(StreamBuffer*), queue_, kQueueSlots);
            position_ = head->position;
            ReleaseBuffer(head);
            input_offset_ = 0;
        } else if (n == 0) {
            // A single free byte cannot hold a sample; without this return the loop would never
            // end.
            return filled;
        }
    }
    return filled;
}

void DSBufferRenderer::Update() {
    const int request = GetRequest();
    transport_ &= static_cast<uint16_t>(~kRequests);
    IDirectSoundBuffer8* buffer = GetBuffer();
    const uint32_t half = render_bytes_ / 2;
    if (request == kPlay) {
        // Starts only with half the buffer queued or the stream's end already seen. Otherwise the
        // request is put back, and the rest of this pass goes on filling.
        if (buffer && (lead_write_ >= half || (mode_ & (kBoundarySeen | kEndSeen)))) {
            if (IsPositional()) {
                change_mask_ |= SourceI3DL2::kRestart;
                UpdateI3DL2(listener_, source_position_ ? *source_position_ : Vector3{},
                            properties_3d_.probeDistance, false);
            }
            ApplySourceEffects(*this, *this);
            ApplySourceParameters(false);
            SnapGains();
            SnapFrequency();
            if (!IsPlaying() && !Play(true, true)) PostPlay();
            SetState(kPlay);
            // A leftover mark from the previous stream would trigger the stop at the end of this
            // pass.
            mode_ &= static_cast<uint8_t>(~kDataEnded);
        } else {
            transport_ |= kPlayRequest;
        }
    }
    if (request == kStop) {
        position_ = 0;
        SetState(kStop);
        Reset();
    }
    if (request == kStop || request == kPause) {
        if (buffer && IsPlaying()) Rewind();
        if (request == kStop) {
            SetStarved(false);
            SetState(kStop);
        } else if (buffer && (lead_write_ >= render_bytes_ || (mode_ & (kBoundarySeen | kEndSeen)))) {
            SetStarved(false);
            SetState(kPause);
        } else {
            transport_ |= kPauseRequest;
            SetState(kPausingState);
        }
    }
    const int state = GetState();
    if (buffer == nullptr || !(state == kPlay || state == kPausingState || request == kPlay)) return;

    DWORD play = 0, write = 0;
    if (FAILED(buffer->GetCurrentPosition(&play, &write))) return;
    const uint32_t size = render_bytes_;
    const bool playing = IsPlaying();
    // Cursor travel since the last pass, across the wrap: from 18000 to 1200 in 19200 bytes is
    // 2400.
    const uint32_t progress = Forward(last_write_, write, size) % size;
    if (playing && progress < min_lead_) return;

    while (!ring_.IsFull()) {
        StreamBuffer* b = GetSourceBuffer();
        if (b == nullptr) break;
        *static_cast<StreamBuffer**>(ring_.Push(sizeof(StreamBuffer*), queue_, kQueueSlots)) = b;
    }

    lead_write_ = lead_write_ > progress ? lead_write_ - progress : 0;
    last_write_ = write;
    const uint32_t played = Forward(last_play_, play, size) % size;
    lead_play_ = lead_play_ > played ? lead_play_ - played : 0;
    last_play_ = play;

    // A write position on the play cursor with data still unplayed is a full
    // buffer, not one DirectSound is about to play.
    const bool full = write_pos_ == play && lead_play_ > 0;
    // A write position between the two cursors is in the part about to be played, so it moves up:
    // play 1000, write 3000 and position 2000 give 3000.
    if (play != write && !full && Forward(play, write_pos_, size) % size < Forward(play, write, size) % size)
        write_pos_ = write;

    const uint32_t room = size - (lead_write_ < size ? lead_write_ : size);
    uint32_t span = Forward(write_pos_, play, size) % size;
    // Equal positions mean a full buffer while playing, but a wholly writable one while stopped.
    if (span == 0) span = playing ? 0 : size;
    const uint32_t amount = room < span ? room : span;
    if (amount > 0) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        if (Succeeded(buffer->Lock(write_pos_, amount, &p1, &n1, &p2, &n2, 0), kFile, 420)) {
            uint32_t done = FillPart(static_cast<uint8_t*>(p1), n1);
            // The locked span may wrap. The second part is filled only after a complete first one,
            // or a gap would be left between them.
            if (done == n1 && p2 && n2) done += FillPart(static_cast<uint8_t*>(p2), n2);
            write_pos_ = (write_pos_ + done) % size;
            buffer->Unlock(p1, n1, p2, n2);
        }
    }

    // A stop posted by FillPart for an end mark stays pending for the next pass and is not
    // followed by a restart.
    const bool stopPending = (transport_ & kStopRequest) != 0;
    if (playing) {
        if ((IsStarved() || (mode_ & kDataEnded)) && !stopPending) {
            // The nested call carries out the stop at once and returns early in the stopped state.
            // The play request posted afterwards restarts the buffer when new data arrives.
            PostStop();
            Update();
            PostPlay();
        }
    } else if (IsTerminated() && !stopPending) {
        PostStop();
        Update();
        PostPlay();
    }
}

}  // namespace Snd
