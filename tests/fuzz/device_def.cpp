// Fuzz target: the hardware file "device.def" and the video-mode cache
// "vidmode.ini". The input's first byte picks the card's ids; the rest is read
// as both files: both passes of "device.def", then "vidmode.ini" parsed,
// queried and formatted back (which must parse to the same records).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Graphics/PC/HardwareDetection.h"
#include "Graphics/PC/HardwareProfile.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/VideoModeCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    const uint32_t vendor = (data[0] & 1) ? 0x10DE : 0;
    const uint32_t device = (data[0] & 2) ? 0x0640 : 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<VideoModeAdapter> adapters = ParseVidmodeIni(text);
    if (adapters.size() > kMaxVideoModeAdapters) std::abort();
    for (const VideoModeAdapter& a : adapters)
        if (a.entries.size() > kMaxVideoModeEntries) std::abort();
    const std::vector<VideoModeAdapter> again = ParseVidmodeIni(FormatVidmodeIni(adapters));
    if (again.size() != adapters.size()) std::abort();
    for (size_t i = 0; i < again.size(); ++i)
        if (again[i].entries.size() != adapters[i].entries.size() || again[i].hint != adapters[i].hint) std::abort();
    SetVideoModeCacheForTest(adapters, adapters.empty() ? 0 : adapters[0].vendorId,
                             adapters.empty() ? 0 : adapters[0].deviceId, adapters.empty() ? 0 : adapters[0].hint);
    uint32_t a = 0, b = 0;
    GetBestMultisampleForMode(1024, 768, &a, &b);
    GetBestModeForMultisample(0, 0, &a, &b);
    IsMultisampleSupported(2, 0);

    DetectHardwareProfileFrom(D3DCAPS9{}, 2000, false);
    ApplyDeviceDefSettings(text, vendor, device);
    for (uint32_t i = 0; i < 10; ++i) (void)GetMultisampleModeName(1, i);
    GpuFeatures features{};
    ApplyGpuFeatureOverridesFrom(text, vendor, device, features);
    if (features.nonPow2 > 2 || features.cubeTextures > 1) std::abort();
    const VideoSettings& r = GetHardwareProfile()->recommended;
    if (r.width > 16384 || r.height > 16384) std::abort();
    ResetVideoModeCache();
    return 0;
}
