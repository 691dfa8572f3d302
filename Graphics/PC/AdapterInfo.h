// Facts about the processor and the "device.def" match, as the renderer's
// hardware detection records them (read by the "Hardware" console command;
// the adapter itself is GetAdapterInfo() of pcRedRenderer.h).
//
//   if (HasProcessorRating()) ... GetProcessorRatingMhz();
#pragma once

// True when the adapter was found in "device.def" and its override options are used.
bool IsDeviceDefMatched();
int GetProcessorSpeedMhz();
// True on a processor for which a performance rating is known.
bool HasProcessorRating();
int GetProcessorRatingMhz();
