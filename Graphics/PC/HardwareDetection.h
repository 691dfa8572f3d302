// Hardware detection and the video settings files: the device spine's entry
// points (start-up detection, the per-device step at each display-mode
// change, the overrides of the GPU feature record).
//
//   DetectHardware(d3d);               // CreateRenderDevice, not headless
//   ApplyHardwareOverrides(features);  // end of DetectGpuFeatures
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

struct GpuFeatures;
struct VideoSettings;

void DetectHardware(IDirect3D9* d3d);
// Grades the card of adapter 0 and the processor into the recommended video
// settings and the presets (HardwareProfile.h); DetectHardware and the
// hardware-enumeration run call it.
void DetectHardwareProfile(IDirect3D9* d3d);
// The settings pass of the hardware file over the recommended record.
void ApplyDeviceDefSettings(VideoSettings& recommended);
// Whether the video-mode cache confirms a mode (true without a cached adapter).
bool GetCachedVideoModeResult(uint32_t width, uint32_t height, uint32_t multisampleType, uint32_t quality);
void DetectHardwareForDevice(IDirect3DDevice9* device);
void ApplyHardwareOverrides(GpuFeatures& features);
