/*
 * Applies the text of "device.def" to two records in two separate passes over the same keys. The
 * settings pass edits the recommended video settings of the shared hardware profile and remembers
 * the quality names and whether the device was listed. The GPU pass first collects overrides in
 * the static state, then copies those present into the caller's feature record. The settings pass
 * must come after the profile has been graded, because grading rebuilds the recommended record and
 * the presets it edits.
 */
#include "Graphics/PC/HardwareDetection.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Graphics/PC/DeviceDefReader.h"
#include "Graphics/PC/HardwareProfile.h"
#include "Graphics/PC/RenderDevice.h"
#include "base/FileStream.h"
#include "base/Log.h"

namespace {

constexpr char kDeviceDefPath[] = "data\\_lvl_pc\\device.def";
constexpr uint32_t kMaxFileBytes = 1u << 20;
constexpr size_t kMaxQualityNames = 8;

// Keys known only by their hashes.
enum : uint32_t {
    kKeyTextureFormat = 0x79F4F255,
    kKeyTextureDetail = 0xA6AF22E5,
    kKeyWaterDetail = 0x577BB6A1,
    kKeyParticleDetail = 0x818751E4,
    kKeyShadowDetail = 0x590F9CD2,
    kKeySpecularLevel = 0x2B24B6D1,
    kKeyTerrainDetail = 0x1D6194AB,
    kKeyPerPixelLighting = 0x1CDB7895,
    kKeyHdr = 0x726F6D36,
    kKeySceneCopy = 0xBC5EFEAA,
    kKeyGpuClass = 0x708174B7,
    kKeyPreset = 0x0AE6A228,
    kKeyWidth = 0xB58502BA,
    kKeyHeight = 0x4D51A215,
    kKeyQualityNames = 0x05F14B14,
    kKeyShaderPrograms = 0x146F012E,
    kKeyShaderPath = 0xD3442983,
    kKeyBlockCompression = 0x1373C7F5,
    kKeyTwoWayProcessing = 0x496610FE,
    kKeyThreeWayProcessing = 0x00B4B3E8,
    kKeyCopyMethod = 0xBF962AD1,
    kKeyCubeTextures = 0x9C96013F,
    kKeyVolumeTextures = 0x18185AB4,
    kKeyNonPow2 = 0x08657A18,
};

// The overridable words of the GPU feature record: words 1 to 8, word 7 as its two bytes.
enum Word { kWord1, kWord2, kWord3, kWord4, kWord5, kWord6, kWord7Cube, kWord7Volume, kWord8, kWordCount };

// The flag is separate from the value because 0 is a valid override; without it, "set to 0" and
// "not in the file" would look the same.
struct Override {
    bool present = false;
    uint32_t value = 0;
};

struct State {
    bool listed = false;
    std::vector<std::string> qualityNames;
    Override overrides[kWordCount];
    std::string lastLogged;
};

State& S() {
    static State s_state;
    return s_state;
}

// These converters compare exact, case-sensitive text and report no error. An unknown word falls
// to the last value of its chain, so "On" counts as off here.
uint32_t OnOff(const std::string& v) { return v == "on" ? 1 : 0; }
// "high" and "medium" both give 2 and "low" gives 1, which leaves 0 for off; Level below has no
// off state and gives 2, 1 and 0.
uint32_t LevelWithOff(const std::string& v) { return v == "high" || v == "medium" ? 2 : v == "low" ? 1 : 0; }
uint32_t Level(const std::string& v) { return v == "high" ? 2 : v == "medium" ? 1 : 0; }
uint32_t TextureFormat(const std::string& v) { return v == "32" ? 1 : v == "compressed" ? 2 : 0; }
uint32_t Compression(const std::string& v) { return v == "compressed" ? 1 : 0; }
uint32_t ShaderPath(const std::string& v) { return v == "1.1" ? 1 : v == "2.0" ? 2 : 0; }
uint32_t TwoWay(const std::string& v) { return v == "hardware" ? 1 : 0; }
uint32_t ThreeWay(const std::string& v) { return v == "mixed" ? 1 : v == "hardware" ? 2 : 0; }
// Unlike its neighbours, this one turns an unknown word into 2, not 0.
uint32_t CopyMethod(const std::string& v) { return v == "stretch" ? 0 : v == "copy" ? 1 : 2; }
uint32_t Support(const std::string& v) { return v == "always" ? 2 : v == "conditional" ? 1 : 0; }

// atoi within the range of int.
int32_t Number(const std::string& v) {
    errno = 0;
    // Text without a leading number gives 0, and trailing text is ignored: "12abc" gives 12. The
    // clamp matters where long is wider than int.
    const long n = std::strtol(v.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(n, INT32_MIN, INT32_MAX));
}

// The settings keys both passes apply to the recommended record.
bool ApplyCommonSetting(uint32_t key, const std::string& v, VideoSettings& r) {
    switch (key) {
        case kKeyTextureFormat: r.textureFormat = TextureFormat(v); return true;
        case kKeyTextureDetail: r.textureDetail = Level(v); return true;
        case kKeyWaterDetail: r.waterDetail = Level(v); return true;
        case kKeyParticleDetail: r.particleDetail = Level(v); return true;
        case kKeyShadowDetail: r.shadowDetail = LevelWithOff(v); return true;
        case kKeySpecularLevel: r.specularLevel = LevelWithOff(v); return true;
        case kKeyTerrainDetail: r.terrainDetail = Level(v); return true;
        case kKeyPerPixelLighting: r.perPixelLighting = static_cast<uint8_t>(OnOff(v)); return true;
        default: return false;
    }
}

// Must list the same keys as ApplyGpuKey. The settings pass uses it only to count them; a key
// handled there but absent here would be logged as unknown.
bool IsGpuKey(uint32_t key) {
    switch (key) {
        case kKeyShaderPrograms:
        case kKeyShaderPath:
        case kKeyBlockCompression:
        case kKeyTwoWayProcessing:
        case kKeyThreeWayProcessing:
        case kKeyCopyMethod:
        case kKeyCubeTextures:
        case kKeyVolumeTextures:
        case kKeyNonPow2: return true;
        default: return false;
    }
}

// A later line for the same word replaces the earlier one.
void SetOverride(Word w, uint32_t value) { S().overrides[w] = {true, value}; }

void ApplyGpuKey(uint32_t key, const std::string& v) {
    switch (key) {
        case kKeyShaderPrograms: SetOverride(kWord1, Compression(v)); break;
        case kKeyShaderPath:
            // Choosing a shader path also forces words 1 and 5 to 0, so line order matters: a
            // kKeyShaderPrograms or kKeyThreeWayProcessing line takes effect only when it comes
            // after this key.
            SetOverride(kWord2, ShaderPath(v));
            SetOverride(kWord1, 0);
            SetOverride(kWord5, 0);
            break;
        case kKeyBlockCompression: SetOverride(kWord3, Compression(v)); break;
        case kKeyTwoWayProcessing: SetOverride(kWord4, TwoWay(v)); break;
        case kKeyThreeWayProcessing: SetOverride(kWord5, ThreeWay(v)); break;
        case kKeyCopyMethod: SetOverride(kWord6, CopyMethod(v)); break;
        case kKeyCubeTextures: SetOverride(kWord7Cube, Number(v) != 0 ? 1 : 0); break;
        case kKeyVolumeTextures: SetOverride(kWord7Volume, Number(v) != 0 ? 1 : 0); break;
        case kKeyNonPow2: SetOverride(kWord8, Support(v)); break;
        default: break;
    }
}

void StoreQualityNames(const std::string& v) {
    std::vector<std::string>& names = S().qualityNames;
    names.clear();
    size_t p = 0;
    // The test is p <= size, so empty pieces are kept: "a,b" gives two names, "a," gives "a" and
    // an empty name, and an empty value gives one empty name. Names past the eighth are dropped.
    while (names.size() < kMaxQualityNames && p <= v.size()) {
        // find returns npos for the last piece; min turns that into the end of the text, and p
        // then passes the size and ends the loop.
        const size_t end = std::min(v.find(',', p), v.size());
        names.push_back(v.substr(p, end - p));
        p = end + 1;
    }
}

void WarnBrokenLines(const DeviceDefReader& r) {
    if (r.BrokenLines() > 0)
        SK_LOG(LOG_WARNING, "device.def: %d line(s) without ':' or '=' skipped, the first is line %d", r.BrokenLines(),
               r.FirstBrokenLine());
}

}  // namespace

std::string ReadDeviceDefFile() {
    FileStream f;
    if (!f.Open(kDeviceDefPath, false, false, true)) return std::string();
    // At most 1 MiB is read; anything beyond that is ignored. The string is then shrunk to the
    // number of bytes Read reports, so a short read leaves no zero padding for the reader.
    std::string text(std::min(f.GetSize(), kMaxFileBytes), '\0');
    text.resize(text.empty() ? 0 : f.Read(text.data(), static_cast<uint32_t>(text.size())));
    f.Close();
    return text;
}

void ApplyDeviceDefSettings(std::string_view text, uint32_t vendorId, uint32_t deviceId) {
    State& s = S();
    // The results of the previous pass are cleared before the empty-text return, so a missing file
    // also means "not listed" and no quality names.
    s.listed = false;
    s.qualityNames.clear();
    if (text.empty()) return;
    HardwareProfile& p = EditHardwareProfile();
    VideoSettings& r = p.recommended;
    DeviceDefReader reader(text, vendorId, deviceId);
    DeviceDefReader::Pair pair;
    int settings = 0, gpu = 0;
    // Width and height are held back until the loop ends, because a class or preset key further
    // down would overwrite the resolution through FillVideoPreset.
    int32_t width = 0, height = 0;
    while (reader.Next(&pair)) {
        const uint32_t key = pair.keyHash;
        const std::string& v = pair.value;
        if (ApplyCommonSetting(key, v, r)) {
            ++settings;
            continue;
        }
        switch (key) {
            case kKeyHdr: r.hdr = static_cast<uint8_t>(OnOff(v)); break;
            case kKeySceneCopy: {
                const auto on = static_cast<uint8_t>(OnOff(v));
                r.sceneCopy = on;
                // The presets are changed as well, so that choosing one later keeps the file's
                // scene-copy answer.
                for (VideoSettings& preset : p.presets) preset.sceneCopy = on;
                break;
            }
            case kKeyGpuClass: {
                // A class of 1 (or less) takes the low preset.
                const int32_t c = std::clamp(Number(v), 1, 4);
                p.gpuClass = static_cast<uint32_t>(c);
                // Classes 2, 3 and 4 take presets 0, 1 and 2. The call rewrites most of the
                // record, so detail keys placed before this line in the file are lost and those
                // after it refine the preset.
                FillVideoPreset(r, std::max(c - 2, 0));
                break;
            }
            case kKeyPreset:
                FillVideoPreset(r, std::clamp(Number(v), 0, 2));
                // FillVideoPreset has just stored the level here; 3 lies outside the preset
                // numbers 0 to 2.
                r.preset = 3;
                break;
            case kKeyWidth: width = Number(v); break;
            case kKeyHeight: height = Number(v); break;
            case kKeyQualityNames: StoreQualityNames(v); break;
            default:
                if (IsGpuKey(key)) {
                    ++gpu;
                } else {
                    SK_LOG(LOG_WARNING, "device.def: line %d: unknown key \"%s\" skipped", pair.line,
                           pair.key.c_str());
                }
                // This continues the while loop and so skips the count below; only the cases that
                // break out of the switch count as settings.
                continue;
        }
        ++settings;
    }
    WarnBrokenLines(reader);
    // Both sizes are needed: a file with only a width leaves height at 0 and the resolution
    // unchanged. The cache must also confirm the mode.
    if (width >= 1 && height >= 1 && width <= 16384 && height <= 16384 &&
        GetCachedVideoModeResult(uint32_t(width), uint32_t(height), 0, 0)) {
        r.width = uint32_t(width);
        r.height = uint32_t(height);
    }
    s.listed = reader.DeviceListed();
    // Said again only when it changes: the pass runs at every display-mode change.
    char line[96];
    std::snprintf(line, sizeof line, "device.def: %d settings, %d GPU overrides%s", settings, gpu,
                  s.listed ? " (device listed)" : "");
    if (s.lastLogged != line) SK_LOG(LOG_INFORM, "%s", line);
    s.lastLogged = line;
}

void ApplyGpuFeatureOverridesFrom(std::string_view text, uint32_t vendorId, uint32_t deviceId,
                                  GpuFeatures& features) {
    State& s = S();
    // Overrides from the previous run are dropped first, so a key that has left the file no longer
    // applies.
    for (Override& o : s.overrides) o = Override{};
    if (!text.empty()) {
        VideoSettings& r = EditHardwareProfile().recommended;
        DeviceDefReader reader(text, vendorId, deviceId);
        DeviceDefReader::Pair pair;
        // Common keys go into the recommended record here too, while class, preset and resolution
        // keys match nothing in ApplyGpuKey and are passed over silently.
        while (reader.Next(&pair))
            if (!ApplyCommonSetting(pair.keyHash, pair.value, r)) ApplyGpuKey(pair.keyHash, pair.value);
    }
    // Values are copied only after the whole text is read, so the last line for a word decides.
    // Words without an override keep what the caller put in the record.
    const Override* o = s.overrides;
    if (o[kWord1].present) features.shaderPrograms = o[kWord1].value;
    if (o[kWord2].present) features.pixelShaderLevel = o[kWord2].value;
    if (o[kWord3].present) features.textureCompression = o[kWord3].value;
    if (o[kWord4].present) features.word4 = o[kWord4].value;
    if (o[kWord5].present) features.word5 = o[kWord5].value;
    if (o[kWord6].present) features.word6 = o[kWord6].value;
    if (o[kWord7Cube].present) features.cubeTextures = static_cast<uint8_t>(o[kWord7Cube].value);
    if (o[kWord7Volume].present) features.volumeTextures = static_cast<uint8_t>(o[kWord7Volume].value);
    if (o[kWord8].present) features.nonPow2 = o[kWord8].value;
}

void ApplyGpuFeatureOverrides(GpuFeatures& features) {
    const D3DADAPTER_IDENTIFIER9& id = GetAdapterInfo();
    // The temporary string lives until the call returns, which keeps the string_view valid for the
    // whole pass.
    ApplyGpuFeatureOverridesFrom(ReadDeviceDefFile(), id.VendorId, id.DeviceId, features);
}

bool IsDeviceListedInDeviceDef() { return S().listed; }

int GetMultisampleQualityCount() { return static_cast<int>(S().qualityNames.size()); }

// A name for type 1 points into the stored quality names, so it is valid only until the next
// settings pass clears them. The other results are literals.
const char* GetMultisampleModeName(uint32_t type, uint32_t index) {
    static const char* const kNames[] = {"2x",  "3x",  "4x",  "5x",  "6x",  "7x",  "8x", "9x",
                                         "10x", "11x", "12x", "13x", "14x", "15x", "16x"};
    if (type == 0) return "None";
    if (type == 1) {
        const std::vector<std::string>& names = S().qualityNames;
        return index < names.size() ? names[index].c_str() : "Unsupported";
    }
    // Types 0 and 1 have returned by now, so the index runs from 0 to 14: type 4 gives kNames[2],
    // "4x".
    if (type <= 16) return kNames[type - 2];
    return "Unsupported";
}
