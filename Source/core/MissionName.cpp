#include <cstring>

#include "Source/core/Mission.h"
#include "base/NameHash.h"

namespace {
char s_missionName[64];
uint32_t s_missionNameHash = 0;
}  // namespace

void SetMissionName(const char* name) {
    if (name == nullptr) {
        s_missionName[0] = 0;
        s_missionNameHash = 0;
        return;
    }
    size_t n = std::strlen(name);
    if (n >= sizeof(s_missionName)) n = sizeof(s_missionName) - 1;
    std::memcpy(s_missionName, name, n);
    s_missionName[n] = 0;
    s_missionNameHash = HashName(s_missionName);
}

const char* GetMissionName() { return s_missionName; }
uint32_t GetMissionNameHash() { return s_missionNameHash; }
