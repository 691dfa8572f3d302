// The pool of 64 voices: virtual playing instances of plain sound
// definitions, addressed by handles 1..64. Every started voice keeps its own
// play position and parameters; the voice output group orders the active
// ones by priority and hands the best the sink voices that sound, while the
// others advance silently.
//
//   Snd::Voice* v = Snd::StartSoundDefinition(&placement, def, OnVoice, this, true);
//   uint16_t h = Snd::HandleOfVoice(v);  ...  Snd::VoiceFromHandle(h)->Stop();
//
// Game thread, under the engine lock.
#pragma once

#include <cstdint>

#include "sound/BusLink.h"
#include "sound/Source.h"
#include "sound/Source3D.h"
#include "sound/StreamNode.h"

namespace Snd {

struct BankSample;
struct SoundDefinition;
struct StreamSegment;
class SinkVoice;
class StreamTable;
class VoiceOutputGroup;
class VoiceSink;

class Voice : public Source2D3D, public Source3D, public SourceTransport {
public:
    using Callback = void (*)(Voice* voice, void* argument);
    enum : uint32_t { kRefreshSink = 0x1, kActive = 0x2, kHandPosition = 0x4, kRecomputePriority = 0x8, kDisplayed = 0x10 };
    enum : uint8_t { kSampleChanged = 0x02 };

    Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // The parameter copy of a start: sample (picked when none), looping,
    // varied pitch and gain, bus, pan, 3D words, priority, random start, and
    // the placement's listener and the values of its position and velocity.
    void ApplyDefinition(SoundDefinition& definition, const Source3D* placement, const BankSample* sample);
    void Play(bool resetPosition);
    void Stop();
    void Pause();
    // The definition's rules asked again; on yes a new sample, random start,
    // gain and pitch, then Play.
    bool Restart(bool resetPosition);
    // Stops and leaves every list.
    void Detach();
    // Leaves the active list and fires the end callback.
    void EndPlayback();
    float ComputePriority(bool force);
    void Update(float dt);
    void SetSample(const BankSample* sample);
    void SetEndCallback(Callback callback, void* argument);
    void SetSink(VoiceSink* sink) { sink_ = sink; }
    // A sink voice takes the parameters (and the sample, clearing its changed bit).
    void CopyToSink(SinkVoice& sink, bool sampleToo);
    // The end callback once, then cleared.
    void FireEndCallback();
    // A random play position within the sample or stream segment (none without one).
    void StartAtRandom();

    bool IsActive() const { return (voice_flags_ & kActive) != 0; }
    // The debug display's own flag (SetDisplayedSound).
    bool IsDisplayed() const { return (voice_flags_ & kDisplayed) != 0; }
    void SetDisplayed(bool on) { voice_flags_ = on ? voice_flags_ | kDisplayed : voice_flags_ & ~kDisplayed; }
    const BankSample* GetSample() const { return sample_; }
    VoiceSink* GetSink() const { return sink_; }
    float GetCachedPriority() const { return cached_priority_; }
    BusLink& GetBusLink() { return bus_link_; }
    Callback GetUserCallback() const { return user_callback_; }
    void* GetUserArgument() const { return user_argument_; }
    void ClearUserCallback() { user_callback_ = nullptr; }
    uint32_t GetPosition() const { return static_cast<uint32_t>(position_); }
    const SoundDefinition* GetDefinition() const { return definition_; }
    // Before its definitions go: Restart then plays nothing.
    void ForgetDefinition() { definition_ = nullptr; }

    // Group node: the output group's lists.
    Voice* group_next_ = nullptr;
    Voice* group_prev_ = nullptr;
    bool in_group_list_ = false;
    float cached_priority_ = 0.0f;

    uint8_t sample_flags_ = 0;
    SourcePriority priority_;
    uint32_t voice_flags_ = 0;
    VoiceOutputGroup* group_ = nullptr;
    // A streamed voice: its stream table and current segment entry.
    StreamTable* stream_table_ = nullptr;
    const StreamSegment* stream_segment_ = nullptr;

private:
    friend Voice* StartSoundDefinition(const Source3D*, SoundDefinition*, Callback, void*, bool);


    const BankSample* sample_ = nullptr;
    SoundDefinition* definition_ = nullptr;
    VoiceSink* sink_ = nullptr;
    Callback end_callback_ = nullptr;
    void* end_argument_ = nullptr;
    BusLink bus_link_;
    Callback user_callback_ = nullptr;
    void* user_argument_ = nullptr;
};

constexpr int kVoiceCount = 64;

// Starts a voice on a definition: the voice when `userCallback` is given,
// else none (fire and forget). None when the rules refuse, no sample may
// play, the sound is inaudible and `requireAudible`, or every voice is taken
// by one of at least the new sound's priority.
Voice* StartSoundDefinition(const Source3D* placement, SoundDefinition* definition, Voice::Callback userCallback,
                            void* userArgument, bool requireAudible);
// Voices of the definition with this name hash carry the display flag, those
// playing now and those started later (0: none).
void SetDisplayedSound(uint32_t nameHash);
uint32_t GetDisplayedSound();
// The voice of a handle; none outside 1..64.
Voice* VoiceFromHandle(uint16_t handle);
// Index + 1; 0 for a record outside the pool.
uint16_t HandleOfVoice(const Voice* voice);
// User callback cleared, end callback back to the default one.
void ClearVoiceCallbacks(Voice* voice);
// Moves a voice: the given vectors' values go into the voice's own slots (a
// null one leaves that vector as it was). A voice never keeps a caller's
// address, so callers may pass locals; starts copy their placement the same way.
void PlaceVoice(Voice* voice, const Vector3* position, const Vector3* velocity);
// Every voice that plays is uncounted on its bus and stopped; then every voice
// loses its sample and its bus.
void StopAllVoices();
// Bus gains of the active voices (engine step).
void RefreshVoiceGains();

void CreateVoices();
// Each voice's end callback is called once.
void DestroyVoices();
int ActiveVoiceCount();
// The requested state while a request is pending (and not acknowledged),
// else the current state.
inline int GetPlayState(const SourceTransport& t) {
    if ((t.transport_ & SourceTransport::kRequests) && !(t.transport_ & SourceTransport::kAcknowledged))
        return t.GetRequest();
    return t.GetState();
}

}  // namespace Snd
