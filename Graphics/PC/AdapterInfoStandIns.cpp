// Stand-in until the renderer's device detection is built: no adapter has
// been examined (ids 0, no "device.def" match) and the processor speed and
// rating are unknown (0, no rating).
#include "Graphics/PC/AdapterInfo.h"

const AdapterInfo& GetAdapterInfo() {
    static const AdapterInfo s_none;
    return s_none;
}

bool IsDeviceDefMatched() { return false; }
int GetProcessorSpeedMhz() { return 0; }
bool HasProcessorRating() { return false; }
int GetProcessorRatingMhz() { return 0; }
