// The software voices: per voice, a 20 ms round of the stream mixer (16-bit
// mono in, a gain per channel moving toward its target every sample, 32-bit
// stereo accumulate) against a plain scalar loop with the same arithmetic
// (goal: at least 0.8 of its speed) and against a copy of the voice's samples
// (printed); and one update pass of the software output with 32 resampled
// voices and the reverb, as a fraction of the 25 ms period (goal below 0.03).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchmarkTimes.h"
#include "platform/dsound/DirectSound.h"
#include "sound/DSBufferRenderer.h"
#include "sound/Engine.h"
#include "sound/SoftOutput.h"
#include "sound/StreamMixer.h"
#include "sound/StreamResampler.h"
#include "sound/StreamSourceMemory.h"
#include "sound/ThreadUpdate.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kFrames = 960;   // 20 ms
constexpr int kVoices = 32;

// Fills n samples from a multiplicative generator whose unsigned overflow wraps by definition, so
// a given seed repeats the same noise. The upper 16 bits are taken because the low bits of such a
// generator repeat after short cycles.
std::vector<int16_t> Noise(size_t n, uint32_t seed) {
    std::vector<int16_t> v(n);
    for (int16_t& s : v) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<int16_t>(seed >> 16);
    }
    return v;
}

// One mono input of one round, handed out again and again.
class RoundSource : public Snd::StreamNodeSource {
public:
    // Borrows the samples. The vector must outlive the source and hold at least kFrames values,
    // since GetBuffer announces that length without looking at the size.
    explicit RoundSource(std::vector<int16_t>& samples) {
        buffer_.data = reinterpret_cast<uint8_t*>(samples.data());
    }
    StreamBuffer* GetBuffer(int) override {
        // A nonzero count means the previous round is still held by its reader, so there is
        // nothing to hand out. Once the count is back at zero the same 1920 bytes are offered
        // again, with no copying to disturb the timing.
        if (buffer_.count != 0) return nullptr;
        buffer_.length = kFrames * 2;
        buffer_.count = 1;
        return &buffer_;
    }

private:
    StreamBuffer buffer_;
};

std::vector<int16_t> s_samples = Noise(kFrames, 7);

// The mixer with one voice: one round per iteration.
void BM_MixerRoundPerVoice(benchmark::State& state) {
    // The source is declared before the mixer, so it is destroyed after it.
    RoundSource source(s_samples);
    Snd::StreamMixer mixer;
    StreamBuffer out[2];
    std::vector<int16_t> outMemory(2 * 2 * kFrames);
    std::vector<int32_t> accumulator(2 * kFrames);
    // Splits one vector into two stereo rounds: buffer 0 starts at sample 0, buffer 1 at sample
    // 1920.
    for (int i = 0; i < 2; ++i) out[i].data = reinterpret_cast<uint8_t*>(outMemory.data() + i * 2 * kFrames);
    Snd::StreamNodeSinkNInput::Slot slots[1];
    StreamBufferCursor cursors[1];
    uint32_t fill[1] = {};
    int32_t gains[2 * 1 * 2] = {};
    mixer.SetBuffers(kFrames * 4, out, 2);
    mixer.SetChannels(1, 2);
    mixer.Init(slots, 1);
    mixer.SetGainMatrix(gains);
    mixer.SetAccumulator(accumulator.data());
    mixer.SetCursors(cursors, fill);
    mixer.SetWaitForAll(true);
    mixer.SetFixedRound(true);
    mixer.SetInput(&source, 0, 0);
    mixer.PostPlay();
    float g = 0.25f;
    for (auto _ : state) {
        // The first round uses 0.26 and 0.74, and g then climbs by 0.01 until it passes 0.7 and
        // drops back to 0.25. The targets thus differ from round to round, and the ramp code has
        // work to do.
        g = g > 0.7f ? 0.25f : g + 0.01f;   // a gain ramp every round
        mixer.SetGain(0, 0, g, false);
        mixer.SetGain(0, 1, 1.0f - g, false);
        StreamBuffer* b = mixer.GetBuffer(0);
        benchmark::DoNotOptimize(b);
        // The mixer has two output buffers, so a round that was not released here would soon leave
        // it without a free one. GetBuffer may also return null, hence the test.
        if (b) ReleaseBuffer(b);
    }
    // The slots, cursors and accumulator are locals declared after the mixer and end before it, so
    // it must drop them first.
    mixer.Reset();
    mixer.SetCursors(nullptr, nullptr);
    mixer.SetAccumulator(nullptr);
    mixer.Init(nullptr, 0);
}
BENCHMARK(BM_MixerRoundPerVoice)->Unit(benchmark::kMicrosecond);

// The same arithmetic as a plain loop: ramped gains, accumulate, saturate out.
void BM_PlainLoopPerVoice(benchmark::State& state) {
    std::vector<int32_t> acc(2 * kFrames);
    std::vector<int16_t> out(2 * kFrames);
    // Gains keep their value in the upper 16 bits and the fraction of the ramp in the lower 16.
    // Both channels start at 32767, which is full gain.
    int32_t current[2] = {0x7FFF0000, 0x7FFF0000};
    float g = 0.25f;
    for (auto _ : state) {
        g = g > 0.7f ? 0.25f : g + 0.01f;
        // 0.25 * 32767 truncates to 8191, which is then moved to the upper half. The shift is done
        // on an unsigned value so that it is defined for whatever bits the conversion gives.
        const int32_t target[2] = {static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(g * 32767)) << 16),
                                   static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>((1 - g) * 32767))
                                                        << 16)};
        const int16_t* s = s_samples.data();
        for (uint32_t f = 0; f < kFrames; ++f) {
            for (int c = 0; c < 2; ++c) {
                // A sample of 16384 at gain 8191 adds 16384 * 8191 >> 15 = 4095. The product of
                // two 16-bit values fits 32 bits.
                acc[2 * f + c] += (s[f] * (current[c] >> 16)) >> 15;
                // Covers 1/1024 of the remaining distance per frame, so after 960 frames about 39
                // percent of it is left. Both gains are non-negative here, so the difference
                // cannot overflow.
                current[c] += (target[c] - current[c]) >> 10;
            }
        }
        for (uint32_t i = 0; i < 2 * kFrames; ++i) {
            // One voice at a gain of at most 32767 cannot leave the 16-bit range, so the clamp
            // adds its cost without changing a value.
            const int32_t v = acc[i];
            out[i] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
        }
        // Empties the accumulator for the next iteration. Otherwise the sums would grow from round
        // to round and overflow in time.
        std::memset(acc.data(), 0, acc.size() * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoopPerVoice)->Unit(benchmark::kMicrosecond);

// The lower reference: moving the 960 mono samples (1920 bytes) with no arithmetic at all.
void BM_CopyPerVoice(benchmark::State& state) {
    std::vector<int16_t> out(kFrames);
    for (auto _ : state) {
        std::memcpy(out.data(), s_samples.data(), kFrames * 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPerVoice)->Unit(benchmark::kMicrosecond);

// 32 voices: memory sources at 22,050 Hz through resamplers into the output's voice mixer.
struct VoiceRig {
    VoiceRig() : data(Noise(22050, 11)) {
        // Used without a null test, so the rig may be built only after main has checked that the
        // software output exists.
        Snd::SoftOutput* out = Snd::GetSoftOutput();
        Snd::GetThreadUpdate().Lock(false);
        StreamFormat f;
        f.code = StreamFormat::kPcm16;
        f.channels = 1;
        f.rate = 22050;
        for (int i = 0; i < kVoices; ++i) {
            // The 32 sources read the same second of noise, 22050 samples or 44100 bytes, while
            // each has a ring buffer of its own. The data must stay in place as long as they play.
            sources[i].SetData(f, reinterpret_cast<const uint8_t*>(data.data()), 22050 * 2, 512, &rings[i], 1, true);
            // The data lasts one second, or 40 passes of 25 ms. Without looping the voices would
            // run out and the later passes would time silence.
            sources[i].SetLooping(true);
            resamplers[i].SetOutput(blocks[i], 512);
            // 30105 / 65536 is 0.4594, the ratio 22050 / 48000 cut to 16 fractional bits. A change
            // of either rate needs a new step.
            resamplers[i].SetStep(30105);
            resamplers[i].source_ = &sources[i];
            sources[i].PostPlay();
            // The slot is filled inside the loop, before the next search, so that the search does
            // not return the same free slot again.
            const int slot = out->FindFreeVoiceSlot();
            out->SetVoiceInput(&resamplers[i], 0, slot);
            out->SetVoiceGains(slot, 0.03f, 0.03f, true);
        }
        // Leaves the renderer to the benchmark, which calls Update itself.
        out->GetRenderer()->SetDisabled(true);
        Snd::GetThreadUpdate().Unlock();
    }
    std::vector<int16_t> data;
    Snd::StreamSourceMemory sources[kVoices];
    StreamBuffer rings[kVoices];
    Snd::StreamResampler resamplers[kVoices];
    // The 512 bytes must match the size given to SetOutput above; they hold 256 mono samples.
    uint8_t blocks[kVoices][512];
};

void BM_SoftOutputPass(benchmark::State& state) {
    Snd::DSBufferRenderer* r = Snd::GetSoftOutput()->GetRenderer();
    for (auto _ : state) {
        DirectSoundSinkAdvance(1200);   // 25 ms of the device
        r->Update();
        benchmark::DoNotOptimize(r->GetLeadOverWrite());
    }
}
BENCHMARK(BM_SoftOutputPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    DirectSoundSetBackend(DirectSoundBackend::Sink);
    if (!Snd::Engine::Start(nullptr, 1, true, 100.0f, true, kRate, 32, nullptr, nullptr)) return 1;
    // Without the reverb the pass would be cheaper than the one the goal describes, so the run
    // ends instead of printing a misleading figure. The null test comes first because the second
    // call goes through the pointer.
    if (!Snd::GetSoftOutput() || !Snd::GetSoftOutput()->IsReverbEnabled()) {
        std::printf("the software output has no reverb\n");
        return 1;
    }
    Snd::Engine::Step(0.02f);   // the output's play request
    auto* rig = new VoiceRig;
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // The first name's time is divided by the second's. A ratio of 0.8 means the mixer takes 1.25
    // times as long as the plain loop.
    times.PrintRatio("plain loop / mixer round, per voice (goal at least 0.8)", "BM_PlainLoopPerVoice",
                     "BM_MixerRoundPerVoice");
    times.PrintRatio("copy of the samples / mixer round, per voice", "BM_CopyPerVoice", "BM_MixerRoundPerVoice");
    const double us = times.Of("BM_SoftOutputPass");
    // The goal of 0.03 corresponds to 750 us.
    std::printf("software output pass (32 resampled voices, reverb): %.1f us = %.4f of the 25 ms period "
                "(goal below 0.03)\n",
                us, us / 25000.0);
    // Takes the rig's resamplers out of the output's slots under the lock, so that nothing there
    // points into the rig when it is deleted after the engine has stopped.
    Snd::GetThreadUpdate().Lock(false);
    for (int i = 0; i < kVoices; ++i) Snd::GetSoftOutput()->SetVoiceInput(nullptr, 0, i);
    Snd::GetThreadUpdate().Unlock();
    Snd::Engine::Stop(0, true);
    delete rig;
    benchmark::Shutdown();
    return 0;
}
