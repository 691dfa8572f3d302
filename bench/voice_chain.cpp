// Voice chain: one second of 8 kHz speech (a 440 Hz tone with a slow swell,
// in 20 ms buffers) through gain control, activity detection and the GSM
// encoder, against libgsm's gsm_encode alone over the same 50 frames. Prints
// chain / encode (aim <= 1.3) from Google Benchmark's own times.
#include <benchmark/benchmark.h>

#include <gsm.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BenchmarkTimes.h"
#include "sound/GsmState.h"
#include "sound/StreamAGC.h"
#include "sound/StreamGSMEncoder.h"
#include "sound/StreamVAD.h"

namespace {

// Times a pull-driven audio chain against the bare codec on the same synthetic second of sound.
// Capture hands out 20 ms buffers, and each request to the encoder draws them through the activity
// detector and the gain control. Both benchmarks copy the samples and make fresh codec state
// inside the timed loop, so those costs fall on both sides of the ratio.
constexpr uint32_t kFrames = 50;
constexpr uint32_t kSamples = kFrames * 160;

std::vector<int16_t> Speech() {
    std::vector<int16_t> v(kSamples);
    for (uint32_t i = 0; i < kSamples; ++i) {
        // The swell moves between 0.2 and 1.0 three times a second, so the tone's peak runs from
        // 600 to 3000, well within 16 bits.
        const double swell = 0.6 + 0.4 * std::sin(2.0 * M_PI * 3.0 * i / 8000.0);
        v[i] = static_cast<int16_t>(std::lround(3000.0 * swell * std::sin(2.0 * M_PI * 440.0 * i / 8000.0)));
    }
    return v;
}

// The captured second, handed out in 20 ms buffers (copied afresh each round: the chain works in place).
class Capture : public Snd::StreamNodeSource {
public:
    // The speech is held by reference and must outlive this object. The buffers point into work_,
    // which must therefore never be resized. Positions count samples, so buffer 2 starts at 320.
    explicit Capture(const std::vector<int16_t>& speech) : speech_(speech), work_(speech.size()) {
        for (uint32_t i = 0; i < kFrames; ++i) {
            buffers_[i].data = reinterpret_cast<uint8_t*>(work_.data() + 160 * i);
            buffers_[i].position = static_cast<int32_t>(160 * i);
        }
    }
    // Needed before the first pull as well as between rounds, since the constructor leaves work_
    // silent and sets no lengths. A length is in bytes: 160 samples of 2 bytes make 320.
    void Rewind() {
        std::memcpy(work_.data(), speech_.data(), 2 * speech_.size());
        for (StreamBuffer& b : buffers_) b.length = 320, b.count = 0, b.flags = 0;
        next_ = 0;
    }
    StreamBuffer* GetBuffer(int) override {
        if (next_ >= kFrames) return nullptr;
        StreamBuffer* b = &buffers_[next_++];
        b->count = 1;
        return b;
    }

private:
    const std::vector<int16_t>& speech_;
    std::vector<int16_t> work_;
    StreamBuffer buffers_[kFrames];
    uint32_t next_ = 0;
};

void BM_Chain(benchmark::State& state) {
    const std::vector<int16_t> speech = Speech();
    Capture capture(speech);
    // A block of 330 bytes holds ten 33-byte GSM frames, or 200 ms.
    std::vector<uint8_t> coded(4 * 330);
    StreamBuffer ring[4];
    for (int i = 0; i < 4; ++i) ring[i].data = coded.data() + i * 330;
    uint32_t frames = 0;
    for (auto _ : state) {
        capture.Rewind();
        Snd::StreamAGC agc;
        Snd::StreamVAD vad;
        Snd::StreamGSMEncoder encoder;
        agc.source_ = &capture;
        vad.source_ = &agc;
        encoder.source_ = &vad;
        encoder.SetBuffers(330, ring, 4);
        // The casts give the braced list one element type, which the loop needs to deduce it from
        // two different classes.
        for (Snd::SourceTransport* t : {static_cast<Snd::SourceTransport*>(&agc), static_cast<Snd::SourceTransport*>(&vad)}) {
            t->PostPlay();
            t->ApplyRequest(false);
        }
        encoder.PostPlay();
        frames = 0;
        // Fifty frames fill five blocks, one more than the ring has, so each block is released
        // once read. The loop ends when the encoder returns null.
        while (StreamBuffer* b = encoder.GetBuffer(0)) {
            frames += b->length / 33;
            benchmark::DoNotOptimize(b->data[0]);
            ReleaseBuffer(b);
        }
    }
    // One frame may be missing: 49 pass, 48 report an error. The count restarts each round, so
    // this checks the last one.
    if (frames < kFrames - 1) state.SkipWithError("the chain coded too few frames");
}
BENCHMARK(BM_Chain)->Unit(benchmark::kMicrosecond);

void BM_GsmEncode(benchmark::State& state) {
    const std::vector<int16_t> speech = Speech();
    std::vector<int16_t> work(speech.size());
    gsm_byte out[33];
    for (auto _ : state) {
        // The state is made anew each round because the encoder carries history from frame to
        // frame.
        gsm g = Snd::CreateGsmState();
        std::memcpy(work.data(), speech.data(), 2 * speech.size());
        for (uint32_t f = 0; f < kFrames; ++f) {
            gsm_encode(g, work.data() + 160 * f, out);
            benchmark::DoNotOptimize(out[0]);
        }
        gsm_destroy(g);
    }
}
BENCHMARK(BM_GsmEncode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("one second through gain control, activity detection and the encoder / gsm_encode alone (aim <= 1.3)",
                     "BM_Chain", "BM_GsmEncode");
    benchmark::Shutdown();
    return 0;
}
