// The environment's reverb: the current preset, the hardware effect slot and
// its property records, and the I3DL2 values sent to hardware voices.
#include <cstring>

#include "sound/DSBuffer.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/ReverbPreset.h"
#include "sound/SoftOutput.h"
#include "sound/SoundClampLocal.h"
#include "sound/Space.h"

namespace Snd {
namespace {

// Sends reverb presets to the running output and writes per-voice effect values to hardware
// buffers. SetupEffectSlot creates one buffer whose property set carries the slot settings, and it
// must succeed before SetReverb or ApplySourceEffects writes to hardware; ReleaseEffectBuffer
// closes that path again. Settings travel as packed byte records whose field order is the layout
// the driver reads, so fields cannot be reordered or dropped.
constexpr GUID kContextSet = {0x1D4870AD, 0x0DEF, 0x43C0, {0xA4, 0x0C, 0x52, 0x36, 0x32, 0x29, 0x63, 0x42}};
constexpr GUID kSourceSet = {0x1B86B823, 0x22DF, 0x4EAE, {0x8B, 0x3C, 0x12, 0x78, 0xCE, 0x54, 0x42, 0x27}};
constexpr GUID kEffectSlot0 = {0xC4D79F1E, 0xF1AC, 0x436B, {0xA8, 0x1D, 0xA7, 0x38, 0xE7, 0x04, 0x54, 0x69}};
constexpr GUID kReverbEffect = {0x0CF95C8F, 0xA3CC, 0x4849, {0xB0, 0xB6, 0x83, 0x2E, 0xCC, 0x18, 0x22, 0xDF}};

// Borrowed, not copied: a preset passed to SetReverb has to stay alive until another replaces it
// or ClearCurrentReverb runs.
const ReverbPreset* s_current = nullptr;
DSBuffer* s_effectBuffer = nullptr;
bool s_slotReady = false;

ReverbPreset MakeStartReverb() {
    ReverbPreset p;
    p.room = 0.0f;
    p.roomHF = 0.0f;
    p.given = ReverbPreset::kRoom | ReverbPreset::kRoomHF;
    return p;
}
const ReverbPreset s_startReverb = MakeStartReverb();

// Little-endian property records, written field by field.
class Record {
public:
    void U32(uint32_t v) {
        // Lowest byte first: 0x10005 is stored as 05 00 01 00.
        for (int i = 0; i < 4; ++i) bytes_[size_++] = static_cast<uint8_t>(v >> (8 * i));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F(float v) {
        uint32_t bits;
        memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Guid(const GUID& g) {
        // The first three parts go low byte first and Data4 in order, which gives the same 16
        // bytes as a GUID in memory on Windows.
        U32(g.Data1);
        for (int i = 0; i < 2; ++i) bytes_[size_++] = static_cast<uint8_t>(g.Data2 >> (8 * i));
        for (int i = 0; i < 2; ++i) bytes_[size_++] = static_cast<uint8_t>(g.Data3 >> (8 * i));
        for (uint8_t b : g.Data4) bytes_[size_++] = b;
    }
    void* Data() { return bytes_; }
    ULONG Size() const { return size_; }

private:
    // The writers do not check for room. The reverb record is the largest, 28 four-byte fields or
    // exactly 112 bytes, so one more field there needs a bigger array.
    uint8_t bytes_[112] = {};
    ULONG size_ = 0;
};

bool HasPropertySet() { return s_effectBuffer && s_effectBuffer->GetPropertySet(); }

bool WriteReverb(const ReverbPreset& p) {
    Record r;
    r.U32(0);                                      // environment
    r.F(7.5f);                                     // environment size
    r.F(ClampRead(p.diffusion, 0.0f, 1.0f));
    r.I32(ToMillibels(p.room));
    r.I32(ToMillibels(p.roomHF));
    r.I32(0);                                      // room LF
    r.F(ClampRead(p.decayTime, 0.1f, 20.0f));
    r.F(ClampRead(p.decayHFRatio, 0.1f, 2.0f));
    r.F(1.0f);                                     // decay LF ratio
    r.I32(ToMillibels(p.reflections));
    r.F(ClampRead(p.reflectionsDelay, 0.0f, 0.3f));
    for (int i = 0; i < 3; ++i) r.F(0.0f);         // reflections pan
    r.I32(ToMillibels(p.reverb));
    r.F(ClampRead(p.reverbDelay, 0.0f, 0.1f));
    for (int i = 0; i < 3; ++i) r.F(0.0f);         // reverb pan
    r.F(0.25f);                                    // echo time
    r.F(0.0f);                                     // echo depth
    r.F(0.25f);                                    // modulation time
    r.F(0.0f);                                     // modulation depth
    r.F(0.0f);                                     // air absorption HF
    r.F(ClampRead(p.hfReference, 1000.0f, 20000.0f));
    r.F(250.0f);                                   // LF reference
    r.F(ClampRead(p.roomRollOff, 0.0f, 10.0f));
    r.U32(0);                                      // flags
    return s_effectBuffer->SetProperty(kEffectSlot0, 1, r.Data(), r.Size());
}

}  // namespace

const ReverbPreset* GetStartReverb() { return &s_startReverb; }
const ReverbPreset* GetCurrentReverb() { return s_current; }
void ClearCurrentReverb() { s_current = nullptr; }

bool SetReverb(const ReverbPreset* preset) {
    bool ok = true;
    const int type = GetOutputType();
    // Hardware reverb needs a configured slot. Without one, or on output types 3 and 4, the preset
    // is just recorded and the call still returns true.
    if (type == 2 && s_slotReady && HasPropertySet()) {
        ok = preset ? WriteReverb(*preset) : true;
    } else if (type == 1) {
        if (SoftOutput* out = GetSoftOutput()) out->SetReverb(preset);
    }
    // Recorded even when the write failed, so GetCurrentReverb tells what was last asked for, not
    // what the hardware took.
    s_current = preset;
    return ok;
}

bool SetupEffectSlot() {
    // Starting from nothing means a repeated call does not leak the old buffer, and s_slotReady is
    // false if a later step fails.
    ReleaseEffectBuffer();
    IDirectSound8* device = GetDevice();
    if (device == nullptr) return false;
    s_effectBuffer = new DSBuffer();
    const uint32_t rate = static_cast<uint32_t>(GetSampleRate());
    if (!s_effectBuffer->Create(2, 1, rate, 4096, true, true, DSBCAPS_LOCHARDWARE, false, false, device, 0, false) ||
        !HasPropertySet()) {
        ReleaseEffectBuffer();
        return false;
    }
    Record flags;
    flags.U32(1);
    // 28 bytes: the slot's GUID and three floats. The distance factor is copied from the first
    // listener once, at setup time.
    Record context;
    context.Guid(kEffectSlot0);
    context.F(g_listeners[0].distance_factor_);
    context.F(-5.0f);
    context.F(5000.0f);
    if (!s_effectBuffer->SetProperty(kEffectSlot0, 0x10005, flags.Data(), flags.Size()) ||
        !s_effectBuffer->SetProperty(kContextSet, 1, context.Data(), context.Size())) {
        ReleaseEffectBuffer();
        return false;
    }
    // Set only after both writes succeed, because SetReverb and ApplySourceEffects take it as
    // proof that the slot is configured.
    s_slotReady = true;
    return true;
}

void ReleaseEffectBuffer() {
    delete s_effectBuffer;
    s_effectBuffer = nullptr;
    s_slotReady = false;
}

int GetEAXLevel() {
    // Zero until SetupEffectSlot has succeeded. The queries run from the highest level down and
    // the first answer wins: if the context query fails but the source query succeeds, the result
    // is 3.
    if (!HasPropertySet()) return 0;
    if (s_effectBuffer->QueryProperty(kContextSet, 1)) return 4;
    if (s_effectBuffer->QueryProperty(kSourceSet, 3)) return 3;
    if (s_effectBuffer->QueryProperty(kReverbEffect, 1)) return 2;
    return 0;
}

bool ApplySourceEffects(DSBuffer& buffer, const SourceI3DL2& s) {
    // Both sides are needed: the shared slot must be configured and this voice's own buffer must
    // have a property set.
    if (!s_slotReady || buffer.GetPropertySet() == nullptr) return false;
    Record send;
    send.Guid(kEffectSlot0);
    send.I32(0);
    send.I32(0);
    // This 24-byte record names the slot for the voice. The return value reflects the 72-byte
    // source record below, not this write.
    buffer.SetProperty(kSourceSet, 23, send.Data(), send.Size());
    Record r;
    r.I32(ToMillibels(s.Get(SourceI3DL2::kDirectGain)));
    r.I32(ToMillibels(s.Get(SourceI3DL2::kDirectHFGain)));
    r.I32(ToMillibels(s.Get(SourceI3DL2::kRoomGain)));
    r.I32(ToMillibels(s.Get(SourceI3DL2::kRoomHFGain)));
    r.I32(ToMillibels(s.Get(SourceI3DL2::kObstructionHFGain)));
    r.F(ClampRead(s.Get(SourceI3DL2::kObstructionLFRatio), 0.0f, 1.0f));
    r.I32(ToMillibels(s.Get(SourceI3DL2::kOcclusionHFGain)));
    r.F(ClampRead(s.Get(SourceI3DL2::kOcclusionLFRatio), 0.0f, 1.0f));
    r.F(1.5f);   // occlusion room ratio
    r.F(1.0f);   // occlusion direct ratio
    r.I32(0);    // exclusion
    r.F(1.0f);   // exclusion LF ratio
    r.I32(0);    // outside volume HF
    r.F(0.0f);   // Doppler factor
    r.F(0.0f);   // roll-off factor
    r.F(ClampRead(s.Get(SourceI3DL2::kRoomRollOff), 0.0f, 10.0f));
    r.F(0.0f);   // air absorption
    r.U32(0);    // flags
    return buffer.SetProperty(kSourceSet, 1, r.Data(), r.Size());
}

}  // namespace Snd
