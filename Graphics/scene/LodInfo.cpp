// Stand-in for the scene's level-of-detail record until the scene layer is built.
#include "Graphics/scene/LodInfo.h"

void LodInfo::InitFromModels(const RedModel* lod0, const RedModel* lod1, const RedModel* lod2, const RedModel* lowd) {
    const RedModel* models[4] = {lod0, lod1, lod2, lowd};
    mask = 0;
    for (uint32_t i = 0; i < 4; ++i)
        if (models[i] != nullptr) mask |= 1u << i;
    flags = 0;
    limit = 1000.0f;
}

void LodInfo::InitNone() {
    mask = 0;
    flags = 0;
    limit = 1000.0f;
}
