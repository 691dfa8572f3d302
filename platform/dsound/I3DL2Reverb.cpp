// The platform's I3DL2 reverb effect, our own reverberator behind the media-object interface: early reflections
// from a few taps after the reflections delay, and a late tail from a four-line feedback delay network whose
// line gains give a 60 dB decay in the decay time (shorter above the high-frequency reference by the HF ratio).
// Diffusion is not modelled: the network's mixing is always full.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/dsound/MediaObject.h"
#include "platform/win32/PlatformAllocScope.h"

// Identifies and implements a stereo 16-bit reverb that is driven as a media object. A caller sets
// matching input and output types, allocates the streaming resources, then alternates
// ProcessInput, which keeps one buffer, with ProcessOutput, which renders from it until it is used
// up. Render folds each frame to mono, takes the early taps from one delay line and feeds the late
// tail through four more. Parameters may arrive before or after allocation, since Configure runs
// on both paths and turns them into gains, filter coefficients and delays. One mutex covers
// parameters, pending input and filter state.
const GUID MEDIATYPE_Audio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID MEDIASUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID FORMAT_WaveFormatEx = {0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
const IID IID_IMediaBuffer = {0x59EFF8B9, 0x938C, 0x4A26, {0x82, 0xF2, 0x95, 0xCB, 0x84, 0xCD, 0xC8, 0x37}};
const IID IID_IMediaObject = {0xD8AD0F58, 0x5494, 0x4102, {0x97, 0xC5, 0xEC, 0x79, 0x8E, 0x59, 0xBC, 0xF4}};
const IID IID_IMediaObjectInPlace = {0x651B9AD0, 0x0FC7, 0x4AA9, {0x95, 0x38, 0xD8, 0x99, 0x31, 0x01, 0x07, 0x41}};
const IID IID_IDirectSoundFXI3DL2Reverb8 = {0x4B166A6A, 0x0D66, 0x43F3, {0x80, 0xE3, 0xEE, 0x62, 0x80, 0xDE, 0xE1, 0xA4}};
const GUID GUID_DSFX_STANDARD_I3DL2REVERB = {0xEF985E71, 0xD5C7, 0x42D4, {0xBA, 0x4D, 0x2D, 0x07, 0x3E, 0x2E, 0x96, 0xF4}};

namespace {

constexpr int kLines = 4;
// Line lengths in seconds at density 100 %: mutually prime in samples at the usual rates.
constexpr float kLineSeconds[kLines] = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
constexpr int kTaps = 4;
// Offsets after the reflections delay. At 48 kHz they become 0, 206, 465 and 724 frames.
constexpr float kTapSeconds[kTaps] = {0.0f, 0.0043f, 0.0097f, 0.0151f};
constexpr float kTapGains[kTaps] = {1.0f, 0.7f, 0.5f, 0.35f};
constexpr float kPi = 3.14159265f;

// Hundredths of a decibel to linear amplitude: -2000 gives 0.1 and 0 gives 1. The floor of -10000
// becomes true silence, not 0.00001.
float FromMillibels(LONG mb) { return mb <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(mb) / 2000.0f); }

// The one-pole low-pass coefficient whose gain at angular frequency w is r (r >= 1: none).
float DampingFor(float r, float w) {
    // Written as a negated comparison so that a NaN also ends here, as no filtering.
    if (!(r < 1.0f)) return 0.0f;
    r = std::max(r, 0.0001f);
    // Setting the squared gain of y = (1-p)x + p*y' equal to r2 gives the quadratic d*p*p - 2*b*p
    // + d = 0. For r = 0.5 at a quarter of the sample rate, c is 0, b is 1 and d is 0.75, so p is
    // about 0.45.
    const float r2 = r * r, c = std::cos(w);
    const float b = 1.0f - r2 * c, d = 1.0f - r2;
    const float disc = b * b - d * d;
    // The two roots multiply to 1, so the smaller one is the stable pole; the clamp keeps rounding
    // from pushing it to 1, where the filter would never decay.
    return std::clamp((b - std::sqrt(std::max(disc, 0.0f))) / d, 0.0f, 0.99f);
}

// A ring buffer in which at_ is the next slot to write, and therefore also the oldest value.
// Resize must run before Push or Tap, because an empty vector has no slot to index.
class Delay {
public:
    void Resize(size_t n) {
        data_.assign(n ? n : 1, 0.0f);
        at_ = 0;
    }
    void Clear() {
        std::fill(data_.begin(), data_.end(), 0.0f);
        at_ = 0;
    }
    void Push(float v) {
        data_[at_] = v;
        at_ = at_ + 1 == data_.size() ? 0 : at_ + 1;
    }
    // The value pushed `back` pushes ago (1: the last one).
    float Tap(size_t back) const {
        // Requests outside the stored history are clamped: 0 reads the newest value and too large
        // a distance reads the oldest.
        back = std::min(std::max<size_t>(back, 1), data_.size());
        // Adding the size first keeps the unsigned subtraction from wrapping: with 4 slots and at_
        // at 0, one back is (0 + 4 - 1) % 4 = 3.
        return data_[(at_ + data_.size() - back) % data_.size()];
    }

private:
    std::vector<float> data_;
    size_t at_ = 0;
};

class I3DL2Reverb final : public IMediaObject, public IDirectSoundFXI3DL2Reverb8 {
public:
    I3DL2Reverb() {
        // The platform's defaults.
        params_ = {-1000, -100, 0.0f, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100.0f, 100.0f, 5000.0f};
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // Both bases derive from IUnknown, so the cast picks one. COM compares objects by their
        // IUnknown pointer, which must therefore be the same on each query.
        if (iid == IID_IUnknown || iid == IID_IMediaObject) {
            *object = static_cast<IMediaObject*>(this);
        } else if (iid == IID_IDirectSoundFXI3DL2Reverb8) {
            *object = static_cast<IDirectSoundFXI3DL2Reverb8*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override {
        const ULONG n = --count_;
        if (n == 0) delete this;
        return n;
    }

    HRESULT GetInputSizeInfo(DWORD stream, DWORD* size, DWORD* lookahead, DWORD* alignment) override {
        if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
        if (!typed_) return DMO_E_TYPE_NOT_SET;
        // One frame: two channels of 16 bits.
        if (size) *size = 4;
        if (lookahead) *lookahead = 0;
        if (alignment) *alignment = 1;
        return S_OK;
    }
    HRESULT SetInputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) override {
        return SetType(stream, type, flags, in_rate_);
    }
    HRESULT SetOutputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) override {
        return SetType(stream, type, flags, out_rate_);
    }
    HRESULT AllocateStreamingResources() override {
        // There is no resampling, so both types must be set and agree on the rate.
        if (in_rate_ == 0 || in_rate_ != out_rate_) return DMO_E_TYPE_NOT_SET;
        std::lock_guard<std::mutex> hold(lock_);
        rate_ = static_cast<float>(in_rate_);
        // Up to 0.1 s reflections delay, 0.1 s reverb delay and the taps.
        PlatformAllocScope scope;
        pre_.Resize(static_cast<size_t>(rate_ * 0.25f) + 2);
        // Twice the nominal length; Configure scales lines by at most 1, so a density change never
        // needs to reallocate.
        for (int i = 0; i < kLines; ++i) lines_[i].Resize(static_cast<size_t>(rate_ * kLineSeconds[i] * 2.0f) + 2);
        Configure();
        return S_OK;
    }
    HRESULT FreeStreamingResources() override { return S_OK; }
    HRESULT Flush() override {
        std::lock_guard<std::mutex> hold(lock_);
        DropInput();
        pre_.Clear();
        for (Delay& d : lines_) d.Clear();
        std::memset(damp_, 0, sizeof damp_);
        wet_lp_[0] = wet_lp_[1] = 0.0f;
        return S_OK;
    }
    HRESULT ProcessInput(DWORD stream, IMediaBuffer* buffer, DWORD, REFERENCE_TIME, REFERENCE_TIME) override {
        if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
        if (buffer == nullptr) return E_POINTER;
        std::lock_guard<std::mutex> hold(lock_);
        if (rate_ == 0.0f) return DMO_E_TYPE_NOT_SET;
        // One buffer is held at a time; the caller has to drain it through ProcessOutput or Flush
        // first.
        if (input_) return DMO_E_NOTACCEPTING;
        uint8_t* data = nullptr;
        DWORD length = 0;
        if (FAILED(buffer->GetBufferAndLength(&data, &length))) return E_FAIL;
        // The reference keeps input_data_ valid between calls; DropInput gives it back.
        buffer->AddRef();
        input_ = buffer;
        input_data_ = data;
        // A trailing partial frame is ignored: 10 bytes count as 2 frames.
        input_frames_ = length / 4;
        input_at_ = 0;
        return S_OK;
    }
    HRESULT ProcessOutput(DWORD, DWORD count, DMO_OUTPUT_DATA_BUFFER* buffers, DWORD* status) override {
        if (status) *status = 0;
        if (count != 1 || buffers == nullptr) return E_INVALIDARG;
        DMO_OUTPUT_DATA_BUFFER& out = buffers[0];
        out.dwStatus = 0;
        std::lock_guard<std::mutex> hold(lock_);
        // Sound comes out only while input is pending, so a caller who wants the tail to ring on
        // must keep feeding silence.
        if (input_ == nullptr || out.pBuffer == nullptr) return S_FALSE;
        uint8_t* data = nullptr;
        DWORD length = 0, maximum = 0;
        if (FAILED(out.pBuffer->GetBufferAndLength(&data, &length)) || FAILED(out.pBuffer->GetMaxLength(&maximum)))
            return E_FAIL;
        // Output is appended after what the buffer already holds. With 480 input frames and an
        // empty 1024-byte buffer, room is 256, the result is marked incomplete, and the next call
        // has 224 frames left.
        const uint32_t room = maximum > length ? (maximum - length) / 4 : 0;
        const uint32_t frames = std::min(room, input_frames_ - input_at_);
        Render(reinterpret_cast<const int16_t*>(input_data_) + 2 * input_at_,
               reinterpret_cast<int16_t*>(data + length), frames);
        input_at_ += frames;
        out.pBuffer->SetLength(length + frames * 4);
        if (input_at_ < input_frames_) out.dwStatus |= DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE;
        else DropInput();
        return frames ? S_OK : S_FALSE;
    }

    HRESULT SetAllParameters(const DSFXI3DL2Reverb* p) override {
        if (p == nullptr) return E_POINTER;
        // Each test is phrased as what must hold, so a NaN fails it and the call is rejected with
        // the old parameters intact.
        const bool ok = p->lRoom >= -10000 && p->lRoom <= 0 && p->lRoomHF >= -10000 && p->lRoomHF <= 0 &&
                        p->flRoomRolloffFactor >= 0.0f && p->flRoomRolloffFactor <= 10.0f &&
                        p->flDecayTime >= 0.1f && p->flDecayTime <= 20.0f && p->flDecayHFRatio >= 0.1f &&
                        p->flDecayHFRatio <= 2.0f && p->lReflections >= -10000 && p->lReflections <= 1000 &&
                        p->flReflectionsDelay >= 0.0f && p->flReflectionsDelay <= 0.3f && p->lReverb >= -10000 &&
                        p->lReverb <= 2000 && p->flReverbDelay >= 0.0f && p->flReverbDelay <= 0.1f &&
                        p->flDiffusion >= 0.0f && p->flDiffusion <= 100.0f && p->flDensity >= 0.0f &&
                        p->flDensity <= 100.0f && p->flHFReference >= 20.0f && p->flHFReference <= 20000.0f;
        if (!ok) return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(lock_);
        params_ = *p;
        Configure();
        return S_OK;
    }
    HRESULT GetAllParameters(DSFXI3DL2Reverb* p) override {
        if (p == nullptr) return E_POINTER;
        std::lock_guard<std::mutex> hold(lock_);
        *p = params_;
        return S_OK;
    }

private:
    // Private, so the object can't live on the stack or be deleted from outside; Release is the
    // way to end it.
    ~I3DL2Reverb() { DropInput(); }

    HRESULT SetType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags, uint32_t& rate) {
        if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
        if (type == nullptr) return E_POINTER;
        if (type->majortype != MEDIATYPE_Audio || type->subtype != MEDIASUBTYPE_PCM ||
            type->formattype != FORMAT_WaveFormatEx || type->pbFormat == nullptr || type->cbFormat < 16)
            return DMO_E_INVALIDTYPE;
        // The format block field by field: tag, channels, rate, bytes per second, block align, bits.
        const uint8_t* f = type->pbFormat;
        // Assembled byte by byte, which makes the block's alignment irrelevant. The rate bytes 80
        // BB 00 00 read as 48000.
        auto u16 = [f](int at) { return static_cast<uint32_t>(f[at] | f[at + 1] << 8); };
        auto u32 = [f](int at) {
            return static_cast<uint32_t>(f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24);
        };
        if (u16(0) != WAVE_FORMAT_PCM || u16(2) != 2 || u16(14) != 16 || u32(4) < 8000 || u32(4) > 192000)
            return DMO_E_INVALIDTYPE;
        // A test must leave the stored rate untouched, so it returns before the assignment.
        if (flags & DMO_SET_TYPEF_TEST_ONLY) return S_OK;
        rate = u32(4);
        // When called for the input, rate refers to in_rate_, which was just written. An output
        // type alone leaves this false.
        typed_ = in_rate_ != 0;
        return S_OK;
    }

    void DropInput() {
        if (input_) input_->Release();
        input_ = nullptr;
        input_data_ = nullptr;
        input_frames_ = input_at_ = 0;
    }

    // The filter and gain values of the parameters at the current rate.
    void Configure() {
        // Parameters set before allocation are just stored; AllocateStreamingResources calls this
        // again once the rate is known.
        if (rate_ == 0.0f) return;
        const DSFXI3DL2Reverb& p = params_;
        room_ = FromMillibels(p.lRoom);
        reflections_ = FromMillibels(p.lReflections);
        reverb_ = FromMillibels(p.lReverb);
        // Capped below half the sample rate, where the filter formula still makes sense: at 8000
        // Hz a 5000 Hz reference becomes 3600.
        const float w = 2.0f * kPi * std::min(p.flHFReference, rate_ * 0.45f) / rate_;
        wet_damp_ = DampingFor(FromMillibels(p.lRoomHF), w);
        // Density 0 halves the lines and 100 keeps them at full length.
        const float scale = 0.5f + 0.5f * p.flDensity / 100.0f;
        for (int i = 0; i < kLines; ++i) {
            length_[i] = std::max<size_t>(static_cast<size_t>(kLineSeconds[i] * scale * rate_), 1);
            const float seconds = static_cast<float>(length_[i]) / rate_;
            // 60 dB is a factor of 0.001, spread over the passes through the line. A 1425-frame
            // line at 48 kHz with a 1.49 s decay gets about 0.871 per pass.
            gain_[i] = std::pow(10.0f, -3.0f * seconds / p.flDecayTime);
            const float hf = std::pow(10.0f, -3.0f * seconds / (p.flDecayTime * p.flDecayHFRatio));
            // The filter supplies just the extra high-frequency loss on top of gain_. An HF ratio
            // above 1 makes the quotient exceed 1, so DampingFor returns 0 and the highs decay
            // with the rest.
            line_damp_[i] = DampingFor(hf / gain_[i], w);
        }
        reflections_delay_ = static_cast<size_t>(p.flReflectionsDelay * rate_);
        // The late tail counts from the first reflection, not from the direct sound: delays of
        // 0.007 s and 0.011 s at 48 kHz give 336 + 528 = 864 frames.
        late_delay_ = reflections_delay_ + static_cast<size_t>(p.flReverbDelay * rate_);
    }

    void Render(const int16_t* in, int16_t* out, uint32_t frames) {
        for (uint32_t f = 0; f < frames; ++f) {
            // Averages both channels and scales them to the range -1 to 1.
            const float x = (static_cast<float>(in[2 * f]) + static_cast<float>(in[2 * f + 1])) * (0.5f / 32768.0f);
            pre_.Push(x);
            float early = 0.0f;
            // The extra 1 is there because x has already been pushed: with zero delay, Tap(1)
            // returns the current frame.
            for (int t = 0; t < kTaps; ++t)
                early += kTapGains[t] * pre_.Tap(reflections_delay_ + static_cast<size_t>(kTapSeconds[t] * rate_) + 1);
            const float late = pre_.Tap(late_delay_ + 1);
            float v[kLines], sum = 0.0f;
            for (int i = 0; i < kLines; ++i) {
                // All lines are read before any is written, since the feedback needs the sum of
                // all four; reading before the push also makes the delay exactly length_ frames.
                const float d = lines_[i].Tap(length_[i]) * gain_[i];
                damp_[i] = d * (1.0f - line_damp_[i]) + damp_[i] * line_damp_[i];
                v[i] = damp_[i];
                sum += v[i];
            }
            // Householder feedback (I - 2/N): lossless, every line feeds every other.
            const float h = 2.0f / static_cast<float>(kLines) * sum;
            for (int i = 0; i < kLines; ++i) lines_[i].Push(v[i] - h + late * (i & 1 ? -1.0f : 1.0f));
            // The two sides weigh the lines differently, which gives a mono input a stereo tail;
            // the early part is equal on both.
            const float tailL = v[0] - v[2] + 0.5f * (v[1] + v[3]);
            const float tailR = v[1] - v[3] + 0.5f * (v[0] + v[2]);
            float wet[2] = {room_ * (reflections_ * early + reverb_ * 0.5f * tailL),
                            room_ * (reflections_ * early + reverb_ * 0.5f * tailR)};
            for (int c = 0; c < 2; ++c) {
                // Applies the room's high-frequency level to the wet signal. The dry input is not
                // added to the output, so mixing it in is up to the caller.
                wet_lp_[c] = wet[c] * (1.0f - wet_damp_) + wet_lp_[c] * wet_damp_;
                const float s = wet_lp_[c] * 32767.0f;
                // Clamped before the cast, because converting an out-of-range float to an integer
                // is undefined.
                out[2 * f + c] = static_cast<int16_t>(s > 32767.0f ? 32767 : (s < -32768.0f ? -32768 : s));
            }
        }
    }

    std::atomic<ULONG> count_{1};
    std::mutex lock_;
    DSFXI3DL2Reverb params_;
    uint32_t in_rate_ = 0, out_rate_ = 0;
    bool typed_ = false;
    float rate_ = 0.0f;
    IMediaBuffer* input_ = nullptr;
    uint8_t* input_data_ = nullptr;
    uint32_t input_frames_ = 0, input_at_ = 0;
    Delay pre_;
    Delay lines_[kLines];
    size_t length_[kLines] = {};
    float gain_[kLines] = {};
    float line_damp_[kLines] = {};
    float damp_[kLines] = {};
    float wet_lp_[2] = {};
    float wet_damp_ = 0.0f;
    float room_ = 1.0f, reflections_ = 1.0f, reverb_ = 1.0f;
    size_t reflections_delay_ = 0, late_delay_ = 0;
};

HRESULT CreateI3DL2Reverb(REFIID iid, void** object) {
    PlatformAllocScope scope;   // mixed on the audio thread, whatever heap a level load discards
    I3DL2Reverb* r = new (std::nothrow) I3DL2Reverb;
    if (r == nullptr) return E_OUTOFMEMORY;
    // On success the query's reference goes to the caller and the Release below drops the initial
    // one. On failure that Release brings the count to 0 and deletes the object.
    const HRESULT hr = static_cast<IMediaObject*>(r)->QueryInterface(iid, object);
    static_cast<IMediaObject*>(r)->Release();
    return hr;
}

}  // namespace

void DirectSoundRegisterEffects() {
    static std::once_flag s_once;
    // Repeated or simultaneous calls register the class a single time.
    std::call_once(s_once, [] { CoRegisterClass(GUID_DSFX_STANDARD_I3DL2REVERB, &CreateI3DL2Reverb); });
}
