// sndtone: plays a full-scale tone through a stream mixer and a buffer
// renderer at unity gain, on the audio device or into a WAV file.
//
//   sndtone [--wav FILE] [--freq HZ] [--ms N]      (defaults 1000 Hz, 1000 ms)
//
// With --wav the DirectSound sink writes the file under a virtual clock;
// otherwise SDL2 plays it (SDL_AUDIODRIVER=disk writes SDL's own file).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dsound/DirectSound.h"
#include "sound/DSBufferRenderer.h"
#include "sound/Engine.h"
#include "sound/StreamMixer.h"
#include "sound/ThreadUpdate.h"
#include "tools/sndtone/ToneSource.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kMixFrames = 480;   // 10 ms rounds

int Usage() {
    fprintf(stderr, "usage: sndtone [--wav FILE] [--freq HZ] [--ms N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* wav = nullptr;
    float hz = 1000.0f;
    long ms = 1000;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wav = argv[++i];
        } else if (strcmp(argv[i], "--freq") == 0 && i + 1 < argc) {
            hz = static_cast<float>(atof(argv[++i]));
        } else if (strcmp(argv[i], "--ms") == 0 && i + 1 < argc) {
            ms = atol(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (!(hz > 0.0f && hz < kRate / 2) || ms <= 0 || ms > 600000) return Usage();

    DirectSoundSetBackend(wav ? DirectSoundBackend::Sink : DirectSoundBackend::Sdl, wav);
    if (!Snd::Engine::Start(nullptr, 1, false, 100.0f, true, kRate, 32, nullptr, nullptr) ||
        Snd::GetOutputType() != 1) {
        fprintf(stderr, "sndtone: no audio device\n");
        Snd::Engine::Stop(0, true);
        return 1;
    }

    ToneSource tone(1, kRate, hz, 480);
    tone.total_ = static_cast<uint32_t>(kRate * ms / 1000);
    Snd::StreamMixer mixer;
    StreamBuffer mixed[2];
    static int16_t mixMemory[2][kMixFrames];
    static int32_t accumulator[kMixFrames];
    Snd::StreamNodeSinkNInput::Slot slot;
    StreamBufferCursor cursor;
    uint32_t fill = 0;
    for (int i = 0; i < 2; ++i) mixed[i].data = reinterpret_cast<uint8_t*>(mixMemory[i]);
    mixer.SetBuffers(sizeof(mixMemory[0]), mixed, 2);
    mixer.SetChannels(1, 1);
    mixer.Init(&slot, 1);
    mixer.SetAccumulator(accumulator);
    mixer.SetCursors(&cursor, &fill);
    mixer.SetWaitForAll(true);
    mixer.SetFixedRound(true);
    mixer.SetEndWhenIdle(true);
    mixer.SetInput(&tone, 0, 0);

    Snd::DSBufferRenderer* renderer = new Snd::DSBufferRenderer;
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    if (wav) renderer->SetDisabled(true);   // the virtual clock drives it below
    thread.Lock(false);
    renderer->source_ = &mixer;
    const bool open = renderer->Open(StreamFormat::kPcm16, 1, kRate, false, 100.0f, nullptr, 0, false);
    mixer.PostPlay();
    renderer->PostPlay();
    thread.Unlock();
    if (!open) {
        fprintf(stderr, "sndtone: cannot open the output buffer\n");
        delete renderer;
        Snd::Engine::Stop(0, true);
        return 1;
    }

    // Until the stream has played out and the renderer stopped itself (with
    // a bound of the tone's length and two seconds more).
    const long steps = (ms + 2000) / 5;
    for (long t = 0; t < steps; ++t) {
        if (wav) {
            DirectSoundSinkAdvance(kRate / 200);
            thread.Lock(false);
            renderer->Update();
            thread.Unlock();
        } else {
            usleep(5000);
        }
        thread.Lock(false);
        const bool finished = tone.Done() && renderer->GetState() == Snd::SourceTransport::kStop &&
                              renderer->GetRequest() == Snd::SourceTransport::kNone;
        thread.Unlock();
        if (finished) break;
    }
    delete renderer;
    mixer.Reset();
    mixer.SetCursors(nullptr, nullptr);
    mixer.SetAccumulator(nullptr);
    mixer.Init(nullptr, 0);
    Snd::Engine::Stop(0, true);
    return 0;
}
