// The sound engine: one per process. Start opens the DirectSound device (or
// runs silent), decides the output type, builds the fixed objects (sink
// voices, stream channels, voices, default space) and starts the file
// thread; Step advances everything once per game step; Stop tears it down.
//
//   Snd::Engine::Start(nullptr, 1, true, 100.0f, true, 48000, 32, &speakers, nullptr);
//   every 0.02 s:  Snd::Engine::Step(0.02f);      // takes the engine lock
//   Snd::Engine::Stop(speakers, true);
//
// Output types: 1 software mixing into one DirectSound buffer, 2 hardware 3D
// buffers with a software output beside them, 3 hardware 3D buffers only,
// 4 silent. The device's caps decide which runs. Game thread only.
#pragma once

#include <cstdint>

#include "platform/dsound/DirectSound.h"

namespace Snd {

class SoftOutput;
class VoiceOutputGroup;
class ThreadUpdate;

namespace Engine {

bool Start(HWND window, int outputType, bool effects, float bufferLengthMs, bool preferSoftware, int sampleRate,
           int hardwareVoices, DWORD* speakerConfigOut, const GUID* deviceId);
void Stop(DWORD speakerConfig, bool stopFileThread);
// Releases what exists; always false.
bool Shutdown();
void Step(float dt);
void Advance(float dt);
void CreateObjects();
void DestroyObjects();

}  // namespace Engine

int GetOutputType();
float GetBufferLength();
int GetSampleRate();
SoftOutput* GetSoftOutput();
ThreadUpdate& GetEngineThreadUpdate();
const DSCAPS& GetDeviceCaps();
IDirectSound8* GetDevice();
float GetEngineClock();
float GetLastStep();
bool GetBassManagement();
bool GetDirectionalGain();
bool IsEffectsAvailable();
bool IsSoftwareReverb();
bool ObjectsExist();
bool IsCommitPending();
int GetSpeakerMode();
int GetHardwareProbeCount();
int GetCooperativeLevel();
uint8_t* GetSampleMemory();
VoiceOutputGroup& GetVoiceOutputGroup();
// Secondary format code from the caps (2 16-bit, 3 8-bit).
int GetSecondaryFormat();
float GetMaxSecondaryRate();
float GetMinSecondaryRate();

void SetSpeakerMode(int mode);
void SetBassManagement(bool on);
void SetDirectionalGain(bool on);
HRESULT ApplyCooperativeLevel(IDirectSound8* device, bool force);

// Result checks: every DirectSound result goes through one of these.
HRESULT ReportDirectSoundError(HRESULT code, const char* file, int line);
bool Failed(HRESULT code, const char* file, int line);
bool Succeeded(HRESULT code, const char* file, int line);
// While off (the hardware probe), failures are not reported.
void SetErrorReports(bool on);
bool GetErrorReports();
// The text a code reports; null for E_NOTIMPL (it prints nothing).
const char* DirectSoundErrorText(HRESULT code);

// Engine numbering of speaker modes 1..7 to DirectSound configurations and back.
DWORD SpeakerConfigOfMode(int mode);
int SpeakerModeOfConfig(DWORD config);

// The process's speaker configuration at its first start (0 before); the
// window procedure restores it when the program is activated again.
int GetStartSpeakerMode();

}  // namespace Snd
