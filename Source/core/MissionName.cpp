// The current mission name and its hash.
#include "Source/core/Mission.h"
#include "base/KtlString.h"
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
    StringCopy(s_missionName, name, sizeof(s_missionName));
    // The hash is taken from the stored copy, not from the argument, so a name shortened by the
    // 64-byte buffer still hashes to what GetMissionName returns.
    s_missionNameHash = HashName(s_missionName);
}

const char* GetMissionName() { return s_missionName; }
uint32_t GetMissionNameHash() { return s_missionNameHash; }
