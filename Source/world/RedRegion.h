// RedRegion: a named volume of the world that scripts and the active-region
// watcher use; regions are found by the name hash of their id.
//
//   RedRegion* r = FindRegionById(HashName("bunker"));   // null when none
#pragma once

#include <cstdint>

#include "base/KtlList.h"

class RedRegion {
public:
    // Listed under `id` until destroyed.
    explicit RedRegion(uint32_t id);
    RedRegion(const RedRegion&) = delete;
    RedRegion& operator=(const RedRegion&) = delete;
    ~RedRegion() = default;

    uint32_t GetId() const { return id_; }

private:
    uint32_t id_;
    KtlList<RedRegion>::Node link_{this};
};

RedRegion* FindRegionById(uint32_t id);
