// One update pass of the sound output: a 25 ms mixer round of 32 stereo
// inputs and the buffer renderer's fill, as a fraction of the 25 ms period
// (goal below 0.02). The pass includes the DirectSound sink's own mix of the
// renderer's buffer, which moves the cursors the renderer waits for.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "BenchmarkTimes.h"
#include "platform/dsound/DirectSound.h"
#include "sound/DSBufferRenderer.h"
#include "sound/Engine.h"
#include "sound/StreamMixer.h"
#include "sound/ThreadUpdate.h"

namespace {

// 48000 frames a second times 0.025 s gives the 1200 frames below, so the two constants must
// change together.
constexpr uint32_t kRate = 48000;
constexpr uint32_t kFrames = 1200;   // 25 ms
constexpr int kInputs = 32;

// Stereo PCM from a table, endlessly, in buffers of one round.
class LoopSource : public Snd::StreamNode, public Snd::StreamSourceProducer {
public:
    // The two slots point into memory_, and SetBuffers hands over their size in bytes: 2400
    // samples of 2 bytes, so 4800. The buffers are in place before PostPlay asks for playing, so
    // the first pull has somewhere to write.
    explicit LoopSource(const std::vector<int16_t>& table) : table_(table) {
        for (int i = 0; i < 2; ++i) slots_[i].data = reinterpret_cast<uint8_t*>(memory_[i]);
        SetBuffers(sizeof(memory_[0]), slots_, 2);
        PostPlay();
    }
    ~LoopSource() override {
        // The buffers live inside this object, so they are drained and then detached before the
        // members go away.
        Drain();
        SetBuffers(0, nullptr, 0);
    }
    StreamBuffer* GetBuffer(int output) override { return GetBufferOrProduce(*this, output, true); }
    // Applies the pending play request first, then fills whatever buffers are free until
    // AcquireFreeBuffer returns null. The read position carries over from buffer to buffer.
    void Produce() {
        ApplyRequest(false);
        while (StreamBuffer* b = AcquireFreeBuffer()) {
            int16_t* out = reinterpret_cast<int16_t*>(b->data);
            size_t at = at_;
            // With the 9602-sample table four buffers take samples 0 to 9599. The fifth takes the
            // last two, wraps to 0 and ends at 2398, so successive rounds do not repeat. The table
            // needs at least one sample, because it is read before the wrap test, and an even
            // count to keep left and right in place.
            for (uint32_t i = 0; i < 2 * kFrames; ++i) {
                out[i] = table_[at];
                if (++at == table_.size()) at = 0;
            }
            at_ = at;
            CommitBuffer(b, sizeof(memory_[0]), false, false, 0);
        }
    }

private:
    // Held by reference, so the table must outlive the source. In main the rig is deleted while
    // the table still exists.
    const std::vector<int16_t>& table_;
    size_t at_ = 0;
    StreamBuffer slots_[2];
    int16_t memory_[2][2 * kFrames];
};

struct Rig {
    explicit Rig(const std::vector<int16_t>& table) {
        for (int i = 0; i < kInputs; ++i) sources.push_back(new LoopSource(table));
        for (int i = 0; i < 2; ++i) out[i].data = reinterpret_cast<uint8_t*>(outMemory[i]);
        mixer.SetBuffers(sizeof(outMemory[0]), out, 2);
        mixer.SetChannels(2, 2);
        mixer.Init(slots, kInputs);
        mixer.SetGainMatrix(gains);
        mixer.SetAccumulator(accumulator);
        mixer.SetCursors(cursors, fill);
        mixer.SetWaitForAll(true);
        mixer.SetFixedRound(true);
        for (int i = 0; i < kInputs; ++i) {
            mixer.SetInput(sources[i], 0, i);
            // For one channel the 32 gains sum to 32 * 0.03 = 0.96, so full-scale inputs that
            // coincide still fit 16 bits.
            mixer.SetGain(i, 0, 0.03f, true);
            mixer.SetGain(i, 1, 0.03f, true);
        }
        renderer = new Snd::DSBufferRenderer;
        renderer->SetDisabled(true);
        // The source link, the opening and both play requests happen under one lock, so the update
        // thread cannot run between them.
        Snd::GetThreadUpdate().Lock(false);
        renderer->source_ = &mixer;
        renderer->Open(StreamFormat::kPcm16, 2, kRate, false, 100.0f, nullptr, 0, false);
        mixer.PostPlay();
        renderer->PostPlay();
        Snd::GetThreadUpdate().Unlock();
    }
    ~Rig() {
        // The renderer goes first because its source_ points at the mixer. The mixer then lets go
        // of its inputs and arrays before the sources are deleted. Its slots, cursors and
        // accumulator are declared after it, so they end before its own destructor runs.
        delete renderer;
        mixer.Reset();
        mixer.SetCursors(nullptr, nullptr);
        mixer.SetAccumulator(nullptr);
        mixer.Init(nullptr, 0);
        for (LoopSource* s : sources) delete s;
    }
    std::vector<LoopSource*> sources;
    Snd::StreamMixer mixer;
    StreamBuffer out[2];
    int16_t outMemory[2][2 * kFrames];
    int32_t accumulator[2 * kFrames];
    Snd::StreamNodeSinkNInput::Slot slots[kInputs];
    StreamBufferCursor cursors[kInputs];
    uint32_t fill[kInputs];
    int32_t gains[2 * kInputs * 2];
    Snd::DSBufferRenderer* renderer = nullptr;
};

Rig* s_rig = nullptr;

// The renderer is disabled on the update thread, so the pass runs here
// without taking the engine lock (whose hand-over would be timed instead).
void BM_UpdatePass(benchmark::State& state) {
    for (auto _ : state) {
        // Moves the device on by exactly one round, which makes room for the Update below. Without
        // it later iterations would find the cursors unmoved.
        DirectSoundSinkAdvance(kFrames);
        s_rig->renderer->Update();
        benchmark::DoNotOptimize(s_rig->renderer->GetLeadOverWrite());
        benchmark::DoNotOptimize(s_rig->mixer.position_);
    }
}
BENCHMARK(BM_UpdatePass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    DirectSoundSetBackend(DirectSoundBackend::Sink);
    if (!Snd::Engine::Start(nullptr, 1, false, 100.0f, true, kRate, 32, nullptr, nullptr)) return 1;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // 4801 stereo frames, one more than four rounds of 1200.
    std::vector<int16_t> table(2 * 4801);
    for (int16_t& s : table) s = static_cast<int16_t>(std::rand() % 65536 - 32768);
    s_rig = new Rig(table);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double us = times.Of("BM_UpdatePass");
    // For example, 250 us is 250 / 25000 = 0.01 of the period.
    std::printf("update pass (32 stereo inputs, 25 ms round, renderer fill): %.1f us = %.4f of the 25 ms period "
                "(goal below 0.02)\n",
                us, us / 25000.0);
    delete s_rig;
    Snd::Engine::Stop(0, true);
    benchmark::Shutdown();
    return 0;
}
