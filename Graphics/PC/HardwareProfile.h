// The video presets and the recommended video settings of this machine: the
// graphics card is graded by its shader versions, the processor by its clock,
// and the recommendation scaled down for slow processors. The level load
// copies the recommendation into a profile without video settings
// (GetHardwareProfile, RenderLevelServices.h); the options screens read the
// presets.
//
//   DetectHardwareProfile(d3d);                 // HardwareDetection.h: at each display-mode change, not headless
//   VideoSettings v = GetHardwareProfile()->recommended;
//   FillVideoPreset(v, 1);                      // the medium preset
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/VideoSettings.h"
#include "platform/d3d9/D3D9.h"

// Preset `level` (0 low, 1 medium, anything else high) over the record.
void FillVideoPreset(VideoSettings& record, int32_t level);
// Specular, terrain and per-pixel settings that follow the lighting level.
void DeriveLightingLevels(VideoSettings& record);
// The grading from the capabilities and the scaling by a clock of mhz
// (an Athlon counts 1.3 times), as the detection applies them.
void DetectHardwareProfileFrom(const D3DCAPS9& caps, uint32_t mhz, bool athlon);

// The profile the passes of "device.def" change (HardwareDetection.cpp).
HardwareProfile& EditHardwareProfile();
// The processor's clock: the system's processor table, measured against the
// time-stamp counter (once a process) when the table gives no clock, 800
// when there is no table.
uint32_t MeasureCpuMhz();

const VideoSettings& GetVideoPreset(int index);
void GetRecommendedResolution(uint32_t* width, uint32_t* height);
void GetPresetResolution(int index, uint32_t* width, uint32_t* height);
// MHz x 1.3 for an Athlon, else MHz.
uint32_t GetCpuSpeed();
uint32_t GetCpuMhz();
bool IsAthlonCpu();
