// Screenshots: `TakeScreenshot` renders the current frame (N x N tiles of S
// jittered samples each; the settings stay 1, 1 and gamma 1.2) and writes
// "ScreenShots\screenshot_%04d.tga", an uncompressed 24-bit TGA of what the
// front image shows through the gamma curve. The sums live in temporary
// files ("ScreenShots\temp%03d", ScreenshotAccumulator) deleted afterwards.
//
//   if (printScreenPressed) TakeScreenshot();   // false: nothing written
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class ScreenshotAccumulator;

// A sample position in pixels.
struct ScreenshotPoint {
    float x, y;
};

struct ScreenshotSettings {
    int tiles = 1;     // per side (N)
    int samples = 1;   // per tile (S)
    float gamma = 1.2f;
};
// The settings a screenshot reads (fixed; tests change them).
ScreenshotSettings& GetScreenshotSettings();

// One picture: true when it was rendered and written; false (nothing
// written) headless, without a free name, when the samples cannot be placed,
// when a temporary file cannot be made or the picture is too large, and
// when the TGA cannot be created (one warning).
bool TakeScreenshot();

// Makes "ScreenShots" when missing; the first of "ScreenShots\screenshot_0000.tga"
// to "_9999.tga" that does not exist.
bool FindFreeScreenshotName(char* buffer, size_t size);
// The size of the front image a capture reads (the presented back buffer's).
void GetDisplayModeSize(uint32_t* width, uint32_t* height);
// `count` points in [low, high), the first given, each at least `minimum`
// from the earlier ones (100 rejected draws for one point: false).
bool PickSampleOffsets(ScreenshotPoint* points, int count, const ScreenshotPoint& first, float minimum,
                       const ScreenshotPoint& low, const ScreenshotPoint& high);
// Until an event query issued now is done (at once when none can be made).
void WaitForGpuIdle();
// Adds the front image's colours (0 .. 1 a channel) to the accumulator's records.
bool CaptureFrontBuffer(ScreenshotAccumulator& accumulator);
// Three 256-entry tables (red, green, blue) of 255 x (j / 255)^(1 / gamma).
void BuildScreenshotGammaTable(float gamma, uint8_t table[768]);
// The TGA of the tiles (row by row) over `samples` renders each; false when
// the file cannot be created.
bool WriteScreenshotTga(ScreenshotAccumulator* const* accumulators, int tilesPerRow, int tilesPerColumn,
                        int samples, const uint8_t gamma[768], const char* name, uint32_t width, uint32_t height);
