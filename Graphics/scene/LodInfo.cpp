/*
 * Fills level-of-detail records, either with costs taken from models or with fixed costs;
 * ChooseLevel later reads the costs and mask bits to pick a level.
 */
#include "Graphics/scene/LodInfo.h"

#include "Graphics/PC/RedModel.h"

void LodInfo::InitFromModels(const RedModel* lod0, const RedModel* lod1, const RedModel* lod2, const RedModel* lowd) {
    const RedModel* models[4] = {lod0, lod1, lod2, lowd};
    mask = 0;
    flags = 0;
    for (int i = 0; i < 4; ++i) {
        cost[i] = -1;
        if (models[i] == nullptr) continue;
        mask |= 1u << i;
        const uint32_t c = models[i]->GetDrawCost();
        // Clamped so that a huge cost stays positive, since -1 marks a missing model.
        cost[i] = c > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(c);
        if (models[i]->HasTranslucentSegments()) flags |= kTranslucent;
    }
    if (lowd != nullptr) flags |= kFarCapable | kHasLowDetail;
    bin = 1;
    limit = 1000.0f;
}

void LodInfo::InitCharacter(bool farCapable) {
    bin = 2;
    if (farCapable) {
        cost[0] = 2000; cost[1] = -1; cost[2] = 2000; cost[3] = 2000;
        // Levels 0 and 2 are selectable; the bins reach level 3 only as the fallback, which
        // charges its 2000 all the same.
        mask = 5;
        flags = kFarCapable;
    } else {
        cost[0] = 2000; cost[1] = -1; cost[2] = 1; cost[3] = 0;
        mask = 1;
        flags = 0;
    }
    limit = 1000.0f;
}

void LodInfo::InitOrdnance() {
    bin = -1;
    cost[0] = -1; cost[1] = -1; cost[2] = 10; cost[3] = 0;
    mask = 4;
    flags = kFarCapable;
    limit = 1000.0f;
}

void LodInfo::InitNone() {
    bin = -1;
    for (int32_t& c : cost) c = -1;
    mask = 0;
    flags = 0;
    limit = 1000.0f;
}
