// Fuzz target: the "snd_" configuration reader (records, lists, nested containers and banks) over arbitrary bytes, into 1 MiB of sample memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "sound/Bus.h"
#include "sound/SoundBank.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> s_memory(1u << 20);
    static bool s_ready = (Snd::SetSampleMemory(s_memory.data(), static_cast<uint32_t>(s_memory.size())), true);
    (void)s_ready;
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> copy(data, data + size);
    FileStream stream;
    stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    FileChunk root;
    if (root.Open(stream, "fuzz")) Snd::EngineBase::LoadConfiguration(root, "fuzz", true, nullptr, 0);
    Snd::DestroyAllDefinitions();
    Snd::DestroyAllBanks();
    Snd::DestroyAllBuses();
    return 0;
}
