// Fuzz target: a level of a terrain (its foliage map, "FOLG") and a "prp_"
// chunk through the level loader: the prop layers, the cell table and the
// clusters are built; a generator pass hands cells out round a camera and
// every assigned cluster fills each layer once; then the unload (the
// sanitizers see leaks and stale pointers).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/core/LevelLoader.h"
#include "Source/world/PropCluster.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/TerrainHeightField.h"
#include "base/FileStream.h"
#include "support/TestRedModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // The seeds' definitions name this model.
    LoadTestRedModel("tst_rock", Vector3(-1, 0, -1), Vector3(1, 1, 1));
    PropGenerator::Init();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ReadLevelStream(stream);
    RedCamera camera;
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(0, 5, 0);
    camera.SetMatrix(m);
    RedCamera* cameras[1] = {&camera};
    PropGenerator::RunPass(cameras, 1);
    for (int i = 0; i < PropGenerator::GetClusterCount(); ++i) {
        PropCluster* c = PropGenerator::GetCluster(i);
        if (c->GetCell() < 0) continue;
        for (int k = 0; k < PropCluster::kLayers; ++k) c->FillLayer(k);
    }
    PropGenerator::Shutdown();
    UnloadTerrainData();
    ClearModelTable();
    return 0;
}
