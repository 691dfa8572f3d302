// Fuzz target: WAV sounds of the level builder's sample banks. Byte 0 picks
// the bank's format (PCM 16 or IMA ADPCM) and whether it resamples.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/LevelBuildFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    FuzzBuildFile("sounds/f.wav", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::string bank = "snd_ {\n bank \"fuzz\" {\n";
    if (data[0] & 1) bank += "  format adpcm\n";
    if (data[0] & 2) bank += "  rate 11025\n";
    bank += "  sound \"sounds/f.wav\"\n }\n}\n";
    FuzzBuild(bank);
    return 0;
}
