// Stand-in for the first-person model registry until the first-person views are built: names get indices, nothing loads.
#include "Source/soldier/FirstPersonModels.h"

#include "base/NameHash.h"

namespace {
constexpr int kMaxModels = 32;
uint32_t s_names[kMaxModels];
int s_count = 0;
}  // namespace

int32_t RegisterFirstPersonModel(const char* name) {
    if (name == nullptr || name[0] == 0) return -1;
    const uint32_t hash = HashName(name);
    for (int i = 0; i < s_count; ++i)
        if (s_names[i] == hash) return i;
    if (s_count == kMaxModels) return -1;
    s_names[s_count] = hash;
    return s_count++;
}
