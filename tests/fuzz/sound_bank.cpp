// Fuzz target: the sound bank reader (headers, shared samples, data copied
// into sample memory) over arbitrary bytes, then every sample of the bank
// played for a while by a sink voice of the software output (type 1, on the
// sink device).
#include <cstdlib>

#include "platform/dsound/DirectSound.h"
#include "sound/DSBufferRenderer.h"
#include "sound/Engine.h"
#include "sound/SinkVoice.h"
#include "sound/SoftOutput.h"
#include "sound/ThreadUpdate.h"
#include "tests/fuzz/SoundFuzzChunk.h"

namespace {

// The engine once: its sample memory, then the fuzz frame's.
bool StartOnce() {
    static const bool s_started = [] {
        DirectSoundSetBackend(DirectSoundBackend::Sink);
        const bool ok = Snd::Engine::Start(nullptr, 1, true, 100.0f, true, 48000, 32, nullptr, nullptr);
        if (ok) {
            Snd::GetSoftOutput()->GetRenderer()->SetDisabled(true);
            std::atexit([] { Snd::Engine::Stop(0, true); });
        }
        return ok;
    }();
    return s_started;
}

void PlayEvery(const Snd::Bank* bank) {
    if (bank == nullptr || !StartOnce()) return;
    Snd::SinkVoice& sink = Snd::GetSinkVoice(0);
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    for (uint32_t i = 0; i < bank->sampleCount && i < 8; ++i) {
        thread.Lock(false);
        sink.sample_ = &bank->samples[i];
        sink.sink_flags_ |= Snd::SinkVoice::kSampleChanged;
        sink.SetPitch(0.5f + 0.5f * static_cast<float>(i));
        sink.position_ = static_cast<int32_t>(i * 97);
        sink.transport_ |= Snd::SourceTransport::kPositionSet;
        sink.PostPlay();
        for (int step = 0; step < 4; ++step) {
            sink.Step();
            DirectSoundSinkAdvance(480);
            Snd::GetSoftOutput()->GetRenderer()->Update();
        }
        sink.sample_ = nullptr;
        sink.sink_flags_ |= Snd::SinkVoice::kSampleChanged;
        sink.Step();
        thread.Unlock();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    return FuzzSoundChunk(data, size, [](FileChunk& root) { PlayEvery(Snd::LoadBank(root, "fuzz", true, 0)); });
}
