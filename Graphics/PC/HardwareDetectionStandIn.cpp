// Stand-in for hardware detection and the settings files until they are built: no file is read, nothing is overridden.
#include "Graphics/PC/HardwareDetection.h"

void DetectHardware(IDirect3D9*) {}
void DetectHardwareProfile(IDirect3D9*) {}
void DetectHardwareForDevice(IDirect3DDevice9*) {}
void ApplyHardwareOverrides(GpuFeatures&) {}
