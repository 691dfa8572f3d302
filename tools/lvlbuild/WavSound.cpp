/*
 * Decodes a sound held in memory to mono floats, and converts such samples to another rate and to
 * 16 bits. Read first walks the chunks of a RIFF file itself, then lets libsndfile decode through
 * callbacks that share one read position in a Memory. Resample and ToPcm16 are independent of Read
 * and of each other, working on any list of samples.
 */
#include "tools/lvlbuild/WavSound.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The file as libsndfile sees it. The bytes are borrowed and must outlive the open handle. The
// position stays within 0 and the size, since Seek clamps it and ReadBytes moves it by no more
// than what is left.
struct Memory {
    const std::string* bytes;
    sf_count_t at = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes->size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Memory*>(user);
    const sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
    // A whence other than start or current counts from the end. With 100 bytes, -10 from the end
    // gives 90, and 500 from the start is clamped to 100.
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : size + offset;
    m->at = std::clamp<sf_count_t>(to, 0, size);
    return m->at;
}

sf_count_t ReadBytes(void* out, sf_count_t n, void* user) {
    auto* m = static_cast<Memory*>(user);
    const sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
    // A short count tells libsndfile that the end is reached: at 90 of 100 bytes, a request for 20
    // yields 10. A negative request yields 0.
    const sf_count_t take = std::clamp<sf_count_t>(size - m->at, 0, std::max<sf_count_t>(n, 0));
    std::memcpy(out, m->bytes->data() + m->at, static_cast<size_t>(take));
    m->at += take;
    return take;
}

// The handle is opened for reading only; this fills the write slot of the callback table.
sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<Memory*>(user)->at; }

// The casts to uint8_t keep bytes of 0x80 and above from being sign-extended, and the top byte is
// widened before its shift so that it cannot overflow an int. The caller makes sure that four
// bytes are there.
uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// RIFF files: every chunk, the data chunk above all, must lie inside the file
// (libsndfile reads what is there of a cut data chunk without complaint).
bool CheckRiff(const std::string& b, std::string& error) {
    // Other containers pass unchecked, and libsndfile decides about them.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return true;
    size_t at = 12;
    bool data = false;
    while (at + 8 <= b.size()) {
        const uint64_t size = Le32(b, at + 4);
        const bool isData = b.compare(at, 4, "data") == 0;
        // The loop condition guarantees at + 8 bytes, so the subtraction cannot wrap below zero.
        if (size > b.size() - at - 8) return error = isData ? "WAV data cut short" : "WAV chunk cut short", false;
        data = data || isData;
        // Chunks start at even offsets: a body of 5 bytes advances by 8 + 5 + 1 = 14. A missing
        // pad byte after the last chunk does no harm, as the position then just ends the loop.
        at += 8 + size + (size & 1);
    }
    if (!data) return error = "WAV file without a data chunk", false;
    return true;
}

// Near zero the quotient would be 0 / 0, so the limit 1 is returned.
double Sinc(double x) { return std::fabs(x) < 1e-9 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); }

}  // namespace

bool WavSound::Read(const std::string& bytes, WavSound& out, std::string& error) {
    out = WavSound();
    if (!CheckRiff(bytes, error)) return false;
    Memory m{&bytes};
    SF_VIRTUAL_IO io{&Length, &Seek, &ReadBytes, &WriteBytes, &Tell};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &m);
    // There is no handle after a failed open, so the reason is asked for with a null one.
    if (f == nullptr) return error = std::string("not a sound file libsndfile reads: ") + sf_strerror(nullptr), false;
    bool ok = true;
    // These limits come before the buffers are sized, so a header cannot ask for more than 2^24
    // frames of 8 channels.
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 192000) {
        error = "sound format out of range (1 to 8 channels, 1000 to 192000 Hz)";
        ok = false;
    } else if (info.frames <= 0 || info.frames > static_cast<sf_count_t>(kMaxFrames)) {
        error = "a sound has 1 to 16777216 frames";
        ok = false;
    }
    if (ok) {
        const size_t frames = static_cast<size_t>(info.frames), ch = static_cast<size_t>(info.channels);
        std::vector<float> all(frames * ch);
        const int subtype = info.format & SF_FORMAT_SUBMASK;
        sf_count_t got = 0;
        if (subtype == SF_FORMAT_PCM_16) {
            std::vector<short> shorts(frames * ch);
            got = sf_readf_short(f, shorts.data(), info.frames);
            // Dividing by 32768 is exact in a float, so a mono 16-bit sound that is not resampled
            // comes back unchanged from ToPcm16.
            for (size_t i = 0; i < shorts.size(); ++i) all[i] = shorts[i] / 32768.0f;
        } else {
            got = sf_readf_float(f, all.data(), info.frames);
        }
        if (got != info.frames) {
            error = "sound data cut short";
            ok = false;
        }
        out.rate = static_cast<uint32_t>(info.samplerate);
        out.channels = info.channels;
        out.samples.resize(frames);
        for (size_t i = 0; ok && i < frames; ++i) {
            float sum = 0;
            for (size_t c = 0; c < ch; ++c) sum += all[i * ch + c];
            // One test per frame is enough: an infinity or NaN in one channel makes the sum
            // non-finite too.
            if (!std::isfinite(sum)) {
                error = "a sample value is not a finite number";
                ok = false;
            }
            // Channels are averaged, so 0.5 and -0.25 give 0.125.
            out.samples[i] = sum / static_cast<float>(ch);
        }
    }
    // Failures after the open only clear ok and fall through to here, so the handle is closed on
    // each path before the partial result is dropped.
    sf_close(f);
    if (!ok) out = WavSound();
    return ok;
}

std::vector<float> WavSound::Resample(const std::vector<float>& in, uint32_t from, uint32_t to) {
    if (from == to || from == 0 || to == 0 || in.empty()) return in;
    const double ratio = static_cast<double>(from) / to;
    const size_t n = std::max<size_t>(1, static_cast<size_t>(std::llround(in.size() / ratio)));
    const double cutoff = std::min(1.0, 1.0 / ratio);   // of the input's Nyquist
    // The filter widens as the cutoff falls: 44100 to 22050 has cutoff 0.5 and reaches 32 input
    // samples to each side, while raising the rate reaches 16.
    const int half = static_cast<int>(std::ceil(16 / cutoff));
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = i * ratio;
        const long centre = static_cast<long>(std::floor(t));
        double sum = 0, norm = 0;
        for (long k = centre - half + 1; k <= centre + half; ++k) {
            const double x = t - k;
            const double w = 0.42 + 0.5 * std::cos(M_PI * x / half) + 0.08 * std::cos(2 * M_PI * x / half);   // Blackman
            const double c = cutoff * Sinc(cutoff * x) * w;
            // Weights outside the input count here but add nothing to the sum, so the sound is
            // treated as silent beyond its ends. The division by this total keeps a constant level
            // unchanged away from the ends.
            norm += c;
            if (k >= 0 && k < static_cast<long>(in.size())) sum += in[static_cast<size_t>(k)] * c;
        }
        out[i] = static_cast<float>(norm != 0 ? sum / norm : 0);
    }
    return out;
}

// Full scale 1.0 would be 32768 and is clipped to 32767, while -1.0 fits exactly as -32768.
std::vector<int16_t> WavSound::ToPcm16(const std::vector<float>& in) {
    std::vector<int16_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lround(in[i] * 32768.0f), -32768l, 32767l));
    return out;
}
