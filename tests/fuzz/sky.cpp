// Fuzz target: the level's "sky_" chunk through its reader into a new dome
// (view settings, layers, effects, stars, sky-object classes), then the
// dome's and the classes' runs, and the unload that deletes them (the
// sanitizers see leaks and stale pointers).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics/scene/SceneSettings.h"
#include "Source/world/PropSettings.h"
#include "Source/world/SkyDome.h"
#include "Source/world/SkyObjects.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    ResetLevelSceneSettings(0xFF000000u);
    ResetPropSettings();
    SkyDome::Reset();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    if (chunk.Open(stream, "fuzz.lvl")) ReadSkyChunk(chunk);
    if (SkyDome* dome = SkyDome::Get()) dome->Run(0.5f);
    for (int i = 0; i < GetSkyObjectClassCount(); ++i) GetSkyObjectClass(i)->Run(0.5f);
    SkyDome::Clear();
    SkyDome::Release();
    return 0;
}
