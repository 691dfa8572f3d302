// Fuzz target: the "snd_" configuration reader (records, lists, nested
// containers and banks) over arbitrary bytes; a root tagged "mus_" goes to
// the music reader instead (its tracks are dropped again).
#include "Source/gamesound/Music.h"
#include "base/ChunkTag.h"
#include "sound/SoundConfiguration.h"
#include "tests/fuzz/SoundFuzzChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzSoundChunk(data, size, [](FileChunk& root) {
        if (root.Tag() == ChunkTag("mus_")) {
            ReadMusicChunk(root);
            ClearMusic();
            return;
        }
        Snd::EngineBase::LoadConfiguration(root, "fuzz", true, nullptr, 0);
    });
}
