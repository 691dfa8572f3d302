// Stream channel cost: six channels, each playing a looping two-substream IMA
// ADPCM stream (mono substreams at 22050 Hz) from a stream file, pull one
// second of every substream through their chains (file source, substream
// splitter, decoder) at the renderer nodes, against the IMA decoder alone over
// the same number of coded bytes. Silent output: the renderer nodes are
// pulled here, so the figure is the chains' own work. Goal: at most 3.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchmarkTimes.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/SoundChunkWriter.h"
#include "sound/Engine.h"
#include "sound/SoundFileThread.h"
#include "sound/StreamChannel.h"
#include "sound/StreamIMAADPCMDecoder.h"
#include "sound/StreamRenderer.h"
#include "sound/ThreadUpdate.h"

namespace {

constexpr uint32_t kRate = 22050;
// 9216 / 36 = 256 blocks, and 2 * 9216 = 18432 = 9 * 2048 bytes. A value that cut a block in two
// would break the decoding at the seam.
constexpr uint32_t kInterleave = 9216;   // whole 36-byte blocks; two of them make 9 sectors
constexpr uint32_t kFramesPerSecond = kRate;
// Rounds up to whole blocks of 64 samples: (22050 + 63) / 64 = 345 blocks, times 36 bytes = 12420.
constexpr uint32_t kCodedPerSecond = (kRate + 63) / 64 * 36;   // per substream

std::string s_path;
std::vector<uint8_t> s_file;
std::vector<uint8_t> s_coded;   // the coded bytes of one substream

// Encodes four seconds of a 440 Hz tone, uses the coded bytes for both substreams and wraps them
// in a stream table. The result is kept in memory for opening the chunks and also written to a
// temporary file for the streamed reads.
void WriteStreamFile() {
    std::vector<int16_t> tone(kRate * 4);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate)));
    s_coded = SoundChunkWriter::EncodeImaAdpcm(tone);
    SoundChunkWriter::Sample s;
    s.id = 1;
    s.rate = kRate;
    // Divides first, so the length counts whole blocks: 12420 bytes would give 345 * 64 = 22080
    // samples.
    s.length = static_cast<uint32_t>(s_coded.size() / 36 * 64);
    s.data = SoundChunkWriter::InterleaveSubstreams({s_coded, s_coded}, kInterleave);
    ChunkWriter w;
    w.Begin("ucfb");
    SoundChunkWriter::WriteStreamTable(w, 0x5EED, SoundChunkWriter::kFormatImaAdpcmStream, 2, 1, kInterleave, {s});
    w.End();
    s_file = w.Bytes();
    char name[] = "/tmp/sk-bench-stream-XXXXXX";
    const int fd = mkstemp(name);
    // mkstemp fills in the X characters of name and creates the file. A failed open or a short
    // write ends the program, since the benchmark has nothing to read without the complete file.
    if (fd < 0 || write(fd, s_file.data(), s_file.size()) != static_cast<ssize_t>(s_file.size())) std::abort();
    close(fd);
    s_path = name;
}

bool OpenChannels() {
    for (int c = 0; c < Snd::kStreamChannelCount; ++c) {
        // The chunk is parsed from a copy that lives for this turn of the loop, while the channel
        // also gets the path of the file on disk.
        std::vector<uint8_t> copy = s_file;
        FileStream stream;
        stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
        FileChunk root;
        Snd::StreamChannel* channel = Snd::GetStreamChannel(c);
        // The first failure ends the function with false, and main then gives up before anything
        // is timed.
        if (!root.Open(stream, "bench") || !channel->OpenFile(root, 0, s_path.c_str(), nullptr, nullptr)) return false;
        Snd::GetThreadUpdate().Lock(false);
        // Looping is set before the play request, because the tone lasts four seconds and the
        // iterations together pull far more than that.
        channel->source_flags_ |= Snd::Source::kLooping;
        channel->RequestPlay(true);
        channel->Step(0.025f);
        Snd::GetThreadUpdate().Unlock();
    }
    return true;
}

void BM_SixChannelsOneSecond(benchmark::State& state) {
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    for (auto _ : state) {
        uint32_t bytes[Snd::kStreamChannelCount][2] = {};
        bool done = false;
        // Sweeps over the 12 substreams until each has delivered 22050 * 2 = 44100 bytes. A sweep
        // assumes it is done, and a substream still short of that sets the flag back.
        while (!done) {
            done = true;
            bool any = false;
            // The lock is held for one sweep and released before the next, so the other threads
            // get their turn.
            thread.Lock(false);
            for (int c = 0; c < Snd::kStreamChannelCount; ++c)
                for (int i = 0; i < 2; ++i) {
                    // A substream that has its second is left alone while the slower ones catch
                    // up. It can overshoot by no more than part of its last buffer.
                    if (bytes[c][i] >= kFramesPerSecond * 2) continue;
                    if (StreamBuffer* b = Snd::GetStreamChannel(c)->GetRenderer(i)->GetBuffer(0)) {
                        bytes[c][i] += b->length;
                        benchmark::DoNotOptimize(b->data[0]);
                        // Given back after the length and the data have been read, since the chain
                        // may then refill it.
                        ReleaseBuffer(b);
                        any = true;
                    }
                    if (bytes[c][i] < kFramesPerSecond * 2) done = false;
                }
            thread.Unlock();
            if (!any && !done) std::this_thread::yield();   // the file thread's next reads
        }
    }
}
// Wall-clock time counts the waits for the file thread, which CPU time would miss. It also adds
// "/real_time" to the benchmark's name, and main must use that suffix.
BENCHMARK(BM_SixChannelsOneSecond)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DecoderAloneOneSecond(benchmark::State& state) {
    std::vector<int16_t> out(64);
    for (auto _ : state) {
        // Twelve substreams of 345 blocks make 4140 decodes per iteration, each writing 64 samples
        // over the last. The first second of s_coded is reused for all of them.
        for (int k = 0; k < Snd::kStreamChannelCount * 2; ++k)
            for (uint32_t at = 0; at + 36 <= kCodedPerSecond; at += 36) {
                Snd::DecodeImaAdpcmBlock(s_coded.data() + at, out.data(), 1);
                benchmark::DoNotOptimize(out.data());
            }
    }
}
BENCHMARK(BM_DecoderAloneOneSecond)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The file must exist before the channels are opened.
    WriteStreamFile();
    if (!Snd::Engine::Start(nullptr, 4, true, 100.0f, true, 48000, 32, nullptr, nullptr)) return 1;
    StartSoundFileThread(0x7FFFFFFF);
    if (!OpenChannels()) {
        std::printf("the stream channels did not open the stream file\n");
        return 1;
    }
    BenchmarkTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    times.PrintRatio("six two-substream channels / the decoder alone, one second (goal at most 3)",
                     "BM_SixChannelsOneSecond/real_time", "BM_DecoderAloneOneSecond/real_time");
    // The channels are closed while the engine still runs, and the file is removed once nothing
    // reads it.
    for (int c = 0; c < Snd::kStreamChannelCount; ++c) Snd::GetStreamChannel(c)->Close();
    Snd::Engine::Stop(0, true);
    std::remove(s_path.c_str());
    benchmark::Shutdown();
    return 0;
}
