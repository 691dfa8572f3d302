// PropGenerator::ReadPropChunk: the level's "prp_" chunk into the four prop layers.
#include <cmath>

#include "Source/world/PropGenerator.h"
#include "Source/world/PropLayer.h"
#include "Source/world/PropRecordsLocal.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/WorldLevelServices.h"
#include "base/Log.h"

namespace {

constexpr uint32_t kKeyLayer = 0x07A640F6u;
constexpr uint32_t kKeyPathProps = 0x40B06FF7u;

}  // namespace

bool PropGenerator::ReadPropChunk(FileChunk& chunk) {
    FileChunk child;
    while (chunk.NextChild(child)) {
        PropRecord r;
        // A record that fails either check is passed over and reading goes on with the next child.
        if (!ReadPropRecordHead(child, r) || !PropValuesFit(child, r)) continue;
        if (r.keyword == kKeyLayer) {
            float f = 0.0f;
            FileChunk scope;
            const bool has = r.count >= 1 && ReadPropFloat(child, f);
            // The layer's body is the chunk's next child, so it is taken before the number is
            // judged; left in place, the loop would read it as a record of its own.
            if (!chunk.NextChild(scope)) break;
            if (!has || f < 0.0f || f >= static_cast<float>(PropLayer::kLayers)) {
                SK_LOG(LOG_WARNING, "props: a layer record names no layer from 0 to 3; its layer is left out");
                continue;
            }
            PropLayer::Get(static_cast<int>(f)).Read(scope);
            SetEnabled(true);
        } else if (r.keyword == kKeyPathProps) {
            FileChunk scope;
            if (!chunk.NextChild(scope)) break;
            ReadPathPropScope(scope);
        }
    }
    // Comes after the loop because BuildCells asks the layers just read for their counts and
    // collision.
    const TerrainHeightField& terrain = TerrainHeightField::Get();
    if (terrain.IsPresent() && terrain.GetFoliage() != nullptr) {
        // A foliage cell is two terrain cells wide: terrain cells of 8 units in a grid of 1024
        // give foliage cells of 16 units, 512 a side.
        SetFoliage(2.0f * terrain.GetCellSize(), terrain.GetGridSize() / 2);
        BuildCells();
    } else {
        // Without a foliage map this overrides the switch-on made by a layer above.
        SetEnabled(false);
    }
    int layers = 0, definitions = 0;
    for (int k = 0; k < PropLayer::kLayers; ++k) {
        layers += PropLayer::Get(k).GetCount() != 0 ? 1 : 0;
        definitions += PropLayer::Get(k).GetCount();
    }
    SK_LOG(LOG_INFORM, "props: %d layers, %d definitions, %d collision objects, %d clusters", layers, definitions,
           GetCollisionObjectCount(), GetClusterCount());
    return true;
}
