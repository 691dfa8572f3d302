// Reader of the "gmod" level chunk: one game model with its name, info
// values and names, and the models of its levels of detail.
#include <strings.h>

#include <new>

#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/NameHash.h"
#include "base/Log.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/ShadowDataTable.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/ObjectChunkReaders.h"

namespace {

const char* ContextOf(const FileChunk& chunk) { return chunk.Context() != nullptr ? chunk.Context() : "gmod"; }

// The result is a valid index into models and lodValues, or -1, on which the caller silently
// passes over the child.
int SlotOfTag(uint32_t tag) {
    if (tag == ChunkTag("LOD0")) return GameModel::kLod0;
    if (tag == ChunkTag("LOD1")) return GameModel::kLod1;
    if (tag == ChunkTag("LOD2")) return GameModel::kLod2;
    if (tag == ChunkTag("LOWD")) return GameModel::kLowDetail;
    return -1;
}

// The fixed part is 12 bytes: two values and a name count. A bad count leaves the two values set
// and the names as they were, so a damaged name list does not cost the rest of the model.
void ReadInfo(FileChunk& child, GameModel& model, const char* context, const char* name) {
    if (child.Remaining() < 12) {
        SK_LOG(LOG_WARNING, "%s: game model \"%s\": INFO of %u bytes is too short, skipped", context, name,
               child.Size());
        return;
    }
    model.infoValue1 = child.ReadU32();
    model.infoValue2 = child.ReadFloat();
    const uint32_t count = child.ReadU32();
    // Every name needs at least its terminator.
    if (count > child.Remaining()) {
        SK_LOG(LOG_WARNING, "%s: game model \"%s\": INFO names %u texts in %u bytes, names skipped", context, name,
               count, child.Remaining());
        return;
    }
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        char text[256];
        if (child.ReadString(text, sizeof text) == nullptr) {
            SK_LOG(LOG_WARNING, "%s: game model \"%s\": INFO name %u unreadable, the rest skipped", context, name, i);
            break;
        }
        // Names past the eighth are still read but not kept, so nameCount stays within the array.
        if (kept < GameModel::kMaxNames) model.names[kept++] = HashName(text);
    }
    model.nameCount = kept;
    // Clears what an earlier INFO may have left: five names followed by an INFO with two must not
    // leave entries 2 to 4 behind.
    for (uint32_t i = kept; i < GameModel::kMaxNames; ++i) model.names[i] = 0;
}

}  // namespace

// Until AddGameModel succeeds the model belongs to this function, and every early exit deletes it.
// Afterwards the table holds the pointer, so no later path may delete it.
bool LoadGameModelChunk(FileChunk& chunk) {
    const char* context = ContextOf(chunk);
    GameModel* model = new (std::nothrow) GameModel;
    if (model == nullptr) {
        SK_LOG(LOG_WARNING, "%s: no memory for a game model", context);
        return false;
    }
    char name[256] = {};
    bool entered = false;

    FileChunk child;
    bool malformed = false;
    while (chunk.NextChild(child, malformed)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("NAME")) {
            if (entered) {
                SK_LOG(LOG_WARNING, "%s: game model \"%s\": second NAME ignored", context, name);
                continue;
            }
            if (child.ReadString(name, sizeof name) == nullptr || name[0] == 0) {
                SK_LOG(LOG_WARNING, "%s: game model at offset 0x%X has an unreadable name, dropped", context,
                       chunk.DataStart() - 8);
                delete model;
                return false;
            }
            model->name = HashName(name);
            // Tested here although AddGameModel refuses duplicates too, because that refusal would
            // report failure, while a repeated name counts as a successful load.
            if (FindGameModel(model->name) != nullptr) {   // the first game model of a name wins
                delete model;
                return true;
            }
            if (!AddGameModel(model)) {
                delete model;
                return false;
            }
            entered = true;
        } else if (tag == ChunkTag("INFO")) {
            ReadInfo(child, *model, context, name);
        } else if (const int slot = SlotOfTag(tag); slot >= 0) {
            char modelName[256];
            if (child.ReadString(modelName, sizeof modelName) == nullptr || child.Remaining() < 4) {
                char t[5];
                SK_LOG(LOG_WARNING, "%s: game model \"%s\": %s unreadable, skipped", context, name,
                       ChunkTagText(tag, t));
                continue;
            }
            // A model that is not found leaves the slot null for FillMissingModels to fill.
            // firstModel follows the order of the children, not of the slots: LOD1 stored ahead of
            // LOD0 supplies it, provided it was found.
            RedModel* found = RedModel::Find(HashName(modelName));
            model->models[slot] = found;
            model->lodValues[slot] = child.ReadU32();
            if (slot != GameModel::kLowDetail && model->firstModel == nullptr) model->firstModel = found;
        }
    }
    // A model already entered is still completed and stays in the table; just the return value
    // reports the damage.
    if (malformed) SK_LOG(LOG_WARNING, "%s: game model \"%s\" ends at a malformed child", context, name);
    if (!entered) {
        SK_LOG(LOG_WARNING, "%s: game model at offset 0x%X has no NAME, dropped", context, chunk.DataStart() - 8);
        delete model;
        return false;
    }

    model->shadowData = ShadowDataTable::Find(model->name);
    // The level-of-detail data is set up before FillMissingModels runs, so it sees which slots
    // were really loaded. Afterwards the slots may repeat one pointer and the gaps can no longer
    // be told.
    if (strncasecmp(name, "coll_", 5) == 0)
        model->lod.InitNone();
    else
        model->lod.InitFromModels(model->models[0], model->models[1], model->models[2], model->models[3]);
    model->FillMissingModels();
    return !malformed;
}
