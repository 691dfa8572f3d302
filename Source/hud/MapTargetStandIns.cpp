// Stand-in for the HUD map's targets and posts until the map is built: it counts the objects and posts added and removed, nothing is shown.
#include "Source/hud/HudMapServices.h"

namespace {
uint32_t s_targets = 0;
const CommandPost* s_posts[16] = {};
}  // namespace

void MapAddTarget(GameObject* object, bool) {
    if (object != nullptr) ++s_targets;
}

void MapRemoveTarget(GameObject* object) {
    if (object != nullptr && s_targets > 0) --s_targets;
}

uint32_t GetMapTargetCount() { return s_targets; }

void MapUpdatePost(const CommandPost* post) {
    if (post == nullptr) return;
    for (const CommandPost*& p : s_posts)
        if (p == post) return;
    for (const CommandPost*& p : s_posts)
        if (p == nullptr) {
            p = post;
            return;
        }
}

void MapRemovePost(const CommandPost* post) {
    for (const CommandPost*& p : s_posts)
        if (p == post) p = nullptr;
}

uint32_t GetMapPostCount() {
    uint32_t n = 0;
    for (const CommandPost* p : s_posts) n += p != nullptr ? 1u : 0u;
    return n;
}
