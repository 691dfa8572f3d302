// The game's glue around the sound engine: start and stop, restart from the front end, the per-level
// preparation and tear-down, the real-time step and the user volumes on the mixing buses.
#include <algorithm>
#include <cmath>

#include "Source/core/MissionSession.h"
#include "Source/gamesound/DelayedStreams.h"
#include "Source/gamesound/EntitySound.h"
#include "Source/gamesound/FoleyFXGroup.h"
#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/gamesound/ThresholdSounds.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/world/TriggerSoundRegion.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PerfCounter.h"
#include "sound/Bus.h"
#include "sound/Engine.h"
#include "sound/LayeredSound.h"
#include "sound/Listener.h"
#include "sound/ParameterSoundInstance.h"
#include "sound/ReverbPreset.h"
#include "sound/SinkVoice.h"
#include "sound/SoundDefinitions.h"
#include "sound/Space.h"
#include "sound/StreamChannel.h"
#include "sound/Voice.h"

namespace {

constexpr float kStepInterval = 0.02f;
constexpr int kUserVolumes = 5;
enum : int { kEffects = 0, kMusic = 1, kVolumeA = 2, kVolumeB = 3, kMaster = 4 };

struct VolumeBus {
    uint32_t hash;
    int volume;
};
// Several buses can share one user volume: kEffects drives three of these six. The master volume
// has no row because SetSoundVolumes applies it to the master bus directly.
constexpr VolumeBus kVolumeBuses[] = {
    {0x3b13aa4bu, kVolumeA}, {0x74d771fcu, kVolumeB}, {0xeceb308au, kEffects},
    {HashName("Music"), kMusic}, {0xaebbad4du, kEffects}, {0x82c7f467u, kEffects},
};
static_assert(HashName("Music") == 0x9f9c4fd4u);
constexpr int kVolumeBusCount = 6;

struct GameSoundState {
    SoundStartSettings settings;
    bool started = false;
    bool restarted = false;
    bool chatStarted = false;
    bool hardwareAvailable = true;
    bool effectsAvailable = true;
    int speakerMode = 0;
    DWORD speakerConfig = 0;
    int heap = kHeapRuntime;
    float volumes[kUserVolumes] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Each bus's gain before the user volume, in the order of kVolumeBuses. Volumes multiply this
    // stored value and not the current gain, so moving a slider repeatedly does not compound.
    float baseGains[kVolumeBusCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    bool musicMute = false;
    float accumulator = 0.0f;
    uint32_t lastCounter = 0;
    bool counterRead = false;
};

GameSoundState s_state;
SoundCounterFn s_counter = nullptr;
SoundReloadFn s_reload = nullptr;
uint64_t s_counterRate = 0;

uint64_t ReadSoundCounter() { return s_counter ? s_counter() : PerfCounterNow(); }
double SecondsPerTick() {
    const uint64_t rate = s_counter ? s_counterRate : PerfCounterFrequency();
    // A rate of zero gives zero seconds per tick, so time stands still instead of dividing by
    // zero.
    return rate ? 1.0 / static_cast<double>(rate) : 0.0;
}

// Speaker modes 1..4 are the narrow ones the software output serves.
bool IsWideSpeakerMode() { return s_state.speakerMode == 0 || s_state.speakerMode > 4; }

}  // namespace

void SetSoundStartSettings(const SoundStartSettings& settings) { s_state.settings = settings; }
const SoundStartSettings& GetSoundStartSettings() { return s_state.settings; }

bool StartSound(int outputType, bool effects) {
    if (s_state.started) return true;
    // The engine outlives every level: a restart from the front end's options must not land in
    // the front end's heap, which the next mission's load discards.
    const int previousHeap = MemHeapSelect(kHeapApplication);
    const SoundStartSettings& s = s_state.settings;
    if (s.silent) {
        // A silent start ignores both arguments and always asks for type 4.
        s_state.started = Snd::Engine::Start(nullptr, 4, true, 100.0f, true, 48000, 32, nullptr, nullptr);
    } else {
        const int type = outputType == 0 ? 1 : outputType;
        // A length that is not finite becomes 100 ms and a short one is raised, so 5 becomes 20.
        // The finite test comes first because std::max would not reliably filter a NaN.
        const float length = std::isfinite(s.bufferLengthMs) ? std::max(s.bufferLengthMs, 20.0f) : 100.0f;
        const int voices = std::clamp(s.voices, 8, 32);
        s_state.started = Snd::Engine::Start(nullptr, type, effects, length, !IsWideSpeakerMode(), s.sampleRate,
                                             voices, s_state.speakerConfig == 0 ? &s_state.speakerConfig : nullptr,
                                             nullptr);
        // Type 2 was asked for but another type is running. The flags cleared here are not set
        // again in this file, so RestartSound can refuse later requests for type 2 without trying.
        if (s_state.started && type == 2 && Snd::GetOutputType() != type) {
            s_state.hardwareAvailable = false;
            if (effects) s_state.effectsAvailable = false;
        }
        // Mode 0 stands for not yet known and counts as wide. Once the engine's mode is stored,
        // later starts use that and no longer ask.
        if (s_state.started && s_state.speakerMode == 0) s_state.speakerMode = Snd::GetSpeakerMode();
    }
    if (s_state.started) {
        const int running = Snd::GetOutputType();
        s_state.chatStarted = true;
        VoiceChatStart(running != 4, 20.0f);
        SK_LOG(LOG_INFORM, "sound: output type %d, %d Hz, %.0f ms, %d sink voices, reverb %s", running,
               Snd::GetSampleRate(), static_cast<double>(Snd::GetBufferLength()), Snd::GetVoiceOutputGroup().SinkCount(),
               Snd::IsSoftwareReverb() ? "on" : "off");
    } else {
        SK_LOG(LOG_WARNING, "sound: no output could be started");
    }
    // Reached on success and on failure alike, so the caller's heap selection is restored either
    // way.
    MemHeapSelect(previousHeap);
    s_state.heap = kHeapRuntime;
    s_state.accumulator = 0.0f;
    // Makes the next UpdateSound take a fresh counter reading, so the time spent starting is not
    // stepped as sound time.
    s_state.counterRead = false;
    ClearDelayedStreams();
    return s_state.started;
}

void StopSound(bool stopFileThread) {
    if (!s_state.started) return;
    if (s_state.chatStarted) VoiceChatStop();
    s_state.chatStarted = false;
    // Has to run while started is still true and the engine is up: with the flag cleared it would
    // return early and leave the level's voices, channels and definitions in place.
    UnloadGameSound();
    Snd::Engine::Stop(s_state.speakerConfig, stopFileThread);
    s_state.started = false;
    s_state.restarted = false;
}

bool IsSoundRunning() { return s_state.started; }

bool RestartSound(int outputType, bool effects) {
    if (!IsInShell()) return false;
    // Type 2 is refused in two cases: hardware failed before and the speaker mode is 1 to 4, or
    // effects are wanted and were lost before. The check precedes StopSound, so a refusal leaves
    // the running output untouched.
    if (outputType == 2 && ((!s_state.hardwareAvailable && !IsWideSpeakerMode()) ||
                            (effects && !s_state.effectsAvailable)))
        return false;
    StopSound(false);
    if (!StartSound(outputType, effects)) return false;
    // The unload inside StopSound disabled the listeners, so the first one is enabled again here.
    // The flag and g_enabledListeners must change together.
    Snd::Listener& l = Snd::g_listeners[0];
    if (!l.IsEnabled()) {
        l.flags_ |= Snd::Listener::kEnabled;
        ++Snd::g_enabledListeners;
    }
    // The unload also destroyed the sound definitions, so the hook runs only after the engine is
    // back.
    if (s_reload) s_reload();
    s_state.restarted = true;
    return true;
}

bool ConsumeSoundRestarted() {
    // Reads and clears the flag, so one restart is reported to one caller only.
    const bool was = s_state.restarted;
    s_state.restarted = false;
    return was;
}

bool IsHardwareSoundAvailable() { return s_state.hardwareAvailable; }
bool IsSoundEffectsAvailable() { return s_state.effectsAvailable; }

void StopAllSounds() {
    if (!s_state.started) return;
    Snd::StopPlayingStreamChannels();
    Snd::StopAllVoices();
    Snd::CancelDelayedLayers();
    StopAllMusic();
    Snd::Engine::Step(0.00001f);
    Snd::ReverbPreset preset;
    preset.given = Snd::ReverbPreset::kRoom;
    Snd::SetReverb(&preset);
}

void UpdateSound() {
    if (!s_state.started || (IsNetworkGame() && IsDedicatedServer())) return;
    const uint32_t now = static_cast<uint32_t>(ReadSoundCounter());
    // On the first reading the last value is set to the current one, which makes the elapsed ticks
    // zero.
    if (!s_state.counterRead) {
        s_state.counterRead = true;
        s_state.lastCounter = now;
    }
    // Unsigned subtraction survives a wrap of the 32-bit counter: from 0xFFFFFFF0 to 0x10 gives
    // 0x20 ticks. The mask limits one interval to 31 bits.
    const uint32_t ticks = (now - s_state.lastCounter) & 0x7FFFFFFFu;
    s_state.lastCounter = now;
    s_state.accumulator += static_cast<float>(ticks * SecondsPerTick());
    // At 6 ms a frame the sum goes 6, 12, 18, 24, so the fourth call steps the engine by 0.024 s.
    if (!(s_state.accumulator > kStepInterval)) return;
    // The whole gathered time: stepping with this call's interval alone runs the engine slow at high frame rates.
    const float dt = std::min(s_state.accumulator, 0.25f);
    // Time above the cap is dropped, not carried over: after a one-second hitch the engine steps
    // 0.25 s and the other 0.75 s is lost.
    s_state.accumulator = 0.0f;
    Snd::Engine::Step(dt);
    UpdateDelayedStreams(dt);
    // Music holds still during an in-game movie and after the mission's end outside the shell; the
    // engine and the delayed streams have already been stepped.
    if (GameMovie::IsInGameMoviePlaying() || (!IsInShell() && IsMissionOver())) return;
    UpdateMusic(dt);
}

void StepSound(float dt) {
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // steps.
    if (!s_state.started || !(dt > 0.0f)) return;
    Snd::Engine::Step(dt);
    UpdateDelayedStreams(dt);
    UpdateMusic(dt);
}

void ResetSoundForLevel() {
    s_state.heap = kHeapRuntime;
    for (Snd::Listener& l : Snd::g_listeners) l.doppler_factor_ = 1.0f;
    Snd::ResetStreamRequests();
    DropDeferredSoundRefs();
    if (s_state.started) Snd::PrepareLayerVoices();
}

void InitSoundVolumes() {
    // Needs the level's buses to exist already. A bus that is not found keeps its earlier base
    // gain.
    for (int i = 0; i < kVolumeBusCount; ++i)
        if (const Snd::Bus* bus = Snd::FindBus(kVolumeBuses[i].hash)) s_state.baseGains[i] = bus->GetUserGain();
    // A requested mute is used up here. Because the base gain becomes zero too, raising the music
    // volume afterwards stays silent until a later call reads the bus gain again.
    if (s_state.musicMute) {
        for (int i = 0; i < kVolumeBusCount; ++i)
            if (kVolumeBuses[i].volume == kMusic) s_state.baseGains[i] = 0.0f;
        s_state.volumes[kMusic] = 0.0f;
        s_state.musicMute = false;
    }
    const float* v = s_state.volumes;
    SetSoundVolumes(v[kEffects], v[kMusic], v[kVolumeA], v[kVolumeB], v[kMaster]);
}

void SetSoundVolumes(float effects, float music, float volumeA, float volumeB, float master) {
    const float given[kUserVolumes] = {effects, music, volumeA, volumeB, master};
    // Clamped and stored even while sound is stopped, so InitSoundVolumes can apply the values
    // later. A value that is not finite becomes full volume.
    for (int i = 0; i < kUserVolumes; ++i)
        s_state.volumes[i] = std::isfinite(given[i]) ? std::clamp(given[i], 0.0f, 1.0f) : 1.0f;
    if (!s_state.started) return;
    for (int i = 0; i < kVolumeBusCount; ++i)
        if (Snd::Bus* bus = Snd::FindBus(kVolumeBuses[i].hash))
            bus->SetGain(s_state.baseGains[i] * s_state.volumes[kVolumeBuses[i].volume], false);
    Snd::MasterBus().SetGain(s_state.volumes[kMaster], false);
}

void UnloadGameSound() {
    DropDeferredSoundRefs();
    ClearTriggerSounds();   // level data, read whether or not sound plays
    ClearDelayedStreams();
    if (!s_state.started) return;
    // From here the order matters: the game's own holders of sounds let go first, then everything
    // playing is stopped, then channels and layer voices are released, and the definitions they
    // refer to are destroyed near the end.
    ReleaseAllThresholdSounds();
    DeleteAllEntitySounds();
    ClearMusic();
    ShutdownAllEngines();
    StopAllSounds();
    DeleteAllFoleyFXGroups();
    DeleteAllFoleyFX();
    Snd::ReleaseStreamChannels();
    Snd::DetachAllLayerVoices();
    Snd::DetachAllParameterSounds();
    Snd::ReleaseLayerVoices();
    ReleaseSoundSpaceRegions();
    // Clears the listeners' spaces right after the space regions are released, before the engine
    // steps again.
    for (Snd::Listener& l : Snd::g_listeners) l.SetSpace(nullptr);
    Snd::Engine::Step(0.1f);
    for (Snd::Listener& l : Snd::g_listeners) {
        // Skipping disabled listeners keeps g_enabledListeners right, as it drops once for each
        // listener that was enabled.
        if (!l.IsEnabled()) continue;
        l.flags_ = (l.flags_ & ~Snd::Listener::kEnabled) | Snd::Listener::kSpaceChanged |
                   Snd::Listener::kEnvironmentChanged;
        l.SetSpace(nullptr);
        l.SetEnvironment(nullptr);
        --Snd::g_enabledListeners;
    }
    Snd::DestroyAllDefinitions();
    Snd::SetStreamsEnabled(true);
}

// Only records the wish; InitSoundVolumes carries it out the next time it runs.
void RequestMusicMute() { s_state.musicMute = true; }
void StopStreamChannel(int channel) { Snd::RequestStreamChannelStop(channel); }
void SetSoundHeap(int heap) { s_state.heap = heap; }
int GetSoundHeap() { return s_state.heap; }

void SetSoundReloadHook(SoundReloadFn reload) { s_reload = reload; }

void SetSoundCounter(SoundCounterFn counter, uint64_t ticksPerSecond) {
    s_counter = counter;
    s_counterRate = ticksPerSecond;
    // Readings of two different counters cannot be subtracted from each other, so the next update
    // starts afresh.
    s_state.counterRead = false;
    s_state.accumulator = 0.0f;
}
