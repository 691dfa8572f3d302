// The "ffx_" chunk reader (GameSoundChunkReaders.h): foley sets, then the
// groups that gather them. Records are those of a sound configuration: a
// "DATA" chunk with the record kind, then a property container of
// {u32 key, count byte, u32 values}.
#include "Source/gamesound/FoleyFX.h"
#include "Source/gamesound/FoleyFXGroup.h"
#include "Source/gamesound/GameSoundChunkReaders.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"

namespace {

constexpr uint32_t kRecordGroup = HashName("FoleyFXGroup");
constexpr uint32_t kKeyMember = HashName("foleyfx");

// The next property's key and first value; false at the container's end.
bool NextProperty(FileChunk& properties, uint32_t& key, uint32_t& value) {
    FileChunk p;
    while (properties.NextChild(p)) {
        if (p.Remaining() < 5) continue;
        key = p.ReadU32();
        const uint8_t count = p.ReadU8();
        value = count >= 1 && p.Remaining() >= 4 ? p.ReadU32() : 0;
        return true;
    }
    return false;
}

void ReadSet(FoleyFX& fx, FileChunk& properties) {
    uint32_t key = 0, value = 0;
    while (NextProperty(properties, key, value)) {
        if (!fx.SetProperty(key, value)) {
            SK_LOG(LOG_VERBOSE, "foley: set %08x: unknown key %08x ends it", fx.name, key);
            return;
        }
    }
}

void ReadGroup(FoleyFXGroup& group, FileChunk& properties) {
    uint32_t key = 0, value = 0;
    while (NextProperty(properties, key, value)) {
        if (key == FoleyFX::kKeyName) {
            group.SetName(value);
        } else if (key == kKeyMember) {
            if (const FoleyFX* fx = FindFoleyFX(value))
                group.AddMember(fx);
            else
                SK_LOG(LOG_VERBOSE, "foley: group %08x: no set %08x", group.GetName(), value);
        }
    }
}

}  // namespace

bool LoadFoleyChunk(FileChunk& chunk) {
    int sets = 0, groups = 0;
    FileChunk record;
    while (chunk.NextChild(record)) {
        if (record.Tag() != ChunkTag("DATA") || record.Remaining() < 4) continue;
        const uint32_t kind = record.ReadU32();
        FileChunk properties;
        if (!chunk.NextChild(properties)) break;
        if (kind == kRecordGroup) {
            if (FoleyFXGroup* g = FoleyFXGroup::Create()) {
                ReadGroup(*g, properties);
                ++groups;
            }
        } else if (FoleyFX* fx = NewFoleyFX(kind)) {
            ReadSet(*fx, properties);
            ++sets;
        }
    }
    SK_LOG(LOG_INFORM, "foley: %d sets, %d groups", sets, groups);
    return sets + groups > 0;
}
