// PropGenerator::ReadPropChunk: the level's "prp_" chunk into the four prop layers.
#include <cmath>

#include "Source/world/PropLayer.h"
#include "Source/world/PropRecordsLocal.h"
#include "Source/world/WorldLevelServices.h"
#include "base/Log.h"

namespace {

constexpr uint32_t kKeyLayer = 0x07A640F6u;
constexpr uint32_t kKeyPathProps = 0x40B06FF7u;

bool s_enabled = false;

}  // namespace

bool PropGenerator::IsEnabled() { return s_enabled; }
void PropGenerator::SetEnabled(bool on) { s_enabled = on; }

bool PropGenerator::ReadPropChunk(FileChunk& chunk) {
    FileChunk child;
    while (chunk.NextChild(child)) {
        PropRecord r;
        if (!ReadPropRecordHead(child, r) || !PropValuesFit(child, r)) continue;
        if (r.keyword == kKeyLayer) {
            float f = 0.0f;
            FileChunk scope;
            const bool has = r.count >= 1 && ReadPropFloat(child, f);
            if (!chunk.NextChild(scope)) break;
            if (!has || f < 0.0f || f >= static_cast<float>(PropLayer::kLayers)) {
                SK_LOG(LOG_WARNING, "props: a layer record names no layer from 0 to 3; its layer is left out");
                continue;
            }
            PropLayer::Get(static_cast<int>(f)).Read(scope);
            s_enabled = true;
        } else if (r.keyword == kKeyPathProps) {
            FileChunk scope;
            if (!chunk.NextChild(scope)) break;
            ReadPathPropScope(scope);
        }
    }
    return true;
}
