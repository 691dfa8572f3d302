/*
 * Makes a picture by rendering the frame several times under shifted pixel offsets, adding each
 * front image to the accumulator of its tile, then averaging the sums through a gamma table into a
 * TGA. TakeScreenshot sets the order: the checks, the sample points and the cleared accumulators
 * all come before the first render, so a refusal there leaves the pixel offset untouched. The
 * tiles interleave in the file instead of lying side by side.
 */
#include "Graphics/scene/Screenshot.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/ScreenshotAccumulator.h"
#include "base/FileStream.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"

namespace {

constexpr const char* kFolder = "ScreenShots";
// Matches the four digits of the name, 0000 to 9999.
constexpr int kMaxPictures = 10000;
constexpr int kMaxRejections = 100;
// The accumulator's records are reached by 32-bit byte offsets.
constexpr uint64_t kMaxRecords = 0x7FFFFFFFull / ScreenshotAccumulator::kRecordBytes;

ScreenshotSettings s_settings;

}  // namespace

ScreenshotSettings& GetScreenshotSettings() { return s_settings; }

bool FindFreeScreenshotName(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return false;
    // The accumulators put their temporary files in the same folder, so TakeScreenshot looks for a
    // name before it creates them.
    if (!FileExists(kFolder)) CreateDirectoryA(kFolder, nullptr);
    for (int i = 0; i < kMaxPictures; ++i) {
        std::snprintf(buffer, size, "ScreenShots\\screenshot_%04d.tga", i);
        if (!FileExists(buffer)) return true;
    }
    buffer[0] = 0;
    return false;
}

void GetDisplayModeSize(uint32_t* width, uint32_t* height) {
    *width = *height = 0;
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr) return;
    // A window's picture is the window: the presented back buffer's size, not the desktop's.
    IDirect3DSurface9* back = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back != nullptr) {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(back->GetDesc(&desc))) {
            *width = desc.Width;
            *height = desc.Height;
        }
        // GetBackBuffer added a reference; while one is held, a Reset of the device fails.
        back->Release();
    }
}

bool PickSampleOffsets(ScreenshotPoint* points, int count, const ScreenshotPoint& first, float minimum,
                       const ScreenshotPoint& low, const ScreenshotPoint& high) {
    if (points == nullptr || count <= 0) return false;
    points[0] = first;
    // Squared once, so the distance test needs no square root.
    const float minimumSq = minimum * minimum;
    for (int n = 1; n < count; ++n) {
        int rejections = 0;
        for (;;) {
            const float x = low.x + (high.x - low.x) * RandomFloat();
            const float y = low.y + (high.y - low.y) * RandomFloat();
            bool near = false;
            for (int k = 0; k < n && !near; ++k) {
                const float dx = x - points[k].x, dy = y - points[k].y;
                near = dx * dx + dy * dy < minimumSq;
            }
            if (!near) {
                points[n] = {x, y};
                break;
            }
            // The count starts again for each point. Running out fails the whole pick, with the
            // points placed so far left in the array.
            if (++rejections >= kMaxRejections) return false;
        }
    }
    return true;
}

void WaitForGpuIdle() {
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DQuery9* query = nullptr;
    if (device == nullptr || FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &query)) || query == nullptr) return;
    // The event is done once the GPU has finished everything issued before it. GetData passes the
    // flush flag because a marker still sitting in the command buffer might never complete. Any
    // result but S_FALSE ends the wait, an error included.
    query->Issue(D3DISSUE_END);
    while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) Sleep(0);
    query->Release();
}

bool CaptureFrontBuffer(ScreenshotAccumulator& accumulator) {
    WaitForGpuIdle();
    IDirect3DDevice9* device = GetD3DDevice();
    uint32_t w = 0, h = 0;
    GetDisplayModeSize(&w, &h);
    IDirect3DSurface9* surface = nullptr;
    // GetFrontBufferData delivers only into an A8R8G8B8 surface outside the default pool, whatever
    // the display format. A size of 0 means that GetDisplayModeSize failed.
    if (device == nullptr || w == 0 || h == 0 ||
        FAILED(device->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr)) ||
        surface == nullptr)
        return false;
    bool ok = false;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetFrontBufferData(0, surface)) && SUCCEEDED(surface->GetDesc(&desc)) &&
        SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)) && locked.pBits != nullptr) {
        constexpr float kScale = 1.0f / 255.0f;
        for (uint32_t y = 0; y < desc.Height; ++y) {
            // Rows are stepped by the pitch, which may be larger than four bytes a pixel times the
            // width.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                 size_t{y} * static_cast<size_t>(locked.Pitch));
            for (uint32_t x = 0; x < desc.Width; ++x) {
                const uint32_t p = row[x];
                // Sought anew for each pixel, because the window may move between two of them. The
                // colours are added, so after four white samples a record holds about 4.0 a
                // channel.
                float* record = accumulator.Seek(y * desc.Width + x);
                record[0] += static_cast<float>((p >> 16) & 0xFF) * kScale;
                record[1] += static_cast<float>((p >> 8) & 0xFF) * kScale;
                record[2] += static_cast<float>(p & 0xFF) * kScale;
                // Without the mark the next move of the window would drop these sums.
                accumulator.MarkDirty();
            }
        }
        surface->UnlockRect();
        ok = true;
    }
    surface->Release();
    return ok;
}

void BuildScreenshotGammaTable(float gamma, uint8_t table[768]) {
    // A gamma that is zero, negative or not finite gives a straight table.
    const double exponent = gamma > 0.0f && std::isfinite(gamma) ? 1.0 / gamma : 1.0;
    for (int j = 0; j < 256; ++j) {
        double v = std::pow(j / 255.0, exponent);
        v = v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
        // Truncated, not rounded: with gamma 1.2, entry 128 is 143.58 and is stored as 143.
        const auto entry = static_cast<uint8_t>(255.0 * v);
        table[j] = table[256 + j] = table[512 + j] = entry;
    }
}

bool WriteScreenshotTga(ScreenshotAccumulator* const* accumulators, int tilesPerRow, int tilesPerColumn,
                        int samples, const uint8_t gamma[768], const char* name, uint32_t width, uint32_t height) {
    FileStream out;
    if (!out.Create(name)) {
        SK_LOG(LOG_WARNING, "screenshot %s not written: the file cannot be created", name);
        return false;
    }
    const uint32_t pictureWidth = static_cast<uint32_t>(tilesPerRow) * width;
    const uint32_t pictureHeight = static_cast<uint32_t>(tilesPerColumn) * height;
    uint8_t header[18] = {};
    // Type 2 is uncompressed true colour. The sizes are 16 bits, low byte first: 1920 is stored as
    // 0x80, 0x07. The 0x20 in the last byte puts the origin at the top left, so rows are written
    // from the top down.
    header[2] = 2;
    header[12] = static_cast<uint8_t>(pictureWidth);
    header[13] = static_cast<uint8_t>(pictureWidth >> 8);
    header[14] = static_cast<uint8_t>(pictureHeight);
    header[15] = static_cast<uint8_t>(pictureHeight >> 8);
    header[16] = 24;
    header[17] = 0x20;
    out.Write(header, sizeof header);
    // Takes a sum over all samples to 0 to 255: with 4 samples a sum of 2.0 becomes 127.5 and
    // picks entry 127.
    const float scale = 255.0f / static_cast<float>(samples);
    std::vector<uint8_t> buffer(size_t{24} * width);
    size_t used = 0;
    // Each tile gives one pixel to every block of the picture. With 2 x 2 tiles, picture column 5
    // of row 2 is x = 2 of tile column 1 and y = 1 of tile row 0.
    for (uint32_t y = 0; y < height; ++y)
        for (int i = 0; i < tilesPerColumn; ++i)
            for (uint32_t x = 0; x < width; ++x) {
                for (int j = 0; j < tilesPerRow; ++j) {
                    const float* r = accumulators[i * tilesPerRow + j]->Seek(y * width + x);
                    // TGA stores blue, green, red, so the record and the three tables are read
                    // backwards.
                    buffer[used++] = gamma[512 + (static_cast<int>(r[2] * scale) & 255)];
                    buffer[used++] = gamma[256 + (static_cast<int>(r[1] * scale) & 255)];
                    buffer[used++] = gamma[static_cast<int>(r[0] * scale) & 255];
                }
                // With one tile a row, this writes out once more than 21 x width bytes are held.
                if (buffer.size() - used < size_t{3} * width * static_cast<size_t>(tilesPerRow)) {
                    out.Write(buffer.data(), static_cast<uint32_t>(used));
                    used = 0;
                }
            }
    if (used > 0) out.Write(buffer.data(), static_cast<uint32_t>(used));
    out.Close();
    return true;
}

bool TakeScreenshot() {
    // The null device keeps no pixels: nothing to picture.
    if (GetD3DDevice() == nullptr || IsRenderDeviceHeadless()) return false;
    char name[64];
    if (!FindFreeScreenshotName(name, sizeof name)) return false;
    uint32_t w = 0, h = 0;
    GetDisplayModeSize(&w, &h);
    // A copy, so the values checked below stay in force through all the renders.
    const ScreenshotSettings settings = s_settings;
    const int n = settings.tiles, samples = settings.samples;
    // The picture's sides must fit the header's 16 bits: a width of 4096 passes with 15 tiles
    // (61440) but not with 16 (65536).
    if (w == 0 || h == 0 || n < 1 || samples < 1 || n > 16 || samples > 256 || uint64_t{w} * h > kMaxRecords ||
        uint64_t{w} * n > 0xFFFF || uint64_t{h} * n > 0xFFFF)
        return false;
    std::vector<ScreenshotPoint> points(static_cast<size_t>(samples));
    const float span = 1.0f / static_cast<float>(n);
    if (!PickSampleOffsets(points.data(), samples, {0.5f, 0.5f}, 0.08f, {0.0f, 0.0f}, {span, span})) return false;
    std::vector<std::unique_ptr<ScreenshotAccumulator>> tiles;
    for (int t = 0; t < n * n; ++t) {
        tiles.push_back(std::make_unique<ScreenshotAccumulator>());
        // Captures add to the records, so each must start at zero.
        if (!tiles.back()->Create() || !tiles.back()->Clear(0, w * h * ScreenshotAccumulator::kRecordBytes))
            return false;   // the accumulators made so far close and delete their files
    }
    uint8_t gamma[768];
    BuildScreenshotGammaTable(settings.gamma, gamma);
    WaitForGpuIdle();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < samples; ++k) {
                // One tile with one sample gives an offset of 0, 0, the plain frame.
                SetPixelOffset(points[static_cast<size_t>(k)].x - static_cast<float>(j) * span - 0.5f,
                               points[static_cast<size_t>(k)].y - static_cast<float>(i) * span - 0.5f);
                RenderFrame();
                CaptureFrontBuffer(*tiles[static_cast<size_t>(i * n + j)]);
            }
    // Ends the shift, so later frames are not drawn with the last sample's offset.
    SetPixelOffset(0.0f, 0.0f);
    // Borrowed pointers in the row-by-row order the writer expects; `tiles` still owns the
    // accumulators.
    std::vector<ScreenshotAccumulator*> order;
    for (auto& t : tiles) order.push_back(t.get());
    const bool written = WriteScreenshotTga(order.data(), n, n, samples, gamma, name, w, h);
    if (written) SK_LOG(LOG_INFORM, "screenshot: %s", name);
    return written;
}
