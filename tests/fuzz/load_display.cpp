// Fuzz target: the loading screen's load files. The first byte picks: even,
// the rest is a level file read as "Load\load" (textures, models, skeletons,
// the "load" settings chunk with its scopes, for the map "veq2a_con"); odd,
// a variant file (its "lvl_" children added to the variant bag, one drawn and
// read). The settings' values are then drawn through the display's colour
// cycle and indicator, which must stay inside their tables.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Source/core/LowerLayerHooks.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/LoadDisplay.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool hooks = [] {
        InstallLowerLayerHooks();
        SetMissionName("veq2a_con");
        return true;
    }();
    (void)hooks;
    if (size == 0) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    CreateLoadDisplay();
    LoadDisplay& d = *LoadDisplay::Get();
    d.ChooseNames();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if ((data[0] & 1) == 0) {
        FileChunk root;
        if (root.Open(stream, "fuzz.lvl")) d.ReadLoadFile(root, false, 0);
    } else {
        d.LoadVariant(stream, HashName("fuzz.lvl"));
    }
    if (d.GetCycleColourCount() < 0 || d.GetCycleColourCount() > LoadDisplay::kMaxCycleColours) __builtin_trap();
    for (int i = 0; i < 8; ++i) (void)d.CycleColourAt(static_cast<float>(i) * 0.125f);
    LoadProgressIndicator& indicator = d.Indicator();
    indicator.SetSegmentSize(5.0f, 10.0f);
    indicator.Setup(d.GetSegmentCount(), HashName("white"), d.GetIndicatorColour(), 5.0f,
                    d.GetFillTime() > 0.0f ? static_cast<float>(d.GetSegmentCount()) / d.GetFillTime() : 1000.0f, 0.5f);
    for (int i = 0; i < 4; ++i) indicator.Update(0.25f);
    if (!std::isfinite(d.GetFillTime()) || d.GetSegmentCount() < 0 ||
        d.GetSegmentCount() > LoadProgressIndicator::kMaxSegments)
        __builtin_trap();
    DestroyLoadDisplay();
    return 0;
}
