// Stand-in for the settings files of hardware detection until they are built ("device.def", "vidmode.ini", the GPU overrides): no file is read or written, every mode counts as working, nothing is overridden; detection itself grades the card and processor.
#include "Graphics/PC/HardwareDetection.h"

void DetectHardware(IDirect3D9* d3d) { DetectHardwareProfile(d3d); }
void DetectHardwareForDevice(IDirect3DDevice9*) {}
void ApplyHardwareOverrides(GpuFeatures&) {}
void ApplyDeviceDefSettings(VideoSettings&) {}
bool GetCachedVideoModeResult(uint32_t, uint32_t, uint32_t, uint32_t) { return true; }
