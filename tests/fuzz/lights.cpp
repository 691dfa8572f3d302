// Fuzz target: the level's "lght" chunk and the texts of "shadow" regions.
// The first byte picks: even, the rest is a chunk read by the level's light
// reader; odd, a region type text for the shadow region factory. Either way
// a view update and light selections follow, and the light manager's
// shutdown deletes what was made (the sanitizers see leaks and stale links).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneChunkReaders.h"
#include "Graphics/scene/ShadowRegions.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/RedShadowRegionFactory.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool hooks = [] {
        InstallLowerLayerHooks();
        VideoSettings v = GetVideoSettings();
        v.lightingLevel = 2;   // omni and spot lights take part
        SetVideoSettings(v);
        return true;
    }();
    (void)hooks;
    if (size == 0) return 0;
    LightsStartup();
    if ((data[0] & 1) == 0) {
        std::vector<uint8_t> bytes(data + 1, data + size);
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk chunk;
        if (chunk.Open(stream, "fuzz.lvl")) ReadLightChunk(chunk);
    } else {
        const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
        RegionRecord record;
        record.radius = 10.0f;
        record.typeHash = HashName("sphere");
        if (RedRegionFactory* f = FindRegionFactory(text.c_str()); f == GetShadowRegionFactory())
            f->CreateRegion(record, text.c_str());
    }
    RedCamera camera;
    Matrix4 at = Matrix4::Identity();
    at.Row(3) = Vector3(0, 0, 30);
    camera.SetMatrix(at);
    UpdateLightsForView(&camera, 0);
    for (int i = 0; i < 4; ++i) {
        const LightSet* s = SelectLightsForObject(Vector4(0, 0, -5.0f * i, 1.0f + i), 4, i == 1, i == 2, i == 3);
        if (s == nullptr || s->directionalCount > 2 || s->omniCount > 4 || s->spotCount > 1) __builtin_trap();
        const float box[6] = {-1, -1, -1.0f - i, 1, 1, 1.0f + i};
        if (SelectLightsForBox(box, 4, true, true, false) == nullptr) __builtin_trap();
    }
    LightsShutdown();
    return 0;
}
