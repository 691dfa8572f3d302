// Stand-in for the dedicated-server configuration reader and voice chat until they are built; the rotation list only records.
#include "Source/net/NetServices.h"

#include <cstring>

#include "base/KtlString.h"
#include "base/Log.h"

namespace {

constexpr int kMaxRotationEntries = 256;

struct RotationEntry {
    char name[12];
    int32_t first;
    int32_t second;
};

RotationEntry s_rotation[kMaxRotationEntries];
int s_rotationCount = 0;

}  // namespace

void LoadDedicatedServerConfig(const char* rawCommandLine) {
    if (rawCommandLine == nullptr) return;
    if (std::strstr(rawCommandLine, "/autonet ") != nullptr &&
        std::strstr(rawCommandLine, "/gamename ") == nullptr) {
        SK_LOG(LOG_INFORM, "dedicated-server configuration not read: no network subsystem yet");
    }
}

void AddRotationEntry(const char* name, int32_t first, int32_t second) {
    if (name == nullptr || s_rotationCount >= kMaxRotationEntries) return;
    RotationEntry& e = s_rotation[s_rotationCount++];
    StringCopy(e.name, name, sizeof e.name);
    e.first = first;
    e.second = second;
}

int GetRotationEntryCount() { return s_rotationCount; }

bool GetRotationEntry(int index, const char** name, int32_t* first, int32_t* second) {
    if (index < 0 || index >= s_rotationCount) return false;
    if (name) *name = s_rotation[index].name;
    if (first) *first = s_rotation[index].first;
    if (second) *second = s_rotation[index].second;
    return true;
}

void ClearRotation() { s_rotationCount = 0; }

void VoiceChatUpdate(float) {}
void VoiceChatStart(bool, float) {}
void VoiceChatStop() {}
