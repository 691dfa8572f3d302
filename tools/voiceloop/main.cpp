// voiceloop: records the microphone (or a WAV file) through the game's voice
// chain, capture -> gain control -> activity detection -> GSM encoder ->
// GSM decoder, in 20 ms steps under the sound library's update lock, and
// writes what a listener would hear as a WAV file.
//
//   voiceloop [--device N | --wav FILE] [--out FILE.wav] [--ms N] [--halve] [--double]
//
// --device picks a capture device (254 the default, 255 the default voice
// device, else an enumerated index); --wav reads the file instead, at a
// virtual clock. --halve captures at 16 kHz and halves it through the
// encoder's low-pass filter; --double doubles the decoder's rate. The last
// line counts what went through.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dsound/DirectSoundCapture.h"
#include "sound/HighLowPassFilter.h"
#include "sound/StreamAGC.h"
#include "sound/StreamCaptureSource.h"
#include "sound/StreamGSMDecoder.h"
#include "sound/StreamGSMEncoder.h"
#include "sound/StreamVAD.h"
#include "sound/ThreadUpdate.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: voiceloop [--device N | --wav FILE] [--out FILE.wav] [--ms N] [--halve] [--double]\n");
    return 2;
}

// Passes its source's buffers on, counting them and their bytes.
class Counter : public Snd::StreamNodeSource {
public:
    StreamBuffer* GetBuffer(int) override {
        StreamBuffer* b = source != nullptr ? source->GetBuffer(0) : nullptr;
        if (b != nullptr) {
            ++buffers;
            bytes += b->length;
        }
        return b;
    }
    Snd::StreamNodeSource* source = nullptr;
    uint64_t buffers = 0;
    uint64_t bytes = 0;
};

// Writes the low n bytes of v, least significant first, whatever the host's byte order: 8000
// (0x1F40) with n = 4 gives 40 1F 00 00. n must not exceed 4, the width of v.
void PutLe(FILE* f, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
}

// Writes a 44-byte header and then the samples as 16-bit mono PCM. The samples go out straight
// from memory, so the host must be little-endian to match the header.
bool WriteWav(const char* path, const std::vector<int16_t>& samples, uint32_t rate) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header make 36.
    PutLe(f, 36 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // In order: chunk size, PCM tag, one channel, sample rate, bytes per second, bytes per frame,
    // bits per sample.
    PutLe(f, 16, 4), PutLe(f, 1, 2), PutLe(f, 1, 2), PutLe(f, rate, 4), PutLe(f, rate * 2, 4), PutLe(f, 2, 2), PutLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    PutLe(f, data, 4);
    const bool ok = samples.empty() || std::fwrite(samples.data(), 2, samples.size(), f) == samples.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // reports errors from flushing buffered data.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    int device = 254;
    const char* wavIn = nullptr;
    const char* out = "voiceloop.wav";
    long ms = 3000;
    bool halve = false, twice = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc) {
            device = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wavIn = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--ms") == 0 && i + 1 < argc) {
            ms = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--halve") == 0) {
            halve = true;
        } else if (std::strcmp(argv[i], "--double") == 0) {
            twice = true;
        } else {
            return Usage();
        }
    }
    // This also rejects text that atol turns into 0 for --ms, but --device with such text passes
    // as device 0.
    if (ms <= 0 || ms > 600000 || device < 0 || device > 255) return Usage();

    const uint32_t captureRate = halve ? 16000 : 8000;
    // 320 frames with --halve, otherwise 160.
    const uint32_t stepFrames = captureRate / 50;   // 20 ms
    if (wavIn != nullptr) DirectSoundSetCaptureBackend(DirectSoundCaptureBackend::Wav, wavIn);
    std::vector<uint8_t> captureStorage(2 * 2 * stepFrames);
    StreamBuffer captureRing[2];
    for (int i = 0; i < 2; ++i) captureRing[i].data = captureStorage.data() + i * 2 * stepFrames;
    Snd::StreamCaptureSource capture;
    if (wavIn != nullptr) capture.SetDisabled(true);   // served here at the virtual clock
    // A WAV input always opens device 254, so --device has no effect together with --wav.
    if (!capture.Open(wavIn != nullptr ? 254 : device, {captureRate, 1, StreamFormat::kPcm16}, 2 * stepFrames, 2,
                      captureRing)) {
        std::fprintf(stderr, "voiceloop: no capture device %d\n", device);
        return 1;
    }

    Snd::StreamAGC agc;
    Snd::StreamVAD vad;
    Counter speech, frames;
    Snd::StreamGSMEncoder encoder;
    Snd::StreamGSMDecoder decoder;
    Snd::DSP::HighLowPassFilter lowPass;
    lowPass.SetSampleRate(static_cast<float>(captureRate));
    // Halving to 8 kHz leaves room only for content below 4 kHz, so the cutoff lies under that
    // limit.
    lowPass.SetCutoff(3400.0f);
    // A GSM frame is 33 bytes for 160 samples, so 330 bytes hold ten frames. 3200 bytes hold 1600
    // samples, which is 200 ms at 8 kHz or 100 ms at 16 kHz.
    std::vector<uint8_t> codedStorage(4 * 330), pcmStorage(4 * 3200);
    StreamBuffer codedRing[4], pcmRing[4];
    for (int i = 0; i < 4; ++i) {
        codedRing[i].data = codedStorage.data() + i * 330;
        pcmRing[i].data = pcmStorage.data() + i * 3200;
    }
    int16_t scratch[160] = {};
    agc.source_ = &capture;
    vad.source_ = &agc;
    // The detector sits ahead of the encoder, where the rate is not yet halved, so it needs the
    // capture rate.
    vad.rate_ = captureRate;
    speech.source = &vad;
    encoder.source_ = &speech;
    encoder.SetBuffers(330, codedRing, 4);
    if (halve) {
        encoder.SetLowPass(&lowPass);
        encoder.SetFlags(Snd::StreamGSMEncoder::kHalveRate);
    }
    frames.source = &encoder;
    decoder.source_ = &frames;
    decoder.SetBuffers(3200, pcmRing, 4);
    decoder.SetScratch(scratch);
    if (twice) decoder.SetFlags(Snd::StreamGSMDecoder::kDoubleRate);
    // The casts give the list one element type. The counters are plain sources with no transport
    // state to start.
    for (Snd::SourceTransport* t : {static_cast<Snd::SourceTransport*>(&capture), static_cast<Snd::SourceTransport*>(&agc),
                                    static_cast<Snd::SourceTransport*>(&vad), static_cast<Snd::SourceTransport*>(&encoder),
                                    static_cast<Snd::SourceTransport*>(&decoder)})
        t->PostPlay();

    std::vector<int16_t> heard;
    Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
    // A partial step counts as a whole one: --ms 30 runs twice, at t = 0 and t = 20.
    for (long t = 0; t < ms; t += 20) {
        if (wavIn != nullptr) {
            DirectSoundCaptureAdvance(stepFrames);
            capture.Update();
        } else {
            usleep(20000);
        }
        thread.Lock(false);
        agc.ApplyRequests();
        vad.ApplyRequests();
        // Empties the decoder in each step, as one step may yield no buffer or several. The
        // samples are copied out before the release, since the ring's memory can then be filled
        // again.
        while (StreamBuffer* b = decoder.GetBuffer(0)) {
            const int16_t* s = reinterpret_cast<const int16_t*>(b->data);
            heard.insert(heard.end(), s, s + b->length / 2);
            ReleaseBuffer(b);
        }
        thread.Unlock();
    }
    const int32_t capturedFrames = capture.position_;
    capture.Close();
    // The header's rate has to follow --double, or the file would play at the wrong speed. With
    // nothing decoded, a valid file without samples is still written.
    if (!WriteWav(out, heard, twice ? 16000 : 8000)) {
        std::fprintf(stderr, "voiceloop: %s could not be written\n", out);
        return 1;
    }
    // An encoded buffer can hold several GSM frames, so they are counted by bytes: 330 bytes are
    // ten frames. The step size is cast to keep the first division signed.
    std::printf("voiceloop: %d buffers captured, %llu speech buffers, %llu GSM frames, %zu samples decoded\n",
                capturedFrames / static_cast<int32_t>(stepFrames), static_cast<unsigned long long>(speech.buffers),
                static_cast<unsigned long long>(frames.bytes / 33), heard.size());
    return 0;
}
