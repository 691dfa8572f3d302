// Stand-in for the profile, add-on and save-machine hooks of a level load until those modules are built: the display mode comes from the command line ("win", "resolution"; else 800 x 600 from the listed modes), profiles start with a reset local player record, the live video settings take the detected hardware recommendation (as a fresh profile applies it), the rest does nothing.
#include "Source/core/LevelHooks.h"

#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/StartupOptions.h"

void InitProfiles() {
    if (LocalPlayerRecord* r = GetLocalPlayerRecord(0)) r->Reset();
}
void SelectAddOnForMission(uint32_t) {}
void ApplyCurrentProfileDisplayMode() {
    int width = g_startupOptions.windowWidth, height = g_startupOptions.windowHeight;
    if (width <= 0 || height <= 0) {
        width = 800;
        height = 600;
        // Full screen takes a listed mode: 800 x 600 when there is one, else the first.
        DisplayModeEntry modes[64];
        const int n = ListDisplayModes(modes, 64, 0, 0);
        bool listed = false;
        for (int i = 0; i < n; ++i) listed = listed || (modes[i].width == 800 && modes[i].height == 600);
        if (!g_startupOptions.windowed && !listed && n > 0) {
            width = static_cast<int>(modes[0].width);
            height = static_cast<int>(modes[0].height);
        }
    }
    pcSetDisplayMode(width, height, g_startupOptions.windowed, false, 0, 0);
}
void FillProfileVideoSettingsFromHardware() {
    const HardwareProfile* hardware = GetHardwareProfile();
    if (hardware != nullptr && hardware->detected) {
        VideoSettings v = GetVideoSettings();
        v.lightingLevel = hardware->recommended.lightingLevel;
        SetVideoSettings(v);
    }
}
void ApplyProfileToController0() {}

void SaveFsm::Reset() {}
void SaveFsm::Update(float) {}
