/*
 * Starts, steps and stops the sound system around a single state record. Start opens a device,
 * lowers the requested output type to what the device can do, builds the primary buffer and
 * software output, then creates voices, channels and the file thread. Step advances all of these
 * once per frame under the update thread's lock and flags the deferred 3D settings, which a small
 * update object later commits on the update thread. Shutdown undoes a full or partial start and
 * leaves the state ready for another. Speaker functions and DirectSound error reporting share the
 * same record.
 */
#include "sound/Engine.h"

#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "sound/BitmapAllocator.h"
#include "sound/Bus.h"
#include "sound/DSBufferRenderer.h"
#include "sound/LayeredSound.h"
#include "sound/Listener.h"
#include "sound/ReverbPreset.h"
#include "sound/SinkVoice.h"
#include "sound/SoftOutput.h"
#include "sound/SoundBank.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundFileThread.h"
#include "sound/SoundHooks.h"
#include "sound/Space.h"
#include "sound/StreamChannel.h"
#include "sound/StreamTable.h"
#include "sound/StreamLowHighPass.h"
#include "sound/ThreadUpdate.h"
#include "sound/Voice.h"

namespace Snd {
namespace {

const char kFile[] = "sndengine";
constexpr uint32_t kSampleMemoryBytes = 0x2000000;
const CLSID kDirectSoundClass = {0xCA503B60, 0xB176, 0x11D4, {0xA0, 0x94, 0xD0, 0xC0, 0xBF, 0x3A, 0x56, 0x0C}};

struct EngineState {
    // 0 stopped, 1 mixed by the software output, 2 hardware buffers plus a software output, 3
    // DirectSound buffers in software, 4 silent without a device. Start may change the requested
    // type, so read it back afterwards.
    int outputType = 0;
    IDirectSound8* device = nullptr;
    GUID deviceId = GUID_NULL;
    IDirectSound3DListener* listener = nullptr;
    HWND window = nullptr;
    bool followForeground = false;
    int cooperativeLevel = 0;
    // Seconds since the cooperative level was last due to be set again; used while no window was
    // given.
    float levelTimer = 0.0f;
    DSCAPS caps = {};
    int secondaryFormat = 0;
    float minRate = 0.0f;
    float maxRate = 0.0f;
    int sampleRate = 48000;
    float bufferLength = 100.0f;
    int probeCount = 0;
    int probeCountLess = 0;
    bool effectsAvailable = false;
    bool softwareReverb = false;
    bool bassManagement = false;
    bool directionalGain = false;
    int speakerMode = 3;
    SoftOutput* softOutput = nullptr;
    uint8_t* sampleMemory = nullptr;
    // Set by Step once all 3D parameters are deferred, cleared by EngineUpdate after the commit.
    bool commitPending = false;
    float lastStep = 0.0f;
    float clock = 0.0f;
    bool objectsExist = false;
    bool errorReports = true;
    // True only if CoInitialize succeeded, so that Shutdown balances it with exactly one
    // CoUninitialize.
    bool comInitialised = false;
};

EngineState s_engine;
VoiceOutputGroup s_voiceGroup;
StreamLowHighPass* s_lowPass = nullptr;
uint8_t s_lowPassMemory[1024];
// Speaker mode found by the first successful start. Shutdown leaves it alone, so later starts keep
// the first value.
int s_startSpeakerMode = 0;

class EngineUpdate final : public ThreadUpdate::Object {
public:
    // Committing once per flagged step lets the listener and all buffers change together, rather
    // than one by one as each is set.
    void Update() override {
        if (s_engine.commitPending && s_engine.listener && s_engine.outputType != 1) {
            s_engine.listener->CommitDeferredSettings();
            s_engine.commitPending = false;
        }
    }
};
EngineUpdate s_engineUpdate;

// This platform has no foreground window of its own; the device ignores the window.
HWND ForegroundWindow() { return nullptr; }

// Used when the file thread cannot start, after the objects and device exist. It does the same as
// Stop, but leaves the speaker configuration as it is.
void Unstart() {
    Engine::Shutdown();
    GetThreadUpdate().UnregisterAll();
    StopSoundFileThread();
    s_engine.window = nullptr;
    ClearCurrentReverb();
    s_engine.softwareReverb = false;
    s_engine.directionalGain = false;
}

// The primary buffer: 3D, 16-bit, the caps' channel count, at the rate.
bool CreatePrimary() {
    const DWORD flags = s_engine.caps.dwFlags;
    // Stereo wins when the device reports both.
    const int channels = (flags & DSCAPS_PRIMARYSTEREO) ? 2 : ((flags & DSCAPS_PRIMARYMONO) ? 1 : 0);
    DSBuffer primary;
    // The first attempt also sets the primary format; if that fails, a second one accepts the
    // format the device already has.
    if (!primary.Create(StreamFormat::kPcm16, channels, static_cast<uint32_t>(s_engine.sampleRate), 0, true, false, 0,
                        true, true, s_engine.device, 0, false)) {
        primary.Release();
        if (!primary.Create(StreamFormat::kPcm16, channels, static_cast<uint32_t>(s_engine.sampleRate), 0, true,
                            false, 0, true, false, s_engine.device, 0, false))
            return false;
    }
    // A looping primary buffer keeps the DirectSound mixer running even while no secondary buffer
    // plays.
    primary.Play(true, false);
    IDirectSound3DListener* listener = nullptr;
    const HRESULT hr =
        primary.GetBuffer()->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener));
    if (!Succeeded(hr, kFile, 357)) return false;
    primary.Release();   // the listener keeps the primary alive
    s_engine.listener = listener;
    listener->SetDistanceFactor(1.0f, DS3D_IMMEDIATE);
    listener->SetRolloffFactor(1.0f, DS3D_IMMEDIATE);
    // The renderers work Doppler into each buffer's frequency, so a factor above 0 here would
    // apply it twice.
    listener->SetDopplerFactor(0.0f, DS3D_IMMEDIATE);
    return true;
}

// The first `bound` voices get an output. The others are marked in use, taken out of their group
// and unbound, in that order.
void BindSinkVoices(int bound) {
    for (int i = 0; i < kSinkVoiceCount; ++i) {
        SinkVoice& sink = GetSinkVoice(i);
        if (i < bound) {
            sink.Bind(true);
            continue;
        }
        sink.in_use_ = true;
        if (sink.group_) sink.group_->RemoveSink(&sink);
        sink.Bind(false);
    }
}

}  // namespace

namespace Engine {

// Returns false only after undoing what was set up. A device that cannot be opened is no failure:
// the engine then runs with silent output and returns true, so callers should check the output
// type.
bool Start(HWND window, int outputType, bool effects, float bufferLengthMs, bool preferSoftware, int sampleRate,
           int hardwareVoices, DWORD* speakerConfigOut, const GUID* deviceId) {
    EngineState& e = s_engine;
    e.lastStep = 0.0f;
    e.bufferLength = bufferLengthMs;
    e.sampleRate = sampleRate;
    e.commitPending = false;

    if (outputType != 4) {
        // CoInitialize also succeeds when COM is already initialised on this thread, and that call
        // needs its CoUninitialize too.
        e.comInitialised = SUCCEEDED(CoInitialize(nullptr));
        HRESULT hr = E_FAIL;
        // The hardware-capable types try this COM class first. Whatever fails there falls through
        // to DirectSoundCreate8 below.
        if (outputType == 2 || outputType == 3) {
            IDirectSound8* made = nullptr;
            if (SUCCEEDED(CoCreateInstance(kDirectSoundClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectSound8,
                                           reinterpret_cast<void**>(&made)))) {
                // An object made through CoCreateInstance is unusable until Initialize succeeds,
                // so it is kept only then.
                hr = made->Initialize(deviceId);
                if (SUCCEEDED(hr)) e.device = made; else made->Release();
            }
        }
        if (e.device == nullptr) {
            hr = DirectSoundCreate8(deviceId, &e.device, nullptr);
            if (FAILED(hr)) {
                ReportDirectSoundError(hr, kFile, 160);
                e.device = nullptr;
                // No device at all: carry on as silent output, which skips the whole device setup
                // below.
                outputType = 4;
            }
        }
        if (e.device) e.deviceId = deviceId ? *deviceId : DSDEVID_DefaultPlayback;
    }

    e.window = window;
    // Without a window the level cannot be set yet; Step and ApplyCooperativeLevel set it later,
    // paced by the timer.
    if (window == nullptr) {
        e.followForeground = true;
        e.levelTimer = 0.0f;
    } else if (e.device) {
        e.followForeground = false;
        HRESULT hr = e.device->SetCooperativeLevel(window, DSSCL_EXCLUSIVE);
        if (SUCCEEDED(hr)) {
            e.cooperativeLevel = DSSCL_EXCLUSIVE;
        } else {
            ReportDirectSoundError(hr, kFile, 197);
            e.cooperativeLevel = DSSCL_NORMAL;
            hr = e.device->SetCooperativeLevel(window, DSSCL_NORMAL);
            if (FAILED(hr)) {
                ReportDirectSoundError(hr, kFile, 200);
                DebugPrint("Unable to set DirectSound cooperative level, hardware effects may not function correctly\n");
            }
        }
    }
    // Covers a start without a window or device, where no level was chosen above.
    if (e.cooperativeLevel == 0) e.cooperativeLevel = DSSCL_NORMAL;

    e.outputType = outputType;
    ClearCurrentReverb();

    if (outputType != 4) {
        memset(&e.caps, 0, sizeof(e.caps));
        e.caps.dwSize = sizeof(e.caps);
        // Shutdown always returns false, so each failure can release everything and report it in
        // one statement.
        if (!Succeeded(e.device->GetCaps(&e.caps), kFile, 231)) return Shutdown();
        if (e.caps.dwFlags & DSCAPS_SECONDARY16BIT) e.secondaryFormat = StreamFormat::kPcm16;
        else if (e.caps.dwFlags & DSCAPS_SECONDARY8BIT) e.secondaryFormat = StreamFormat::kPcm8;
        // A device that lacks stereo or mono secondary buffers does not qualify for hardware
        // output.
        if (!(e.caps.dwFlags & DSCAPS_SECONDARYSTEREO) || !(e.caps.dwFlags & DSCAPS_SECONDARYMONO)) {
            if (e.outputType == 2) e.outputType = 3;
        }
        e.minRate = static_cast<float>(e.caps.dwMinSecondarySampleRate);
        e.maxRate = static_cast<float>(e.caps.dwMaxSecondarySampleRate);
        if (e.outputType == 2) {
            // Counts the hardware buffers by actually creating them, then releases them all. For
            // 64 voices it asks for 72, capped by the array size.
            static DSBuffer s_probe[kSinkVoiceCount + 8];
            int maximum = hardwareVoices + 8;
            if (maximum > kSinkVoiceCount + 8) maximum = kSinkVoiceCount + 8;
            if (maximum < 0) maximum = 0;
            e.probeCount = DSBuffer::ProbeHardwareBuffers(true, false, DSBCAPS_LOCHARDWARE, s_probe, maximum, e.device);
            e.probeCountLess = e.probeCount > 0 ? e.probeCount - 1 : 0;
            DSBuffer::ReleaseBuffers(s_probe, e.probeCount);
            // Eight buffers are held back from the voices later, so 14 is the count that still
            // leaves 6 voices.
            if (e.probeCount < 14) e.outputType = 3;
        }
        if (e.caps.dwPrimaryBuffers > 1) {
            if (e.outputType == 2) e.outputType = 3;
            e.effectsAvailable = false;
        } else {
            // The effect slot is only set up when hardware output survived the checks above and
            // the caller wants effects.
            e.effectsAvailable = e.outputType == 2 && effects && SetupEffectSlot();
        }
        // Comes after the checks that lower type 2 to 3, so those cases also move to the software
        // mixer when the caller prefers it.
        if (e.outputType == 3 && preferSoftware) e.outputType = 1;

        if (!CreatePrimary()) return Shutdown();

        // One block of 32 MB (0x2000000 bytes), handed out through SetSampleMemory and freed by
        // Shutdown.
        e.sampleMemory = static_cast<uint8_t*>(malloc(kSampleMemoryBytes));
        if (e.sampleMemory == nullptr) return Shutdown();

        if (e.outputType == 1 || e.outputType == 2) {
            SoftOutput* out = new SoftOutput;
            ThreadUpdate& thread = GetThreadUpdate();
            // Once the output exists the update thread may touch it, so opening, gains and the
            // play request happen under one lock.
            thread.Lock(false);
            const bool opened = out->Open(bufferLengthMs, false, effects && e.outputType == 1,
                                          static_cast<uint32_t>(sampleRate));
            out->SetMixGains(1, 0.5f, 0.5f, false);
            out->transport_.position_ = 0;
            out->transport_.PostPlay();
            thread.Unlock();
            if (!opened) DebugPrint("Unable to open the software output\n");
            e.softOutput = out;
            e.softwareReverb = effects && e.outputType == 1;
            if (e.outputType == 2) {
                // Hardware output uses the software output for low frequencies: a stereo filter
                // with a 60 Hz cutoff at the output's own rate. The filter writes into the static
                // memory and has to be removed from the output before either is deleted.
                s_lowPass = new StreamLowHighPass;
                s_lowPass->SetOutput(s_lowPassMemory, sizeof(s_lowPassMemory));
                s_lowPass->SetType(1);
                s_lowPass->SetChannels(2);
                s_lowPass->SetSampleRate(static_cast<float>(out->GetRate()));
                s_lowPass->SetCutoff(60.0f);
                out->InsertLowFrequencyFilter(s_lowPass);
            }
        }
        // A quarter of the buffer length, 25 for 100 ms, so several passes fit in before a buffer
        // runs dry.
        GetThreadUpdate().SetPeriod(static_cast<int>(bufferLengthMs * 0.25f));
    }

    SetSampleMemory(e.sampleMemory, e.sampleMemory ? kSampleMemoryBytes : 0);

    ThreadUpdate& thread = GetThreadUpdate();
    thread.Lock(false);
    CreateObjects();
    thread.Unlock();

    // The silent output has no channel to give: its voices advance by themselves.
    const int bound = e.outputType == 2 ? e.probeCount - 8 : (e.outputType == 4 ? 0 : hardwareVoices);
    // With hardware output, 40 probed buffers bind 32 voices. A negative count binds none.
    BindSinkVoices(bound < 0 ? 0 : bound);

    // The objects already exist here, so failure goes through Unstart instead of a bare Shutdown.
    if (!StartSoundFileThread(0x7FFFFFFF)) {
        Unstart();
        return false;
    }

    SetReverb(GetStartReverb());

    if (e.device) {
        DWORD config = 0;
        if (Succeeded(e.device->GetSpeakerConfig(&config), kFile, 470)) {
            // The configuration found before any change; passing it to Stop later restores it.
            if (speakerConfigOut) *speakerConfigOut = config;
            const int mode = SpeakerModeOfConfig(config);
            // Mode 0 matches none that SpeakerModeOfConfig returns, so SetSpeakerMode cannot skip
            // the work as unchanged.
            e.speakerMode = 0;
            SetSpeakerMode(mode);
        }
    }
    if (s_startSpeakerMode == 0) s_startSpeakerMode = e.speakerMode;

    // Registered last, and only for the types whose renderers use deferred 3D settings.
    if (e.outputType == 2 || e.outputType == 3) GetThreadUpdate().Register(&s_engineUpdate);
    return true;
}

void Stop(DWORD speakerConfig, bool stopFileThread) {
    // Must come before Shutdown, which releases the device. A configuration of 0 leaves the
    // speakers alone.
    if (s_engine.device && speakerConfig != 0) s_engine.device->SetSpeakerConfig(speakerConfig);
    Shutdown();
    GetThreadUpdate().UnregisterAll();
    if (stopFileThread) StopSoundFileThread();
    s_engine.window = nullptr;
    ClearCurrentReverb();
    s_engine.softwareReverb = false;
    s_engine.directionalGain = false;
}

// Works on a partly started engine too: pointers are checked before use and cleared afterwards.
// The order matters: update object, software output, objects, listener, device, sample memory,
// then COM.
bool Shutdown() {
    EngineState& e = s_engine;
    ThreadUpdate& thread = GetThreadUpdate();
    // EngineUpdate uses the listener, so it goes off the update thread before the listener is
    // released.
    if (e.outputType == 2 || e.outputType == 3) thread.Unregister(&s_engineUpdate);
    if (SoftOutput* out = e.softOutput) {
        thread.Lock(false);
        // The output must let go of the filter before both are deleted. The stop is posted and
        // carried out under one lock.
        if (e.outputType == 2) out->RemoveLowFrequencyFilter();
        out->transport_.PostStop();
        out->UpdateTransport();
        thread.Unlock();
        delete out;
        e.softOutput = nullptr;
    }
    delete s_lowPass;
    s_lowPass = nullptr;
    thread.Lock(false);
    StopStreamChannels();
    // A zero-length step lets the stop just posted to the channels take effect without advancing
    // time.
    StepStreamChannels(0.0f);
    DSBufferRenderer::UpdateAll3D();
    thread.Unlock();
    // Done before the listener and device are released, because voices and channels own buffers
    // made from that device.
    if (e.objectsExist) DestroyObjects();
    ReleaseEffectBuffer();
    if (e.listener) e.listener->Release();
    e.listener = nullptr;
    if (e.device) e.device->Release();
    e.device = nullptr;
    free(e.sampleMemory);
    e.sampleMemory = nullptr;
    SetSampleMemory(nullptr, 0);
    // Only after every COM object above has been released.
    if (e.comInitialised) CoUninitialize();
    e.comInitialised = false;
    e.outputType = 0;
    e.effectsAvailable = false;
    e.probeCount = e.probeCountLess = 0;
    e.caps = DSCAPS{};
    e.minRate = e.maxRate = 0.0f;
    e.cooperativeLevel = 0;
    e.speakerMode = 3;
    e.bassManagement = false;
    thread.SetPeriod(10);
    return false;
}

// Called with the update thread's lock held. The voice group is emptied first because the sink
// voices join it as they are created.
void CreateObjects() {
    s_voiceGroup.Clear();
    CreateSinkVoices(s_voiceGroup);
    CreateStreamChannels();
    CreateVoices();
    CreateStreamRequestLists();
    CreateDefaultSpace();
    CreateDelayedLayers();
    s_engine.clock = 0.0f;
    s_engine.objectsExist = true;
}

void DestroyObjects() {
    DestroyAllDefinitions();
    DestroySpaces();
    FreeReverbPresets();
    // Listeners may still point at a space or environment that has just been destroyed, so they
    // fall back to the default space and no environment.
    for (Listener& l : g_listeners) {
        l.space_ = GetDefaultSpace();
        l.environment_ = nullptr;
    }
    // A reverb other than the starting one could belong to the presets freed above. During
    // Shutdown the software output is already gone, hence the check.
    if (GetCurrentReverb() != GetStartReverb()) {
        ClearCurrentReverb();
        if (s_engine.softOutput) s_engine.softOutput->SetReverb(nullptr);
    }
    // Channels let go of their buses before the buses are destroyed.
    ResetStreamChannelBuses();
    DestroyAllBuses();
    DestroyAllBanks();
    DestroyDelayedLayers();
    DestroyStreamRequestLists();
    DestroyVoices();
    DestroySinkVoices();
    s_voiceGroup.Clear();
    DestroyStreamChannels();
    DestroyAllStreamTables();
    s_engine.objectsExist = false;
}

// Call once per frame with the elapsed seconds. Transport and 3D parameters are refreshed even
// when dt is 0, although Advance then does nothing. Everything up to the commit flag happens under
// one lock, so the update thread never sees half a step.
void Step(float dt) {
    EngineState& e = s_engine;
    e.lastStep = dt;
    ThreadUpdate& thread = GetThreadUpdate();
    thread.Lock(false);
    Advance(dt);
    if (e.softOutput) e.softOutput->UpdateTransport();
    DSBufferRenderer::UpdateAll3D();
    e.commitPending = true;
    thread.Unlock();
    // Restarts after passing 1.0: steps of 0.4 give 0.4, 0.8, 1.2, then 0.4 again. Without a
    // window the cooperative level is therefore set about once a second.
    e.levelTimer = (e.levelTimer > 1.0f ? 0.0f : e.levelTimer) + dt;
    if (e.device && e.window == nullptr && e.followForeground && e.levelTimer >= 1.0f)
        e.device->SetCooperativeLevel(ForegroundWindow(), static_cast<DWORD>(e.cooperativeLevel));
}

void Advance(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    s_engine.clock += dt;
    for (Listener& l : g_listeners)
        if (l.IsEnabled()) l.Update();
    StepListenerEnvironment();
    StepSinkVoices();
    StepStreamChannels(dt);
    StepStreamTableGroups(dt);
    MasterBus().Update(dt, false);
    StepParameterSounds(dt);
    StepDelayedLayers(dt);
    RefreshVoiceGains();
    ServeStreamRequests();
    // Stepped last, after this frame's gains are refreshed and stream requests served.
    s_voiceGroup.Step(dt);
}

}  // namespace Engine

int GetOutputType() { return s_engine.outputType; }
float GetBufferLength() { return s_engine.bufferLength; }
int GetSampleRate() { return s_engine.sampleRate; }
SoftOutput* GetSoftOutput() { return s_engine.softOutput; }
ThreadUpdate& GetEngineThreadUpdate() { return GetThreadUpdate(); }
// All zero without a device, which makes DSBufferRenderer::Open choose its longer minimum buffer.
const DSCAPS& GetDeviceCaps() { return s_engine.caps; }
IDirectSound8* GetDevice() { return s_engine.device; }
// Sum of the positive steps since the objects were created.
float GetEngineClock() { return s_engine.clock; }
float GetLastStep() { return s_engine.lastStep; }
bool GetBassManagement() { return s_engine.bassManagement; }
bool GetDirectionalGain() { return s_engine.directionalGain; }
bool IsEffectsAvailable() { return s_engine.effectsAvailable; }
bool IsSoftwareReverb() { return s_engine.softwareReverb; }
bool ObjectsExist() { return s_engine.objectsExist; }
bool IsCommitPending() { return s_engine.commitPending; }
int GetSpeakerMode() { return s_engine.speakerMode; }
int GetHardwareProbeCount() { return s_engine.probeCount; }
int GetCooperativeLevel() { return s_engine.cooperativeLevel; }
uint8_t* GetSampleMemory() { return s_engine.sampleMemory; }
VoiceOutputGroup& GetVoiceOutputGroup() { return s_voiceGroup; }
int GetSecondaryFormat() { return s_engine.secondaryFormat; }
float GetMaxSecondaryRate() { return s_engine.maxRate; }
float GetMinSecondaryRate() { return s_engine.minRate; }
int GetStartSpeakerMode() { return s_startSpeakerMode; }

// Unknown modes give 0, the value Stop takes to mean no change.
DWORD SpeakerConfigOfMode(int mode) {
    switch (mode) {
    case 1: return DSSPEAKER_MONO;
    case 2: return DSSPEAKER_HEADPHONE;
    case 3: return DSSPEAKER_STEREO;
    case 4: return DSSPEAKER_SURROUND;
    case 5: return DSSPEAKER_QUAD;
    case 6: return DSSPEAKER_5POINT1;
    case 7: return DSSPEAKER_7POINT1;
    default: return 0;
    }
}

// Compares the whole value, so anything but a bare constant counts as stereo, mode 3.
int SpeakerModeOfConfig(DWORD config) {
    switch (config) {
    case DSSPEAKER_HEADPHONE: return 2;
    case DSSPEAKER_MONO: return 1;
    case DSSPEAKER_QUAD: return 5;
    case DSSPEAKER_STEREO: return 3;
    case DSSPEAKER_SURROUND: return 4;
    case DSSPEAKER_5POINT1: return 6;
    case DSSPEAKER_7POINT1: return 7;
    default: return 3;
    }
}

// The software output handles modes 1 to 4 only: 6 becomes 4, and the device is set to mono for
// mode 1 and stereo for the rest. The other DirectSound types keep the new mode only if the device
// accepts it. Silent output ignores the request.
void SetSpeakerMode(int mode) {
    EngineState& e = s_engine;
    if (mode != e.speakerMode) {
        if (e.outputType == 1) {
            if (mode > 4) mode = 4;
            if (e.device) e.device->SetSpeakerConfig(mode == 1 ? DSSPEAKER_MONO : DSSPEAKER_STEREO);
            e.speakerMode = mode < 1 ? 1 : (mode > 4 ? 4 : mode);
        } else if (e.outputType == 2 || e.outputType == 3) {
            const DWORD config = SpeakerConfigOfMode(mode);
            if (e.device && SUCCEEDED(e.device->SetSpeakerConfig(config))) {
                // Stored before SetDirectionalGain, which checks the current speaker mode itself.
                e.speakerMode = mode;
                e.bassManagement = false;
                SetDirectionalGain((config == DSSPEAKER_5POINT1 || config == DSSPEAKER_7POINT1) && e.outputType == 2);
            }
        }
    }
    // Run even when the mode is unchanged: it switches bass management off if the current mode
    // cannot carry it.
    SetBassManagement(e.bassManagement);
}

// Possible only with hardware output and 5.1 or 7.1 speakers; otherwise the request turns into
// off. Each call that ends up on rebuilds the low-frequency output, even if it was on before.
void SetBassManagement(bool on) {
    EngineState& e = s_engine;
    if (!(e.outputType == 2 && (e.speakerMode == 6 || e.speakerMode == 7))) on = false;
    if (on && e.softOutput) {
        ThreadUpdate& thread = GetThreadUpdate();
        thread.Lock(false);
        e.softOutput->RecreateLowFrequencyOutput(12);
        thread.Unlock();
    }
    e.bassManagement = on;
}

void SetDirectionalGain(bool on) {
    EngineState& e = s_engine;
    if (!(e.outputType == 2 && (e.speakerMode == 6 || e.speakerMode == 7))) on = false;
    if (on == e.directionalGain) return;
    e.directionalGain = on;
    // The flag is written into every sink voice, bound or not, so that all agree with the engine's
    // setting.
    for (int i = 0; i < kSinkVoiceCount; ++i) {
        uint32_t& flags = GetSinkVoice(i).properties_3d_.flags;
        flags = on ? (flags | Source3D::Properties::kDirectional) : (flags & ~Source3D::Properties::kDirectional);
    }
}

// Returns 0, meaning success, when there is no device or nothing is due. Unless forced, it acts
// only without a window and once the timer has reached a second. The engine's own device gets the
// stored level, any other device the exclusive one.
HRESULT ApplyCooperativeLevel(IDirectSound8* device, bool force) {
    EngineState& e = s_engine;
    if (device == nullptr) return 0;
    if (!(force || (e.window == nullptr && e.levelTimer >= 1.0f))) return 0;
    const DWORD level = device == e.device ? static_cast<DWORD>(e.cooperativeLevel) : DSSCL_EXCLUSIVE;
    return device->SetCooperativeLevel(e.followForeground ? ForegroundWindow() : e.window, level ? level : DSSCL_NORMAL);
}

void SetErrorReports(bool on) { s_engine.errorReports = on; }
bool GetErrorReports() { return s_engine.errorReports; }

// Hands the code back unchanged so that callers can return it directly. A null text prints
// nothing.
HRESULT ReportDirectSoundError(HRESULT code, const char*, int) {
    if (!s_engine.errorReports) return code;
    if (const char* text = DirectSoundErrorText(code)) Print("%s", text);
    return code;
}

// Reports on failure only. Success codes other than S_OK also count as success.
bool Failed(HRESULT code, const char* file, int line) {
    if (SUCCEEDED(code)) return false;
    ReportDirectSoundError(code, file, line);
    return true;
}

bool Succeeded(HRESULT code, const char* file, int line) { return !Failed(code, file, line); }

const char* DirectSoundErrorText(HRESULT code) {
    // These codes have the top bit set, so the signed HRESULT is compared as unsigned. Meant for
    // failure codes: a success code would land in the default text.
    switch (static_cast<uint32_t>(code)) {
    case 0x80004001u: return nullptr;
    case 0x80004002u: return "DirectSound Error: The requested COM interface is not available. \n";
    case 0x80004005u: return "DirectSound Error: An undetermined error occurred inside the DirectSound subsystem. \n";
    case 0x80040110u: return "DirectSound Error: The object does not support aggregation. \n";
    case 0x80070005u: return "DirectSound Error: The request failed because access was denied.\n";
    case 0x8007000Eu:
        return "DirectSound Error: The DirectSound subsystem could not allocate sufficient memory to complete the "
               "caller's request. \n";
    case 0x80070057u: return "DirectSound Error: An invalid parameter was passed to the returning function. \n";
    case 0x8878000Au:
        return "DirectSound Error: The request failed because resources, such as a priority level, were already in use "
               "by another caller. \n";
    case 0x8878001Eu:
        return "DirectSound Error: The buffer control (volume, pan, and so on) requested by the caller is not "
               "available. \n";
    case 0x88780032u: return "DirectSound Error: This function is not valid for the current state of this object. \n";
    case 0x88780046u:
        return "DirectSound Error: The caller does not have the priority level required for the function to "
               "succeed. \n";
    case 0x88780064u: return "DirectSound Error: The specified wave format is not supported.\n";
    case 0x88780078u:
        return "DirectSound Error: No sound driver is available for use, or the given GUID is not a valid DirectSound "
               "device ID. \n";
    case 0x88780082u: return "DirectSound Error: The object is already initialized. \n";
    case 0x88780096u: return "DirectSound Error: The buffer memory has been lost and must be restored.\n";
    case 0x887800A0u:
        return "DirectSound Error: Another application has a higher priority level, preventing this call from "
               "succeeding. \n";
    case 0x887800AAu:
        return "DirectSound Error: The IDirectSound8::Initialize method has not been called or has not been called "
               "successfully before other methods were called. \n";
    case 0x887800B4u: return "DirectSound Error: The buffer size is not great enough to enable effects processing. \n";
    case 0x887800BEu:
        return "DirectSound Error: A DirectSound object of class CLSID_DirectSound8 or later is required for the "
               "requested functionality. For more information, see IDirectSound8. \n";
    case 0x887800C8u: return "DirectSound Error: A circular loop of send effects was detected. \n";
    case 0x887800D2u:
        return "DirectSound Error: The GUID specified in an audiopath file does not match a valid mix-in buffer.\n";
    case 0x887800DCu:
        return "DirectSound Error: The effects requested could not be found on the system, or they are in the wrong "
               "order or in the wrong location; for example, an effect expected in hardware was found in software. \n";
    case 0x88781161u: return "DirectSound Error: The requested object was not found. \n";
    default: return "DirectSound Error: Undocumented DirectSound error has occurred. \n";
    }
}

}  // namespace Snd
