/*
 * Runs a PCM stream through a DirectX media object effect. Create makes the object and settles its
 * formats, then SetInputBuffer supplies the block memory, cut to whole input frames, so it needs a
 * successful Create first. Produce gathers source bytes into that block, passes it to the object
 * when full and pulls the result into the node's own ring. DSMediaBuffer presents plain memory to
 * the object, and its reference count tells Produce whether the object still holds the input.
 */
#include "sound/StreamDSDMO.h"

#include <cstring>
#include <new>

#include "sound/Engine.h"

namespace Snd {
namespace {

const char* const kHolderFile = "source\\win\\snddsdmo";
const char* const kNodeFile = "source\\win\\sndstreamdsdmo";

// The first 32 bits of the nine standard effect classes.
constexpr uint32_t kStandardEffects[] = {0xEFE6629Cu, 0xEF011F79u, 0xEF114C90u, 0xEF3E932Cu, 0xEFCA3D92u,
                                         0xDAFD8210u, 0xEF985E71u, 0x120CED89u, 0x87FC0268u};

// The plain PCM wave format block (18 bytes), written field by field.
void WriteWaveFormat(const StreamFormat& f, uint8_t out[18]) {
    const uint32_t bits = StreamFormat::BitsPerSample(f.code);
    // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4, and at 44100 Hz the
    // byte rate below becomes 176400.
    const uint32_t align = f.channels * bits / 8;
    const uint32_t values[] = {WAVE_FORMAT_PCM, f.channels, f.rate, f.rate * align, align, bits, 0};
    const int widths[] = {2, 2, 4, 4, 2, 2, 2};
    int at = 0;
    // Each value goes out low byte first in its own width; the widths add up to the 18 bytes of
    // the block.
    for (int i = 0; i < 7; ++i)
        for (int b = 0; b < widths[i]; ++b) out[at++] = static_cast<uint8_t>(values[i] >> (8 * b));
}

// The returned type points into the caller's block and does not own it, so the block must outlive
// each call that uses the type.
DMO_MEDIA_TYPE MediaTypeOf(const StreamFormat& f, uint8_t block[18]) {
    WriteWaveFormat(f, block);
    DMO_MEDIA_TYPE t{};
    t.majortype = MEDIATYPE_Audio;
    t.subtype = MEDIASUBTYPE_PCM;
    t.bFixedSizeSamples = 1;
    t.bTemporalCompression = 0;
    t.lSampleSize = StreamFormat::BitsPerSample(f.code) / 8;
    t.formattype = FORMAT_WaveFormatEx;
    t.pUnk = nullptr;
    t.cbFormat = 18;
    t.pbFormat = block;
    return t;
}

}  // namespace

bool IsStandardDirectSoundEffect(const GUID& effect) {
    for (uint32_t first : kStandardEffects)
        if (effect.Data1 == first) return true;
    return false;
}

HRESULT DSMediaBuffer::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IMediaBuffer || iid == IID_IUnknown) {
        *object = static_cast<IMediaBuffer*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DSMediaBuffer::AddRef() { return static_cast<ULONG>(++count_); }

// At zero a heap wrapper deletes itself, while a wrapper that is a member only forgets its memory
// and can be pointed at new memory later. The count is held at 0, so a surplus release cannot make
// it negative.
ULONG DSMediaBuffer::Release() {
    const LONG n = --count_;
    if (n <= 0) {
        count_ = 0;
        if (heap_owned_) {
            delete this;
            return 0;
        }
        data_ = nullptr;
        length_ = maximum_ = 0;
    }
    return static_cast<ULONG>(n < 0 ? 0 : n);
}

HRESULT DSMediaBuffer::SetLength(DWORD length) {
    if (length > maximum_) return E_INVALIDARG;
    length_ = length;
    return S_OK;
}

HRESULT DSMediaBuffer::GetMaxLength(DWORD* maximum) {
    if (maximum == nullptr) return E_POINTER;
    *maximum = maximum_;
    return S_OK;
}

// Either pointer may be null when the caller wants just the other value; both null is an error.
HRESULT DSMediaBuffer::GetBufferAndLength(uint8_t** data, DWORD* length) {
    if (data == nullptr && length == nullptr) return E_POINTER;
    if (data) *data = data_;
    if (length) *length = length_;
    return S_OK;
}

// Wraps memory without copying it. With an existing wrapper nothing is allocated: it is pointed at
// the new memory with length 0, and the query adds the caller's reference.
HRESULT DSMediaBuffer::CreateMediaBuffer(uint8_t* data, DWORD maximum, REFIID iid, void** out,
                                         DSMediaBuffer* existing) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    DSMediaBuffer* b = existing;
    if (b == nullptr) {
        b = new (std::nothrow) DSMediaBuffer;
        if (b == nullptr) return E_OUTOFMEMORY;
        b->heap_owned_ = 1;
    }
    b->data_ = data;
    b->maximum_ = maximum;
    b->length_ = 0;
    const HRESULT hr = b->QueryInterface(iid, out);
    if (FAILED(hr) && existing == nullptr) delete b;
    return hr;
}

// Marks the memory as full of data, for input. A count of 0 is raised to 1 as the owner's own
// reference, so a count above 1 means that someone else holds the wrapper.
void DSMediaBuffer::Point(uint8_t* data, DWORD length) {
    data_ = data;
    length_ = maximum_ = length;
    if (count_.load() == 0) count_ = 1;
}

StreamDSDMO::StreamDSDMO() = default;

StreamDSDMO::~StreamDSDMO() {
    ClearFlow();
    ReleaseEffect();
}

void StreamDSDMO::ReleaseEffect() {
    if (in_place_) {
        in_place_->Release();
        in_place_ = nullptr;
    } else if (object_) {
        object_->Flush();
    }
    if (object_) object_->Release();
    object_ = nullptr;
}

bool StreamDSDMO::Create(const GUID& effect, const StreamFormat& input, const StreamFormat& output) {
    ReleaseEffect();
    alignment_ = block_size_ = in_frame_bytes_ = out_frame_bytes_ = 0;
    DirectSoundRegisterEffects();
    void* made = nullptr;
    if (!Succeeded(CoCreateInstance(effect, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaObject, &made), kHolderFile, 88))
        return false;
    object_ = static_cast<IMediaObject*>(made);
    void* inPlace = nullptr;
    // The in-place interface is optional; an effect without it is still accepted.
    if (SUCCEEDED(object_->QueryInterface(IID_IMediaObjectInPlace, &inPlace)))
        in_place_ = static_cast<IMediaObjectInPlace*>(inPlace);
    uint8_t inBlock[18], outBlock[18];
    const DMO_MEDIA_TYPE in = MediaTypeOf(input, inBlock);
    const DMO_MEDIA_TYPE out = MediaTypeOf(output, outBlock);
    DWORD size = 0, lookahead = 0, alignment = 0;
    // The chain stops at the first failure. Each type is tried with the test flag before it is
    // set, and both are set before resources are allocated and the input size is asked.
    const bool ok = Succeeded(object_->SetInputType(0, &in, DMO_SET_TYPEF_TEST_ONLY), kHolderFile, 105) &&
                    Succeeded(object_->SetInputType(0, &in, 0), kHolderFile, 108) &&
                    Succeeded(object_->SetOutputType(0, &out, DMO_SET_TYPEF_TEST_ONLY), kHolderFile, 110) &&
                    Succeeded(object_->SetOutputType(0, &out, 0), kHolderFile, 113) &&
                    Succeeded(object_->AllocateStreamingResources(), kHolderFile, 115) &&
                    Succeeded(object_->GetInputSizeInfo(0, &size, &lookahead, &alignment), kNodeFile, 58);
    if (!ok) {
        ReleaseEffect();
        return false;
    }
    in_frame_bytes_ = input.BlockBytes();
    out_frame_bytes_ = output.BlockBytes();
    uint32_t block = size;
    if (IsStandardDirectSoundEffect(effect) && in_frame_bytes_ != 0) {
        // At least 160 ms of input for the standard effects, rounded up to a whole frame: 44100 Hz
        // gives 7056 frames, or 28224 bytes at 4 bytes per frame. A larger size asked by the
        // object is kept.
        const uint32_t frames = (input.rate * 160 + 999) / 1000;
        if (block < frames * in_frame_bytes_) block = frames * in_frame_bytes_;
    }
    alignment_ = alignment;
    block_size_ = block;
    return true;
}

void StreamDSDMO::ClearFlow() {
    input_.Release();
    output_cursor_ = 0;
    block_filled_ = 0;
    Drain();
    pending_ = 0;
}

void StreamDSDMO::SetInputBuffer(uint8_t* memory, uint32_t bytes) {
    ClearFlow();
    if (alignment_ == 0) alignment_ = 1;
    block_ = memory;
    // Only whole frames count: 1001 bytes at 4 per frame give 1000. Without memory or a known
    // frame size the capacity is 0, and Produce then does nothing.
    block_capacity_ = memory && in_frame_bytes_ ? bytes / in_frame_bytes_ * in_frame_bytes_ : 0;
}

void StreamDSDMO::Reset() {
    ClearFlow();
    if (object_) object_->Flush();
    input_buffer_.data_ = nullptr;
    input_buffer_.length_ = input_buffer_.maximum_ = 0;
}

StreamBuffer* StreamDSDMO::GetBuffer(int output) { return GetBufferOrProduce(*this, output, true); }

// The object may keep its reference to the wrapper after this call, so the bytes must stay
// unchanged until InputFree returns true.
bool StreamDSDMO::ProcessInput(uint8_t* data, uint32_t length) {
    input_buffer_.Point(data, length);
    return Succeeded(object_->ProcessInput(0, &input_buffer_, DMO_INPUT_DATA_BUFFERF_SYNCPOINT, 0, 0), kNodeFile,
                     204);
}

uint32_t StreamDSDMO::ProcessOutput(uint8_t* data, uint32_t room) {
    void* made = nullptr;
    if (FAILED(DSMediaBuffer::CreateMediaBuffer(data, room, IID_IMediaBuffer, &made, &output_buffer_))) return 0;
    auto* wrapper = static_cast<DSMediaBuffer*>(static_cast<IMediaBuffer*>(made));
    DMO_OUTPUT_DATA_BUFFER out{wrapper, 0, 0, 0};
    DWORD status = 0;
    const HRESULT hr = object_->ProcessOutput(DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER, 1, &out, &status);
    // The length has to be read before the release below, since the last release sets it to 0.
    const uint32_t produced = SUCCEEDED(hr) ? wrapper->length_ : 0;
    if (FAILED(hr)) Succeeded(hr, kHolderFile, 252);
    wrapper->Release();
    return produced;
}

bool StreamDSDMO::InputFree() {
    if (input_buffer_.GetCount() > 1) return false;
    input_buffer_.data_ = nullptr;
    input_buffer_.length_ = input_buffer_.maximum_ = 0;
    return true;
}

void StreamDSDMO::Produce() {
    // A request that stops the node also drops gathered input and flushes the object, so the next
    // play does not begin with old sound.
    if (GetRequest() != kNone && ApplyRequest(true)) Reset();
    if (GetState() == kStop || object_ == nullptr || block_capacity_ == 0) return;
    while (StreamBuffer* out = AcquireFreeBuffer()) {
        bool hadInput = false;
        if (input_.Buffer() == nullptr) {
            if (StreamBuffer* b = GetSourceBuffer()) input_.Attach(b);
        }
        if (StreamBuffer* in = input_.Buffer()) {
            hadInput = true;
            const uint32_t room = block_capacity_ > block_filled_ ? block_capacity_ - block_filled_ : 0;
            const uint32_t n = input_.Available(in->length, room);
            if (n) std::memcpy(block_ + block_filled_, input_.Data(), n);
            block_filled_ += n;
            // In pending_, bit 0x01 is an end, 0x02 a boundary, and 0x04 says that a block was
            // handed over while either was set.
            const uint16_t flags = in->flags & (StreamBuffer::kEnd | StreamBuffer::kBoundary);
            if (flags & StreamBuffer::kEnd) pending_ |= 0x01;
            if (flags & StreamBuffer::kBoundary) pending_ |= 0x02;
            if (input_.Advance(n, in->length)) {
                // Only a full block is handed to the object, so without this fill the last partial
                // block would wait for data that may never come. With 10000 of 28224 bytes filled,
                // 18224 zero bytes follow.
                if (flags && block_filled_ < block_capacity_) {
                    // An end inside a block: the rest of the block is silence.
                    std::memset(block_ + block_filled_, 0, block_capacity_ - block_filled_);
                    block_filled_ = block_capacity_;
                }
                input_.Release();
            }
        }
        const bool ready = block_filled_ >= block_capacity_;
        if (ready && InputFree()) {
            ProcessInput(block_, block_capacity_);
            if (pending_ & 0x03) pending_ |= 0x04;
        }
        const uint32_t room = Capacity() > output_cursor_ ? Capacity() - output_cursor_ : 0;
        const uint32_t bytes = room ? ProcessOutput(out->data + output_cursor_, room) : 0;
        output_cursor_ += bytes;
        const bool consumed = InputFree();
        // The block may be refilled only after the object has let go of it. With bit 0x04 set it
        // stays full here and is emptied below, together with the flags.
        if (consumed && block_filled_ >= block_capacity_ && (pending_ & 0x04) == 0 && ready) block_filled_ = 0;
        if (bytes > 0) {
            bool end = false, boundary = false;
            // End and boundary are held back until the object has released the input and gives
            // output, so they travel with processed sound.
            if ((pending_ & 0x04) && consumed) {
                end = (pending_ & 0x01) != 0;
                boundary = (pending_ & 0x02) != 0;
                pending_ = 0;
                block_filled_ = 0;
            }
            CommitBuffer(out, output_cursor_, end, boundary, position_);
            // Advanced after the commit, so each buffer carries the position of its first frame;
            // the unit is output frames.
            position_ += static_cast<int32_t>(output_cursor_ / (out_frame_bytes_ ? out_frame_bytes_ : 1));
            output_cursor_ = 0;
        } else if (!hadInput && !ready) {
            // No source data, no full block and no output: another pass would change nothing.
            break;
        } else if (!hadInput && ready && !consumed) {
            // The object still holds the full block and gives no output, so the loop ends here
            // until a later call.
            break;
        }
    }
}

}  // namespace Snd
