/*
 * Turns the WAV files of a stream description into finished segments and writes them as one stream
 * table. Build checks the interleave, brings every file to 16-bit samples at one rate, encodes
 * them if asked and joins each segment's substreams. Write puts out what Build left in the object,
 * so Build has to succeed first.
 */
#include "tools/lvlbuild/StreamFileSource.h"

#include <algorithm>

#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/WavSound.h"

bool StreamFileSource::Build(const std::string& description, BuildLog& log, const Loader& load) {
    built_.clear();
    const int at = segments.empty() ? 0 : segments[0].line;
    if (segments.empty()) {
        log.Error(description, at, "stream '%s' has no segment", name.c_str());
        return false;
    }
    // The first segment sets the count the others must match; the loop below checks that it lies
    // between 1 and 3.
    substreams_ = static_cast<uint32_t>(segments[0].files.size());
    const bool coded = format != SoundChunkWriter::kFormatPcm16;
    // Reads of two or three substreams are whole 2048-byte sectors; coded blocks stay whole.
    if (substreams_ > 1 && (interleave == 0 || (interleave * substreams_) % 2048 != 0 || interleave * substreams_ > 0x1B000 ||
                            (coded && interleave % SoundChunkWriter::kAdpcmBlockBytes != 0))) {
        // Two PCM substreams at the default 4096 make 8192 bytes, four sectors, and pass. Two
        // coded ones can use 9216: together 18432 bytes or nine sectors, and each 256 blocks of
        // 36.
        log.Error(description, at,
                  "stream '%s': an interleave of %u bytes times %u substreams must be whole 2048-byte sectors, at most "
                  "110592%s",
                  name.c_str(), interleave, substreams_, coded ? ", and whole 36-byte blocks" : "");
        return false;
    }
    bool ok = true;
    uint32_t to = rate;
    for (const Segment& g : segments) {
        if (g.files.size() != substreams_ || substreams_ < 1 || substreams_ > 3) {
            log.Error(description, g.line, "segment '%s' has %zu files; every segment of stream '%s' has %u (1 to 3)",
                      g.id.c_str(), g.files.size(), name.c_str(), substreams_);
            ok = false;
            // The loop goes on after a fault so that one run can report several.
            continue;
        }
        std::vector<std::vector<uint8_t>> parts;
        uint32_t frames = 0;
        bool read = true;
        for (const std::string& file : g.files) {
            std::string bytes;
            WavSound wav;
            std::string error;
            if (!load(file, g.line, bytes)) {
                read = false;
                continue;
            }
            if (!WavSound::Read(bytes, wav, error)) {
                log.Error(description, g.line, "%s: %s", file.c_str(), error.c_str());
                read = false;
                continue;
            }
            // Without a set rate, the first file that decodes fixes it for all files and segments
            // after it.
            if (to == 0) to = wav.rate;
            const std::vector<int16_t> pcm = WavSound::ToPcm16(WavSound::Resample(wav.samples, wav.rate, to));
            if (coded) {
                parts.push_back(SoundChunkWriter::EncodeImaAdpcm(pcm));
                // The length counts whole coded blocks, not source samples, and the longest
                // substream decides it.
                frames = std::max<uint32_t>(frames, static_cast<uint32_t>(parts.back().size() / SoundChunkWriter::kAdpcmBlockBytes *
                                                                          SoundChunkWriter::kAdpcmBlockFrames));
            } else {
                parts.push_back(SoundChunkWriter::Pcm16Bytes(pcm));
                frames = std::max<uint32_t>(frames, static_cast<uint32_t>(pcm.size()));
            }
        }
        if (!read) {
            ok = false;
            continue;
        }
        SoundChunkWriter::Sample s;
        s.id = HashName(g.id.c_str());
        // Names are compared by hash, so different names that share a hash are refused too.
        for (const SoundChunkWriter::Sample& other : built_)
            if (other.id == s.id) {
                log.Error(description, g.line, "a second segment named '%s' in stream '%s'", g.id.c_str(), name.c_str());
                ok = false;
            }
        s.rate = to;
        s.length = frames;
        // Every file was read at this point, so parts holds one entry per substream and parts[0]
        // exists.
        s.data = substreams_ == 1 ? std::move(parts[0]) : SoundChunkWriter::InterleaveSubstreams(parts, interleave);
        built_.push_back(std::move(s));
    }
    return ok;
}

void StreamFileSource::Write(ChunkWriter& w) const {
    // Coded data goes out under the stream variant of the format, and a single substream with
    // interleave 0 whatever the field holds.
    const uint32_t written = format == SoundChunkWriter::kFormatPcm16 ? format : SoundChunkWriter::kFormatImaAdpcmStream;
    SoundChunkWriter::WriteStreamTable(w, HashName(name.c_str()), written, substreams_, 1, substreams_ > 1 ? interleave : 0,
                                       built_);
}
