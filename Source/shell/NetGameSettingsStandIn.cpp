// Stand-in for the network game settings until the shell's network option screens are built: one game-rules
// set held in memory, the defaults until a script or test changes them.
#include "Source/shell/NetGameSettingsServices.h"

namespace {

constexpr int kCount = static_cast<int>(NetGameSetting::Count);
constexpr int32_t kDefaults[kCount] = {100, 100, 0, 0, 0, 0, 0, 0};
int32_t s_settings[kCount] = {100, 100, 0, 0, 0, 0, 0, 0};

bool Valid(NetGameSetting setting) {
    const int i = static_cast<int>(setting);
    return i >= 0 && i < kCount;
}

}  // namespace

int32_t GetNetGameSetting(NetGameSetting setting) {
    return Valid(setting) ? s_settings[static_cast<int>(setting)] : 0;
}

void SetNetGameSetting(NetGameSetting setting, int32_t value) {
    if (Valid(setting)) s_settings[static_cast<int>(setting)] = value;
}

void ResetNetGameSettings() {
    for (int i = 0; i < kCount; ++i) s_settings[i] = kDefaults[i];
}
