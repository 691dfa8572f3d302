// Sound bank sources of the level builder: WAV files (read with libsndfile)
// written as one resident sample bank, in 16-bit PCM or IMA ADPCM blocks.
//
//   snd_ {
//       bank "tst1_sounds" {                 // the bank's name (its NameHash names the bank)
//           format adpcm                     // pcm16 (the default) or adpcm
//           rate 22050                       // every sample resampled to this rate (default: each file's)
//           sound "sounds/tst_rifle_shot.wav"              // sample id: NameHash of the file's stem
//           sound "sounds/tst_hum.wav" "tst_hologram_hum" rate 11025
//       }
//       sounds "sounds/tst1.sounds"          // the definitions that play them (SoundDefinitionSource.h)
//   }
//
// Stereo files are mixed down to mono (bank samples play as mono).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/SoundChunkWriter.h"

class BuildLog;
class ChunkWriter;

class SoundBankSource {
public:
    struct Entry {
        std::string file;
        std::string id;   // "" for the file's stem
        uint32_t rate = 0;   // 0 for the bank's
        int line = 0;
    };
    std::string name;
    uint32_t format = SoundChunkWriter::kFormatPcm16;
    uint32_t rate = 0;
    std::vector<Entry> entries;

    // Reads a file named by an entry; false when it cannot be read (the loader reports it).
    using Loader = std::function<bool(const std::string& relative, int line, std::string& bytes)>;
    // Reads and converts every entry; false with the faults in the log (naming the description's line and the file).
    bool Build(const std::string& description, BuildLog& log, const Loader& load);
    void Write(ChunkWriter& w) const;
    const std::vector<SoundChunkWriter::Sample>& Samples() const { return samples_; }

private:
    std::vector<SoundChunkWriter::Sample> samples_;
};
