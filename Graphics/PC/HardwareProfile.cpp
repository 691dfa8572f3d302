/*
 * Grades the graphics card and the processor and turns the result into recommended video settings
 * and three presets, all kept in one static profile. DetectHardwareProfile gathers the device
 * caps, adapter ids and clock, and passes caps and clock to DetectHardwareProfileFrom. That
 * function starts from a preset, lowers it for slow processors and then sets the lighting. The
 * settings file is applied last, over the finished recommendation. The getters read the same
 * profile, which holds defaults until detection has run.
 */
#include "Graphics/PC/HardwareProfile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif
#include <cstdlib>
#include <cstring>

#include "Graphics/PC/HardwareDetection.h"

namespace {

struct State {
    HardwareProfile profile{DefaultVideoSettings(), 1, {}, 800, false, false};
};

State& S() {
    static State s_state;
    return s_state;
}

// Chooses the first size the video-mode cache confirms, else 800 x 600.
void SetResolution(VideoSettings& r, std::initializer_list<std::pair<uint32_t, uint32_t>> sizes) {
    // The order is the preference: for the high preset 1280 x 960 is tried first, then 1024 x 768.
    for (const auto& [w, h] : sizes)
        if (GetCachedVideoModeResult(w, h, 0, 0)) {
            r.width = w;
            r.height = h;
            return;
        }
    r.width = 800;
    r.height = 600;
}

void SetDetails(VideoSettings& r, uint32_t level) {
    r.textureDetail = r.terrainDetail = r.waterDetail = r.particleDetail = r.shadowDetail = level;
}

// The clock and the processor name: the processor table of the system
// (/proc/cpuinfo, "cpu MHz" and "model name"); 800 MHz when it cannot be read,
// measured when it gives no clock.
void ReadProcessorTable(uint32_t* mhz, bool* athlon) {
    *mhz = 800;
    *athlon = false;
    FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (f == nullptr) return;
    char line[512];
    bool haveClock = false, haveName = false;
    // Reading stops once both entries are found, so the values come from the first processor
    // listed.
    while ((!haveClock || !haveName) && std::fgets(line, sizeof line, f) != nullptr) {
        const char* colon = std::strchr(line, ':');
        if (colon == nullptr) continue;
        if (!haveClock && std::strncmp(line, "cpu MHz", 7) == 0) {
            const double v = std::strtod(colon + 1, nullptr);
            if (v >= 1.0 && v < 1.0e6) *mhz = static_cast<uint32_t>(v);
            // Set even when the value was out of range: such an entry leaves the 800 in place and
            // does not trigger the measurement, which takes about a second.
            haveClock = true;
        } else if (!haveName && std::strncmp(line, "model name", 10) == 0) {
            *athlon = std::strstr(colon, "Athlon") != nullptr;
            haveName = true;
        }
    }
    std::fclose(f);
    if (!haveClock) *mhz = MeasureCpuMhz();
}

// Read once a process: the detection runs at every load.
void ReadProcessor(uint32_t* mhz, bool* athlon) {
    static uint32_t s_mhz = 0;
    static bool s_athlon = false;
    // Zero marks "not read yet". That works because ReadProcessorTable yields at least 1 on every
    // path.
    if (s_mhz == 0) ReadProcessorTable(&s_mhz, &s_athlon);
    *mhz = s_mhz;
    *athlon = s_athlon;
}

// Direct3D puts the shader kind in the upper 16 bits, so only the lower half is compared: version
// 2.1 is 0x0201 and passes a test for 2.0, 0x0200.
bool AtLeast(DWORD version, DWORD major, DWORD minor) { return (version & 0xFFFF) >= (major << 8 | minor); }

// Both shader versions must reach a step: vertex shader 2.1 with pixel shader 1.1 is class 2.
// Zeroed caps fail the constant test and give class 1.
uint32_t GradeCard(const D3DCAPS9& caps) {
    const DWORD vs = caps.VertexShaderVersion, ps = caps.PixelShaderVersion;
    if (caps.MaxVertexShaderConst < 96) return 1;
    if (AtLeast(vs, 3, 0) && AtLeast(ps, 3, 0)) return 4;
    if (AtLeast(vs, 2, 0) && AtLeast(ps, 2, 0)) return 3;
    if (AtLeast(vs, 1, 1) && AtLeast(ps, 1, 1)) return 2;
    return 1;
}

void Downgrade(uint32_t& detail) {
    // Only the top level drops; 0 and 1 stay, so calling it again changes nothing.
    if (detail == 2) detail = 1;
}

}  // namespace

// Overwrites specular, terrain and per-pixel lighting from lightingLevel, so it has to run after
// those fields are filled. A level above 2 leaves them alone.
void DeriveLightingLevels(VideoSettings& r) {
    switch (r.lightingLevel) {
        case 0:
            r.specularLevel = 0;
            r.terrainDetail = 0;
            r.perPixelLighting = 0;
            break;
        case 1:
            r.specularLevel = 2;
            r.terrainDetail = 1;
            r.perPixelLighting = 0;
            break;
        case 2:
            r.perPixelLighting = 1;
            r.specularLevel = 2;
            r.terrainDetail = 2;
            break;
        default: break;
    }
}

void FillVideoPreset(VideoSettings& r, int32_t level) {
    r.preset = static_cast<uint32_t>(level);
    r.lightingLevel = static_cast<uint32_t>(level);
    r.textureFormat = 2;
    r.sceneCopy = 1;
    if (level == 0) {
        SetDetails(r, 0);
        r.specularLevel = 1;
        r.postEffects = 0;
        r.perPixelLighting = 0;
        r.hdr = 0;
        r.viewDistance = r.farViewDistance = 0.2f;
        r.width = 800;
        r.height = 600;
    } else if (level == 1) {
        SetDetails(r, 1);
        r.specularLevel = 2;
        r.postEffects = 1;
        r.perPixelLighting = 0;
        r.hdr = 0;
        r.viewDistance = r.farViewDistance = 0.5f;
        SetResolution(r, {{1024, 768}});
    } else {
        SetDetails(r, 2);
        r.specularLevel = 2;
        r.postEffects = 1;
        r.perPixelLighting = 1;
        r.hdr = 1;
        r.viewDistance = r.farViewDistance = 0.7f;
        SetResolution(r, {{1280, 960}, {1024, 768}});
    }
    // The lighting level has the last word: at level 0 the specular level of 1 set above becomes
    // 0.
    DeriveLightingLevels(r);
}

void DetectHardwareProfileFrom(const D3DCAPS9& caps, uint32_t mhz, bool athlon) {
    HardwareProfile& p = S().profile;
    const uint32_t c = GradeCard(caps);
    p.gpuClass = c;
    VideoSettings& r = p.recommended;
    r = DefaultVideoSettings();
    FillVideoPreset(r, static_cast<int32_t>(c) - 2);
    p.cpuMhz = mhz;
    p.athlon = athlon;
    p.detected = true;
    // An Athlon counts as 1.3 times its clock: 1600 MHz is graded as about 2080 and lands in the
    // middle band.
    const float s = athlon ? static_cast<float>(mhz) * 1.3f : static_cast<float>(mhz);
    float& v = r.viewDistance;
    float& f = r.farViewDistance;
    if (s < 1500.0f) {
        // t runs from 0 at 800 to 1 at 1500. At 1150 it is 0.5 and k is 0.125, so a class 3 card
        // gets a view distance of 0.375 and a far distance of 0.125.
        const float t = (s - 800.0f) / 700.0f, k = 0.25f * t;
        f = std::min(f, std::max(k, 0.0f));
        Downgrade(r.shadowDetail);
        Downgrade(r.waterDetail);
        Downgrade(r.particleDetail);
        v = c == 1 ? std::min(v, k) : c == 2 ? std::min(v, 0.2f * t + 0.2f) : std::min(v, k + 0.25f);
    } else if (s < 2500.0f) {
        // At 2000 t is 0.5: a class 4 card drops from 0.7 to 0.6 for the view distance and to
        // 0.475 for the far one. From 2500 up nothing is reduced.
        const float t = (s - 1500.0f) / 1000.0f;
        f = std::min(f, 0.45f * t + 0.25f);
        if (c <= 2) {
            v = std::min(v, c == 1 ? 0.25f * t + 0.25f : 0.2f * t + 0.4f);
            Downgrade(r.waterDetail);
            Downgrade(r.shadowDetail);
        } else {
            v = std::min(v, 0.2f * t + 0.5f);
        }
    }
    r.preset = 3;
    // Replaces the preset's lighting level, so DeriveLightingLevels must run again below. A class
    // 3 card started from level 1 but ends with level 2 and per-pixel lighting.
    r.lightingLevel = std::min<uint32_t>(c, 2);
    r.hdr = c > 1 ? 1 : 0;
    DeriveLightingLevels(r);
    // The presets do not depend on the processor. They are rebuilt from defaults here, which drops
    // any scene-copy value the settings file gave them until that file is applied again.
    for (int i = 0; i < 3; ++i) {
        p.presets[i] = DefaultVideoSettings();
        FillVideoPreset(p.presets[i], i);
    }
}

// Blocks for about a second on the first call on x86; later calls return the stored value, which
// is never 0.
uint32_t MeasureCpuMhz() {
    static uint32_t s_measured = 0;
    if (s_measured != 0) return s_measured;
#if defined(__x86_64__) || defined(__i386__)
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Spins for 2 ms, so the core is already busy when the first counter value is taken.
    while (Clock::now() - start < std::chrono::milliseconds(2)) {
    }
    const Clock::time_point from = Clock::now();
    const uint64_t t0 = __rdtsc();
    std::this_thread::sleep_until(from + std::chrono::milliseconds(1001));
    const uint64_t t1 = __rdtsc();
    // The sleep may overrun, so ticks are divided by the time that really passed: 3.003e9 ticks in
    // 1.001 s give 3000 MHz.
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    const double mhz = seconds > 0.0 ? static_cast<double>(t1 - t0) / seconds / 1.0e6 : 0.0;
    s_measured = mhz >= 1.0 && mhz < 1.0e6 ? static_cast<uint32_t>(mhz) : 800;
#else
    s_measured = 800;
#endif
    return s_measured;
}

void DetectHardwareProfile(IDirect3D9* d3d) {
    D3DCAPS9 caps{};
    // A failed call may have written part of the structure, so it is zeroed again; the card then
    // grades as class 1.
    if (d3d == nullptr || FAILED(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps))) caps = D3DCAPS9{};
    D3DADAPTER_IDENTIFIER9 id{};
    if (d3d == nullptr || FAILED(d3d->GetAdapterIdentifier(0, 0, &id))) id = D3DADAPTER_IDENTIFIER9{};
    uint32_t mhz = 800;
    bool athlon = false;
    ReadProcessor(&mhz, &athlon);
    DetectHardwareProfileFrom(caps, mhz, athlon);
    // Must follow the grading, which resets the recommended record and would wipe the file's
    // settings.
    ApplyDeviceDefSettings(ReadDeviceDefFile(), id.VendorId, id.DeviceId);
}

const HardwareProfile* GetHardwareProfile() { return &S().profile; }

// Gives direct access to the one shared profile, so edits show at once through every getter here.
HardwareProfile& EditHardwareProfile() { return S().profile; }

// An index out of range gives the nearest preset: -1 the first, 7 the last.
const VideoSettings& GetVideoPreset(int index) { return S().profile.presets[std::clamp(index, 0, 2)]; }

void GetRecommendedResolution(uint32_t* width, uint32_t* height) {
    if (width != nullptr) *width = S().profile.recommended.width;
    if (height != nullptr) *height = S().profile.recommended.height;
}

void GetPresetResolution(int index, uint32_t* width, uint32_t* height) {
    const VideoSettings& p = GetVideoPreset(index);
    if (width != nullptr) *width = p.width;
    if (height != nullptr) *height = p.height;
}

uint32_t GetCpuSpeed() {
    const HardwareProfile& p = S().profile;
    // Uses the same 1.3 factor as the grading in DetectHardwareProfileFrom; change both together
    // or the reported speed no longer matches the one graded.
    return p.athlon ? static_cast<uint32_t>(static_cast<float>(p.cpuMhz) * 1.3f) : p.cpuMhz;
}
uint32_t GetCpuMhz() { return S().profile.cpuMhz; }
bool IsAthlonCpu() { return S().profile.athlon; }
