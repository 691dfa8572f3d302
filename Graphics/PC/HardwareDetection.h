// Hardware detection and the hardware file "device.def": the device spine's
// entry points (the video-mode test at device creation, the detection at each
// display-mode change, the overrides of the GPU feature record), and what the
// file says of the card (its listing, the multisample quality names).
//
//   TestVideoModes(d3d, window);          // VideoModeCache.h: CreateRenderDevice, not headless
//   DetectHardwareProfile(d3d);           // ApplyDisplayMode, not headless
//   ApplyGpuFeatureOverrides(features);   // end of DetectGpuFeatures
//
// The file is "data/_lvl_pc/device.def". Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Graphics/PC/VideoModeCache.h"
#include "platform/d3d9/D3D9.h"

struct GpuFeatures;
struct VideoSettings;

// Grades the card of adapter 0 and the processor into the recommended video
// settings and the presets (HardwareProfile.h), then runs the settings pass
// of "device.def" over the recommendation.
void DetectHardwareProfile(IDirect3D9* d3d);
// The settings pass over the recommended record for the card's ids, from the
// file's text: logs what it applied.
void ApplyDeviceDefSettings(std::string_view text, uint32_t vendorId, uint32_t deviceId);
// The GPU pass of "device.def" for the current adapter, then every overridden
// word of the record takes the file's value.
void ApplyGpuFeatureOverrides(GpuFeatures& features);
void ApplyGpuFeatureOverridesFrom(std::string_view text, uint32_t vendorId, uint32_t deviceId,
                                  GpuFeatures& features);

// True when the settings pass entered the card's device section.
bool IsDeviceListedInDeviceDef();
// "None", the quality names of the file for type 1, "2x" to "16x", else "Unsupported".
const char* GetMultisampleModeName(uint32_t type, uint32_t index);
int GetMultisampleQualityCount();

// The text of "device.def" (empty when it is missing).
std::string ReadDeviceDefFile();
