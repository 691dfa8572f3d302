// The sound fuzz targets' frame: the input as a chunk over a memory stream,
// read by `read`, with 1 MiB of sample memory; everything read is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "sound/Bus.h"
#include "sound/SoundBank.h"
#include "sound/ReverbPreset.h"
#include "sound/SoundDefinitions.h"
#include "sound/Space.h"
#include "sound/StreamTable.h"

template <typename Read>
int FuzzSoundChunk(const uint8_t* data, size_t size, Read read) {
    static std::vector<uint8_t> s_memory(1u << 20);
    static bool s_ready = (Snd::SetSampleMemory(s_memory.data(), static_cast<uint32_t>(s_memory.size())), true);
    (void)s_ready;
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> copy(data, data + size);
    FileStream stream;
    stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    FileChunk root;
    if (root.Open(stream, "fuzz")) read(root);
    Snd::DestroyAllDefinitions();
    Snd::DestroySpaces();
    Snd::FreeReverbPresets();
    Snd::DestroyAllStreamTables();
    Snd::DestroyAllBanks();
    Snd::DestroyAllBuses();
    return 0;
}
