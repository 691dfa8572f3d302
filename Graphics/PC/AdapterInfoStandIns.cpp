// Stand-in for the renderer's hardware detection of the processor until it is
// built: no "device.def" match, and the processor speed and rating are
// unknown (0, no rating).
#include "Graphics/PC/AdapterInfo.h"

bool IsDeviceDefMatched() { return false; }
int GetProcessorSpeedMhz() { return 0; }
bool HasProcessorRating() { return false; }
int GetProcessorRatingMhz() { return 0; }
