// Fuzz target: the "snd_" configuration reader (records, lists, nested
// containers and banks) over arbitrary bytes.
#include "sound/SoundConfiguration.h"
#include "tests/fuzz/SoundFuzzChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzSoundChunk(data, size, [](FileChunk& root) {
        Snd::EngineBase::LoadConfiguration(root, "fuzz", true, nullptr, 0);
    });
}
