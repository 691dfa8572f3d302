/*
 * Loads the WAV files of one bank, brings each to its final rate and sample format, and writes
 * them as a bank. Build fills samples_ and Write puts them out under the current name and format,
 * so Build has to come first and format must stay unchanged between the two. Faults are logged
 * entry by entry, and Build goes on to the next entry.
 */
#include "tools/lvlbuild/SoundBankSource.h"

#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"
#include "tools/lvlbuild/WavSound.h"

bool SoundBankSource::Build(const std::string& description, BuildLog& log, const Loader& load) {
    samples_.clear();
    bool ok = true;
    for (const Entry& e : entries) {
        std::string bytes;
        if (!load(e.file, e.line, bytes)) {
            ok = false;
            continue;
        }
        WavSound wav;
        std::string error;
        if (!WavSound::Read(bytes, wav, error)) {
            log.Error(description, e.line, "%s: %s", e.file.c_str(), error.c_str());
            ok = false;
            continue;
        }
        // The entry's own rate wins over the bank's, and the file's rate is the fallback: in a
        // bank with rate 22050, an entry with rate 11025 is resampled to 11025.
        const uint32_t to = e.rate != 0 ? e.rate : rate != 0 ? rate : wav.rate;
        const std::vector<int16_t> pcm = WavSound::ToPcm16(WavSound::Resample(wav.samples, wav.rate, to));
        SoundChunkWriter::Sample s;
        const std::string id = e.id.empty() ? SourceText::Stem(e.file) : e.id;
        s.id = HashName(id.c_str());
        // Ids are compared as hashes, and files with the same stem clash unless one of them is
        // given an id of its own.
        for (const SoundChunkWriter::Sample& other : samples_)
            if (other.id == s.id) {
                log.Error(description, e.line, "%s: a second sample named '%s' in bank '%s'", e.file.c_str(), id.c_str(), name.c_str());
                ok = false;
            }
        s.rate = to;
        if (format == SoundChunkWriter::kFormatImaAdpcm) {
            s.data = SoundChunkWriter::EncodeImaAdpcm(pcm);
            // Counts the frames of whole encoded blocks, which can differ from the size of pcm.
            s.length = static_cast<uint32_t>(s.data.size() / SoundChunkWriter::kAdpcmBlockBytes * SoundChunkWriter::kAdpcmBlockFrames);
        } else {
            s.data = SoundChunkWriter::Pcm16Bytes(pcm);
            s.length = static_cast<uint32_t>(pcm.size());
        }
        samples_.push_back(std::move(s));
    }
    uint64_t total = 0;
    // Sums the converted data, so the limit of 33,554,432 bytes applies after resampling and
    // encoding.
    for (const SoundChunkWriter::Sample& s : samples_) total += s.data.size();
    if (total > (32u << 20)) {
        log.Error(description, entries.empty() ? 0 : entries[0].line, "bank '%s' holds %llu bytes; sample memory holds 32 MiB",
                  name.c_str(), static_cast<unsigned long long>(total));
        ok = false;
    }
    return ok;
}

void SoundBankSource::Write(ChunkWriter& w) const { SoundChunkWriter::WriteBank(w, HashName(name.c_str()), format, samples_); }
