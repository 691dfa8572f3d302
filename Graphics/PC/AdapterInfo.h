// Facts about the display adapter and the processor, as the renderer's
// device detection records them (read by the "Hardware" console command).
//
//   const AdapterInfo& a = GetAdapterInfo();   // vendorId, deviceId
//   if (HasProcessorRating()) ... GetProcessorRatingMhz();
#pragma once

#include <cstdint>

struct AdapterInfo {
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
};

const AdapterInfo& GetAdapterInfo();
// True when the adapter was found in "device.def" and its override options are used.
bool IsDeviceDefMatched();
int GetProcessorSpeedMhz();
// True on a processor for which a performance rating is known.
bool HasProcessorRating();
int GetProcessorRatingMhz();
