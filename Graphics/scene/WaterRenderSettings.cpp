// The water renderer's settings from the water effect's record: colours,
// the fade pair, the far distance, the animated map and three frame lists.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Graphics/scene/WaterRender.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

// Holds the one set of water render settings, fills it from property records chosen by name hash,
// and turns a frame list and a time into two frames and a blend. A record is parsed into locals
// first and stored after its checks pass, so a refused one leaves the old setting in place.
// ScaleWaterAnimatedMap then changes the stored values themselves.
WaterRenderSettings s_settings;

// On failure out may already be partly written, so callers hand in a scratch array.
bool Numbers(const PropertyRecord& r, uint32_t from, uint32_t n, float* out) {
    if (r.valueCount < from + n) return false;
    for (uint32_t i = 0; i < n; ++i) {
        if (r.IsTextValue(from + i)) return false;
        out[i] = r.GetFloat(from + i);
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// Reads red, green, blue and an optional alpha from 0 to 255, and packs them as ARGB: 255, 128, 0
// gives 0xFFFF8000, with alpha at its default 255.
bool Colour(const PropertyRecord& r, uint32_t* out) {
    float v[4] = {0, 0, 0, 255.0f};
    const uint32_t n = r.valueCount >= 4 ? 4 : 3;
    if (!Numbers(r, 0, n, v)) return false;
    uint32_t b[4];
    // Clamped before the cast, because converting a negative float to unsigned is undefined.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint32_t>(std::clamp(v[i], 0.0f, 255.0f));
    *out = b[3] << 24 | b[0] << 16 | b[1] << 8 | b[2];
    return true;
}

bool FrameList(const PropertyRecord& r, WaterFrameList* out) {
    const char* base = r.GetText(0);
    if (base == nullptr || r.valueCount < 3 || r.IsTextValue(1) || r.IsTextValue(2)) return false;
    const float v[2] = {r.GetFloat(1), r.GetFloat(2)};
    WaterFrameList list;   // a count below 1 or a rate that is not finite: empty
    if (v[0] >= 1.0f && std::isfinite(v[0]) && std::isfinite(v[1])) {
        // Capped while still a float, since a value beyond the uint32_t range has no defined
        // conversion.
        uint32_t count = v[0] > 1e6f ? 1000000u : static_cast<uint32_t>(v[0]);
        if (count > kMaxWaterFrames) {
            SK_LOG(LOG_WARNING, "water: frame list \"%s\" of %u frames keeps its first %u", base, count,
                   kMaxWaterFrames);
            count = kMaxWaterFrames;
        }
        char name[300];
        for (uint32_t i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "%s%u", base, i);
            list.frames[i] = HashName(name);
        }
        list.count = count;
        list.rate = v[1];
    }
    *out = list;
    return true;
}

}  // namespace

void ResetWaterRenderSettings() { s_settings = WaterRenderSettings(); }

const WaterRenderSettings& GetWaterRenderSettings() { return s_settings; }

bool SetWaterRenderSetting(const PropertyRecord& r) {
    WaterRenderSettings& s = s_settings;
    float v[2];
    switch (r.nameHash) {
    case 0x5aa5a3bdu:
    case 0x72e43b50u:
        return Colour(r, &s.colour);
    case 0x8a81de8bu:
        return Colour(r, &s.colour2);
    case 0x362c5fffu:
        return Colour(r, &s.underColour);
    case 0x8f7cfa82u:
        if (!Numbers(r, 0, 2, v)) return false;
        s.fadeA = v[0], s.fadeB = v[1];
        return true;
    case 0x01192b7bu:
        if (!Numbers(r, 0, 1, v)) return false;
        s.farDistance = v[0];
        return true;
    case 0xe938342cu:
        if (!Numbers(r, 0, 2, v)) return false;
        s.animRepeatU = v[0], s.animRepeatV = v[1];
        return true;
    case 0xdd976c44u:
        if (!Numbers(r, 0, 2, v)) return false;
        s.animScrollU = v[0], s.animScrollV = v[1];
        return true;
    case 0xc0311180u:
        return FrameList(r, &s.listA);
    case 0x11d65039u:
        return FrameList(r, &s.listB);
    case 0xeac587acu:
        return FrameList(r, &s.listC);
    default:
        return false;
    }
}

// Rate 10, t 0.57 and 4 frames give x = 5.7: frame 5 mod 4 = 1, next 2, blend about 0.7. At a
// negative time floor and the added count still give a valid frame: x = -5.7 gives frame 2, next
// 3, blend about 0.3.
void GetWaterFrame(const WaterFrameList& list, float t, uint32_t* frame, uint32_t* next, float* blend) {
    *frame = *next = 0;
    *blend = 0.0f;
    if (list.count == 0 || !std::isfinite(list.rate) || !std::isfinite(t)) return;
    const double x = static_cast<double>(list.rate) * t;
    const double whole = std::floor(x);
    const double wrapped = std::fmod(whole, static_cast<double>(list.count));
    const auto f = static_cast<uint32_t>(wrapped < 0 ? wrapped + list.count : wrapped);
    *frame = f % list.count;
    *next = (*frame + 1) % list.count;
    *blend = static_cast<float>(x - whole);
}

// Repeat times scroll stays the same, so the map gets finer without moving faster in texture
// space: detail 2 turns repeat 4 and scroll 0.5 into 8 and 0.25.
void ScaleWaterAnimatedMap(float detail) {
    // Written as a negated test so that NaN is turned away along with zero and negatives.
    if (!(detail > 0.0f)) return;
    s_settings.animRepeatU *= detail;
    s_settings.animRepeatV *= detail;
    s_settings.animScrollU /= detail;
    s_settings.animScrollV /= detail;
}
