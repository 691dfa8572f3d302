// Fuzz target: the sound bank reader (headers, shared samples, data copied
// into sample memory) over arbitrary bytes.
#include "tests/fuzz/SoundFuzzChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzSoundChunk(data, size, [](FileChunk& root) { Snd::LoadBank(root, "fuzz", true, 0); });
}
