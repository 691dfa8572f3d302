// Hardware detection and the video settings files: the device spine's entry
// points (start-up detection, the per-device step at each display-mode
// change, the overrides of the GPU feature record).
//
//   DetectHardware(d3d);               // CreateRenderDevice, not headless
//   ApplyHardwareOverrides(features);  // end of DetectGpuFeatures
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3D9.h"

struct GpuFeatures;

void DetectHardware(IDirect3D9* d3d);
// The hardware-enumeration run: examines a bare Direct3D object and writes the settings files.
void DetectHardwareProfile(IDirect3D9* d3d);
void DetectHardwareForDevice(IDirect3DDevice9* device);
void ApplyHardwareOverrides(GpuFeatures& features);
